/*
 * Reads input files within a size limit, checks output names, and writes outputs so that they
 * appear under their final name only when complete. A PendingOutput makes a temporary file or
 * folder beside the final name and notes it in a fixed table of slots; commit renames it into
 * place, while discard, also run by the destructor, removes it. The signal handler reads the same
 * table, so guardOutputs must have run for an interrupt to clean up. runGuarded turns exceptions
 * into an exit status after the command's own objects have been unwound.
 */
#include "tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The temporary names a signal handler removes: plain memory, as a handler
// may touch nothing else.
struct PendingSlot {
    volatile sig_atomic_t used;
    bool folder;
    char path[4096];
};
PendingSlot slots[8];

// Copies the path into a free slot and returns its index, or -1 when all eight are taken or the
// path does not fit: 4095 bytes and the closing null are the most.
int takeSlot(const std::string& path, bool folder) {
    if (path.size() >= sizeof slots[0].path) return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i)
        if (!slots[i].used) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].folder = folder;
            // Marked last, after path and kind are filled in, because the handler looks only at
            // marked slots.
            slots[i].used = 1;
            return i;
        }
    return -1;
}

// Sets the caller's index to -1, so that a second release cannot free a slot since taken by
// another output.
void releaseSlot(int& slot) {
    if (slot >= 0) slots[slot].used = 0;
    slot = -1;
}

// Removes the frame files frame-00000.png, ... and then the folder itself,
// with calls a signal handler may make.
void removeFrameFolder(const char* folder) {
    // The 32 extra bytes hold the longest ending: 7 for "/frame-", up to 10 digits, 4 for ".png"
    // and the null make 22.
    char name[sizeof slots[0].path + 32];
    const size_t length = std::strlen(folder);
    std::memcpy(name, folder, length);
    // Stops at the first number that has no file, so the frames must be numbered from 0 without a
    // gap; rmdir removes only an empty folder.
    for (unsigned i = 0;; ++i) {
        char* p = name + length;
        const char prefix[] = "/frame-";
        std::memcpy(p, prefix, sizeof prefix - 1);
        p += sizeof prefix - 1;
        char digits[16];
        int n = 0;
        unsigned v = i;
        // Digits come out lowest first and are copied back in reverse after the padding: 42 gives
        // '2', '4', then three zeros and "42", so "00042". From 100000 on there is no padding.
        do digits[n++] = static_cast<char>('0' + v % 10);
        while ((v /= 10) != 0);
        for (int k = n; k < 5; ++k) *p++ = '0';
        while (n > 0) *p++ = digits[--n];
        std::memcpy(p, ".png", 5);
        if (::unlink(name) != 0 && errno == ENOENT) break;
    }
    ::rmdir(folder);
}

extern "C" void removePendingAndEnd(int signal) {
    for (PendingSlot& s : slots)
        if (s.used) {
            if (s.folder) removeFrameFolder(s.path);
            else ::unlink(s.path);
        }
    // With the default action restored, raising the signal again ends the program by that signal,
    // so the parent process sees the true cause and not an ordinary exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Permissions of a new file under the process's mask, as open() would give.
mode_t newFileMode() {
    // The mask can be read only by setting it, so it is set to 0 for a moment and put back. A mask
    // of 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// "DIR/.NAME.XXXXXX" + `suffix` beside `path`.
std::string temporaryPattern(const std::string& path, const std::string& suffix) {
    const fs::path p(path);
    // A bare name has no parent and gets ".". For "out/show.mp4" with the suffix ".mp4" the result
    // is "out/.show.mp4.XXXXXX.mp4". Staying in the same folder keeps the later rename within one
    // file system.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    return (folder / ("." + p.filename().string() + ".XXXXXX")).string() + suffix;
}

}  // namespace

bool readBoundedFile(const std::string& path, size_t limit, std::string& bytes, std::string& reason) {
    // Opened without waiting, so that a FIFO is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st = {};
    // The open descriptor is examined, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) reason = "not a regular file";
    const std::string tooLarge = "larger than " + std::to_string(limit >> 10) + " KiB, the most such a file may hold";
    if (ok && static_cast<uint64_t>(st.st_size) > limit) {
        reason = tooLarge;
        ok = false;
    }
    if (ok) {
        // Read to the end, never past the limit: the file may grow meanwhile.
        bytes.assign(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        char probe;
        while (ok) {
            // Once the expected size has been read, one more byte is asked for: none means the
            // end, and one means that the file has grown.
            char* to = done < bytes.size() ? bytes.data() + done : &probe;
            const size_t want = done < bytes.size() ? bytes.size() - done : 1;
            const ssize_t n = ::read(fd, to, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = std::strerror(errno);
                ok = false;
            } else if (n == 0) {
                // A file that shrank after fstat ends early, and the unfilled tail is cut off.
                bytes.resize(done);
                break;
            } else if (done >= bytes.size()) {
                if (bytes.size() >= limit) {
                    reason = tooLarge;
                    ok = false;
                } else {
                    bytes.push_back(probe);
                    ++done;
                }
            } else {
                done += static_cast<size_t>(n);
            }
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool hasExtension(const std::string& path, const char* extension) {
    const size_t n = std::strlen(extension);
    // Something must stand before the extension: ".png" alone is refused here, and "dir/.png" by
    // the check for '/' below. `extension` itself must be in lower case, as only the path's
    // letters are folded.
    if (path.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = path[path.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
    }
    const char before = path[path.size() - n - 1];
    return before != '/';
}

bool checkOutputPath(const std::string& option, const std::string& path, const char* extension,
                     const std::vector<std::string>& inputs, std::string& error) {
    if (path == "-") {
        error = option + " -: the tool writes files only, not standard output; give a file name";
        return false;
    }
    const char* kind = std::strcmp(extension, ".png") == 0 ? "a PNG picture" : "an H.264 MP4 video";
    if (!hasExtension(path, extension)) {
        error = option + " " + path + ": " + kind + " is written here; give a name ending in " + extension;
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = option + " " + path + ": is a directory";
        return false;
    }
    // equivalent() compares the files themselves, so another spelling or a link to an input is
    // caught. An output that does not exist yet matches no input.
    for (const std::string& input : inputs)
        if (!input.empty() && fs::equivalent(path, input, ec) && !ec) {
            error = option + " " + path + ": is the input " + input + "; an input is never written over";
            return false;
        }
    return true;
}

PendingOutput::~PendingOutput() { discard(); }

// Does nothing when nothing is pending, so it can be called repeatedly. The slot is released after
// the removal, so that a signal in between still finds the name.
void PendingOutput::discard() {
    std::error_code ec;
    if (!temporary_.empty()) fs::remove_all(temporary_, ec);
    releaseSlot(slot_);
    temporary_.clear();
}

void PendingOutput::hold(const std::string& path, std::string temporary, bool folder) {
    path_ = path;
    temporary_ = std::move(temporary);
    slot_ = takeSlot(temporary_, folder);
}

bool PendingOutput::open(const std::string& path, std::string& reason) {
    discard();
    const std::string suffix = fs::path(path).extension().string();
    std::string pattern = temporaryPattern(path, suffix);
    // mkstemps replaces the X's in `pattern` with the name it made, and needs the suffix length
    // because they are not at the end. It creates the file for the owner only, so the usual
    // permissions are set afterwards.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        reason = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, newFileMode());
    ::close(fd);
    hold(path, pattern, false);
    return true;
}

bool PendingOutput::openFolder(const std::string& path, std::string& reason) {
    discard();
    std::error_code ec;
    if (fs::exists(path, ec) && (!fs::is_directory(path, ec) || !fs::is_empty(path, ec))) {
        reason = path + (fs::is_directory(path, ec) ? " is not empty: frames are never written over; give a new folder"
                                                    : " is not a folder");
        return false;
    }
    const fs::path p = fs::path(path).lexically_normal();
    // A trailing slash leaves no file name: "frames/" is taken as "frames", so that the temporary
    // folder is made beside it and not inside it.
    const fs::path named = p.has_filename() ? p : p.parent_path();
    // An error here is not reported at once: without the parent folder mkdtemp fails next and
    // gives the reason.
    if (named.has_parent_path()) fs::create_directories(named.parent_path(), ec);
    std::string pattern = temporaryPattern(named.string(), "");
    if (!::mkdtemp(pattern.data())) {
        reason = "cannot make a folder beside " + path + ": " + std::strerror(errno);
        return false;
    }
    hold(named.string(), pattern, true);
    return true;
}

bool PendingOutput::commit(std::string& reason) {
    // rename() replaces a file, or an empty folder, never a folder with files.
    if (temporary_.empty() || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        reason = "cannot put " + path_ + " in place: " + std::strerror(errno);
        discard();
        return false;
    }
    // The temporary name now belongs to no file. Clearing it keeps the destructor from trying to
    // remove anything.
    temporary_.clear();
    releaseSlot(slot_);
    return true;
}

void guardOutputs() {
    struct sigaction action = {};
    action.sa_handler = removePendingAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

int runGuarded(const char* program, const std::function<int()>& command, FILE* err) {
    // bad_alloc is caught first because it is itself a std::exception, and the general handler
    // would otherwise take it.
    try {
        return command();
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "%s: out of memory\n", program);
    } catch (const std::exception& e) {
        std::fprintf(err, "%s: %s\n", program, e.what());
    }
    return 1;
}
