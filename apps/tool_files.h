// The files of the tool's commands. Inputs are read only when they are
// regular files of a size that fits their format; an output is never one of
// the command's inputs, its name says what is written into it, and it is
// written under a temporary name beside the final one and renamed into place
// only when complete, so that a failed or interrupted command leaves the old
// file as it was and no half file under the final name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The most a show file and a camera path archive may hold.
inline constexpr size_t kShowFileLimit = size_t{16} << 20;
inline constexpr size_t kArchiveLimit = size_t{1} << 20;

// Reads the whole regular file `path` of at most `limit` bytes. False with
// the reason ("not a regular file", "larger than ...", or the system's).
bool readBoundedFile(const std::string& path, size_t limit, std::string& bytes, std::string& reason);

// True when `path` ends in `extension` (".png"), in upper or lower case.
bool hasExtension(const std::string& path, const char* extension);

// Checks the output `path` given by `option` before anything is made: not
// "-", ending in `extension` (what is written), no directory, and none of
// `inputs` (the files compared, not their names). False with the error.
bool checkOutputPath(const std::string& option, const std::string& path, const char* extension,
                     const std::vector<std::string>& inputs, std::string& error);

// An output written under a unique temporary name in the folder of its
// final name and renamed over it by commit(). A file keeps its extension in
// the temporary name, as that names the format. A folder of frame files
// (frame-NNNNN.png) goes the same way; its final folder must not exist or be
// empty, as frames are never written over. Until the commit SIGINT and
// SIGTERM remove the temporary name before the program ends, and so does the
// destructor.
class PendingOutput {
public:
    PendingOutput() = default;
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    // Makes the temporary file or folder; false with the reason.
    bool open(const std::string& path, std::string& reason);
    bool openFolder(const std::string& path, std::string& reason);
    const std::string& temporary() const { return temporary_; }
    // Renames the temporary name to the final one; false with the reason.
    bool commit(std::string& reason);

private:
    void discard();
    void hold(const std::string& path, std::string temporary, bool folder);
    std::string path_, temporary_;
    int slot_ = -1;
};

// Installs the handlers that keep outputs whole: SIGINT and SIGTERM remove
// the pending temporary names, then end the program as the signal does;
// SIGXFSZ is ignored, so that a write past the file-size limit fails as a
// full disk does.
void guardOutputs();

// Runs a command and lets no exception out of it: a failure of memory or any
// other exception is one line on `err` after `program`, and exit status 1.
int runGuarded(const char* program, const std::function<int()>& command, FILE* err);
