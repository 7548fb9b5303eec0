// Until the picture pipeline is part of this build, the element pictures,
// image files, turns, dimming and the selection marker are not available:
// each logs its code and gives nothing, so the compositor leaves those
// pictures out (an element background falls back to its colour).
#include "gui/collage_sources.h"

#include "host_image.h"
#include "lumoria2/log.h"

namespace {

constexpr int32_t kElementPictureMissing = 5891;
constexpr int32_t kFilePictureMissing = 5892;
constexpr int32_t kTurnMissing = 5893;
constexpr int32_t kDimMissing = 5894;
constexpr int32_t kMarkerMissing = 5895;
constexpr int32_t kAdjustedPictureMissing = 5896;

}  // namespace

Image* collageElementPicture(const Element*, int32_t) {
    logError(kElementPictureMissing, MODULE_GUI);
    return nullptr;
}

Image* collageAdjustedPictureByUid(int32_t) {
    logError(kAdjustedPictureMissing, MODULE_GUI);
    return nullptr;
}

Image* collageFilePicture(const ImageFileRef*, int32_t) {
    logError(kFilePictureMissing, MODULE_GUI);
    return nullptr;
}

Image* collageTurnPicture(Image* picture, double) {
    opFreeImage(picture);
    logError(kTurnMissing, MODULE_GUI);
    return nullptr;
}

void collageDimPicture(Image*) { logError(kDimMissing, MODULE_GUI); }

void collageMarkItem(Image*, const CollageItem*) { logError(kMarkerMissing, MODULE_GUI); }

Image* collageScaledPicture(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect) {
    if (!picture) return nullptr;
    Image* scaled = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!scaled) return nullptr;
    if (opScaleImage(picture, scaled, 0) != 0) {
        opFreeImage(scaled);
        return nullptr;
    }
    scaled->pixelAspect = static_cast<uint16_t>(pixelAspect);
    return scaled;
}
