// Files of the project store are written under a temporary name beside
// their own and renamed over it when complete. The temporary name is unique
// (NAME.XXXXXX), so that two writers into one folder never share one.
#pragma once

#include <filesystem>
#include <string>

#include "portable.h"

namespace standin {

// A new empty file of a unique name beside `path`, open for writing with
// the permissions a new file gets; -1 when none can be made.
inline int openTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary) {
    std::string pattern = path.string() + ".XXXXXX";
    const int fd = portable::createUniqueFile(pattern);
    if (fd < 0) return -1;
    temporary = pattern;
    return fd;
}

}  // namespace standin
