// The toolkit's own icons (vgGetGuiResource): drawn here from simple shapes,
// one size for the screen (a button's height less its border), kept until the
// toolkit is reset.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "standin/gui/toolkit.h"
#include "host_image.h"

namespace standin::gui {

namespace {

std::map<int32_t, Image*>& cache() {
    static auto* icons = new std::map<int32_t, Image*>;
    return *icons;
}

// Inside a triangle pointing left (dir -1) or right (dir 1) in the box [x0, x1] x [0.2, 0.8].
bool triangle(double x, double y, double x0, double x1, int dir) {
    if (x < x0 || x > x1) return false;
    const double t = dir > 0 ? (x - x0) / (x1 - x0) : (x1 - x) / (x1 - x0);  // 0 at the base, 1 at the tip
    const double half = 0.3 * (1.0 - t);
    return std::abs(y - 0.5) <= half;
}

bool bar(double x, double y, double x0, double x1, double y0, double y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Inside an arrow from the centre outwards, turned `eighths` eighths of a
// full turn clockwise from pointing up: a shaft and a head.
bool arrow(double x, double y, int eighths) {
    const double a = eighths * 3.141592653589793 / 4;
    // The point turned back so that the arrow points up.
    const double dx = x - 0.5, dy = y - 0.5;
    const double ux = 0.5 + dx * std::cos(a) + dy * std::sin(a);
    const double uy = 0.5 - dx * std::sin(a) + dy * std::cos(a);
    const bool shaft = bar(ux, uy, 0.44, 0.56, 0.4, 0.85);
    const bool head = uy >= 0.12 && uy <= 0.45 && std::abs(ux - 0.5) <= (uy - 0.12) * 0.9;
    return shaft || head;
}

// The shapes of the icons by number, in a unit square.
const std::map<int32_t, std::function<bool(double, double)>>& shapes() {
    static const std::map<int32_t, std::function<bool(double, double)>> table = {
        {2, [](double x, double y) { return triangle(x, y, 0.25, 0.75, -1); }},  // previous
        {3, [](double x, double y) { return triangle(x, y, 0.25, 0.75, 1); }},   // next
        {45, [](double x, double y) { return bar(x, y, 0.2, 0.3, 0.2, 0.8) || triangle(x, y, 0.32, 0.8, -1); }},  // first
        {46, [](double x, double y) { return bar(x, y, 0.7, 0.8, 0.2, 0.8) || triangle(x, y, 0.2, 0.68, 1); }},   // last
        {20,  // top or bottom: arrows up and down
         [](double x, double y) {
             const double d = std::abs(x - 0.5);
             return bar(x, y, 0.45, 0.55, 0.3, 0.7) || (y >= 0.1 && y <= 0.35 && d <= (y - 0.1) * 1.2) ||
                    (y >= 0.65 && y <= 0.9 && d <= (0.9 - y) * 1.2);
         }},
        {43,  // fold: a bar over a chevron
         [](double x, double y) {
             return bar(x, y, 0.2, 0.8, 0.25, 0.35) || (y >= 0.45 && y <= 0.75 && std::abs(x - 0.5) <= (0.75 - y) * 1.0);
         }},
        {21, [](double x, double y) { return arrow(x, y, 0); }},  // shadow directions: up, then clockwise
        {22, [](double x, double y) { return arrow(x, y, 1); }},
        {23, [](double x, double y) { return arrow(x, y, 2); }},
        {24, [](double x, double y) { return arrow(x, y, 3); }},
        {25, [](double x, double y) { return arrow(x, y, 4); }},
        {26, [](double x, double y) { return arrow(x, y, 5); }},
        {27, [](double x, double y) { return arrow(x, y, 6); }},
        {28, [](double x, double y) { return arrow(x, y, 7); }},
        {669,  // paste: a board with a clip
         [](double x, double y) {
             const bool board = bar(x, y, 0.22, 0.78, 0.18, 0.88) && !bar(x, y, 0.3, 0.7, 0.3, 0.8);
             return board || bar(x, y, 0.38, 0.62, 0.1, 0.26) || bar(x, y, 0.36, 0.64, 0.4, 0.46) ||
                    bar(x, y, 0.36, 0.64, 0.55, 0.61);
         }},
    };
    return table;
}

}  // namespace

void resetGuiIcons() {
    for (auto& [number, image] : cache()) opFreeImage(image);
    cache().clear();
}

}  // namespace standin::gui

HOST_API Image* vgGetGuiResource(int32_t number) {
    using namespace standin::gui;
    if (auto it = cache().find(number); it != cache().end()) return it->second;
    auto shape = shapes().find(number);
    if (shape == shapes().end()) {
        toolkitWarning("the toolkit has no icon %d", number);
        return nullptr;
    }
    const int size = std::max(8, vgConvertGadgetWidth(32) - 8);
    Image* icon = opAllocImage(size, size, IMAGE_FORMAT_YUVA, 0);
    if (!icon) return nullptr;
    icon->pixelAspect = 1000;
    const uint32_t colour = vgRGB2YUV(0xF0F0F0FF) & 0xFFFFFF00u;
    auto* words = reinterpret_cast<uint32_t*>(icon->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int covered = 0;  // 4 x 4 samples per pixel give the alpha
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    covered += shape->second((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size);
            words[y * size + x] = colour | static_cast<uint32_t>(covered * 255 / 16);
        }
    cache()[number] = icon;
    return icon;
}
