// A private folder for a fuzz target's files, made once per process.
#pragma once

#include <unistd.h>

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
