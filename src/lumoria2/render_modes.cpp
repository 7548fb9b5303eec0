// The preview render modes. The collage and camera-path modes need the
// compositor and the camera path, which this build does not have yet: each
// logs that it cannot render. The element mode renders a single element's
// picture through the pipeline.
#include "lumoria2/render_modes.h"

#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/log.h"
#include "lumoria2/output_fit.h"
#include "lumoria2/output_format.h"
#include "lumoria2/picture_pipeline.h"
#include "lumoria2/picture_source.h"
#include "lumoria2/preview_state.h"
#include "project_records.h"

namespace {

constexpr int32_t kCollageModeMissing = 390;
constexpr int32_t kCameraModeMissing = 391;

}  // namespace

int32_t collageModeLength(int32_t*) {
    logError(kCollageModeMissing);
    return -1;
}

int32_t cameraModeLength(int32_t*) {
    logError(kCameraModeMissing);
    return -1;
}

int32_t collageModeField(const ActionRecord&) {
    logError(kCollageModeMissing);
    return -1;
}

int32_t cameraModeField(const ActionRecord&) {
    logError(kCameraModeMissing);
    return -1;
}

int32_t elementModeField(const ActionRecord& action) {
    const Element* element = previewState.previewElement;
    if (!element) return -1;
    Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
    if (!field) return -1;
    Image* picture = element->kind == ELEM_VIDEO ? elementFieldPicture(element, action.fieldNumber)
                                                 : elementStillPicture(element);
    if (!picture) {
        opFreeImage(field);
        return -1;
    }
    picture = finishedPicture(element, picture);
    if (!picture) {
        opFreeImage(field);
        return -1;
    }
    picture = fitToFrame(picture, outputFormat.outputWidth, outputFormat.outputFrameHeight, outputFormat.outputPixelAspect);
    opScaleImage(picture, field, 0);
    opFreeImage(picture);
    opPutField(field);
    return 0;
}
