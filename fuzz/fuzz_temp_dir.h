// A private folder for a fuzz target's files, made once per process, and the
// files a target hands to a reader that takes a path.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// In memory where there is a tmpfs: the readers' writes are synced, and a
// disk would slow every run down. `tag` names the folder.
inline std::string makeFuzzTempDir(const char* tag) {
    const std::string root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = root + "/lumoria2-" + tag + "-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : root;
}

// Writes the input as the file at `path`; false when it cannot.
inline bool writeFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
