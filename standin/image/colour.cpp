// Colour words: BT.601 studio range (Y 16..235, Cb and Cr 16..240 around 128).
// RGB to YUV runs on fixed-point tables built once, so a whole photo converts
// as fast as one word and both give the same answer.
#include "standin/image/colour.h"

#include <algorithm>
#include <cmath>

#include "host_gui.h"

namespace {

uint32_t clampByte(double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }

constexpr int kShift = 16;

// Per channel, its share of Y, Cb and Cr in 1/65536 steps; the offsets and
// the rounding half are folded into the red tables. Y and Cb travel packed
// in one 64-bit word, Y in the upper half: both sums are positive and below
// 2^32 (the smallest Cb sum is 16.5 levels), so each half of the packed sum
// is exactly its own sum, and a pixel takes six loads instead of nine.
struct RgbTables {
    int64_t ycb[3][256];
    int32_t cr[3][256];
    RgbTables() {
        const double ky[3] = {65.481, 128.553, 24.966}, kcb[3] = {-37.797, -74.203, 112.0},
                     kcr[3] = {112.0, -93.786, -18.214};
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) {
                const double unit = v / 255.0 * (1 << kShift);
                const double base = c == 0 ? 1.0 : 0.0;
                const auto y = static_cast<int32_t>(std::lround(ky[c] * unit + base * (16.5 * (1 << kShift))));
                const auto cb = static_cast<int32_t>(std::lround(kcb[c] * unit + base * (128.5 * (1 << kShift))));
                cr[c][v] = static_cast<int32_t>(std::lround(kcr[c] * unit + base * (128.5 * (1 << kShift))));
                ycb[c][v] = (int64_t{y} << 32) + cb;
            }
    }
};

const RgbTables& tables() {
    static const RgbTables t;
    return t;
}

uint32_t channel(int32_t sum) { return static_cast<uint32_t>(std::clamp(sum >> kShift, 0, 255)); }

inline uint32_t convert(const RgbTables& t, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    const int64_t ycb = t.ycb[0][r] + t.ycb[1][g] + t.ycb[2][b];
    const uint32_t y = channel(static_cast<int32_t>(ycb >> 32));
    const uint32_t cb = channel(static_cast<int32_t>(static_cast<uint32_t>(ycb)));
    const uint32_t cr = channel(t.cr[0][r] + t.cr[1][g] + t.cr[2][b]);
    return (y << 24) | (cb << 16) | (cr << 8) | alpha;
}

}  // namespace

namespace standin {

uint32_t rgbToYuva(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) { return convert(tables(), r, g, b, alpha); }

void rgbRowToYuva(const uint8_t* row, size_t n, int channels, uint32_t* out) {
    const RgbTables& t = tables();
    switch (channels) {
        case 1:
            for (size_t i = 0; i < n; ++i, ++row) out[i] = convert(t, row[0], row[0], row[0], 0xFF);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i, row += 2) out[i] = convert(t, row[0], row[0], row[0], row[1]);
            break;
        case 3:
            for (size_t i = 0; i < n; ++i, row += 3) out[i] = convert(t, row[0], row[1], row[2], 0xFF);
            break;
        default:
            for (size_t i = 0; i < n; ++i, row += 4) out[i] = convert(t, row[0], row[1], row[2], row[3]);
            break;
    }
}

void rgbaWordsToYuva(uint32_t* words, size_t n, bool opaque) {
    const RgbTables& t = tables();
    auto* bytes = reinterpret_cast<const uint8_t*>(words);
    // Each word's bytes are read before the word is written over.
    for (size_t i = 0; i < n; ++i, bytes += 4) {
        const uint8_t r = bytes[0], g = bytes[1], b = bytes[2], a = opaque ? uint8_t{0xFF} : bytes[3];
        words[i] = convert(t, r, g, b, a);
    }
}

}  // namespace standin

HOST_API uint32_t vgRGB2YUV(uint32_t rgba) {
    return standin::rgbToYuva((rgba >> 24) & 0xFF, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
}

HOST_API uint32_t vgYUV2ARGBExt(uint32_t yuva, int32_t mode) {
    // Studio range stretches 219 luma and 224 chroma steps to full scale; full range keeps them.
    const double ys = mode == 0 ? 1.0 : 255.0 / 219.0, cs = mode == 0 ? 1.0 : 255.0 / 224.0;
    const double y = (static_cast<double>((yuva >> 24) & 0xFF) - (mode == 0 ? 0.0 : 16.0)) * ys;
    const double cb = (static_cast<double>((yuva >> 16) & 0xFF) - 128.0) * cs;
    const double cr = (static_cast<double>((yuva >> 8) & 0xFF) - 128.0) * cs;
    const uint32_t r = clampByte(y + 1.402 * cr);
    const uint32_t g = clampByte(y - 0.344136 * cb - 0.714136 * cr);
    const uint32_t b = clampByte(y + 1.772 * cb);
    return ((yuva & 0xFF) << 24) | (r << 16) | (g << 8) | b;
}

HOST_API uint32_t vgYUV2ARGB(uint32_t yuva) { return vgYUV2ARGBExt(yuva, 1); }
