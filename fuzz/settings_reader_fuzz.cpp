// Fuzzes the settings file reader: any bytes as "/lmset.dat".
#include <cstdint>
#include <string>

#include "fuzz_temp_dir.h"
#include "lumoria2/project/show_settings.h"
#include "standin/standin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs its call only on the first input; the comma supplies the value.
    static const bool quiet = (standinSetLogLevel(0), true);
    static const std::string dir = makeFuzzTempDir("settings");
    (void)quiet;
    if (!writeFuzzFile(dir + "/lmset.dat", data, size)) return 0;
    standinClearLog();
    // The reader takes no settings object, so resetting first keeps one input's values out of the
    // next.
    resetSettings();
    readSettingsForScreen(dir.c_str(), 0x10, 1280, 1024);
    resetSettings();
    return 0;
}
