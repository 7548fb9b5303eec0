/*
 * Supplies the picture a camera path moves over and plays the path on it in the host's preview.
 * The path, element and picture reach the host through the shared previewState, which therefore
 * has to be filled before opPreview runs. The picture and the spline serve that one call and are
 * released afterwards, whether it succeeded or not.
 */
#include "gui/camera_path/camera_path_preview.h"

#include "gui/collage/collage_render.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

constexpr int32_t kPreviewNoPicture = 17788;

}  // namespace

void cameraPathCollageSize(const Collage* collage, int32_t collageAspect, int32_t& width, int32_t& height) {
    width = collage->width, height = collage->height;
    opCalcDims(&width, &height, outputFormat.outputPixelAspect, collage->width, collage->height, collageAspect, 4);
}

Image* cameraPathPicture(const Element* element, int32_t collageAspect) {
    if (!element) return nullptr;
    if (element->kind == ELEM_COLLAGE) {
        Collage* collage = element->collage;
        if (!collage) return nullptr;
        int32_t w = 0, h = 0;
        cameraPathCollageSize(collage, collageAspect, w, h);
        // The two ratios are canvas pixels per picture pixel: a canvas 720 wide composed at 768
        // gives 0.9375.
        Image* picture = collagePreview(collage, w, h, static_cast<double>(collage->width) / w,
                                        static_cast<double>(collage->height) / h, 0, 1, nullptr, nullptr);
        // Window heights are worked out from the picture's pixel aspect, so it must match the one
        // the size was fitted to.
        if (picture) picture->pixelAspect = static_cast<uint16_t>(collageAspect);
        return picture;
    }
    return adjustPicture(element, elementStillPicture(element));
}

int32_t cameraPathPreview(Element* element) {
    CameraPath* path = element ? element->cameraPath : nullptr;
    if (!path) return -1;
    vgBusyPointer();
    Image* picture = cameraPathPicture(element, vgGetPixelAspect(4));
    vgStandardPointer();
    if (!picture) {
        logError(kPreviewNoPicture, MODULE_GUI);
        return -1;
    }
    previewState.cameraPreviewActive = 1;
    previewState.cameraPreviewKind = CAMERA_PREVIEW_FULL;
    previewState.previewCameraPath = path;
    previewState.previewCameraElement = element;
    previewState.cameraPicture = picture;
    const int32_t result = opPreview(0);
    // The length action built the spline for the preview; it lives no longer.
    splPathFree(path->splPath);
    // Cleared so that cameraPathFree doesn't free the spline a second time.
    path->splPath = nullptr;
    previewState.cameraPreviewActive = 0;
    // The shared state only borrows the picture, so its pointer is dropped before the picture is
    // freed.
    previewState.cameraPicture = nullptr;
    opFreeImage(picture);
    return result == 0 ? 0 : -1;
}
