// Transition operators: cross-fade, wipe, slide, iris, zoom and a dip through
// a colour, each a blend of two pictures driven by the progress through the
// transition and a small record of settings.
#include "standin/storyboard/transition_operators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host_image.h"
#include "host_main.h"
#include "standin/image/colour.h"

namespace standin {

namespace {

// blendTransition switches on these values, which kindOf takes from an entry's position in
// table(). A new operator therefore needs its value here and its entry there at the same position,
// or it is blended as another kind.
enum Kind { CROSS_FADE, WIPE, SLIDE, IRIS, ZOOM, DIP };

// The order of this table is the order of the Kind values.
const std::vector<TransitionKind>& table() {
    // Built on the first call and unchanged until the program ends, so pointers returned by
    // findTransitionKind stay valid. The numbers of each setting are minimum, maximum and
    // standard.
    static const std::vector<TransitionKind> kinds = {
        {"cross_fade", 0, {{"Smooth", 0, 1, 1}}},
        {"soft_wipe", 0, {{"Direction", 0, 3, 0}, {"Softness", 0, 100, 10}}},
        {"slide_left", 0, {{"Direction", 0, 3, 0}}},
        {"iris_round", 0, {{"Softness", 0, 100, 5}, {"Closing", 0, 1, 0}}},
        {"zoom_in", 0, {{"Fade in", 0, 1, 0}}},
        {"dip_colour", OPERATOR_FLAG_AUDIO, {{"Red", 0, 255, 0}, {"Green", 0, 255, 0}, {"Blue", 0, 255, 0}}},
    };
    return kinds;
}

// Works by address: the argument must be an element of table() itself, not a copy. The third
// element gives 2, which is SLIDE.
int kindOf(const TransitionKind& kind) { return static_cast<int>(&kind - table().data()); }

// The stride is applied before the cast to 32-bit words, so rows may be longer than the visible
// width. Widening y first keeps the product from overflowing an int.
inline uint32_t* row(const Image* image, int y) {
    return reinterpret_cast<uint32_t*>(image->pixels + static_cast<ptrdiff_t>(y) * image->rowStride);
}

// Channel-wise mix of two format-1 words, weight w (0..256) for b.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // The 128 rounds to nearest, and weights 0 and 256 return a and b exactly. For ca 10, cb
        // 20 and w 128 the sum is 3968, which shifts down to 15.
        out |= ((ca * (256 - w) + cb * w + 128) >> 8) << shift;
    }
    return out;
}

// The clamp lets callers pass raw ramp values below 0 or above 1. The top is 256 rather than 255
// so that full weight reproduces the second picture exactly in mix.
inline uint32_t weight(double w) { return static_cast<uint32_t>(std::lround(std::clamp(w, 0.0, 1.0) * 256.0)); }

}  // namespace

const std::vector<TransitionKind>& transitionKinds() { return table(); }

const TransitionKind* findTransitionKind(const std::string& operatorName) {
    std::string name = operatorName;
    // Searching backwards from position 0 matches only at the very start; 11 is the length of the
    // folder prefix.
    if (name.rfind("transition/", 0) == 0) name.erase(0, 11);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".op") == 0) name.erase(name.size() - 3);
    for (const TransitionKind& kind : table())
        if (name == kind.name) return &kind;
    return nullptr;
}

std::vector<uint8_t> standardPrefs(const TransitionKind& kind) {
    std::vector<uint8_t> prefs(kind.settings.size() * 4);
    for (size_t n = 0; n < kind.settings.size(); ++n) setPrefsValue(prefs, n, kind.settings[n].standard);
    return prefs;
}

int32_t prefsValue(const TransitionKind& kind, const std::vector<uint8_t>& prefs, size_t n) {
    // A record too short for value n yields the operator's standard, or 0 when the operator has no
    // setting n either.
    if (prefs.size() < 4 * (n + 1)) return n < kind.settings.size() ? kind.settings[n].standard : 0;
    // Values are stored low byte first and put together bytewise, so neither the byte order nor
    // the alignment of the machine matters.
    return static_cast<int32_t>(uint32_t(prefs[4 * n]) | uint32_t(prefs[4 * n + 1]) << 8 |
                                uint32_t(prefs[4 * n + 2]) << 16 | uint32_t(prefs[4 * n + 3]) << 24);
}

void setPrefsValue(std::vector<uint8_t>& prefs, size_t n, int32_t value) {
    // Growing fills with zeros, not with standards: setting value 2 of an empty record makes 12
    // bytes whose first two values are 0.
    if (prefs.size() < 4 * (n + 1)) prefs.resize(4 * (n + 1));
    // The value 300 is stored as the bytes 44, 1, 0, 0. The unsigned cast gives negative values a
    // well-defined bit pattern.
    for (int b = 0; b < 4; ++b) prefs[4 * n + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

bool prefsValid(const TransitionKind& kind, const std::vector<uint8_t>& prefs) {
    // With the exact size settled first, prefsValue below reads stored values and cannot fall back
    // to a standard.
    if (prefs.size() != kind.settings.size() * 4) return false;
    for (size_t n = 0; n < kind.settings.size(); ++n) {
        const int32_t v = prefsValue(kind, prefs, n);
        if (v < kind.settings[n].minimum || v > kind.settings[n].maximum) return false;
    }
    return true;
}

bool blendTransition(const TransitionKind& kind, const std::vector<uint8_t>& prefs, const Image* a, const Image* b,
                     Image* out, double p, int firstLine, int lineStep) {
    // The pointers are tested before their formats are read. A step below 1 would keep the line
    // loop from advancing, and a negative first line would address memory before the picture. On
    // failure out is left untouched.
    if (!a || !b || !out || a->format != IMAGE_FORMAT_YUVA || b->format != IMAGE_FORMAT_YUVA ||
        out->format != IMAGE_FORMAT_YUVA || a->width != b->width || a->height != b->height ||
        a->width != out->width || a->height != out->height || lineStep < 1 || firstLine < 0)
        return false;
    p = std::clamp(p, 0.0, 1.0);
    const int w = a->width, h = a->height;
    auto value = [&](size_t n) { return prefsValue(kind, prefs, n); };
    const int which = kindOf(kind);
    // Per-kind set-up, outside the pixel loop.
    const double smooth = p * p * (3 - 2 * p);
    // The smooth curve starts and ends gently: progress 0.25 becomes 0.15625, a weight of 40
    // instead of 64.
    const uint32_t fade = weight(which == CROSS_FADE && value(0) ? smooth : p);
    const int direction = (which == WIPE || which == SLIDE) ? value(0) : 0;
    // Softness sits at a different place in each record: value 1 for the wipe, value 0 for the
    // iris.
    const double soft = which == WIPE ? value(1) / 100.0 : which == IRIS ? value(0) / 100.0 : 0;
    const bool horizontal = direction < 2;
    const int span = horizontal ? w : h;
    const int shift = static_cast<int>(std::lround(p * span));
    // The reach is half the diagonal, the distance from the centre to a corner, so a full circle
    // covers the whole picture.
    const double cx = w / 2.0, cy = h / 2.0, reach = std::sqrt(cx * cx + cy * cy);
    // The extra softness carries the blurred rim past the corners at the end. A closing iris runs
    // the same radius backwards.
    const double radius = (which == IRIS && value(1) ? 1 - p : p) * reach * (1 + soft);
    // The incoming picture grows from the centre, faded in as it grows when asked.
    const double zoom = which == ZOOM ? p : 1;
    const uint32_t zoomFade = which == ZOOM && value(0) ? weight(p) : 256;
    // The size can round to 0 near the start, which the test in the pixel loop must catch before
    // dividing by it.
    const int zw = static_cast<int>(std::lround(w * zoom)), zh = static_cast<int>(std::lround(h * zoom));
    const int zx = (w - zw) / 2, zy = (h - zh) / 2;
    const uint32_t colour = which == DIP ? rgbToYuva(static_cast<uint8_t>(value(0)), static_cast<uint8_t>(value(1)),
                                                     static_cast<uint8_t>(value(2)), 0xFF)
                                         : 0;
    for (int y = firstLine; y < h; y += lineStep) {
        const uint32_t* ra = row(a, y);
        const uint32_t* rb = row(b, y);
        uint32_t* ro = row(out, y);
        for (int x = 0; x < w; ++x) {
            switch (which) {
                case CROSS_FADE: ro[x] = mix(ra[x], rb[x], fade); break;
                case WIPE: {
                    // The edge travels from before the start to past the end, so both ends are clean.
                    const int pos = horizontal ? (direction == 0 ? x : w - 1 - x) : (direction == 2 ? y : h - 1 - y);
                    // With span 100 and softness 0.1 the edge runs from -10 to 100. At progress 0
                    // position 0 gets t = 0, and at progress 1 position 99 gets 1.1, which weight
                    // clamps to 1.
                    const double edge = p * (1 + soft) * span - soft * span;
                    // Zero softness takes a hard step, which also avoids dividing by zero.
                    const double t = soft > 0 ? (edge - pos) / (soft * span) + 1 : (pos < edge ? 1 : 0);
                    ro[x] = mix(ra[x], rb[x], weight(t));
                    break;
                }
                case SLIDE: {
                    // The incoming picture pushes the outgoing one out.
                    const int pos = horizontal ? x : y;
                    // Directions 1 and 3 mirror the position here and mirror the source back
                    // below, so one formula serves both ways.
                    const int at = direction == 0 || direction == 2 ? pos : span - 1 - pos;
                    // With width 720 and progress 0.25 the shift is 180: in direction 0, x = 100
                    // shows outgoing column 280, while x = 600 gives 780 and shows incoming column
                    // 60.
                    const int from = at + shift;
                    const bool incoming = from >= span;
                    const int src = incoming ? from - span : from;
                    const int sp = direction == 0 || direction == 2 ? src : span - 1 - src;
                    const Image* image = incoming ? b : a;
                    // Other pixels than the one being written are read here, so out must not share
                    // memory with either input.
                    ro[x] = horizontal ? row(image, y)[sp] : row(image, sp)[x];
                    break;
                }
                case IRIS: {
                    const double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
                    const double band = soft * reach;
                    // The weight rises from 0 at the radius to 1 one band further in; without a
                    // band the rim is a hard step.
                    const double inside = band > 0 ? (radius - d) / band : (d < radius ? 1 : 0);
                    const uint32_t wt = weight(inside);
                    // When closing, the circle holds the outgoing picture, so the operands swap.
                    ro[x] = value(1) ? mix(rb[x], ra[x], wt) : mix(ra[x], rb[x], wt);
                    break;
                }
                case ZOOM: {
                    if (x >= zx && x < zx + zw && y >= zy && y < zy + zh && zw > 0 && zh > 0) {
                        // Nearest-pixel scaling: with w 720, zw 180 and zx 270, column 300 reads
                        // incoming column 120.
                        const int sx = std::min(w - 1, (x - zx) * w / zw), sy = std::min(h - 1, (y - zy) * h / zh);
                        ro[x] = mix(ra[x], row(b, sy)[sx], zoomFade);
                    } else {
                        ro[x] = ra[x];
                    }
                    break;
                }
                case DIP:
                    // The two halves meet at progress 0.5, where the second branch has weight 0
                    // and shows the pure colour.
                    ro[x] = p < 0.5 ? mix(ra[x], colour, weight(p * 2)) : mix(colour, rb[x], weight(p * 2 - 1));
                    break;
            }
        }
    }
    return true;
}

}  // namespace standin
