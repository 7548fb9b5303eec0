// The compositor's pictures from the picture pipeline and the host, and the
// editor's selection marker.
#include "gui/collage_sources.h"

#include "gui/collage_selection.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "lumoria2/host_entries.h"
#include "lumoria2/picture_adjust.h"
#include "lumoria2/picture_source.h"

Image* collageElementPicture(const Element* element, int32_t field) {
    if (!element) return nullptr;
    // Field 0 is a real field, so only negative values select the still.
    Image* picture = field >= 0 ? elementFieldPicture(element, field) : elementStillPicture(element);
    if (!picture) return nullptr;
    return adjustPicture(element, picture);
}

Image* collageAdjustedPictureByUid(int32_t uid) { return adjustedPictureByUid(uid); }

Image* collageFilePicture(const ImageFileRef* file, int32_t mode) {
    return file ? txGetOpImage(file, IMAGE_FORMAT_YUVA, mode) : nullptr;
}

Image* collageTurnPicture(Image* picture, double angle) {
    if (!picture) return nullptr;
    Image* result = rotateImage(0.5 * picture->width, 0.5 * picture->height, picture, 2, angle);
    // rotateImage may hand back its input, which must then survive as the result. A null result
    // differs from the input too, so the source is freed on failure as well.
    if (result != picture) opFreeImage(picture);
    return result;
}

void collageDimPicture(Image* picture) {
    if (picture) applyLevels(picture, 100, 30, 30, 0);
}

void collageMarkItem(Image* picture, const CollageItem* item) { drawCollageSelection(picture, item); }

Image* collageScaledPicture(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect) {
    if (!picture) return nullptr;
    Image* scaled = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (!scaled) return nullptr;
    // The scaler is looked up on first use and called straight afterwards, so findScaleCallback
    // has to leave it set.
    if (!scaleCallback) findScaleCallback();
    if (scaleCallback(picture, scaled, 0) != 0) {
        opFreeImage(scaled);
        return nullptr;
    }
    // The aspect is a label put on after scaling: it alters neither the pixels nor the size, and
    // it is cut to 16 bits.
    scaled->pixelAspect = static_cast<uint16_t>(pixelAspect);
    return scaled;
}
