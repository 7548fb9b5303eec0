// Fuzzes the settings file reader: any bytes as "/lmset.dat".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "lumoria2/show_settings.h"
#include "standin.h"

namespace {

const std::string& projectDir() {
    static const std::string dir = [] {
        // In memory where there is a tmpfs: the store's writes are synced.
        const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = root + "/lumoria2-settings-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return made ? std::string(made) : root;
    }();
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
