// The rendering exports the host calls while it renders an element into a
// scene: the still picture's fields, the collage and camera-path pictures of
// a field, and the two collage queries. Every export answers null (0 for the
// queries) for a missing element or one without what it reads.
#include "gui/collage/collage_model.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_render.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_video.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_pipeline.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/render/preview_state.h"
#include "lumoria2/render/render_modes.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

constexpr int32_t kFinalCollageFieldSize = 10589;
constexpr int32_t kFinalFieldsAlloc = 10590;  // the finished picture cannot be split into fields

}  // namespace

LUMORIA2_EXPORT Image* lumoria2GetFinalField(Element* element, int32_t selector) {
    if (!element) return nullptr;
    takeOutputFormatOnce();
    Image* picture = finishedPicture(element, elementStillPicture(element));
    if (!picture) return nullptr;
    Image* fieldA = opMakeField(picture, 0, 0);
    Image* fieldB = opMakeField(picture, 0, 1);
    opFreeImage(picture);
    if (!fieldA || !fieldB) logError(kFinalFieldsAlloc);
    // Selector 1 asks for the field shown first in time.
    const bool firstIsA = cmGetFirstFieldStatus() == 0;
    const bool wantA = (selector == 1) == firstIsA;
    opFreeImage(wantA ? fieldB : fieldA);
    return wantA ? fieldA : fieldB;
}

LUMORIA2_EXPORT Image* lumoria2GetFinalCollage(Element* element, int32_t, int32_t field, int32_t flags) {
    if (!element || !element->collage) return nullptr;
    Collage* collage = element->collage;
    // The host's default field image tells the output box.
    Image* fieldImage = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
    if (!fieldImage) {
        logError(kFinalCollageFieldSize);
        return nullptr;
    }
    int32_t w = collage->width, h = collage->height;
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, fieldImage->width, 2 * fieldImage->height, 1000, 4);
    opFreeImage(fieldImage);
    Image* picture = collageRender(collage, w, h, field, flags, static_cast<double>(collage->width) / w,
                                   static_cast<double>(collage->height) / h);
    if (!picture) return nullptr;
    return fitToFrame(picture, outputFormat.outputWidth, outputFormat.outputFrameHeight, vgGetPixelAspect(1));
}

// The window of field n, not yet scaled to the output: cut from the collage
// composed at its own size, or from the element's adjusted picture of that field.
LUMORIA2_EXPORT Image* lumoria2GetFinalCameraPath(Element* element, int32_t, int32_t field, int32_t flags) {
    const CameraPath* path = element ? element->cameraPath : nullptr;
    if (!path || !path->splPath || !path->splPath->fieldX) return nullptr;
    Image* picture = nullptr;
    if (element->kind == ELEM_COLLAGE) {
        Collage* collage = element->collage;
        if (!collage) return nullptr;
        int32_t w = collage->width, h = collage->height;
        opCalcDims(&w, &h, outputFormat.outputPixelAspect, collage->width, collage->height, 1000, 4);
        picture = collageRender(collage, w, h, field, flags, static_cast<double>(collage->width) / w,
                                static_cast<double>(collage->height) / h);
    } else if (element->kind != ELEM_VIDEO && previewState.cameraPicture &&
               previewState.cameraPictureElement == element) {
        // A still's adjusted picture is the same for every field, and the
        // render prepared it once as the camera picture: cut from that.
        return cameraFieldWindow(previewState.cameraPicture, path, field, true);
    } else {
        picture = adjustPicture(element, elementFieldPicture(element, field));
    }
    if (!picture) return nullptr;
    Image* window = cameraFieldWindow(picture, path, field, true);
    opFreeImage(picture);
    return window;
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
