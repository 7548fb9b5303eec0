// The few system calls whose names differ between Linux and 32-bit Windows,
// in one place: files (opened in binary mode on Windows, through the
// runtime's _open, _read, _write and _close), folders (_mkdir, _getcwd),
// the process number, and loading a library and finding its symbols.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace portable {

#ifdef _WIN32
using ssize_t = int;
// Owner read and write; Windows keeps only the read-only bit of a mode.
constexpr int kOwnerReadWrite = _S_IREAD | _S_IWRITE;

inline int openFile(const char* path, int flags, int mode = kOwnerReadWrite) {
    return ::_open(path, flags | _O_BINARY, mode);
}
inline ssize_t readFile(int fd, void* data, size_t size) { return ::_read(fd, data, static_cast<unsigned>(size)); }
inline ssize_t writeFile(int fd, const void* data, size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}
inline int closeFile(int fd) { return ::_close(fd); }
inline int makeFolder(const char* path) { return ::_mkdir(path); }
inline char* currentFolder(char* buffer, size_t size) { return ::_getcwd(buffer, static_cast<int>(size)); }
inline int processId() { return ::_getpid(); }
// Makes the file of a unique name from `pattern` (ending in XXXXXX), open for
// writing by its owner only; -1 when none can be made.
inline int makeUniqueFile(std::string& pattern) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        if (::_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
        const int fd = ::_open(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, kOwnerReadWrite);
        if (fd >= 0) {
            pattern = name;
            return fd;
        }
    }
    return -1;
}
// The same with the permissions a new file gets (on Windows: writable).
inline int createUniqueFile(std::string& pattern) { return makeUniqueFile(pattern); }
// Windows keeps no permission bits beyond read-only, which a file being written has not.
inline void setFileMode(int, int) {}
inline bool mayWrite(const char* path) { return ::_access(path, 2) == 0; }
inline int64_t filePosition(int fd) { return ::_lseeki64(fd, 0, SEEK_CUR); }
// Reads at `offset` (this moves the file's position).
inline ssize_t readFileAt(int fd, void* data, size_t size, int64_t offset) {
    if (::_lseeki64(fd, offset, SEEK_SET) != offset) return -1;
    return readFile(fd, data, size);
}
// Renames `from` over `to`, replacing a file of that name at once.
inline int replaceFile(const char* from, const char* to) {
    return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}
inline int flushFile(int fd) { return ::_commit(fd); }

// Windows ends a process's other threads before it lets its libraries clean
// up, and a library's clean-up may not wait for a thread (the loader's lock is
// held). A library that keeps threads is therefore never unloaded: it stays
// until the process ends, and its threads are left to the system then.
constexpr bool kLibraryMayJoinItsThreads = false;
inline void keepLibraryHolding(const void* address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         static_cast<LPCSTR>(address), &module);
}

inline void* openLibrary(const char* path) { return reinterpret_cast<void*>(::LoadLibraryA(path)); }
inline void* librarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}
inline void closeLibrary(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }
inline std::string libraryError() { return "Windows error " + std::to_string(::GetLastError()); }
// The running program's file, with '/' between folders; empty when unknown.
inline std::string executablePath() {
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return {};
    std::string s(path, n);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}
#else
using ssize_t = ::ssize_t;
constexpr int kOwnerReadWrite = S_IRUSR | S_IWUSR;

inline int openFile(const char* path, int flags, int mode = kOwnerReadWrite) { return ::open(path, flags, mode); }
inline ssize_t readFile(int fd, void* data, size_t size) { return ::read(fd, data, size); }
inline ssize_t writeFile(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
inline int closeFile(int fd) { return ::close(fd); }
inline int makeFolder(const char* path) { return ::mkdir(path, 0755); }
inline char* currentFolder(char* buffer, size_t size) { return ::getcwd(buffer, size); }
inline int processId() { return static_cast<int>(::getpid()); }
// Makes the file of a unique name from `pattern` (ending in XXXXXX), open for
// writing by its owner only; -1 when none can be made.
inline int makeUniqueFile(std::string& pattern) { return ::mkstemp(pattern.data()); }
// The same with the permissions a new file gets.
inline int createUniqueFile(std::string& pattern) {
    const int fd = makeUniqueFile(pattern);
    if (fd < 0) return -1;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}
inline void setFileMode(int fd, int mode) { ::fchmod(fd, static_cast<mode_t>(mode)); }
inline bool mayWrite(const char* path) { return ::access(path, W_OK) == 0; }
inline int64_t filePosition(int fd) { return ::lseek(fd, 0, SEEK_CUR); }
inline ssize_t readFileAt(int fd, void* data, size_t size, int64_t offset) {
    return ::pread(fd, data, size, static_cast<off_t>(offset));
}
inline int replaceFile(const char* from, const char* to) { return ::rename(from, to); }
inline int flushFile(int fd) { return ::fsync(fd); }

// A library's threads are ended and joined when it is unloaded.
constexpr bool kLibraryMayJoinItsThreads = true;
inline void keepLibraryHolding(const void*) {}

inline void* openLibrary(const char* path) { return ::dlopen(path, RTLD_NOW | RTLD_LOCAL); }
inline void* librarySymbol(void* library, const char* name) { return ::dlsym(library, name); }
inline void closeLibrary(void* library) { ::dlclose(library); }
inline std::string libraryError() {
    const char* reason = ::dlerror();
    return reason ? reason : "unknown reason";
}
// The running program's file; empty when unknown.
inline std::string executablePath() {
    char path[4096];
    const ::ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}
#endif

}  // namespace portable
