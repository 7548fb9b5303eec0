// The window of one field: the part of the picture the camera shows, as an
// image of the window's size with the output frame's shape.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_video.h"
#include "lumoria2/entry/output_format.h"
#include "row_split.h"
#include "splpath/spl_path.h"

namespace {

// A sample as an integer, or false when it is no number an image could use.
bool toInt(double v, int32_t& out) {
    if (!(std::fabs(v) < 32768.0)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

Image* cameraPathFieldWindow(const Image* picture, const CameraPath* path, int32_t index) {
    const SplPath* spl = path ? path->splPath : nullptr;
    if (!picture || picture->format != IMAGE_FORMAT_YUVA || !spl || !spl->fieldX || index < 0 ||
        static_cast<uint64_t>(index) >= spl->fieldCount)
        return nullptr;
    int32_t cx = 0, cy = 0, w = 0;
    if (!toInt(spl->fieldX[index], cx) || !toInt(spl->fieldY[index], cy) || !toInt(spl->fieldSize[index], w))
        return nullptr;
    cx = static_cast<int16_t>(cx);
    cy = static_cast<int16_t>(cy);
    // Rounded half up, then made even.
    if (spl->fieldSize[index] - w >= 0.5) ++w;
    if (w % 2) ++w;
    return cameraPathWindowAt(picture, cx, cy, w);
}

Image* cameraPathWindowAt(const Image* picture, int32_t cx, int32_t cy, int32_t w) {
    if (!picture || picture->format != IMAGE_FORMAT_YUVA) return nullptr;
    w = std::max(w, kNarrowestWindow);
    // As high as the output frame's shape asks, and never lower than the
    // narrowest window: a window of one row would hold none of the picture,
    // since the integer halves below leave an odd height's last row out.
    const int32_t h = std::max(cmCalcDims(0, outputFormat.outputWidth, outputFormat.outputFrameHeight,
                                          outputFormat.outputPixelAspect, w, 30000, picture->pixelAspect, 3) &
                                   0xFFFF,
                               kNarrowestWindow);

    // A size of 0 would ask the host for its default image; there is no window then.
    if (w <= 0 || h <= 0) return nullptr;
    Image* window = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    if (!window) return nullptr;
    window->pixelAspect = picture->pixelAspect;

    // The window's rectangle in the picture, clipped; what is clipped off on
    // the left or top shifts the copy so the picture stays where it belongs.
    const int32_t left = cx - w / 2, top = cy - h / 2;
    const int32_t right = cx + w / 2 - 1, bottom = cy + h / 2 - 1;
    const int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int32_t x1 = std::min<int32_t>(right, picture->width - 1);
    const int32_t y1 = std::min<int32_t>(bottom, picture->height - 1);
    // Black where the picture does not reach: around it, and in the last row
    // of an odd height, which the integer halves leave out. Only those parts
    // are filled; the rest is copied over whole, so filling it would be lost.
    const uint32_t black = vgRGB2YUV(0x000000FF);
    const bool covered = x1 >= x0 && y1 >= y0;
    const int32_t copyLeft = covered ? x0 - left : w, copyWidth = covered ? x1 - x0 + 1 : 0;
    auto* const out = reinterpret_cast<uint32_t*>(window->pixels);
    const auto* const in = reinterpret_cast<const uint32_t*>(picture->pixels);
    // Window rows in bands over threads: a window can be tens of megabytes,
    // more than one thread can copy at the speed the memory allows.
    common::splitRows(h, static_cast<size_t>(w), [&](int begin, int end) {
        for (int32_t r = begin; r < end; ++r) {
            uint32_t* row = out + ptrdiff_t{r} * w;
            const int32_t y = top + r;
            if (!covered || y < y0 || y > y1) {
                std::fill(row, row + w, black);
                continue;
            }
            std::fill(row, row + copyLeft, black);
            std::memcpy(row + copyLeft, in + ptrdiff_t{y} * picture->width + x0, size_t(copyWidth) * 4);
            std::fill(row + copyLeft + copyWidth, row + w, black);
        }
    });
    return window;
}
