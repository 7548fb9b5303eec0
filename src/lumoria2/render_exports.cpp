// The rendering exports the host calls while it renders an element into a
// scene. This build has no picture pipeline or compositor yet: every picture
// export logs that it cannot render and answers null. The two collage
// queries answer from the collage model.
#include "gui/collage_model.h"
#include "host_image.h"
#include "lumoria2/exports.h"
#include "lumoria2/log.h"

namespace {

constexpr int32_t kRenderExportMissing = 393;

}  // namespace

LUMORIA2_EXPORT Image* lumoria2GetFinalField(Element*, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT Image* lumoria2GetFinalCollage(Element*, int32_t, int32_t, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT Image* lumoria2GetFinalCameraPath(Element*, int32_t, int32_t, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT Image* lumoria2GetImageNew(Element*, int32_t) {
    logError(kRenderExportMissing);
    return nullptr;
}

// The photo passed in is consumed, as every picture operation consumes its input.
LUMORIA2_EXPORT Image* lumoria2DoPhoto(Element*, Image* photo) {
    opFreeImage(photo);
    logError(kRenderExportMissing);
    return nullptr;
}

LUMORIA2_EXPORT int32_t lumoria2CollageHasAnim(Element* element) {
    if (!element || !element->collage) return 0;
    return collageVideoLength(element->collage) > 0 ? 1 : 0;
}

LUMORIA2_EXPORT int32_t lumoria2CollageHasFades(Element* element) {
    if (!element || !element->collage) return 0;
    return collageHasFades(element->collage);
}
