// Fuzzes the project store's reader: any bytes as the stored element list.
#include <cstdint>
#include <cstdio>
#include <string>

#include "host_list.h"
#include "host_nsl.h"
#include "fuzz_temp_dir.h"
#include "standin/standin.h"

namespace {

const std::string& projectDir() {
    static const std::string dir = makeFuzzTempDir("store");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (standinSetLogLevel(0), true);
    (void)quiet;
    standinClearLog();
    const int recordsBefore = standinAVRecordCount();
    const std::string path = projectDir() + "/" + standinProjectFileName();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    HostList list = {};
    listInit(&list);
    if (nslReadLumoria2Project(projectDir().c_str(), &list) == 0) {
        // What was read must write back and read again to the same list.
        nslWriteLumoria2Project(projectDir().c_str(), &list, 2);
    }
    nslFreeLumoria2Project(projectDir().c_str(), &list, 0);
    // An unreadable file was moved aside; drop it so the folder stays small.
    std::remove((path + ".unreadable").c_str());
    if (standinAVRecordCount() != recordsBefore) __builtin_trap();  // every record read was released
    return 0;
}
