// The show-file reader on arbitrary bytes: it either gives a description or
// an error naming a key, and never crashes. Named files are not looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "show_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShowDescription show;
    std::string error;
    const bool read = parseShowFile(std::string(reinterpret_cast<const char*>(data), size), "/show", false, show, error);
    if (read != error.empty()) __builtin_trap();  // exactly one of a description or an error
    return 0;
}
