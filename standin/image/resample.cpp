// The separable resampler behind opScaleImage, txOpScale and fastPartScale.
// Shrinking, a Keys cubic (a = -0.75) stretched by the scale, so that it
// reaches two output samples either side and stops what the output cannot
// hold; shrinks of 4 or more first average blocks of 2, 4 or 8 samples,
// leaving the cubic a shrink of 2 to 4 over the blocks. Enlarging, the
// Catmull-Rom cubic (a = -0.5) between the source samples; an unchanged size
// is copied. The weights are made once per axis, and filtering happens in
// premultiplied alpha so transparent pixels lend no colour. Output rows are
// split over threads for big pictures, each band filtering the source rows
// it needs as it goes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#endif

#include "host_image.h"
#include "standin/image/image_layout.h"
#include "row_split.h"

namespace {

// The contributions of source samples to each output sample along one axis.
struct Axis {
    int taps = 0;                // per output sample
    std::vector<int> index;      // output x taps
    std::vector<float> weight;   // output x taps
};

float cubic(float x) {  // Keys, a = -0.5: interpolating, so integer positions are exact
    x = std::fabs(x);
    if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

double shrinkCubic(double x) {  // Keys, a = -0.75
    constexpr double a = -0.75;
    x = std::fabs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// Shrinking `sourceLength` samples to `targetLength`: the cubic stretched by
// the scale, so it reaches two output samples either side, over a grid of
// blocks of `box` samples (1: the samples themselves; a partial last block
// repeats the last sample). Indices count blocks from 0; where the edge
// repeats its first or last block, the taps reading it are merged into one.
Axis shrinkAxis(int sourceLength, int targetLength, int box) {
    Axis axis;
    const int blocks = (sourceLength + box - 1) / box;
    const double scale = static_cast<double>(sourceLength) / (static_cast<double>(targetLength) * box);
    axis.taps = static_cast<int>(std::ceil(4 * scale));
    std::vector<std::pair<int, double>> taps;
    for (int x = 0; x < targetLength; ++x) {
        const double centre = (x + 0.5) * scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - 2 * scale)) + 1;
        taps.clear();
        double sum = 0;
        for (int t = 0; t < axis.taps; ++t) {
            const double w = shrinkCubic((first + t - centre) / scale);
            const int i = std::clamp(first + t, 0, blocks - 1);
            if (!taps.empty() && taps.back().first == i)
                taps.back().second += w;
            else
                taps.push_back({i, w});
            sum += w;
        }
        taps.resize(static_cast<size_t>(axis.taps), {taps.back().first, 0.0});
        for (const auto& [i, w] : taps) {
            axis.index.push_back(i);
            axis.weight.push_back(static_cast<float>(w / sum));
        }
    }
    return axis;
}

// The taps of an axis over blocks of `box` samples as taps over the samples
// themselves (from `offset`), each sample of a block weighing a box-th.
Axis blockTapsAsSamples(const Axis& blocks, int box, int offset, int sourceLength) {
    Axis axis;
    axis.taps = blocks.taps * box;
    for (size_t k = 0; k < blocks.index.size(); ++k)
        for (int m = 0; m < box; ++m) {
            axis.index.push_back(offset + std::min(blocks.index[k] * box + m, sourceLength - 1));
            axis.weight.push_back(blocks.weight[k] / static_cast<float>(box));
        }
    return axis;
}

// Big shrinks average blocks of this many neighbouring samples first (a
// power of two, so that the integer path's sums scale back exactly), leaving
// the cubic a shrink of 2 to 4 over the blocks: the blocks are narrower than
// half an output sample, so they soften little, and across the integer path
// adds them up once for all the outputs that read them.
int blockSize(int sourceLength, int targetLength) {
    int box = 1;
    while (box < 8 && static_cast<double>(sourceLength) / targetLength >= 4.0 * box) box *= 2;
    return box;
}

Axis makeAxis(int offset, int sourceLength, int targetLength) {
    Axis axis;
    const double scale = static_cast<double>(sourceLength) / targetLength;
    if (sourceLength == targetLength) {
        axis.taps = 1;
        for (int x = 0; x < targetLength; ++x) {
            axis.index.push_back(offset + x);
            axis.weight.push_back(1.0f);
        }
    } else if (sourceLength > targetLength) {
        const int box = blockSize(sourceLength, targetLength);
        axis = blockTapsAsSamples(shrinkAxis(sourceLength, targetLength, box), box, offset, sourceLength);
    } else {
        axis.taps = 4;
        for (int x = 0; x < targetLength; ++x) {
            const double centre = (x + 0.5) * scale - 0.5;
            const int base = static_cast<int>(std::floor(centre));
            const float f = static_cast<float>(centre - base);
            float sum = 0;
            for (int t = -1; t <= 2; ++t) sum += cubic(t - f);
            for (int t = -1; t <= 2; ++t) {
                axis.index.push_back(offset + std::clamp(base + t, 0, sourceLength - 1));
                axis.weight.push_back(cubic(t - f) / sum);
            }
        }
    }
    return axis;
}

// One premultiplied sample: luma, Cb - 128, Cr - 128 and alpha, each times
// the alpha. Four lanes, so a tap is one multiply and one add per lane.
typedef float Premultiplied __attribute__((vector_size(16)));

[[maybe_unused]] uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// The taps of an axis laid out tap by tap (all outputs' first taps, then
// their second ones, ...), for the horizontal pass four outputs at a time.
struct Transposed {
    std::vector<int> index;
    std::vector<float> weight;
};

Transposed transpose(const Axis& axis, int length) {
    Transposed t;
    t.index.resize(axis.index.size());
    t.weight.resize(axis.weight.size());
    for (int x = 0; x < length; ++x)
        for (int k = 0; k < axis.taps; ++k) {
            t.index[static_cast<size_t>(k) * length + x] = axis.index[static_cast<size_t>(x) * axis.taps + k];
            t.weight[static_cast<size_t>(k) * length + x] = axis.weight[static_cast<size_t>(x) * axis.taps + k];
        }
    return t;
}

// One output sample of a row: sample x (alpha x weight) summed over the
// taps in order, the alpha lane summing alpha x weight. Taps of weight 0
// are skipped; adding their zero products would change nothing.
void filterSample(const uint32_t* line, const Axis& across, int x, Premultiplied& sum) {
    sum = Premultiplied{0, 0, 0, 0};
    const int* idx = &across.index[static_cast<size_t>(x) * across.taps];
    const float* wt = &across.weight[static_cast<size_t>(x) * across.taps];
    for (int t = 0; t < across.taps; ++t) {
        if (wt[t] == 0.0f) continue;
        const uint32_t p = line[idx[t]];
        const float a = static_cast<float>(p & 0xFF) * wt[t];
        const Premultiplied sample = {static_cast<float>(p >> 24), static_cast<float>((p >> 16) & 0xFF) - 128.0f,
                                      static_cast<float>((p >> 8) & 0xFF) - 128.0f, 1.0f};
        sum += sample * a;
    }
}


// The horizontal pass of one source row: every output sample of the row,
// premultiplied. With SSE2 four outputs go at once, each lane doing the
// operations of filterSample in the same order, so the bits are the same.
// (Eight at once with AVX2 measured slower here: the eight loads dominate.)
void filterRow(const uint32_t* line, const Axis& across, const Transposed& taps, int tw, Premultiplied* out) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128 centre = _mm_set1_ps(128.0f);
    for (; x + 4 <= tw; x += 4) {
        __m128 y = _mm_setzero_ps(), cb = y, cr = y, alpha = y;
        for (int t = 0; t < across.taps; ++t) {
            const int* idx = &taps.index[static_cast<size_t>(t) * tw + x];
            const __m128i p = _mm_set_epi32(static_cast<int>(line[idx[3]]), static_cast<int>(line[idx[2]]),
                                            static_cast<int>(line[idx[1]]), static_cast<int>(line[idx[0]]));
            const __m128 a = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(p, low)),
                                        _mm_loadu_ps(&taps.weight[static_cast<size_t>(t) * tw + x]));
            y = _mm_add_ps(y, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(p, 24)), a));
            cb = _mm_add_ps(cb, _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), low)), centre), a));
            cr = _mm_add_ps(cr, _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), low)), centre), a));
            alpha = _mm_add_ps(alpha, a);
        }
        _MM_TRANSPOSE4_PS(y, cb, cr, alpha);  // now one output's four lanes each
        _mm_storeu_ps(reinterpret_cast<float*>(&out[x]), y);
        _mm_storeu_ps(reinterpret_cast<float*>(&out[x + 1]), cb);
        _mm_storeu_ps(reinterpret_cast<float*>(&out[x + 2]), cr);
        _mm_storeu_ps(reinterpret_cast<float*>(&out[x + 3]), alpha);
    }
#else
    (void)taps;
#endif
    for (; x < tw; ++x) filterSample(line, across, x, out[x]);
}

// A premultiplied sum back to a colour word. Alpha sums of at most half a
// step give transparent black. With SSE2 the lanes go at once, each through
// the same operations as the plain code, so the bits are the same.
inline uint32_t unpremultiply(const Premultiplied& sum) {
    if (sum[3] <= 0.5f) return 0x10808000u;  // transparent black
#if defined(__SSE2__)
    const __m128 s = _mm_loadu_ps(reinterpret_cast<const float*>(&sum));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 inverse = _mm_div_ps(one, _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)));
    // Luma and chroma are divided by the alpha sum; alpha itself is not.
    const __m128 colourLanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 factor = _mm_or_ps(_mm_and_ps(colourLanes, inverse), _mm_andnot_ps(colourLanes, one));
    __m128 v = _mm_add_ps(_mm_mul_ps(s, factor), _mm_setr_ps(0.0f, 128.0f, 128.0f, 0.0f));
    v = _mm_min_ps(_mm_max_ps(_mm_add_ps(v, _mm_set1_ps(0.5f)), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    // Lanes luma, Cb, Cr, alpha reversed, so the bytes land luma first from the top.
    const __m128i lanes = _mm_shuffle_epi32(_mm_cvttps_epi32(v), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    const float inverse = 1.0f / sum[3];
    return (uint32_t{toByte(sum[0] * inverse)} << 24) | (uint32_t{toByte(128.0f + sum[1] * inverse)} << 16) |
           (uint32_t{toByte(128.0f + sum[2] * inverse)} << 8) | toByte(sum[3]);
#endif
}

// Opaque pictures (every pixel's alpha 255, as photos are) take a faster
// path in integers: down first, over whole source rows, then (for big
// shrinks) the sums of blocks of neighbouring pixels, then across. Weights
// are in 1/16384 and sum to exactly 16384 for each output, and a block of a
// power of two sums back exactly, so a flat colour stays exact and alpha
// stays 255; the result is within one step of the premultiplied float path,
// which every picture with transparency takes.
constexpr int kWeightBits = 14;
// The sums down are kept as 16-bit values: in 1/64 steps, or in coarser ones
// where a block adds several of them up (shift 8 + log2 of the block), so that
// a block's sum, overshoot of the cubic included, still fits.
constexpr int kDownShift = 8;
constexpr int kAcrossShift = 2 * kWeightBits - kDownShift;  // back to bytes, whatever the block

int downShift(int box) {
    int shift = kDownShift;
    for (int b = box; b > 1; b /= 2) ++shift;
    return shift;
}

// The taps of an axis in fixed point, in pairs (an odd count gets a tap of
// weight 0); `pair` holds each pair's two weights as one word, the first in
// its low half, as the SSE2 multiply-add takes them.
struct FixedAxis {
    int taps = 0;  // per output, even
    std::vector<int> index;
    std::vector<int16_t> weight;
    std::vector<uint32_t> pair;
};

FixedAxis fixedAxis(const Axis& axis, int offset, int length) {
    FixedAxis f;
    f.taps = (axis.taps + 1) / 2 * 2;
    const size_t taps = static_cast<size_t>(f.taps);
    f.index.resize(static_cast<size_t>(length) * taps);
    f.weight.resize(static_cast<size_t>(length) * taps);
    f.pair.resize(static_cast<size_t>(length) * taps / 2);
    for (size_t x = 0; x < static_cast<size_t>(length); ++x) {
        int sum = 0;
        size_t largest = 0;
        for (size_t t = 0; t < taps; ++t) {
            const bool real = t < static_cast<size_t>(axis.taps);
            const size_t from = x * axis.taps + (real ? t : axis.taps - 1);
            const int w = real ? static_cast<int>(std::lround(axis.weight[from] * (1 << kWeightBits))) : 0;
            f.index[x * taps + t] = axis.index[from] - offset;
            f.weight[x * taps + t] = static_cast<int16_t>(w);
            sum += w;
            if (std::abs(w) > std::abs(f.weight[x * taps + largest])) largest = t;
        }
        f.weight[x * taps + largest] = static_cast<int16_t>(f.weight[x * taps + largest] + (1 << kWeightBits) - sum);
        for (size_t t = 0; t < taps; t += 2)
            f.pair[(x * taps + t) / 2] = static_cast<uint16_t>(f.weight[x * taps + t]) |
                                         uint32_t{static_cast<uint16_t>(f.weight[x * taps + t + 1])} << 16;
    }
    return f;
}

// sumDown (below) for the pixels from x on, one at a time.
bool sumDownFrom(const uint32_t* const* rows, int x, int width, const int16_t* weights, int taps, int shift,
                 int16_t* mid) {
    for (; x < width; ++x) {
        int32_t acc[4] = {0, 0, 0, 0};
        for (int t = 0; t < taps; ++t) {
            const uint32_t p = rows[t][x];
            if ((p & 0xFF) != 0xFF) return false;
            for (int c = 0; c < 4; ++c) acc[c] += static_cast<int32_t>((p >> (8 * c)) & 0xFF) * weights[t];
        }
        for (int c = 0; c < 4; ++c) mid[4 * x + c] = static_cast<int16_t>((acc[c] + (1 << (shift - 1))) >> shift);
    }
    return true;
}

// The sums down of one output row over `width` source pixels, from the
// source rows `rows` (each at the first pixel) with their weights, as four
// 16-bit channels a pixel in the pixels' own byte order, rounded off by
// `shift` bits. False when a pixel read is not opaque; `mid` is then
// unfinished.
bool sumDown(const uint32_t* const* rows, int width, const int16_t* weights, const uint32_t* pairs, int taps,
             int shift, int16_t* mid) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(0xFF), half = _mm_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    __m128i seen = _mm_set1_epi32(-1);
    for (; x + 4 <= width; x += 4) {
        __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int t = 0; t < taps; t += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + x));
            seen = _mm_and_si128(seen, _mm_and_si128(a, b));
            const __m128i w = _mm_set1_epi32(static_cast<int>(pairs[t / 2]));
            const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
            const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), w));
        }
        acc0 = _mm_sra_epi32(_mm_add_epi32(acc0, half), count);
        acc1 = _mm_sra_epi32(_mm_add_epi32(acc1, half), count);
        acc2 = _mm_sra_epi32(_mm_add_epi32(acc2, half), count);
        acc3 = _mm_sra_epi32(_mm_add_epi32(acc3, half), count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + 4 * x), _mm_packs_epi32(acc0, acc1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + 4 * x + 8), _mm_packs_epi32(acc2, acc3));
        // Every row is tried: one with transparency in its first 64 pixels gives up there.
        if (x == 60 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(seen, alpha), alpha)) != 0xFFFF)
            return false;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(seen, alpha), alpha)) != 0xFFFF) return false;
#else
    (void)pairs;
#endif
    return sumDownFrom(rows, x, width, weights, taps, shift, mid);
}

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define LUMORIA2_RESAMPLE_AVX2 1
// sumDown eight pixels at a time, for processors with AVX2: the same
// operations in each 128-bit half, so the same bits.
__attribute__((target("avx2"))) bool sumDownAvx2(const uint32_t* const* rows, int width, const int16_t* weights,
                                                 const uint32_t* pairs, int taps, int shift, int16_t* mid) {
    int x = 0;
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(0xFF);
    const __m256i half = _mm256_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    __m256i seen = _mm256_set1_epi32(-1);
    for (; x + 8 <= width; x += 8) {
        __m256i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int t = 0; t < taps; t += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t + 1] + x));
            seen = _mm256_and_si256(seen, _mm256_and_si256(a, b));
            const __m256i w = _mm256_set1_epi32(static_cast<int>(pairs[t / 2]));
            const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
            const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(aLow, bLow), w));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(aLow, bLow), w));
            acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(aHigh, bHigh), w));
            acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(aHigh, bHigh), w));
        }
        acc0 = _mm256_sra_epi32(_mm256_add_epi32(acc0, half), count);
        acc1 = _mm256_sra_epi32(_mm256_add_epi32(acc1, half), count);
        acc2 = _mm256_sra_epi32(_mm256_add_epi32(acc2, half), count);
        acc3 = _mm256_sra_epi32(_mm256_add_epi32(acc3, half), count);
        // Each half holds its own four pixels: 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i p01 = _mm256_packs_epi32(acc0, acc1), p23 = _mm256_packs_epi32(acc2, acc3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + 4 * x), _mm256_permute2x128_si256(p01, p23, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + 4 * x + 16), _mm256_permute2x128_si256(p01, p23, 0x31));
        if (x == 56 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(seen, alpha), alpha)) != -1)
            return false;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(seen, alpha), alpha)) != -1) return false;
    return sumDownFrom(rows, x, width, weights, taps, shift, mid);
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// The sums of one block of `count` source rows (each at its first pixel),
// four 16-bit channels a pixel in the pixels' own byte order, for big
// shrinks down (blocks of at most 8 x 8 pixels keep the sums below 2^15).
// False when a pixel is not opaque; `out` is then unfinished.
bool sumBlock(const uint32_t* const* rows, int count, int width, int16_t* out) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(0xFF);
    __m128i seen = _mm_set1_epi32(-1);
    for (; x + 4 <= width; x += 4) {
        __m128i low = zero, high = zero;
        for (int r = 0; r < count; ++r) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x));
            seen = _mm_and_si128(seen, p);
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(p, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(p, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 8), high);
        if (x == 60 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(seen, alpha), alpha)) != 0xFFFF)
            return false;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(seen, alpha), alpha)) != 0xFFFF) return false;
#endif
    for (; x < width; ++x) {
        int16_t sum[4] = {0, 0, 0, 0};
        for (int r = 0; r < count; ++r) {
            const uint32_t p = rows[r][x];
            if ((p & 0xFF) != 0xFF) return false;
            for (int c = 0; c < 4; ++c) sum[c] = static_cast<int16_t>(sum[c] + ((p >> (8 * c)) & 0xFF));
        }
        for (int c = 0; c < 4; ++c) out[4 * x + c] = sum[c];
    }
    return true;
}

// sumDown over block sums instead of source rows: the block sums `blocks`
// with their weights, rounded off by `shift` bits into `mid`.
void sumBlocksDown(const int16_t* const* blocks, int width, const int16_t* weights, const uint32_t* pairs, int taps,
                   int shift, int16_t* mid) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; x + 4 <= width; x += 4) {
        __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int t = 0; t < taps; t += 2) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[t] + 4 * x));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[t] + 4 * x + 8));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[t + 1] + 4 * x));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[t + 1] + 4 * x + 8));
            const __m128i w = _mm_set1_epi32(static_cast<int>(pairs[t / 2]));
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), w));
        }
        acc0 = _mm_sra_epi32(_mm_add_epi32(acc0, half), count);
        acc1 = _mm_sra_epi32(_mm_add_epi32(acc1, half), count);
        acc2 = _mm_sra_epi32(_mm_add_epi32(acc2, half), count);
        acc3 = _mm_sra_epi32(_mm_add_epi32(acc3, half), count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + 4 * x), _mm_packs_epi32(acc0, acc1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + 4 * x + 8), _mm_packs_epi32(acc2, acc3));
    }
#else
    (void)pairs;
#endif
    for (; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
            int32_t acc = 0;
            for (int t = 0; t < taps; ++t) acc += int32_t{blocks[t][4 * x + c]} * weights[t];
            mid[4 * x + c] = static_cast<int16_t>((acc + (1 << (shift - 1))) >> shift);
        }
}

#if defined(LUMORIA2_RESAMPLE_AVX2)
// sumBlock and sumBlocksDown eight pixels at a time with AVX2: the same
// integer operations, so the same bits.
__attribute__((target("avx2"))) bool sumBlockAvx2(const uint32_t* const* rows, int count, int width, int16_t* out) {
    int x = 0;
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(0xFF);
    __m256i seen = _mm256_set1_epi32(-1);
    for (; x + 8 <= width; x += 8) {
        __m256i low = zero, high = zero;
        for (int r = 0; r < count; ++r) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[r] + x));
            seen = _mm256_and_si256(seen, p);
            low = _mm256_add_epi16(low, _mm256_unpacklo_epi8(p, zero));
            high = _mm256_add_epi16(high, _mm256_unpackhi_epi8(p, zero));
        }
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 16), _mm256_permute2x128_si256(low, high, 0x31));
        if (x == 56 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(seen, alpha), alpha)) != -1)
            return false;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(seen, alpha), alpha)) != -1) return false;
    for (; x < width; ++x) {
        int16_t sum[4] = {0, 0, 0, 0};
        for (int r = 0; r < count; ++r) {
            const uint32_t p = rows[r][x];
            if ((p & 0xFF) != 0xFF) return false;
            for (int c = 0; c < 4; ++c) sum[c] = static_cast<int16_t>(sum[c] + ((p >> (8 * c)) & 0xFF));
        }
        for (int c = 0; c < 4; ++c) out[4 * x + c] = sum[c];
    }
    return true;
}

__attribute__((target("avx2"))) void sumBlocksDownAvx2(const int16_t* const* blocks, int width,
                                                       const int16_t* weights, const uint32_t* pairs, int taps,
                                                       int shift, int16_t* mid) {
    int x = 0;
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; x + 8 <= width; x += 8) {
        __m256i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int t = 0; t < taps; t += 2) {
            const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[t] + 4 * x));
            const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[t] + 4 * x + 16));
            const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[t + 1] + 4 * x));
            const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[t + 1] + 4 * x + 16));
            const __m256i w = _mm256_set1_epi32(static_cast<int>(pairs[t / 2]));
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, b0), w));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, b0), w));
            acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, b1), w));
            acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, b1), w));
        }
        acc0 = _mm256_sra_epi32(_mm256_add_epi32(acc0, half), count);
        acc1 = _mm256_sra_epi32(_mm256_add_epi32(acc1, half), count);
        acc2 = _mm256_sra_epi32(_mm256_add_epi32(acc2, half), count);
        acc3 = _mm256_sra_epi32(_mm256_add_epi32(acc3, half), count);
        // Each half holds pixels 0 | 2 and 1 | 3 (and 4 | 6, 5 | 7): packed in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + 4 * x), _mm256_packs_epi32(acc0, acc1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + 4 * x + 16), _mm256_packs_epi32(acc2, acc3));
    }
    for (; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
            int32_t acc = 0;
            for (int t = 0; t < taps; ++t) acc += int32_t{blocks[t][4 * x + c]} * weights[t];
            mid[4 * x + c] = static_cast<int16_t>((acc + (1 << (shift - 1))) >> shift);
        }
}
#endif

// Pairs of neighbouring pixels of a row of sums down added up in place: `n`
// (even) pixels become n / 2.
void halve(int16_t* mid, int n) {
    int j = 0;
#if defined(__SSE2__)
    for (; 2 * j + 4 <= n; j += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + 8 * j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + 8 * j + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + 4 * j),
                         _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)));
    }
#endif
    for (; 2 * j < n; ++j)
        for (int c = 0; c < 4; ++c) mid[4 * j + c] = static_cast<int16_t>(mid[8 * j + c] + mid[8 * j + 4 + c]);
}

// One output row across from the sums down.
void sumAcross(const int16_t* mid, const FixedAxis& across, int tw, uint32_t* out) {
    const int taps = across.taps;
    int x = 0;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi32(1 << (kAcrossShift - 1));
    for (; x < tw; ++x) {
        const int* idx = &across.index[static_cast<size_t>(x) * taps];
        const uint32_t* pairs = &across.pair[static_cast<size_t>(x) * taps / 2];
        __m128i acc = _mm_setzero_si128();
        for (int t = 0; t < taps; t += 2) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + 4 * idx[t]));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + 4 * idx[t + 1]));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), _mm_set1_epi32(static_cast<int>(pairs[t / 2]))));
        }
        const __m128i sum = _mm_srai_epi32(_mm_add_epi32(acc, half), kAcrossShift);
        const __m128i words = _mm_packs_epi32(sum, sum);
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
#endif
    for (; x < tw; ++x) {
        const int* idx = &across.index[static_cast<size_t>(x) * taps];
        const int16_t* wt = &across.weight[static_cast<size_t>(x) * taps];
        uint32_t word = 0;
        for (int c = 0; c < 4; ++c) {
            int32_t acc = 0;
            for (int t = 0; t < taps; ++t) acc += int32_t{mid[4 * idx[t] + c]} * wt[t];
            word |= static_cast<uint32_t>(std::clamp((acc + (1 << (kAcrossShift - 1))) >> kAcrossShift, 0, 255)) << (8 * c);
        }
        out[x] = word;
    }
}

// Across in the integer path, each output's taps as one run of neighbouring
// sums down, `taps` (even) of them from `start`, when every output's taps fit
// such a run: the taps an edge repeats go onto the edge sum, and the run is
// moved inwards there with taps of weight 0. `pairs` holds each pair's two
// weights as one word, four times over, as the multiply-add takes them.
struct RunAxis {
    int taps = 0;
    std::vector<int> start;
    std::vector<int16_t> weight;  // output x taps
    std::vector<uint32_t> pairs;  // output x taps / 2 x 4
};

// False when some output's taps do not fit a run of `sums` sums.
bool runAxis(const FixedAxis& f, int sums, int length, RunAxis& run) {
    const size_t taps = static_cast<size_t>(f.taps);
    if (f.taps > sums) return false;
    run.taps = f.taps;
    run.start.resize(static_cast<size_t>(length));
    run.weight.assign(static_cast<size_t>(length) * taps, 0);
    run.pairs.resize(static_cast<size_t>(length) * taps * 2);
    for (size_t x = 0; x < static_cast<size_t>(length); ++x) {
        const int* idx = &f.index[x * taps];
        const int start = std::min(*std::min_element(idx, idx + taps), sums - f.taps);
        run.start[x] = start;
        for (size_t t = 0; t < taps; ++t) {
            const int at = idx[t] - start;
            if (at < 0 || at >= f.taps) return false;
            run.weight[x * taps + static_cast<size_t>(at)] =
                static_cast<int16_t>(run.weight[x * taps + static_cast<size_t>(at)] + f.weight[x * taps + t]);
        }
        for (size_t t = 0; t < taps; t += 2) {
            const uint32_t pair = static_cast<uint16_t>(run.weight[x * taps + t]) |
                                  uint32_t{static_cast<uint16_t>(run.weight[x * taps + t + 1])} << 16;
            for (size_t k = 0; k < 4; ++k) run.pairs[(x * taps + t) * 2 + k] = pair;
        }
    }
    return true;
}

// The sums down of a row paired up for runs across: `even` pair k holds
// sums 2k and 2k + 1 channel by channel (c0 of both, c1 of both, ...),
// `odd` pair k sums 2k + 1 and 2k + 2. `mid` is read two sums beyond `n`.
void pairUp(const int16_t* mid, int n, int16_t* even, int16_t* odd) {
    const int pairs = (n + 1) / 2;
    int k = 0;
#if defined(__SSE2__)
    for (; k < pairs; ++k) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + 8 * k));
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + 8 * k + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(even + 8 * k), _mm_unpacklo_epi16(e, _mm_srli_si128(e, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(odd + 8 * k), _mm_unpacklo_epi16(o, _mm_srli_si128(o, 8)));
    }
#endif
    for (; k < pairs; ++k)
        for (int c = 0; c < 4; ++c) {
            even[8 * k + 2 * c] = mid[8 * k + c];
            even[8 * k + 2 * c + 1] = mid[8 * k + 4 + c];
            odd[8 * k + 2 * c] = mid[8 * k + 4 + c];
            odd[8 * k + 2 * c + 1] = mid[8 * k + 8 + c];
        }
}

// One output row across from the paired sums down, by runs.
void sumAcrossRuns(const int16_t* even, const int16_t* odd, const RunAxis& across, int tw, uint32_t* out) {
    const int pairs = across.taps / 2;
    for (int x = 0; x < tw; ++x) {
        const int start = across.start[static_cast<size_t>(x)];
        const int16_t* run = start & 1 ? odd + 8 * ((start - 1) / 2) : even + 8 * (start / 2);
        const uint32_t* w = &across.pairs[static_cast<size_t>(x) * pairs * 4];
#if defined(__SSE2__)
        __m128i acc = _mm_setzero_si128();
        for (int p = 0; p < pairs; ++p)
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 8 * p)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4 * p))));
        const __m128i sum = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << (kAcrossShift - 1))), kAcrossShift);
        const __m128i words = _mm_packs_epi32(sum, sum);
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
        (void)w;
        const int16_t* wt = &across.weight[static_cast<size_t>(x) * across.taps];
        uint32_t word = 0;
        for (int c = 0; c < 4; ++c) {
            int32_t acc = 0;
            for (int p = 0; p < pairs; ++p)
                acc += int32_t{run[8 * p + 2 * c]} * wt[2 * p] + int32_t{run[8 * p + 2 * c + 1]} * wt[2 * p + 1];
            word |= static_cast<uint32_t>(std::clamp((acc + (1 << (kAcrossShift - 1))) >> kAcrossShift, 0, 255)) << (8 * c);
        }
        out[x] = word;
#endif
    }
}

// A row of `width` sums made sums of blocks of `box` neighbours in place:
// the last sum repeated up to a whole number of blocks, then halved.
void addUpAcross(int16_t* sums, int width, int box, int blocks) {
    for (int x = width; x < blocks * box; ++x) std::memcpy(&sums[4 * x], &sums[4 * (width - 1)], 8);
    for (int n = blocks * box; n > blocks; n /= 2) halve(sums, n);
}

// Scales the rectangle of a format-1 source into a format-1 target. The
// output rows are split over threads. An output row takes the fixed-point
// path when the source rows it reads are opaque, decided row by row so that
// the bits never depend on where the bands begin; otherwise its band filters
// the source rows it needs across as it reaches them and keeps the last few,
// so the intermediate rows stay in the cache instead of filling a picture of
// their own.
// `out` is the first output row, `outRow` the distance between two output
// rows in pixels.
bool scaleYuva(const Image* source, int x0, int y0, int width, int height, uint32_t* out, int tw, int th,
               ptrdiff_t outRow) {
    // Across, the integer path adds up blocks of `box` pixels of its sums
    // down before the cubic over the blocks; down, and in the float path,
    // the same filter is taken as taps over the pixels.
    const int box = width > tw ? blockSize(width, tw) : 1;
    const Axis across = makeAxis(x0, width, tw);
    const Axis down = makeAxis(y0, height, th);
    const Transposed acrossTaps = transpose(across, tw);
    const FixedAxis acrossFixed = box > 1 ? fixedAxis(shrinkAxis(width, tw, box), 0, tw) : fixedAxis(across, x0, tw);
    const FixedAxis downFixed = fixedAxis(down, 0, th);
    const int shift = downShift(box);
    const int blocks = (width + box - 1) / box;
    RunAxis acrossRuns;
    const bool runs = runAxis(acrossFixed, blocks, tw, acrossRuns);
    // Down, big shrinks add up blocks of rows once, kept while the output
    // rows need them, and the cubic runs over the block sums.
    const int boxDown = height > th ? blockSize(height, th) : 1;
    const FixedAxis downBlocks = boxDown > 1 ? fixedAxis(shrinkAxis(height, th, boxDown), 0, th) : FixedAxis{};
    const int blockSlots = downBlocks.taps + 1;
#if defined(LUMORIA2_RESAMPLE_AVX2)
    const bool avx2 = haveAvx2();
    const auto sumDownRow = avx2 ? sumDownAvx2 : sumDown;
    const auto sumBlockRows = avx2 ? sumBlockAvx2 : sumBlock;
    const auto sumBlocksDownRow = avx2 ? sumBlocksDownAvx2 : sumBlocksDown;
#else
    const auto sumDownRow = sumDown;
    const auto sumBlockRows = sumBlock;
    const auto sumBlocksDownRow = sumBlocksDown;
#endif
    const auto* src = reinterpret_cast<const uint32_t*>(source->pixels);
    const int sw = source->width;
    // Consecutive output rows share at most a few source rows: one slot more
    // than the taps keeps every row an output row needs from the rows before it.
    const int slots = down.taps + 1;
    std::atomic<bool> failed{false};
    const size_t workPerRow = static_cast<size_t>(tw) * (down.taps + across.taps * std::max(1, height / th));
    // With block sums down a band's first output row fills the kept sums
    // afresh, so bands of whole groups of output rows keep that from
    // doubling the work when there are many short bands.
    const int group = boxDown > 1 ? 16 : 1;
    common::splitRows((th + group - 1) / group, workPerRow * group, [&](int firstGroup, int endGroup) {
        const int begin = firstGroup * group, end = std::min(th, endGroup * group);
        // The sums down, the last one repeated up to a whole number of blocks,
        // and two more that the pairs read; then the pairs.
        const size_t sums = static_cast<size_t>(blocks) * box + 2, pairs = static_cast<size_t>(blocks + 1) / 2;
        std::unique_ptr<int16_t[]> mid(new (std::nothrow) int16_t[sums * 4 + (runs ? pairs * 16 : 0)]());
        std::vector<const uint32_t*> rows(static_cast<size_t>(std::max(downFixed.taps, boxDown)));
        // The block sums down, each slot with its block and whether it is opaque.
        const size_t blockWords = static_cast<size_t>(blocks) * box * 4;
        std::unique_ptr<int16_t[]> blockSums;
        std::vector<int> slotBlock(static_cast<size_t>(boxDown > 1 ? blockSlots : 0), -1);
        std::vector<char> slotOpaque(slotBlock.size(), 0);
        std::vector<const int16_t*> blockRows(static_cast<size_t>(downBlocks.taps));
        if (boxDown > 1) blockSums.reset(new (std::nothrow) int16_t[static_cast<size_t>(blockSlots) * blockWords]);
        if (!mid || (boxDown > 1 && !blockSums)) {
            failed = true;
            return;
        }
        // The float path's rows, made when the band first needs them.
        std::unique_ptr<Premultiplied[]> filtered;
        std::vector<int> slotRow(static_cast<size_t>(slots), -1);
        std::vector<const Premultiplied*> lines(static_cast<size_t>(down.taps));
        std::vector<float> weights(static_cast<size_t>(down.taps));
        for (int y = begin; y < end; ++y) {
            bool opaque = true;
            if (boxDown > 1) {
                const size_t at = static_cast<size_t>(y) * downBlocks.taps;
                for (int t = 0; t < downBlocks.taps && opaque; ++t) {
                    const int b = downBlocks.index[at + t];
                    const size_t slot = static_cast<size_t>(b % blockSlots);
                    if (slotBlock[slot] != b) {
                        for (int m = 0; m < boxDown; ++m)
                            rows[static_cast<size_t>(m)] =
                                src + x0 + static_cast<ptrdiff_t>(y0 + std::min(b * boxDown + m, height - 1)) * sw;
                        int16_t* sums = &blockSums[slot * blockWords];
                        slotOpaque[slot] = sumBlockRows(rows.data(), boxDown, width, sums);
                        slotBlock[slot] = b;
                        // Across too, as the sums down do below.
                        if (slotOpaque[slot]) addUpAcross(sums, width, box, blocks);
                    }
                    opaque = slotOpaque[slot] != 0;
                    blockRows[static_cast<size_t>(t)] = &blockSums[slot * blockWords];
                }
                if (opaque)
                    sumBlocksDownRow(blockRows.data(), blocks, &downBlocks.weight[at], &downBlocks.pair[at / 2],
                                     downBlocks.taps, shift + downShift(boxDown) - kDownShift, mid.get());
            } else {
                const size_t at = static_cast<size_t>(y) * downFixed.taps;
                for (int t = 0; t < downFixed.taps; ++t)
                    rows[static_cast<size_t>(t)] = src + x0 + static_cast<ptrdiff_t>(downFixed.index[at + t]) * sw;
                opaque = sumDownRow(rows.data(), width, &downFixed.weight[at], &downFixed.pair[at / 2], downFixed.taps,
                                    shift, mid.get());
                if (opaque) addUpAcross(mid.get(), width, box, blocks);
            }
            if (opaque) {
                if (runs) {
                    int16_t* even = mid.get() + sums * 4;
                    pairUp(mid.get(), blocks, even, even + pairs * 8);
                    sumAcrossRuns(even, even + pairs * 8, acrossRuns, tw, out + y * outRow);
                } else {
                    sumAcross(mid.get(), acrossFixed, tw, out + y * outRow);
                }
                continue;
            }
            if (!filtered) {
                filtered.reset(new (std::nothrow) Premultiplied[static_cast<size_t>(slots) * tw]);
                if (!filtered) {
                    failed = true;
                    return;
                }
            }
            const int* idx = &down.index[static_cast<size_t>(y) * down.taps];
            const float* wt = &down.weight[static_cast<size_t>(y) * down.taps];
            // The filtered source rows of this output row with their weights,
            // in tap order; taps of weight 0 add nothing and are left out.
            int used = 0;
            for (int t = 0; t < down.taps; ++t) {
                if (wt[t] == 0.0f) continue;
                const int r = idx[t] - y0;
                const int slot = r % slots;
                Premultiplied* line = &filtered[static_cast<size_t>(slot) * tw];
                if (slotRow[slot] != r) {
                    filterRow(src + static_cast<size_t>(y0 + r) * sw, across, acrossTaps, tw, line);
                    slotRow[slot] = r;
                }
                lines[static_cast<size_t>(used)] = line;
                weights[static_cast<size_t>(used)] = wt[t];
                ++used;
            }
            uint32_t* row = out + y * outRow;
            for (int x = 0; x < tw; ++x) {
                Premultiplied sum = {0, 0, 0, 0};
                for (int k = 0; k < used; ++k) sum += lines[static_cast<size_t>(k)][x] * weights[static_cast<size_t>(k)];
                row[x] = unpremultiply(sum);
            }
        }
    });
    return !failed;
}

bool validImage(const Image* image) {
    return image && image->pixels && image->width > 0 && image->height > 0;
}

// Any format: through format 1 when either side is in another one.
int32_t scaleRect(const Image* source, int x, int y, int width, int height, Image* target) {
    if (!validImage(source) || !validImage(target)) return -1;
    Image* converted = nullptr;
    if (source->format != IMAGE_FORMAT_YUVA) {
        converted = opConvertImage(const_cast<Image*>(source), IMAGE_FORMAT_YUVA, 1);
        if (!converted) return -1;
        source = converted;
    }
    Image* work = target;
    if (target->format != IMAGE_FORMAT_YUVA) {
        work = opAllocImage(target->width, target->height, IMAGE_FORMAT_YUVA, 4);
        if (!work) {
            opFreeImage(converted);
            return -1;
        }
    }
    bool ok = scaleYuva(source, x, y, width, height, reinterpret_cast<uint32_t*>(work->pixels), work->width,
                        work->height, work->width);
    opFreeImage(converted);
    if (work != target) {
        Image* back = ok ? opConvertImage(work, target->format, 0) : (opFreeImage(work), nullptr);
        ok = back != nullptr;
        if (ok) {
            std::swap(target->pixels, back->pixels);
            std::swap(target->plane2, back->plane2);
            std::swap(target->plane3, back->plane3);
            opFreeImage(back);
        }
    }
    return ok ? 0 : -1;
}

}  // namespace

bool standin::scaleIntoLines(const Image* source, Image* frame, int firstLine) {
    if (!validImage(source) || !validImage(frame) || source->format != IMAGE_FORMAT_YUVA ||
        frame->format != IMAGE_FORMAT_YUVA || (firstLine != 0 && firstLine != 1))
        return false;
    const int lines = (frame->height - firstLine + 1) / 2;
    if (lines <= 0) return false;
    return scaleYuva(source, 0, 0, source->width, source->height,
                     reinterpret_cast<uint32_t*>(frame->pixels) + ptrdiff_t{firstLine} * frame->width, frame->width,
                     lines, ptrdiff_t{2} * frame->width);
}

HOST_API int32_t opScaleImage(const Image* source, Image* target, int32_t) {
    if (!validImage(source)) return -1;
    return scaleRect(source, 0, 0, source->width, source->height, target);
}

HOST_API int32_t txOpScale(const Image* source, Image* target, int32_t flags) {
    return opScaleImage(source, target, flags);
}

HOST_API int32_t fastPartScale(const Image* source, int32_t x, int32_t y, int32_t width, int32_t height,
                               Image* target, int32_t) {
    if (!validImage(source)) return -1;
    // Clip the rectangle to the source.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, source->width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, source->height);
    if (right <= left || bottom <= top) return -1;
    return scaleRect(source, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top), target);
}
