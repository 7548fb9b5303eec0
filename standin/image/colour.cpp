// Colour words: BT.601 studio range (Y 16..235, Cb and Cr 16..240 around 128).
#include <algorithm>
#include <cmath>

#include "host_gui.h"

namespace {

uint32_t clampByte(double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

HOST_API uint32_t vgRGB2YUV(uint32_t rgba) {
    const double r = (rgba >> 24) & 0xFF, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
    const uint32_t y = clampByte(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    const uint32_t cb = clampByte(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    const uint32_t cr = clampByte(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
    return (y << 24) | (cb << 16) | (cr << 8) | (rgba & 0xFF);
}

HOST_API uint32_t vgYUV2ARGB(uint32_t yuva) {
    const double y = (static_cast<double>((yuva >> 24) & 0xFF) - 16.0) * 255.0 / 219.0;
    const double cb = (static_cast<double>((yuva >> 16) & 0xFF) - 128.0) * 255.0 / 224.0;
    const double cr = (static_cast<double>((yuva >> 8) & 0xFF) - 128.0) * 255.0 / 224.0;
    const uint32_t r = clampByte(y + 1.402 * cr);
    const uint32_t g = clampByte(y - 0.344136 * cb - 0.714136 * cr);
    const uint32_t b = clampByte(y + 1.772 * cb);
    return ((yuva & 0xFF) << 24) | (r << 16) | (g << 8) | b;
}
