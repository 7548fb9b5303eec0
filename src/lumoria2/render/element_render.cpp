#include "lumoria2/render/element_render.h"

#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/camera_path/camera_path_smooth_view.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

// Renders through the camera path: the picture it moves over is prepared
// as the camera picture, the spline built and sampled for it, and both are
// freed when the host has rendered.
int32_t renderCameraPath(Element* element, int32_t operatorContext) {
    CameraPath* path = element->cameraPath;
    const int32_t length = cameraPathLength(path);
    // A spline left from an earlier use goes; there is usually none, and
    // freeing none would log an error.
    if (path->splPath) splPathFree(path->splPath);
    path->splPath = nullptr;
    vgBusyPointer();
    Image* picture = cameraPathPicture(element, kCameraRenderCollageAspect);
    vgStandardPointer();
    if (!picture) return -1;
    // The camera path editor renders while its own picture is shown; it gets it back.
    Image* const shown = previewState.cameraPicture;
    const Element* const shownElement = previewState.cameraPictureElement;
    const CameraPyramid* const shownPyramid = previewState.cameraPyramid;
    previewState.cameraPicture = picture;
    previewState.cameraPictureElement = element;
    previewState.cameraPyramid = nullptr;
    CameraPyramid pyramid = {};
    int32_t result = -1;
    if (cameraPathBuildSplPath(element, picture->width, picture->height) == 0 &&
        splPathBuildFields(path->splPath, static_cast<uint32_t>(length)) == 0) {
        // Smooth windows read the picture's halvings, made once for all the
        // fields; without memory for them each field makes its own.
        if (smoothCameraMotion() &&
            cameraPyramidBuild(picture, cameraPyramidDeepestFor(picture, path), pyramid) == 0)
            previewState.cameraPyramid = &pyramid;
        result = nslRenderLumoria2Element(element, length, 0, operatorContext);
    }
    previewState.cameraPicture = shown;
    previewState.cameraPictureElement = shownElement;
    previewState.cameraPyramid = shownPyramid;
    cameraPyramidFree(pyramid);
    opFreeImage(picture);
    splPathFree(path->splPath);
    path->splPath = nullptr;
    return result;
}

// Sets one mode, previews and clears it again.
int32_t previewIn(int32_t& modeFlag) {
    framesPerSecond();
    modeFlag = 1;
    const int32_t result = opPreview(0);
    modeFlag = 0;
    return result == 0 ? 0 : -1;
}

}  // namespace

int32_t elementRender(Element* element, int32_t operatorContext) {
    if (!element) return -1;
    const int32_t result =
        element->cameraPath ? renderCameraPath(element, operatorContext)
                            : nslRenderLumoria2Element(element, elementLength(element),
                                                       element->kind == ELEM_COLLAGE ? 1 : 0, operatorContext);
    // The host made a new AV record for the element.
    if (result == 0) callSaveHook();
    return result;
}

int32_t collageElementPreview(Element* element) {
    if (!element || !element->collage) return -1;
    previewState.previewCollage = element->collage;
    return previewIn(previewState.collagePreviewActive);
}

int32_t elementPreview(Element* element) {
    if (!element) return -1;
    previewState.previewElement = element;
    return previewIn(previewState.elementPreviewActive);
}
