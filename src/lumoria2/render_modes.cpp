// The preview render modes. The collage and camera-path modes and the element
// render need the picture pipeline, the compositor and the camera path, which
// this build does not have yet: each logs that it cannot render. The element
// field answers as when no mode is set, so a preview of it stays empty.
#include "lumoria2/render_modes.h"

#include "lumoria2/log.h"

namespace {

constexpr int32_t kCollageModeMissing = 390;
constexpr int32_t kCameraModeMissing = 391;
constexpr int32_t kElementRenderMissing = 392;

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

int32_t elementModeField(const ActionRecord&) {
    logInfo(kElementRenderMissing);
    return 0;
}
