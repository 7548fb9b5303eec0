// Little-endian byte streams: the one encoding of every file the plug-in and
// the stand-in host read or write. A writer puts values into a sink (a growing
// buffer, or a file written value by value); a reader takes them from a source
// (bytes in memory, or a file read through a small buffer) and fails instead of
// reading past the end. After the first failure every later call fails too.
//
// Writer and reader share their member names (`i32`, `pad`, `text`, ...), so
// that one function listing a record's members serves both: called with a
// writer it stores the record, with a reader it loads it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "portable.h"

namespace common {

// ---------------------------------------------------------------- sinks
// put(data, size) appends `size` bytes, or as many zeros for null `data`.

// Bytes collected in memory.
struct ByteBuffer {
    std::vector<uint8_t> bytes;
    bool put(const uint8_t* data, size_t size) {
        if (data) bytes.insert(bytes.end(), data, data + size);
        else bytes.resize(bytes.size() + size, 0);
        return true;
    }
};

// A file written with one write call per value: a write that comes back short
// fails the value it was writing.
struct FileSink {
    int fd = -1;
    bool put(const uint8_t* data, size_t size) {
        static constexpr uint8_t kZeros[64] = {};
        if (data) return size == 0 || portable::writeFile(fd, data, size) == static_cast<portable::ssize_t>(size);
        while (size > 0) {
            const size_t n = std::min(size, sizeof kZeros);
            if (portable::writeFile(fd, kZeros, n) != static_cast<portable::ssize_t>(n)) return false;
            size -= n;
        }
        return true;
    }
};

template <typename Sink>
class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(Sink sink) : sink_(std::move(sink)) {}

    bool ok() const { return ok_; }
    const Sink& sink() const { return sink_; }

    bool u8(uint8_t v) { return put(v, 1); }
    bool i16(int16_t v) { return put(static_cast<uint16_t>(v), 2); }
    bool u16(uint16_t v) { return put(v, 2); }
    bool i32(int32_t v) { return put(static_cast<uint32_t>(v), 4); }
    bool u32(uint32_t v) { return put(v, 4); }
    bool f64(double v) { return put(std::bit_cast<uint64_t>(v), 8); }
    bool raw(const void* data, size_t size) {
        return size == 0 || emit(static_cast<const uint8_t*>(data), size);
    }
    // Bytes the record keeps no value in (list links, alignment gaps): zeros.
    bool pad(size_t size) { return emit(nullptr, size); }
    // A zero-terminated text in a fixed array: every unit of the array.
    template <size_t N>
    bool text(const char (&t)[N]) {
        return raw(t, N);
    }
    template <size_t N>
    bool text(const uint16_t (&t)[N]) {
        for (uint16_t c : t)
            if (!u16(c)) return false;
        return true;
    }
    // A text of any length: its length word (in units), then its units.
    bool sized(const std::string& s) { return u32(static_cast<uint32_t>(s.size())) && raw(s.data(), s.size()); }
    bool sized(const std::u16string& s) {
        if (!u32(static_cast<uint32_t>(s.size()))) return false;
        for (char16_t c : s)
            if (!u16(static_cast<uint16_t>(c))) return false;
        return true;
    }

private:
    bool put(uint64_t v, int n) {
        uint8_t b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        return emit(b, static_cast<size_t>(n));
    }
    bool emit(const uint8_t* data, size_t size) { return ok_ && (ok_ = sink_.put(data, size)); }
    Sink sink_{};
    bool ok_ = true;
};

// Writes into memory; `bytes()` is what was written.
class MemoryWriter : public ByteWriter<ByteBuffer> {
public:
    const std::vector<uint8_t>& bytes() const { return sink().bytes; }
    size_t size() const { return sink().bytes.size(); }
};

using FileWriter = ByteWriter<FileSink>;

// ---------------------------------------------------------------- sources
// take(out, size) fills `out` with the next `size` bytes, or passes over them
// for null `out`; false when they cannot all be had.

// Bytes in memory, taken in order.
class MemorySource {
public:
    MemorySource(const uint8_t* data, size_t size) : at_(data), end_(data + (data ? size : 0)) {}
    uint64_t left() const { return static_cast<uint64_t>(end_ - at_); }
    bool take(uint8_t* out, size_t size) {
        if (size > left()) return false;
        if (out && size) std::memcpy(out, at_, size);
        at_ += size;
        return true;
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// A file read through a small buffer, so that a length or count read from the
// file never decides how much is read at once. `limit` is what the file is
// known to hold (its size when it was opened): a value that does not fit in
// it fails before anything is read; a file that ends earlier fails the value
// it ends in.
class FileSource {
public:
    explicit FileSource(int fd, uint64_t limit = UINT64_MAX) : fd_(fd), left_(limit) {}
    uint64_t left() const { return left_; }
    bool take(uint8_t* out, size_t size) {
        if (size > left_) return false;
        left_ -= size;
        while (size > 0) {
            if (at_ == filled_) {
                const auto got = portable::readFile(fd_, buffer_, sizeof buffer_);
                if (got <= 0) return false;
                filled_ = static_cast<size_t>(got);
                at_ = 0;
            }
            const size_t part = std::min(size, filled_ - at_);
            if (out) {
                std::memcpy(out, buffer_ + at_, part);
                out += part;
            }
            at_ += part;
            size -= part;
        }
        return true;
    }

private:
    int fd_;
    uint64_t left_;
    uint8_t buffer_[4096] = {};
    size_t filled_ = 0;
    size_t at_ = 0;
};

template <typename Source>
class ByteReader {
public:
    template <typename... Args>
    explicit ByteReader(Args&&... args) : source_(std::forward<Args>(args)...) {}

    bool ok() const { return ok_; }
    // Bytes that may still be read; 0 after a failure.
    uint64_t left() const { return ok_ ? source_.left() : 0; }
    // Marks the stream failed (a value read was not valid); always false.
    bool fail() { return ok_ = false; }

    bool u8(uint8_t& v) { return get(v, 1); }
    bool i16(int16_t& v) { return get(v, 2); }
    bool u16(uint16_t& v) { return get(v, 2); }
    bool i32(int32_t& v) { return get(v, 4); }
    bool u32(uint32_t& v) { return get(v, 4); }
    bool f64(double& v) {
        uint64_t bits = 0;
        if (!get(bits, 8)) return false;
        v = std::bit_cast<double>(bits);
        return true;
    }
    bool raw(void* out, size_t size) { return size == 0 || take(static_cast<uint8_t*>(out), size); }
    bool pad(size_t size) { return take(nullptr, size); }
    // The array as stored, terminated in its last unit whatever the file holds.
    template <size_t N>
    bool text(char (&t)[N]) {
        const bool read = raw(t, N);
        t[N - 1] = '\0';
        return read;
    }
    template <size_t N>
    bool text(uint16_t (&t)[N]) {
        for (uint16_t& c : t)
            if (!u16(c)) break;
        t[N - 1] = 0;
        return ok_;
    }
    // A length word larger than what is left fails before anything is allocated.
    bool sized(std::string& s) {
        uint32_t n = 0;
        if (!u32(n) || n > left()) return fail();
        s.assign(n, '\0');
        return raw(s.data(), n);
    }
    bool sized(std::u16string& s) {
        uint32_t n = 0;
        if (!u32(n) || n > left() / 2) return fail();
        s.assign(n, u'\0');
        for (char16_t& c : s) {
            uint16_t v = 0;
            if (!u16(v)) return false;
            c = static_cast<char16_t>(v);
        }
        return true;
    }

private:
    template <typename T>
    bool get(T& v, int n) {
        uint8_t b[8];
        if (!take(b, static_cast<size_t>(n))) return false;
        uint64_t x = 0;
        for (int i = 0; i < n; ++i) x |= static_cast<uint64_t>(b[i]) << (8 * i);
        v = static_cast<T>(x);
        return true;
    }
    bool take(uint8_t* out, size_t size) { return ok_ && (source_.take(out, size) || fail()); }
    Source source_;
    bool ok_ = true;
};

using MemoryReader = ByteReader<MemorySource>;
using FileReader = ByteReader<FileSource>;

// ---------------------------------------------------------------- members

template <typename>
inline constexpr bool kNoStoredForm = false;

// One member stored (`io` a writer) or loaded (`io` a reader) in the width of
// its declared type; an array member element by element.
template <typename Io, typename T>
bool member(Io& io, T& v) {
    using Value = std::remove_const_t<T>;
    if constexpr (std::is_array_v<Value>) {
        for (auto& x : v)
            if (!member(io, x)) return false;
        return true;
    } else if constexpr (std::is_same_v<Value, int16_t>) {
        return io.i16(v);
    } else if constexpr (std::is_same_v<Value, uint16_t>) {
        return io.u16(v);
    } else if constexpr (std::is_same_v<Value, int32_t>) {
        return io.i32(v);
    } else if constexpr (std::is_same_v<Value, uint32_t>) {
        return io.u32(v);
    } else if constexpr (std::is_same_v<Value, double>) {
        return io.f64(v);
    } else {
        static_assert(kNoStoredForm<Value>, "a member of this type has no stored form");
    }
}

// Members in the order given, each as `member` does; stops at the first failure.
template <typename Io, typename... T>
bool members(Io& io, T&... v) {
    return (member(io, v) && ...);
}

}  // namespace common
