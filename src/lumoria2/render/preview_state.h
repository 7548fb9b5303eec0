// The process-wide render-mode state of previews. A preview sets one mode
// flag and what is to be shown, calls the host's opPreview(0), and clears the
// flag again; the host calls back into OperatorAction meanwhile.
#pragma once

#include <cstdint>

struct Collage;
struct CameraPath;
struct CameraKey;
struct CameraPyramid;
struct Element;
struct Image;

enum {
    CAMERA_PREVIEW_FULL = 1,
    CAMERA_PREVIEW_OVERVIEW = 2,
    CAMERA_PREVIEW_FROM_KEY = 3,
};

struct PreviewState {
    int32_t collagePreviewActive;
    Collage* previewCollage;  // borrowed
    int32_t cameraPreviewActive;
    int32_t cameraPreviewKind;  // CAMERA_PREVIEW_*
    Element* previewCameraElement;  // borrowed
    CameraPath* previewCameraPath;  // borrowed
    Image* cameraPicture;  // the element's adjusted picture
    CameraKey* currentKeyPoint;
    double overviewScaleX;
    double overviewScaleY;
    int32_t elementPreviewActive;
    Element* previewElement;  // borrowed
    int16_t previewFrameWidth;
    int16_t previewFieldHeight;
    int32_t lastLength;  // in fields
    // The element cameraPicture was prepared from while its camera path is
    // rendered through the host; null otherwise (previews, the editor).
    const Element* cameraPictureElement;  // borrowed
    // The camera picture's pyramid while it is rendered with smooth camera
    // motion; null otherwise.
    const CameraPyramid* cameraPyramid;  // borrowed
};

extern PreviewState previewState;
