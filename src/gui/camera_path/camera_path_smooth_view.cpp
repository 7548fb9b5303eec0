// Smooth camera windows. The picture is taken as lying on opaque black that
// reaches everywhere. A window is resampled from the pyramid level at which
// it shrinks by less than two, with a Keys cubic widened to the shrink so
// that it low-passes at the output's own sampling; each output pixel then
// reads a few source pixels whatever the window's width.
#include "gui/camera_path/camera_path_smooth_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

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
    t.taps = static_cast<int32_t>(std::ceil(2.0 * reach)) + 1;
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
// into `out` (tw x th). False when memory is short.
bool resample(const Image* level, double left, double top, double stepX, double stepY, Image* out) {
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

}  // namespace

int32_t cameraPyramidBuild(const Image* picture, int32_t deepest, CameraPyramid& pyramid) {
    pyramid = {};
    if (!picture || picture->format != IMAGE_FORMAT_YUVA) return -1;
    pyramid.levels[0] = picture;
    pyramid.count = 1;
    deepest = std::min(deepest, kPyramidLevels - 1);
    while (pyramid.count <= deepest) {
        const Image* above = pyramid.levels[pyramid.count - 1];
        if (above->width < 2 || above->height < 2) break;
        Image* level = halve(above);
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
    if (lines.line >= 0 && !(lines.frameSizeTakenByLines && tw == W && th == H))
        top += (lines.line - 0.5) * height / H;
    const double left = cx - width / 2;

    const double shrink = width / tw;
    CameraPyramid own = {};
    const bool mine = !pyramid || pyramid->count == 0 || pyramid->levels[0] != picture;
    if (mine && cameraPyramidBuild(picture, levelFor(shrink), own) != 0) return nullptr;
    const CameraPyramid& levels = mine ? own : *pyramid;
    const int32_t n = std::min(levelFor(shrink), levels.count - 1);
    const double scale = std::ldexp(1.0, -n);  // level pixels per picture pixel
    ImageGuard window(opAllocImage(tw, th, IMAGE_FORMAT_YUVA, 0));
    const bool ok = window.image && resample(levels.levels[n], left * scale, top * scale, shrink * scale,
                                             height / th * scale, window.image);
    if (mine) cameraPyramidFree(own);
    if (!ok) return nullptr;
    window.image->pixelAspect = picture->pixelAspect;
    return window.release();
}
