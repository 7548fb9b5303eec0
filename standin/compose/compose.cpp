// Alpha-aware composition of one picture onto another at fractional positions.
#include <algorithm>
#include <cmath>

#include "host_image.h"
#include "row_split.h"

namespace {

// Lays a picture over a target at a position that may fall between pixels, scaled by an opacity.
// The covered rectangle is clipped to the target, and its rows are handed out in ranges. Each
// target pixel gathers up to four source pixels as premultiplied values, weighs them by position
// and opacity, and is then blended in place. Premultiplying keeps the colour of transparent pixels
// out of the weighted sums.
struct Premultiplied {
    float y, cb, cr, a;  // colour bytes times alpha (0..1), alpha 0..1
};

// The word holds y in the top byte, then cb, cr and alpha in the lowest. With y 200 and alpha 51,
// a is 0.2 and the stored y is 40.
inline Premultiplied load(uint32_t word) {
    const float a = static_cast<float>(word & 0xFF) / 255.0f;
    return {static_cast<float>(word >> 24) * a, static_cast<float>((word >> 16) & 0xFF) * a,
            static_cast<float>((word >> 8) & 0xFF) * a, a};
}

// Rounds to nearest before limiting, so sums slightly outside 0..255 cannot spill into a
// neighbouring byte of the word.
inline uint32_t toByte(float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Blends one source sample (premultiplied, already weighed by the opacity) into a target word.
inline uint32_t blend(uint32_t target, const Premultiplied& s, int32_t mode) {
    // Leaves the word bit for bit as it was, and guarantees that outA below is above 0 before it
    // divides.
    if (s.a <= 0.0f) return target;
    const float ta = static_cast<float>(target & 0xFF) / 255.0f;
    const float keep = 1.0f - s.a;
    const float ty = static_cast<float>(target >> 24), tcb = static_cast<float>((target >> 16) & 0xFF),
                tcr = static_cast<float>((target >> 8) & 0xFF);
    if (mode == COMPOSE_OVER_OPAQUE) {
        // The target counts as opaque; its alpha stays.
        return (toByte(s.y + ty * keep) << 24) | (toByte(s.cb + tcb * keep) << 16) |
               (toByte(s.cr + tcr * keep) << 8) | (target & 0xFF);
    }
    // The sums are premultiplied, so dividing by outA restores plain colour. A source y of 200 at
    // alpha 0.5 arrives as 100; over a fully transparent target, outA is 0.5 and the result is 200
    // again.
    const float outA = s.a + ta * keep;
    const float w = ta * keep;
    return (toByte((s.y + ty * w) / outA) << 24) | (toByte((s.cb + tcb * w) / outA) << 16) |
           (toByte((s.cr + tcr * w) / outA) << 8) | toByte(outA * 255.0f);
}

}  // namespace

HOST_API int32_t fxComposeSP(const Image* picture, Image* target, double x, double y, double opacity, int32_t mode) {
    if (!picture || !target || !picture->pixels || !target->pixels) return -1;
    if (picture->format != IMAGE_FORMAT_YUVA || target->format != IMAGE_FORMAT_YUVA) return -1;
    if (mode != COMPOSE_OVER_OPAQUE && mode != COMPOSE_OVER_ALPHA) return -1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(opacity)) return -1;
    const float weight = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
    // Nothing to draw counts as success, here and when the picture lies wholly outside the target.
    if (weight <= 0.0f) return 0;
    const int32_t pw = picture->width, ph = picture->height, tw = target->width, th = target->height;
    // Floor, not truncation, keeps the fraction non-negative: x = -0.25 gives x0 = -1 and fx =
    // 0.75.
    const double x0 = std::floor(x), y0 = std::floor(y);
    const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
    // A fractional position touches one more column and row.
    const int32_t spanW = pw + (fx > 0.0f ? 1 : 0), spanH = ph + (fy > 0.0f ? 1 : 0);
    // Clipping is done in double because a far-off position would not fit int32_t. Such a position
    // leaves an empty rectangle and returns before the casts.
    const double left = std::max(0.0, x0), top = std::max(0.0, y0);
    const double right = std::min(static_cast<double>(tw), x0 + spanW), bottom = std::min(static_cast<double>(th), y0 + spanH);
    if (left >= right || top >= bottom) return 0;
    const int32_t bx = static_cast<int32_t>(left), ex = static_cast<int32_t>(right);
    const int32_t by = static_cast<int32_t>(top), ey = static_cast<int32_t>(bottom);
    const int32_t ox = static_cast<int32_t>(x0), oy = static_cast<int32_t>(y0);
    const auto* source = reinterpret_cast<const uint32_t*>(picture->pixels);
    auto* out = reinterpret_cast<uint32_t*>(target->pixels);

    // Source pixel (sx, sy), transparent outside the picture.
    auto sample = [&](int32_t sx, int32_t sy) -> Premultiplied {
        if (sx < 0 || sy < 0 || sx >= pw || sy >= ph) return {0, 0, 0, 0};
        return load(source[static_cast<size_t>(sy) * pw + sx]);
    };
    // The four weights add up to 1; fx = 0.25 with fy = 0 gives 0.75, 0.25, 0 and 0.
    const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    common::splitRows(ey - by, static_cast<size_t>(ex - bx) * 8, [&](int begin, int end) {
        // begin and end count from the top of the clipped rectangle, hence the added by.
        for (int32_t ty = by + begin; ty < by + end; ++ty) {
            uint32_t* row = out + static_cast<size_t>(ty) * tw;
            // The target pixel covers source positions (t - o - f): pixels t-o-1 and t-o weigh by f and 1 - f.
            const int32_t sy = ty - oy;
            for (int32_t tx = bx; tx < ex; ++tx) {
                // With x = 10.25, target column 10 takes 0.75 of source column 0 and 0.25 of the
                // transparent column before it, which softens the edge.
                const int32_t sx = tx - ox;
                Premultiplied s;
                if (fx == 0.0f && fy == 0.0f) {
                    s = sample(sx, sy);
                } else {
                    const Premultiplied a = sample(sx, sy), b = sample(sx - 1, sy), c = sample(sx, sy - 1),
                                        d = sample(sx - 1, sy - 1);
                    s = {a.y * w00 + b.y * w10 + c.y * w01 + d.y * w11, a.cb * w00 + b.cb * w10 + c.cb * w01 + d.cb * w11,
                         a.cr * w00 + b.cr * w10 + c.cr * w01 + d.cr * w11, a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11};
                }
                // Opacity scales colour and alpha alike, so the sample stays premultiplied as
                // blend expects.
                s = {s.y * weight, s.cb * weight, s.cr * weight, s.a * weight};
                row[tx] = blend(row[tx], s, mode);
            }
        }
    });
    return 0;
}
