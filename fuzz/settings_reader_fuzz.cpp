// Fuzzes the settings file reader: any bytes as "/lmset.dat".
#include <cstdint>
#include <cstdio>
#include <string>

#include "lumoria2/project/show_settings.h"
#include "fuzz_temp_dir.h"
#include "standin/standin.h"

namespace {

const std::string& projectDir() {
    static const std::string dir = makeFuzzTempDir("settings");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (standinSetLogLevel(0), true);
    (void)quiet;
    const std::string path = projectDir() + "/lmset.dat";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    standinClearLog();
    resetSettings();
    readSettingsForScreen(projectDir().c_str(), 0x10, 1280, 1024);
    resetSettings();
    return 0;
}
