// The rendering exports the host calls while it renders an element into a
// scene. The still-picture exports chain the picture pipeline and the two
// collage queries answer from the collage model; the collage and camera-path
// pictures need the compositor and camera-path rendering, which are not wired
// here yet: they log that they cannot render and answer null.
#include "gui/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_video.h"
#include "lumoria2/exports.h"
#include "lumoria2/log.h"
#include "lumoria2/output_fit.h"
#include "lumoria2/output_format.h"
#include "lumoria2/picture_adjust.h"
#include "lumoria2/picture_pipeline.h"
#include "lumoria2/picture_source.h"
#include "project_records.h"

namespace {

constexpr int32_t kRenderExportMissing = 393;

}  // namespace

LUMORIA2_EXPORT Image* lumoria2GetFinalField(Element* element, int32_t selector) {
    if (!element) return nullptr;
    takeOutputFormatOnce();
    Image* picture = finishedPicture(element, elementStillPicture(element));
    if (!picture) return nullptr;
    Image* fieldA = opMakeField(picture, 0, 0);
    Image* fieldB = opMakeField(picture, 0, 1);
    opFreeImage(picture);
    // Selector 1 asks for the field shown first in time.
    const bool firstIsA = cmGetFirstFieldStatus() == 0;
    const bool wantA = (selector == 1) == firstIsA;
    opFreeImage(wantA ? fieldB : fieldA);
    return wantA ? fieldA : fieldB;
}

LUMORIA2_EXPORT Image* lumoria2GetFinalCollage(Element*, int32_t, int32_t, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT Image* lumoria2GetFinalCameraPath(Element*, int32_t, int32_t, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT Image* lumoria2GetImageNew(Element* element, int32_t field) {
    if (!element) return nullptr;
    takeOutputFormatOnce();
    Image* picture = adjustPicture(element, elementFieldPicture(element, field));
    if (!picture) return nullptr;
    return fitToFrame(picture, outputFormat.outputWidth, outputFormat.outputFrameHeight, outputFormat.outputPixelAspect);
}

// The photo passed in is consumed, as every picture operation consumes its input.
LUMORIA2_EXPORT Image* lumoria2DoPhoto(Element* element, Image* photo) {
    if (!photo) return nullptr;
    if (!element) {
        opFreeImage(photo);
        return nullptr;
    }
    photo = cropPicture(photo, element->cropX, element->cropY, element->cropWidth, element->cropHeight);
    if (element->rotation != 0) photo = rotateQuarter(photo, element->rotation);
    applyLevels(photo, element->brightness, element->contrast, element->saturation, element->gamma);
    if (element->mirror == 1) mirrorPicture(photo);
    return photo;
}

LUMORIA2_EXPORT int32_t lumoria2CollageHasAnim(Element* element) {
    if (!element || !element->collage) return 0;
    return collageVideoLength(element->collage) > 0 ? 1 : 0;
}

LUMORIA2_EXPORT int32_t lumoria2CollageHasFades(Element* element) {
    if (!element || !element->collage) return 0;
    return collageHasFades(element->collage);
}
