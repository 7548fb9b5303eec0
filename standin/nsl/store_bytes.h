// Little-endian byte streams for the project store's file: a growing buffer
// to write into, and a bounded reader that fails instead of reading past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace standin {

class ByteWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
    void u32(uint32_t v) { put(v, 4); }
    void f64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits, 8);
    }
    // The source must not lie inside this writer's own buffer, because the insert may move that
    // buffer while copying.
    void raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void zeros(size_t size) { bytes_.insert(bytes_.end(), size, 0); }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    // Shifting sends the low byte first on any host: i16(-2) arrives as 0xFFFE and is stored as FE
    // FF.
    void put(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

// Every read checks what is left; after the first failure all reads fail.
class ByteReader {
public:
    // Only pointers are kept, so the caller's buffer must outlive the reader.
    ByteReader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    size_t left() const { return ok_ ? static_cast<size_t>(end_ - at_) : 0; }
    bool ok() const { return ok_; }
    // Returns false so that a failing read can mark the stream and report it in one statement.
    bool fail() { return ok_ = false; }

    bool raw(void* out, size_t size) {
        // Comparing sizes avoids forming a pointer beyond the end, which a huge size would
        // otherwise do.
        if (!ok_ || size > left()) return fail();
        // An empty read may come with a null pointer, which memcpy must not be given.
        if (size) std::memcpy(out, at_, size);
        at_ += size;
        return true;
    }
    bool skip(size_t size) {
        if (!ok_ || size > left()) return fail();
        at_ += size;
        return true;
    }
    bool i16(int16_t& v) { return get(v, 2); }
    bool i32(int32_t& v) { return get(v, 4); }
    bool u32(uint32_t& v) { return get(v, 4); }
    bool f64(double& v) {
        uint64_t bits = 0;
        if (!get(bits, 8)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }

private:
    // On failure v keeps its old value and the position does not move.
    template <typename T>
    bool get(T& v, int n) {
        if (!ok_ || static_cast<size_t>(n) > left()) return fail();
        uint64_t x = 0;
        // Widening before the shift matters: a byte promotes only to int, too narrow for the
        // shifts up to 56 that f64 needs.
        for (int i = 0; i < n; ++i) x |= static_cast<uint64_t>(at_[i]) << (8 * i);
        at_ += n;
        v = static_cast<T>(x);
        return true;
    }
    const uint8_t* at_;
    const uint8_t* end_;
    bool ok_ = true;
};

}  // namespace standin
