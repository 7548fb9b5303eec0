// Icons of an image catalogue scaled to a height for the toolkit's gadgets.
#include <cmath>

#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"

HOST_API Image* vgGetScaledResImage2(ResCatalogue* catalogue, int32_t number, int32_t height, int32_t, int32_t) {
    const Image* icon = resGetImage(catalogue, number);
    if (!icon || height <= 0 || height > 4096 || icon->height <= 0) return nullptr;
    // The width keeps the icon's shape; at least one pixel.
    const auto width = static_cast<int32_t>(
        std::max(1L, std::lround(static_cast<double>(icon->width) * height / icon->height)));
    Image* scaled = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!scaled) return nullptr;
    scaled->pixelAspect = icon->pixelAspect;
    if (opScaleImage(icon, scaled, 0) != 0) {
        opFreeImage(scaled);
        standin::gui::toolkitWarning("icon %d could not be scaled to %d pixels", number, height);
        return nullptr;
    }
    return scaled;
}
