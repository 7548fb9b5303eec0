// Frame-size calculations of the video field reader. A picture of w x h
// pixels with pixel aspect a (thousandths: a pixel's displayed width over its
// height) shows with proportions w a : h 1000. Every mode keeps the source's
// displayed proportions in the target's pixel aspect:
//   mode 3: the target's width is kept and the height follows from the
//           source's shape (at most the target height): the window height for
//           a window width;
//   modes 2 and 6: the largest size inside the target box: the full target
//           width when the height then fits, else the full target height.
// Sizes are rounded to the nearest pixel and kept to 0 .. 32767. Any other
// mode, and sizes or aspects that are not positive, give 0.
#include <algorithm>
#include <cmath>

#include "host_video.h"

namespace {

int32_t pixels(double v) { return static_cast<int32_t>(std::lround(std::clamp(v, 0.0, 32767.0))); }

int32_t pack(double width, double height) {
    return static_cast<int32_t>((static_cast<uint32_t>(pixels(width)) << 16) | static_cast<uint32_t>(pixels(height)));
}

}  // namespace

HOST_API int32_t cmCalcDims(int32_t, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceAspect,
                            int32_t targetWidth, int32_t targetHeight, int32_t targetAspect, int32_t mode) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || sourceAspect <= 0 || targetWidth <= 0 || targetHeight <= 0 ||
        targetAspect <= 0)
        return 0;
    // Height over width of the source's shape, in target pixels.
    const double shape = static_cast<double>(sourceHeight) * targetAspect / (static_cast<double>(sourceWidth) * sourceAspect);
    const double heightForWidth = targetWidth * shape;
    switch (mode) {
    case 3: return pack(targetWidth, std::min<double>(heightForWidth, targetHeight));
    case 2:
    case 6:
        if (std::lround(heightForWidth) <= targetHeight) return pack(targetWidth, heightForWidth);
        return pack(targetHeight / shape, targetHeight);
    default: return 0;
    }
}
