// The preview render modes: the length and one field of the collage,
// camera-path and single-element modes, rendered from the preview state
// while the host's opPreview calls back.
#include "lumoria2/render/render_modes.h"

#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_smooth_view.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_render.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_video.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_pipeline.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

constexpr int32_t kCollageFieldSize = 9807;
constexpr int32_t kCameraFieldSize = 9830;

// Takes the size of the host's default field image into the preview state.
bool takePreviewFieldSize() {
    Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 4);
    if (!field) return false;
    previewState.previewFrameWidth = field->width;
    previewState.previewFieldHeight = field->height;
    opFreeImage(field);
    return true;
}

// The collage's size fitted into the preview frame in the output's pixel aspect.
void collagePreviewSize(const Collage* collage, int32_t& w, int32_t& h) {
    w = collage->width;
    h = collage->height;
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, previewState.previewFrameWidth,
               2 * previewState.previewFieldHeight, 1000, 4);
}

// One field of the collage at the preview size, unfitted; null on failure.
Image* collagePreviewPicture(Collage* collage, const ActionRecord& action) {
    int32_t w = 0, h = 0;
    collagePreviewSize(collage, w, h);
    return collageRender(collage, w, h, action.fieldNumber, action.flags, static_cast<double>(collage->width) / w,
                         static_cast<double>(collage->height) / h);
}

// The picture a camera path moves over, at the action's render scale: the
// crop scaled with it, the quarter and fine turns, and with `full` the
// levels and mirroring too (the length only needs the size). Null on failure.
Image* cameraScaledPicture(const Element* e, const ActionRecord& action, bool full) {
    const int32_t num = action.scaleNum, den = action.scaleDen;
    if (den == 0) return nullptr;
    Image* picture = cameraSourcePicture(e, action.fieldNumber, num, den, previewState.previewFrameWidth,
                                         2 * previewState.previewFieldHeight);
    if (!picture) return nullptr;
    auto scaled = [&](int16_t v) { return static_cast<int16_t>(int32_t{v} * num / den); };
    picture = cropPicture(picture, scaled(e->cropX), scaled(e->cropY), scaled(e->cropWidth), scaled(e->cropHeight));
    if (e->rotation != 0) picture = rotateQuarter(picture, e->rotation);
    if (full) {
        applyLevels(picture, e->brightness, e->contrast, e->saturation, e->gamma);
        if (e->mirror == 1) mirrorPicture(picture);
    }
    if (e->fineAngle != 0.0) picture = rotateFine(picture, e->fineAngle);
    return picture;
}

// The keyframe a from-key preview starts at: the current key, or the
// keyframe before it when a control point is selected.
const CameraKey* fromKey() {
    const CameraKey* key = previewState.currentKeyPoint;
    if (key && key->type != CAMERA_KEY_KEYFRAME) key = cameraKeyPrevious(key);
    return key;
}

// Rebuilds the element's spline path and its field samples for the picture
// the field renders will cut windows from. 0 or -1.
int32_t rebuildCameraSpline(Element* element, const ActionRecord& action) {
    int32_t built = -1;
    if (element->kind == ELEM_COLLAGE) {
        const Collage* collage = element->collage;
        if (!collage) return -1;
        int32_t w = 0, h = 0;
        collagePreviewSize(collage, w, h);
        built = cameraPathBuildSplPathFitted(element, w, h, collage->width, collage->height);
    } else {
        Image* picture = cameraScaledPicture(element, action, false);
        if (!picture) return -1;
        built = cameraPathBuildSplPathScaled(element, picture->width, picture->height, action.scaleNum,
                                             action.scaleDen);
        opFreeImage(picture);
    }
    // A route the samples cannot be taken from leaves nothing to show: the
    // preview fails here rather than with every field.
    if (built != 0) return -1;
    CameraPath* path = element->cameraPath;
    if (splPathBuildFields(path->splPath, static_cast<uint32_t>(cameraPathLength(path))) != 0) return -1;
    previewState.previewCameraPath = path;
    return 0;
}

// Modes 1 and 3: the window of the field cut from the element's picture.
int32_t cameraWindowField(const ActionRecord& action) {
    Element* element = previewState.previewCameraElement;
    const CameraPath* path = previewState.previewCameraPath;
    if (!element || !path) return -1;
    int32_t index = action.fieldNumber;
    if (previewState.cameraPreviewKind == CAMERA_PREVIEW_FROM_KEY) {
        const CameraKey* key = fromKey();
        if (!key) return -1;
        index += 2 * cameraPathLength(path) - 2 * cameraPathLengthFrom(key);
    }
    ImageGuard field(opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0));
    if (!field.image) return -1;
    ImageGuard picture(nullptr);
    if (element->kind == ELEM_COLLAGE)
        picture.image = element->collage ? collagePreviewPicture(element->collage, action) : nullptr;
    else
        picture.image = cameraScaledPicture(element, action, true);
    if (!picture.image) return -1;
    ImageGuard window(cameraFieldWindow(picture.image, path, index, false));
    picture.reset();
    if (!window.image) return -1;
    scaleOrBlack(window.image, field.image);
    opPutField(field.release());
    return 0;
}

// Mode 2: the whole picture with the outline of the field's window.
int32_t cameraOverviewField(const ActionRecord& action) {
    const CameraPath* path = previewState.previewCameraPath;
    const SplPath* spl = path ? path->splPath : nullptr;
    const int32_t index = action.fieldNumber;
    if (!previewState.cameraPicture || !spl || !spl->fieldX || index < 0 ||
        static_cast<uint64_t>(index) >= spl->fieldCount)
        return -1;
    ImageGuard field(opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0));
    if (!field.image) return -1;
    ImageGuard copy(opCloneImage(previewState.cameraPicture, 0));
    if (!copy.image) return -1;
    // Truncated, not rounded to even: the outline shows the sample as it is.
    const auto cx = static_cast<int32_t>(spl->fieldX[index]);
    const auto cy = static_cast<int32_t>(spl->fieldY[index]);
    const auto size = static_cast<int32_t>(spl->fieldSize[index]);
    const int32_t h = cmCalcDims(0, outputFormat.outputWidth, outputFormat.outputFrameHeight,
                                 outputFormat.outputPixelAspect, size, 30000, copy.image->pixelAspect, 3) &
                      0xFFFF;
    drawCameraFrame(copy.image, cx, cy, size, h, previewState.overviewScaleX);
    copy.image =
        fitToFrame(copy.image, outputFormat.outputWidth, outputFormat.outputFrameHeight, outputFormat.outputPixelAspect);
    scaleOrBlack(copy.image, field.image);
    opPutField(field.release());
    return 0;
}

}  // namespace

Image* cameraFieldWindow(const Image* picture, const CameraPath* path, int32_t index, bool intoFrame) {
    Image* window = nullptr;
    if (smoothCameraMotion()) {
        // Field n's first line in the frame, as the host interleaves them.
        const FieldLines lines = {(index & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0), intoFrame};
        window = cameraPathSmoothWindow(picture, previewState.cameraPyramid, path, index, lines);
    } else {
        window = cameraPathFieldWindow(picture, path, index);
    }
    if (window && previewState.cameraPicture) window->pixelAspect = previewState.cameraPicture->pixelAspect;
    return window;
}

int32_t collageModeLength(const ActionRecord&, int32_t* fields) {
    if (!takePreviewFieldSize()) {
        logError(kCollageFieldSize);
        return -1;
    }
    // Without a collage there is nothing to count.
    const Collage* collage = previewState.previewCollage;
    if (!collage) return -1;
    *fields = 2 * collageLength(collage);
    return 0;
}

int32_t cameraModeLength(const ActionRecord& action, int32_t* fields) {
    if (!takePreviewFieldSize()) {
        logError(kCameraFieldSize);
        return -1;
    }
    if (previewState.cameraPreviewKind != CAMERA_PREVIEW_OVERVIEW) {
        Element* element = previewState.previewCameraElement;
        if (!element || !element->cameraPath) return -1;
        if (rebuildCameraSpline(element, action) != 0) return -1;
    }
    const CameraPath* path = previewState.previewCameraPath;
    if (!path) return -1;
    const int32_t frames = cameraPathLength(path);
    if (frames == 0) return -1;
    if (previewState.cameraPreviewKind == CAMERA_PREVIEW_FROM_KEY) {
        const CameraKey* key = fromKey();
        if (!key) return -1;
        *fields = 2 * cameraPathLengthFrom(key);
    } else {
        *fields = 2 * frames;
    }
    return 0;
}

int32_t collageModeField(const ActionRecord& action) {
    Collage* collage = previewState.previewCollage;
    if (!collage) return -1;
    Image* picture = collagePreviewPicture(collage, action);
    if (!picture) return -1;
    picture = fitToFrame(picture, previewState.previewFrameWidth, 2 * previewState.previewFieldHeight,
                         vgGetPixelAspect(1));
    opPutField(picture);
    return 0;
}

int32_t cameraModeField(const ActionRecord& action) {
    if (previewState.cameraPreviewKind == CAMERA_PREVIEW_OVERVIEW) return cameraOverviewField(action);
    return cameraWindowField(action);
}

int32_t elementModeField(const ActionRecord& action) {
    const Element* element = previewState.previewElement;
    if (!element) return -1;
    ImageGuard field(opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0));
    if (!field.image) return -1;
    // The picture operations consume what they are given, so the guard takes each result.
    ImageGuard picture(element->kind == ELEM_VIDEO ? elementFieldPicture(element, action.fieldNumber)
                                                   : elementStillPicture(element));
    if (!picture.image) return -1;
    picture.image = finishedPicture(element, picture.image);
    if (!picture.image) return -1;
    picture.image = fitToFrame(picture.image, outputFormat.outputWidth, outputFormat.outputFrameHeight,
                               outputFormat.outputPixelAspect);
    scaleOrBlack(picture.image, field.image);
    opPutField(field.release());
    return 0;
}
