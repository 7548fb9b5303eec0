// Files of the project store are written under a temporary name beside
// their own and renamed over it when complete. The temporary name is unique
// (NAME.XXXXXX), so that two writers into one folder never share one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

// Writes `bytes` under a new unique name beside `path` (in `temporary`).
inline bool writeFileDurably(const std::filesystem::path& path, std::filesystem::path& temporary,
                             const std::vector<uint8_t>& bytes) {
    const int fd = openTemporaryBeside(path, temporary);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const auto n = portable::writeFile(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            portable::closeFile(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = portable::flushFile(fd) == 0;
    return portable::closeFile(fd) == 0 && synced;
}

}  // namespace standin
