// Smooth camera windows. The picture is taken as lying on opaque black that
// reaches everywhere. A window is resampled from the pyramid level at which
// it shrinks by less than two, with a Keys cubic widened to the shrink so
// that it low-passes at the output's own sampling; each output pixel then
// reads a few source pixels whatever the window's width.
#include "gui/camera_path/camera_path_smooth_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Vector versions of the fixed-point filters for x86 processors, chosen at
// run time, so that a build for the oldest processor still uses them.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define LUMORIA2_X86_KERNELS 1
#include <immintrin.h>
#endif

#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/image_guard.h"
#include "row_split.h"
#include "splpath/spl_path.h"

namespace {

// Luma, Cb, Cr and alpha (0..1), the colour lanes times the alpha.
typedef float Premultiplied __attribute__((vector_size(16)));

constexpr uint32_t kTransparentBlack = 0x10808000u;

uint32_t opaqueBlack() { return vgRGB2YUV(0x000000FF); }

const uint32_t* rowOf(const Image* image, int32_t y) {
    return reinterpret_cast<const uint32_t*>(image->pixels) + ptrdiff_t{y} * image->width;
}

// One level from the one above: the binomial 1 3 3 1 on both axes, centred
// on each pair of pixels, averaging alpha-weighted colour. Pixels beyond the
// level above are opaque black.
Image* halve(const Image* above) {
    const int32_t sw = above->width, sh = above->height;
    const int32_t w = (sw + 1) / 2, h = (sh + 1) / 2;
    Image* level = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    if (!level) return nullptr;
    level->pixelAspect = above->pixelAspect;
    const uint32_t black = opaqueBlack();
    auto* const out = reinterpret_cast<uint32_t*>(level->pixels);
    static constexpr uint32_t kTap[4] = {1, 3, 3, 1};
    common::splitRows(h, static_cast<size_t>(w) * 16, [&](int begin, int end) {
        for (int32_t y = begin; y < end; ++y) {
            const uint32_t* rows[4];
            for (int t = 0; t < 4; ++t) {
                const int32_t r = 2 * y - 1 + t;
                rows[t] = r >= 0 && r < sh ? rowOf(above, r) : nullptr;
            }
            for (int32_t x = 0; x < w; ++x) {
                uint32_t plain[4] = {0, 0, 0, 0}, weighted[4] = {0, 0, 0, 0};
                for (int ty = 0; ty < 4; ++ty)
                    for (int tx = 0; tx < 4; ++tx) {
                        const int32_t c = 2 * x - 1 + tx;
                        const uint32_t p = rows[ty] && c >= 0 && c < sw ? rows[ty][c] : black;
                        const uint32_t wt = kTap[ty] * kTap[tx], a = p & 0xFF, wa = wt * a;
                        for (int k = 0; k < 3; ++k) {
                            const uint32_t v = (p >> (24 - 8 * k)) & 0xFF;
                            plain[k] += v * wt;
                            weighted[k] += v * wa;
                        }
                        plain[3] += wt * a;
                    }
                uint32_t word = 0;
                const uint32_t alphaSum = plain[3];
                if (alphaSum == 64u * 255u) {
                    for (int k = 0; k < 3; ++k) word |= ((plain[k] + 32) >> 6) << (24 - 8 * k);
                    word |= 0xFF;
                } else if (alphaSum == 0) {
                    word = kTransparentBlack;
                } else {
                    for (int k = 0; k < 3; ++k) word |= ((weighted[k] + alphaSum / 2) / alphaSum) << (24 - 8 * k);
                    word |= (alphaSum + 32) >> 6;
                }
                out[ptrdiff_t{y} * w + x] = word;
            }
        }
    });
    return level;
}

// The same for an opaque level, axis by axis: each source row summed across
// with 1 3 3 1 once, then four such rows down. The sums are the ones above,
// so the level is the same to the byte.
Image* halveOpaque(const Image* above) {
    const int32_t sw = above->width, sh = above->height;
    const int32_t w = (sw + 1) / 2, h = (sh + 1) / 2;
    Image* level = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    if (!level) return nullptr;
    level->pixelAspect = above->pixelAspect;
    const uint32_t black = opaqueBlack();
    uint32_t blackLane[4];
    for (int c = 0; c < 4; ++c) blackLane[c] = (black >> (8 * c)) & 0xFF;
    auto* const out = reinterpret_cast<uint32_t*>(level->pixels);
    std::atomic<bool> failed{false};
    common::splitRows(h, static_cast<size_t>(w) * 16, [&](int begin, int end) {
        // Four rows of sums across (lane c of output x at 4 x + c), the
        // rows 2 y - 1 .. 2 y + 2 of the level above.
        std::unique_ptr<uint16_t[]> sums(new (std::nothrow) uint16_t[static_cast<size_t>(w) * 16]);
        if (!sums) {
            failed = true;
            return;
        }
        uint16_t* rows[4];
        for (int t = 0; t < 4; ++t) rows[t] = sums.get() + static_cast<size_t>(t) * w * 4;
        auto across = [&](int32_t r, uint16_t* into) {
            if (r < 0 || r >= sh) {
                for (int32_t x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) into[4 * x + c] = static_cast<uint16_t>(8 * blackLane[c]);
                return;
            }
            const auto* src = reinterpret_cast<const uint8_t*>(rowOf(above, r));
            auto lane = [&](int32_t column, int c) -> uint32_t {
                return column >= 0 && column < sw ? src[4 * column + c] : blackLane[c];
            };
            for (int32_t x = 0; x < w; ++x) {
                const int32_t c0 = 2 * x - 1;
                if (c0 >= 0 && c0 + 3 < sw) {
                    const uint8_t* p = src + 4 * c0;
                    for (int c = 0; c < 4; ++c)
                        into[4 * x + c] = static_cast<uint16_t>(p[c] + 3 * (p[4 + c] + p[8 + c]) + p[12 + c]);
                } else {
                    for (int c = 0; c < 4; ++c)
                        into[4 * x + c] = static_cast<uint16_t>(lane(c0, c) + 3 * (lane(c0 + 1, c) + lane(c0 + 2, c)) +
                                                                lane(c0 + 3, c));
                }
            }
        };
        for (int32_t y = begin; y < end; ++y) {
            if (y == begin) {
                for (int t = 0; t < 4; ++t) across(2 * y - 1 + t, rows[t]);
            } else {
                // Rows 2 y - 1 and 2 y were the last two of the row before.
                std::swap(rows[0], rows[2]);
                std::swap(rows[1], rows[3]);
                across(2 * y + 1, rows[2]);
                across(2 * y + 2, rows[3]);
            }
            uint32_t* const line = out + ptrdiff_t{y} * w;
            for (int32_t x = 0; x < w; ++x) {
                uint32_t word = 0;
                for (int c = 1; c < 4; ++c) {
                    const uint32_t sum = rows[0][4 * x + c] + 3u * (rows[1][4 * x + c] + rows[2][4 * x + c]) +
                                         rows[3][4 * x + c];
                    word |= ((sum + 32) >> 6) << (8 * c);
                }
                line[x] = word | 0xFFu;
            }
        }
    });
    if (failed) {
        opFreeImage(level);
        return nullptr;
    }
    return level;
}

float cubic(float x) {  // Keys, a = -0.5
    x = std::fabs(x);
    if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

// The taps of one axis: output i reads `taps` source samples from
// first[i] on, with their weights (summing to 1). Output i's centre lies at
// start + (i + 0.5) step in the level's continuous coordinates.
struct Taps {
    int32_t taps = 0;
    std::vector<int32_t> first;
    std::vector<float> weight;  // outputs x taps
};

Taps makeTaps(double start, double step, int32_t outputs) {
    Taps t;
    const double widen = std::max(1.0, step), reach = 2.0 * widen;
    // The samples from the first at or after centre - reach: those at or
    // past centre + reach weigh nothing.
    t.taps = static_cast<int32_t>(std::ceil(2.0 * reach));
    t.first.resize(static_cast<size_t>(outputs));
    t.weight.assign(static_cast<size_t>(outputs) * t.taps, 0.0f);
    for (int32_t i = 0; i < outputs; ++i) {
        const double centre = start + (i + 0.5) * step;
        const auto first = static_cast<int32_t>(std::ceil(centre - 0.5 - reach));
        t.first[i] = first;
        float* w = &t.weight[static_cast<size_t>(i) * t.taps];
        double sum = 0;
        for (int32_t k = 0; k < t.taps; ++k) {
            w[k] = cubic(static_cast<float>((first + k + 0.5 - centre) / widen));
            sum += w[k];
        }
        for (int32_t k = 0; k < t.taps; ++k) w[k] = static_cast<float>(w[k] / sum);
    }
    return t;
}

Premultiplied premultiplied(uint32_t p) {
    const float a = static_cast<float>(p & 0xFF) * (1.0f / 255.0f);
    const Premultiplied v = {static_cast<float>(p >> 24), static_cast<float>((p >> 16) & 0xFF),
                             static_cast<float>((p >> 8) & 0xFF), 1.0f};
    return v * a;
}

constexpr int32_t kBandRows = 32;

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

uint32_t unpremultiplied(const Premultiplied& s) {
    if (s[3] <= 0.5f / 255.0f) return kTransparentBlack;
    const float inverse = 1.0f / s[3];
    return (uint32_t{toByte(s[0] * inverse)} << 24) | (uint32_t{toByte(s[1] * inverse)} << 16) |
           (uint32_t{toByte(s[2] * inverse)} << 8) | toByte(s[3] * 255.0f);
}

// One row filtered across: `line` indexed by source column. Four outputs
// at a time, so that four sums are under way at once.
void filterAcross(const Premultiplied* line, const Taps& across, Premultiplied* out) {
    const auto outputs = static_cast<int32_t>(across.first.size());
    const int32_t taps = across.taps;
    int32_t i = 0;
    for (; i + 4 <= outputs; i += 4) {
        const Premultiplied* in[4];
        const float* w[4];
        for (int j = 0; j < 4; ++j) {
            in[j] = line + across.first[i + j];
            w[j] = &across.weight[static_cast<size_t>(i + j) * taps];
        }
        Premultiplied s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
        for (int32_t k = 0; k < taps; ++k) {
            s0 += in[0][k] * w[0][k];
            s1 += in[1][k] * w[1][k];
            s2 += in[2][k] * w[2][k];
            s3 += in[3][k] * w[3][k];
        }
        out[i] = s0;
        out[i + 1] = s1;
        out[i + 2] = s2;
        out[i + 3] = s3;
    }
    for (; i < outputs; ++i) {
        const Premultiplied* in = line + across.first[i];
        const float* w = &across.weight[static_cast<size_t>(i) * taps];
        Premultiplied sum = {0, 0, 0, 0};
        for (int32_t k = 0; k < taps; ++k) sum += in[k] * w[k];
        out[i] = sum;
    }
}

// Resamples the rectangle of `level` starting at (left, top) in its
// continuous coordinates, `step` level pixels per output pixel on each axis,
// into `out` (tw x th), for a level with transparent pixels: in
// premultiplied float. False when memory is short.
bool resamplePremultiplied(const Image* level, double left, double top, double stepX, double stepY, Image* out) {
    const int32_t tw = out->width, th = out->height;
    const Taps across = makeTaps(left, stepX, tw), down = makeTaps(top, stepY, th);
    const int32_t colLo = across.first.front(), colHi = across.first.back() + across.taps - 1;
    const int32_t span = colHi - colLo + 1;
    const uint32_t black = opaqueBlack();
    const Premultiplied blackSample = premultiplied(black);
    auto* const pixels = reinterpret_cast<uint32_t*>(out->pixels);
    std::atomic<bool> failed{false};
    // Bands of output rows over threads, each filtering across the source
    // rows it reads; bands of a fixed height keep the rows two bands share
    // (the taps down) a small part of the work.
    const int32_t bands = (th + kBandRows - 1) / kBandRows;
    const size_t bandWork = static_cast<size_t>(tw) * kBandRows * (across.taps * stepY + down.taps + 1);
    common::splitRows(bands, bandWork, [&](int firstBand, int endBand) {
        // The most source rows a band reads, and a line of the source.
        size_t mostRows = 0;
        for (int band = firstBand; band < endBand; ++band) {
            const int32_t begin = band * kBandRows, end = std::min(th, begin + kBandRows);
            mostRows = std::max<size_t>(mostRows, down.first[end - 1] + down.taps - down.first[begin]);
        }
        std::unique_ptr<Premultiplied[]> buffer(new (std::nothrow) Premultiplied[(mostRows + 1) * tw + span]);
        if (!buffer) {
            failed = true;
            return;
        }
        Premultiplied* const filtered = buffer.get();
        Premultiplied* const sums = filtered + mostRows * tw;
        Premultiplied* const line = sums + tw;
        for (int band = firstBand; band < endBand; ++band) {
            const int32_t begin = band * kBandRows, end = std::min(th, begin + kBandRows);
            const int32_t rowLo = down.first[begin], rowHi = down.first[end - 1] + down.taps - 1;
            for (int32_t r = rowLo; r <= rowHi; ++r) {
                Premultiplied* const dst = filtered + static_cast<size_t>(r - rowLo) * tw;
                const bool inside = r >= 0 && r < level->height;
                const uint32_t* const src = inside ? rowOf(level, r) : nullptr;
                for (int32_t c = 0; c < span; ++c) {
                    const int32_t x = colLo + c;
                    line[c] = inside && x >= 0 && x < level->width ? premultiplied(src[x]) : blackSample;
                }
                filterAcross(line - colLo, across, dst);
            }
            for (int32_t y = begin; y < end; ++y) {
                const Premultiplied* in = filtered + static_cast<size_t>(down.first[y] - rowLo) * tw;
                const float* w = &down.weight[static_cast<size_t>(y) * down.taps];
                // Tap by tap over the whole row: the sums of the outputs are
                // independent, so the additions need not wait on each other.
                std::fill(sums, sums + tw, Premultiplied{0, 0, 0, 0});
                for (int32_t k = 0; k < down.taps; ++k) {
                    const Premultiplied* tapRow = in + static_cast<size_t>(k) * tw;
                    const float wk = w[k];
                    for (int32_t i = 0; i < tw; ++i) sums[i] += tapRow[i] * wk;
                }
                uint32_t* const row = pixels + ptrdiff_t{y} * tw;
                for (int32_t i = 0; i < tw; ++i) row[i] = unpremultiplied(sums[i]);
            }
        }
    });
    return !failed;
}

// The taps of one axis in fixed point for an opaque level: weights in 1/16384
// summing to exactly 16384, an even number of taps per output (the last may
// weigh nothing) so that they go in pairs.
constexpr int32_t kWeightBits = 14;
struct FixedTaps {
    int32_t taps = 0;
    std::vector<int32_t> first;
    std::vector<int16_t> weight;  // outputs x taps
    std::vector<int32_t> pairs;   // outputs x taps / 2: each two neighbouring weights as one word
    // The pairs four times over, outputs taken two by two: the words of pair
    // k of outputs 2m and 2m + 1 at spread[(m taps / 2 + k) 8], four of each.
    std::vector<int32_t> spread;
};

// Two neighbouring taps' weights as the multiply-add of 16-bit pairs takes them.
int32_t weightPair(const int16_t* w) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(w[0])) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(w[1])) << 16));
}

FixedTaps fixedTaps(const Taps& t, bool spread) {
    FixedTaps f;
    f.taps = (t.taps + 1) & ~1;
    f.first = t.first;
    const size_t outputs = t.first.size(), half = f.taps / 2;
    f.weight.assign(outputs * f.taps, 0);
    for (size_t i = 0; i < outputs; ++i) {
        const float* w = &t.weight[i * t.taps];
        int16_t* q = &f.weight[i * f.taps];
        int32_t sum = 0, largest = 0;
        for (int32_t k = 0; k < t.taps; ++k) {
            q[k] = static_cast<int16_t>(std::lround(w[k] * (1 << kWeightBits)));
            sum += q[k];
            if (q[k] > q[largest]) largest = k;
        }
        q[largest] = static_cast<int16_t>(q[largest] + (1 << kWeightBits) - sum);
    }
    f.pairs.resize(outputs * half);
    for (size_t i = 0; i < outputs; ++i)
        for (size_t k = 0; k < half; ++k) f.pairs[i * half + k] = weightPair(&f.weight[i * f.taps + 2 * k]);
    if (spread) {
        f.spread.assign((outputs + 1) / 2 * half * 8, 0);
        for (size_t i = 0; i < outputs; ++i)
            for (size_t k = 0; k < half; ++k)
                for (size_t c = 0; c < 4; ++c) f.spread[((i / 2) * half + k) * 8 + (i % 2) * 4 + c] = f.pairs[i * half + k];
    }
    return f;
}

// Intermediate samples carry 6 bits below the byte: a filtered byte with the
// cubic's overshoot stays well inside 16 bits.
constexpr int32_t kMidBits = 6;
constexpr int32_t kDownShift = kWeightBits - kMidBits;
constexpr int32_t kAcrossShift = kWeightBits + kMidBits;

int16_t midSample(int32_t sum) {
    return static_cast<int16_t>(std::clamp((sum + (1 << (kDownShift - 1))) >> kDownShift, -32768, 32767));
}

uint8_t outputByte(int32_t sum) {
    return static_cast<uint8_t>(std::clamp((sum + (1 << (kAcrossShift - 1))) >> kAcrossShift, 0, 255));
}

// One row filtered down: lane j of `mid` (bytes of packed pixels) from lane j
// of each of the `taps` rows, lanes [from, lanes). The vector versions below
// compute exactly what this does, the lanes they leave to it included.
void filterDownPlain(const uint8_t* const* rows, const int16_t* w, int32_t taps, int32_t from, int32_t lanes,
                     int16_t* mid) {
    for (int32_t j = from; j < lanes; ++j) {
        int32_t sum = 0;
        for (int32_t k = 0; k < taps; ++k) sum += int32_t{w[k]} * rows[k][j];
        mid[j] = midSample(sum);
    }
}

// One output row filtered across from a row of `mid` (four samples a pixel,
// indexed from the row's first source column), outputs [from, outputs).
void filterAcrossPlain(const int16_t* mid, int32_t colLo, const FixedTaps& across, int32_t from, uint32_t* out) {
    const auto outputs = static_cast<int32_t>(across.first.size());
    const int32_t taps = across.taps;
    for (int32_t i = from; i < outputs; ++i) {
        const int16_t* p = mid + ptrdiff_t{across.first[i] - colLo} * 4;
        const int16_t* w = &across.weight[static_cast<size_t>(i) * taps];
        int32_t sums[4] = {0, 0, 0, 0};
        for (int32_t k = 0; k < taps; ++k)
            for (int c = 0; c < 4; ++c) sums[c] += int32_t{w[k]} * p[4 * k + c];
        uint32_t word = 0;
        for (int c = 0; c < 4; ++c) word |= uint32_t{outputByte(sums[c])} << (8 * c);
        out[i] = word | 0xFFu;
    }
}

#if defined(LUMORIA2_X86_KERNELS)
// Taps in pairs: the bytes of two rows interleaved, widened to 16 bits and
// multiplied-added with both weights at once.
__attribute__((target("sse2"))) void filterDownSse2(const uint8_t* const* rows, const int16_t* w,
                                                    const int32_t* pairs, int32_t taps, int32_t lanes, int16_t* mid) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi32(1 << (kDownShift - 1));
    int32_t j = 0;
    for (; j + 16 <= lanes; j += 16) {
        __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (int32_t k = 0; k < taps; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + j));
            const __m128i pair = _mm_set1_epi32(pairs[k / 2]);
            const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), pair));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), pair));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), pair));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), pair));
        }
        s0 = _mm_srai_epi32(_mm_add_epi32(s0, round), kDownShift);
        s1 = _mm_srai_epi32(_mm_add_epi32(s1, round), kDownShift);
        s2 = _mm_srai_epi32(_mm_add_epi32(s2, round), kDownShift);
        s3 = _mm_srai_epi32(_mm_add_epi32(s3, round), kDownShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + j), _mm_packs_epi32(s0, s1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + j + 8), _mm_packs_epi32(s2, s3));
    }
    filterDownPlain(rows, w, taps, j, lanes, mid);
}

// The same on 32 bytes at once; the 256-bit operations work on each half as
// the 128-bit ones do, so the halves' results are put back in order at the end.
__attribute__((target("avx2"))) void filterDownAvx2(const uint8_t* const* rows, const int16_t* w,
                                                    const int32_t* pairs, int32_t taps, int32_t lanes, int16_t* mid) {
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi32(1 << (kDownShift - 1));
    int32_t j = 0;
    for (; j + 32 <= lanes; j += 32) {
        __m256i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (int32_t k = 0; k < taps; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + j));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + j));
            const __m256i pair = _mm256_set1_epi32(pairs[k / 2]);
            const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), pair));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), pair));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), pair));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), pair));
        }
        s0 = _mm256_srai_epi32(_mm256_add_epi32(s0, round), kDownShift);
        s1 = _mm256_srai_epi32(_mm256_add_epi32(s1, round), kDownShift);
        s2 = _mm256_srai_epi32(_mm256_add_epi32(s2, round), kDownShift);
        s3 = _mm256_srai_epi32(_mm256_add_epi32(s3, round), kDownShift);
        // Low halves: lanes j..j+15; high halves: j+16..j+31.
        const __m256i first = _mm256_packs_epi32(s0, s1), second = _mm256_packs_epi32(s2, s3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + j), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + j + 16), _mm256_permute2x128_si256(first, second, 0x31));
    }
    filterDownPlain(rows, w, taps, j, lanes, mid);
}

// Two neighbouring source pixels a step, their samples paired lane by lane.
__attribute__((target("sse2"))) void filterAcrossSse2(const int16_t* mid, int32_t colLo, const FixedTaps& across,
                                                      uint32_t* out) {
    const auto outputs = static_cast<int32_t>(across.first.size());
    const int32_t half = across.taps / 2;
    const __m128i round = _mm_set1_epi32(1 << (kAcrossShift - 1));
    for (int32_t i = 0; i < outputs; ++i) {
        const int16_t* p = mid + ptrdiff_t{across.first[i] - colLo} * 4;
        const int32_t* w = &across.spread[static_cast<size_t>(i / 2) * half * 8 + (i % 2) * 4];
        __m128i sum = _mm_setzero_si128();
        for (int32_t k = 0; k < half; ++k) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k));
            const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8 * k))));
        }
        sum = _mm_srai_epi32(_mm_add_epi32(sum, round), kAcrossShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFFu;
    }
}

// Two outputs at once, one in each half; a byte shuffle pairs the samples.
__attribute__((target("avx2"))) void filterAcrossAvx2(const int16_t* mid, int32_t colLo, const FixedTaps& across,
                                                      uint32_t* out) {
    const auto outputs = static_cast<int32_t>(across.first.size());
    const int32_t half = across.taps / 2;
    const __m256i round = _mm256_set1_epi32(1 << (kAcrossShift - 1));
    // Samples c of pixels k and k + 1 side by side, for each of the four c.
    const __m256i pairing = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                             0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    int32_t i = 0;
    for (; i + 2 <= outputs; i += 2) {
        const int16_t* p0 = mid + ptrdiff_t{across.first[i] - colLo} * 4;
        const int16_t* p1 = mid + ptrdiff_t{across.first[i + 1] - colLo} * 4;
        const int32_t* w = &across.spread[static_cast<size_t>(i / 2) * half * 8];
        __m256i sum = _mm256_setzero_si256();
        for (int32_t k = 0; k < half; ++k) {
            const __m256i two = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 8 * k))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 8 * k)), 1);
            const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8 * k));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(two, pairing), weights));
        }
        sum = _mm256_srai_epi32(_mm256_add_epi32(sum, round), kAcrossShift);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(sum, sum), sum);
        out[i] = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 0)) | 0xFFu;
        out[i + 1] = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4)) | 0xFFu;
    }
    filterAcrossPlain(mid, colLo, across, i, out);
}
#endif

// The widest vector instructions the processor has, looked up once.
enum class Kernels { plain, sse2, avx2 };
std::atomic<int32_t> widestAllowed{2};

Kernels kernels() {
#if defined(LUMORIA2_X86_KERNELS)
    static const Kernels best = __builtin_cpu_supports("avx2")   ? Kernels::avx2
                                : __builtin_cpu_supports("sse2") ? Kernels::sse2
                                                                 : Kernels::plain;
    return static_cast<Kernels>(std::min(static_cast<int32_t>(best), widestAllowed.load()));
#else
    return Kernels::plain;
#endif
}

void filterDown(Kernels use, const uint8_t* const* rows, const int16_t* w, const int32_t* pairs, int32_t taps,
                int32_t lanes, int16_t* mid) {
#if defined(LUMORIA2_X86_KERNELS)
    if (use == Kernels::avx2) return filterDownAvx2(rows, w, pairs, taps, lanes, mid);
    if (use == Kernels::sse2) return filterDownSse2(rows, w, pairs, taps, lanes, mid);
#else
    (void)pairs;
#endif
    filterDownPlain(rows, w, taps, 0, lanes, mid);
}

void filterAcrossFixed(Kernels use, const int16_t* mid, int32_t colLo, const FixedTaps& across, uint32_t* out) {
#if defined(LUMORIA2_X86_KERNELS)
    if (use == Kernels::avx2) return filterAcrossAvx2(mid, colLo, across, out);
    if (use == Kernels::sse2) return filterAcrossSse2(mid, colLo, across, out);
#endif
    filterAcrossPlain(mid, colLo, across, 0, out);
}

// The same resampling for an opaque level, in fixed point: each output row
// filtered down from the source rows straight into a row of 16-bit samples,
// then across. Exact integer arithmetic, so every build gives the same bytes.
// With `taken` 0 or 1 the host takes only the rows of that parity: only they
// are made, and the other row of each pair is a copy of its partner.
bool resampleOpaque(const Image* level, double left, double top, double stepX, double stepY, int32_t taken,
                    Image* out) {
    const int32_t tw = out->width, th = out->height;
    if (th % 2 != 0) taken = -1;  // frames have pairs of lines
    const int32_t made = taken < 0 ? th : (th - taken + 1) / 2;
    const FixedTaps across = fixedTaps(makeTaps(left, stepX, tw), true), down = fixedTaps(makeTaps(top, stepY, th), false);
    const int32_t colLo = across.first.front(), colHi = across.first.back() + across.taps - 1;
    const int32_t span = colHi - colLo + 1;
    // The part of the row span inside the level; the rest is black.
    const int32_t levelWidth = level->width;
    const int32_t inLo = std::clamp(colLo, 0, levelWidth), inHi = std::clamp(colHi + 1, 0, levelWidth);
    const int32_t inside = std::max(0, inHi - inLo);
    const uint32_t black = opaqueBlack();
    int16_t blackMid[4];
    for (int c = 0; c < 4; ++c) blackMid[c] = static_cast<int16_t>(((black >> (8 * c)) & 0xFF) << kMidBits);
    std::vector<uint32_t> blackRow;
    try {
        blackRow.assign(static_cast<size_t>(inside), black);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* const pixels = reinterpret_cast<uint32_t*>(out->pixels);
    std::atomic<bool> failed{false};
    const size_t rowWork = static_cast<size_t>(inside) * down.taps + static_cast<size_t>(tw) * across.taps;
    const Kernels use = kernels();
    common::splitRows(made, rowWork, [&](int begin, int end) {
        std::unique_ptr<int16_t[]> mid(new (std::nothrow) int16_t[static_cast<size_t>(span) * 4]);
        std::unique_ptr<const uint8_t*[]> rows(new (std::nothrow) const uint8_t*[static_cast<size_t>(down.taps)]);
        if (!mid || !rows) {
            failed = true;
            return;
        }
        for (int32_t c = 0; c < inLo - colLo && c < span; ++c) std::memcpy(&mid[static_cast<size_t>(c) * 4], blackMid, 8);
        for (int32_t c = std::max(0, inHi - colLo); c < span; ++c) std::memcpy(&mid[static_cast<size_t>(c) * 4], blackMid, 8);
        int16_t* const midInside = mid.get() + ptrdiff_t{inLo - colLo} * 4;
        for (int32_t made = begin; made < end; ++made) {
            const int32_t y = taken < 0 ? made : 2 * made + taken;
            if (inside > 0) {
                for (int32_t k = 0; k < down.taps; ++k) {
                    const int32_t r = down.first[y] + k;
                    const uint32_t* src = r >= 0 && r < level->height ? rowOf(level, r) + inLo : blackRow.data();
                    rows[k] = reinterpret_cast<const uint8_t*>(src);
                }
                filterDown(use, rows.get(), &down.weight[static_cast<size_t>(y) * down.taps],
                           &down.pairs[static_cast<size_t>(y) * (down.taps / 2)], down.taps, inside * 4,
                           midInside);
            }
            filterAcrossFixed(use, mid.get(), colLo, across, pixels + ptrdiff_t{y} * tw);
            if (taken >= 0)
                std::memcpy(pixels + ptrdiff_t{y ^ 1} * tw, pixels + ptrdiff_t{y} * tw, static_cast<size_t>(tw) * 4);
        }
    });
    return !failed;
}

// The level a window shrinking by `shrink` (picture pixels per output pixel)
// is resampled from: the deepest at which it still shrinks by one or more.
int32_t levelFor(double shrink) {
    int32_t level = 0;
    while (shrink >= 2.0 && level < kPyramidLevels - 1) {
        shrink /= 2.0;
        ++level;
    }
    return level;
}

bool usable(double v) { return std::fabs(v) < 32768.0; }

bool allOpaque(const Image* picture) {
    for (int32_t y = 0; y < picture->height; ++y) {
        const uint32_t* row = rowOf(picture, y);
        uint32_t all = 0xFF;
        for (int32_t x = 0; x < picture->width; ++x) all &= row[x];
        if ((all & 0xFF) != 0xFF) return false;
    }
    return true;
}

}  // namespace

int32_t cameraSmoothKernels(int32_t widest) {
    widestAllowed = std::clamp(widest, 0, 2);
    return static_cast<int32_t>(kernels());
}

int32_t cameraPyramidBuild(const Image* picture, int32_t deepest, CameraPyramid& pyramid) {
    pyramid = {};
    if (!picture || picture->format != IMAGE_FORMAT_YUVA) return -1;
    pyramid.levels[0] = picture;
    pyramid.count = 1;
    pyramid.opaque = allOpaque(picture);
    deepest = std::min(deepest, kPyramidLevels - 1);
    while (pyramid.count <= deepest) {
        const Image* above = pyramid.levels[pyramid.count - 1];
        if (above->width < 2 || above->height < 2) break;
        Image* level = pyramid.opaque ? halveOpaque(above) : halve(above);
        if (!level) {
            cameraPyramidFree(pyramid);
            return -1;
        }
        pyramid.levels[pyramid.count++] = level;
    }
    return 0;
}

void cameraPyramidFree(CameraPyramid& pyramid) {
    for (int32_t n = 1; n < pyramid.count; ++n) opFreeImage(const_cast<Image*>(pyramid.levels[n]));
    pyramid = {};
}

int32_t cameraPyramidDeepestFor(const Image* picture, const CameraPath* path) {
    const SplPath* spl = path ? path->splPath : nullptr;
    if (!picture || !spl || !spl->fieldSize || outputFormat.outputWidth <= 0) return 0;
    double widest = 0;
    for (uint64_t n = 0; n < spl->fieldCount; ++n)
        if (usable(spl->fieldSize[n])) widest = std::max(widest, spl->fieldSize[n]);
    return levelFor(widest / outputFormat.outputWidth);
}

Image* cameraPathSmoothWindow(const Image* picture, const CameraPyramid* pyramid, const CameraPath* path,
                              int32_t index, FieldLines lines) {
    const SplPath* spl = path ? path->splPath : nullptr;
    if (!picture || picture->format != IMAGE_FORMAT_YUVA || !spl || !spl->fieldX || index < 0 ||
        static_cast<uint64_t>(index) >= spl->fieldCount)
        return nullptr;
    const double cx = spl->fieldX[index], cy = spl->fieldY[index], size = spl->fieldSize[index];
    if (!usable(cx) || !usable(cy) || !usable(size)) return nullptr;
    const int32_t W = outputFormat.outputWidth, H = outputFormat.outputFrameHeight;
    if (W <= 0 || H <= 0) return nullptr;
    // The window's shape: the output frame's, shown in the picture's pixels.
    const double outAspect = outputFormat.outputPixelAspect > 0 ? outputFormat.outputPixelAspect : 1000.0;
    const double inAspect = picture->pixelAspect > 0 ? picture->pixelAspect : outAspect;
    const double width = std::max<double>(size, kNarrowestWindow);
    const double height = width * H * inAspect / (W * outAspect);
    const int32_t tw = W;
    const auto th = std::max<int32_t>(static_cast<int32_t>(std::lround(H * inAspect / outAspect)), kNarrowestWindow);
    // The host samples a field scaled into its lines at the middle of each
    // pair of frame lines; the field's own lines lie half a line above (the
    // first line) or below that. A window of the frame's size taken line by
    // line already has its lines in place.
    double top = cy - height / 2;
    const bool byLines = lines.line >= 0 && lines.frameSizeTakenByLines && tw == W && th == H;
    if (lines.line >= 0 && !byLines) top += (lines.line - 0.5) * height / H;
    const double left = cx - width / 2;

    const double shrink = width / tw;
    CameraPyramid own = {};
    const bool mine = !pyramid || pyramid->count == 0 || pyramid->levels[0] != picture;
    if (mine && cameraPyramidBuild(picture, levelFor(shrink), own) != 0) return nullptr;
    const CameraPyramid& levels = mine ? own : *pyramid;
    const int32_t n = std::min(levelFor(shrink), levels.count - 1);
    const double scale = std::ldexp(1.0, -n);  // level pixels per picture pixel
    ImageGuard window(opAllocImage(tw, th, IMAGE_FORMAT_YUVA, 0));
    // Where the host takes the field's own lines only, only they are made.
    const Image* level = levels.levels[n];
    const double stepY = height / th * scale;
    const bool ok =
        window.image &&
        (levels.opaque ? resampleOpaque(level, left * scale, top * scale, shrink * scale, stepY, byLines ? lines.line : -1,
                                        window.image)
                       : resamplePremultiplied(level, left * scale, top * scale, shrink * scale, stepY, window.image));
    if (mine) cameraPyramidFree(own);
    if (!ok) return nullptr;
    window.image->pixelAspect = picture->pixelAspect;
    return window.release();
}
