// Size fitting (opCalcDims) and the pixel aspects of the displays.
#include <algorithm>
#include <cmath>

#include "standin/core/state.h"
#include "host_gui.h"
#include "host_image.h"

HOST_API int32_t opCalcDims(int32_t* width, int32_t* height, int32_t sourceAspect, int32_t targetWidth,
                            int32_t targetHeight, int32_t targetAspect, int32_t mode) {
    if (!width || !height || *width <= 0 || *height <= 0 || sourceAspect <= 0 || targetAspect <= 0) return -1;
    // The picture's width measured in target pixels, for the same displayed shape.
    const double w = static_cast<double>(*width) * sourceAspect / targetAspect, h = *height;
    // Modes 1 and 4 fit the picture inside the box, enlarging it when it is
    // smaller; mode 2 only ever makes it smaller.
    if ((mode != 1 && mode != 2 && mode != 4) || targetWidth <= 0 || targetHeight <= 0) return -1;
    const bool fill = mode != 2;
    double scale = std::min(targetWidth / w, targetHeight / h);
    if (!fill) scale = std::min(scale, 1.0);
    // The limiting side is met exactly; the other is rounded, never past the box.
    int32_t fw, fh;
    if (targetWidth / w <= targetHeight / h && fill) {
        fw = targetWidth;
        fh = static_cast<int32_t>(std::lround(h * scale));
    } else if (fill) {
        fh = targetHeight;
        fw = static_cast<int32_t>(std::lround(w * scale));
    } else {
        fw = static_cast<int32_t>(std::lround(w * scale));
        fh = static_cast<int32_t>(std::lround(h * scale));
    }
    *width = std::clamp(fw, 1, targetWidth);
    *height = std::clamp(fh, 1, targetHeight);
    return 0;
}

// Display 1 is the output the show is made for: its pixels are the output
// format's. The others are the screen the editors draw on.
HOST_API int32_t vgGetPixelAspect(int32_t display) {
    return display == 1 ? standin::state().output.pixelAspect : standin::state().screenPixelAspect;
}

void standinSetScreenPixelAspect(int aspect) { standin::state().screenPixelAspect = aspect > 0 ? aspect : 1000; }
