// The separable resampler behind opScaleImage, txOpScale and fastPartScale:
// areas are averaged when shrinking, Catmull-Rom bicubic when enlarging, in
// premultiplied alpha so transparent pixels lend no colour. Rows of both
// passes are split over threads for big pictures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host_image.h"
#include "image/row_split.h"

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
        // Each output sample averages the source span [x s, (x + 1) s).
        axis.taps = static_cast<int>(std::ceil(scale)) + 1;
        for (int x = 0; x < targetLength; ++x) {
            const double begin = x * scale, end = std::min<double>((x + 1) * scale, sourceLength);
            int i = static_cast<int>(std::floor(begin));
            for (int t = 0; t < axis.taps; ++t, ++i) {
                const double overlap = i < sourceLength ? std::min<double>(i + 1, end) - std::max<double>(i, begin) : 0;
                axis.index.push_back(offset + std::min(i, sourceLength - 1));
                axis.weight.push_back(overlap > 0 ? static_cast<float>(overlap / scale) : 0.0f);
            }
        }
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

struct Premultiplied {
    float y, cb, cr, a;
};

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Scales the rectangle of a format-1 source into a format-1 target.
bool scaleYuva(const Image* source, int x0, int y0, int width, int height, Image* target) {
    const int tw = target->width, th = target->height;
    const Axis across = makeAxis(x0, width, tw);
    const Axis down = makeAxis(y0, height, th);
    const auto* src = reinterpret_cast<const uint32_t*>(source->pixels);
    const int sw = source->width;
    // Every element is written by the first pass before the second reads it.
    std::unique_ptr<Premultiplied[]> rows(new (std::nothrow) Premultiplied[static_cast<size_t>(height) * tw]);
    if (!rows) return false;
    // Horizontal pass: every source row of the rectangle, premultiplied.
    standin::splitRows(height, static_cast<size_t>(tw) * across.taps, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const uint32_t* line = src + static_cast<size_t>(y0 + r) * sw;
            Premultiplied* out = &rows[static_cast<size_t>(r) * tw];
            for (int x = 0; x < tw; ++x) {
                Premultiplied sum = {0, 0, 0, 0};
                const int* idx = &across.index[static_cast<size_t>(x) * across.taps];
                const float* wt = &across.weight[static_cast<size_t>(x) * across.taps];
                for (int t = 0; t < across.taps; ++t) {
                    if (wt[t] == 0.0f) continue;
                    const uint32_t p = line[idx[t]];
                    const float a = static_cast<float>(p & 0xFF) * wt[t];
                    sum.y += static_cast<float>(p >> 24) * a;
                    sum.cb += (static_cast<float>((p >> 16) & 0xFF) - 128.0f) * a;
                    sum.cr += (static_cast<float>((p >> 8) & 0xFF) - 128.0f) * a;
                    sum.a += a;
                }
                out[x] = sum;
            }
        }
    });
    // Vertical pass into the target, back from premultiplied.
    auto* dst = reinterpret_cast<uint32_t*>(target->pixels);
    standin::splitRows(th, static_cast<size_t>(tw) * down.taps, [&](int begin, int end) {
        // Whole rows are accumulated tap by tap, which keeps the inner loop a plain multiply-add.
        std::vector<Premultiplied> sums(static_cast<size_t>(tw));
        for (int y = begin; y < end; ++y) {
            const int* idx = &down.index[static_cast<size_t>(y) * down.taps];
            const float* wt = &down.weight[static_cast<size_t>(y) * down.taps];
            std::fill(sums.begin(), sums.end(), Premultiplied{0, 0, 0, 0});
            for (int t = 0; t < down.taps; ++t) {
                const float w = wt[t];
                if (w == 0.0f) continue;
                const Premultiplied* line = &rows[static_cast<size_t>(idx[t] - y0) * tw];
                for (int x = 0; x < tw; ++x) {
                    sums[x].y += line[x].y * w;
                    sums[x].cb += line[x].cb * w;
                    sums[x].cr += line[x].cr * w;
                    sums[x].a += line[x].a * w;
                }
            }
            uint32_t* out = dst + static_cast<size_t>(y) * tw;
            for (int x = 0; x < tw; ++x) {
                const Premultiplied& sum = sums[x];
                if (sum.a <= 0.5f) {
                    out[x] = 0x10808000u;  // transparent black
                    continue;
                }
                const float inverse = 1.0f / sum.a;
                out[x] = (uint32_t{toByte(sum.y * inverse)} << 24) | (uint32_t{toByte(128.0f + sum.cb * inverse)} << 16) |
                         (uint32_t{toByte(128.0f + sum.cr * inverse)} << 8) | toByte(sum.a);
            }
        }
    });
    return true;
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
    bool ok = scaleYuva(source, x, y, width, height, work);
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
