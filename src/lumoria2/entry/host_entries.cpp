/*
 * Fills three global function pointers from lookups by name. All three are null until their
 * finders run; afterwards only the scaler is sure to be set, so the other two need a null test
 * before use.
 */
#include "lumoria2/entry/host_entries.h"

#include "host_image.h"
#include "lumoria2/entry/log.h"

MainSaveProjectFn saveProjectHook = nullptr;
ScaleCallback scaleCallback = nullptr;
ScaledResImageHook scaledResImageHook = nullptr;

namespace {

constexpr int32_t kScalerFallback = 1396;
constexpr int32_t kScalerFound = 1400;

}  // namespace

void findSaveProjectHook() { saveProjectHook = reinterpret_cast<MainSaveProjectFn>(zrsSymFind(0, "mainSaveProject")); }

void findScaleCallback() {
    scaleCallback = reinterpret_cast<ScaleCallback>(zrsSymFind(0, "opScaleImage"));
    if (!scaleCallback) {
        // Linked directly rather than looked up, so the pointer is not left null.
        scaleCallback = txOpScale;
        logInfo(kScalerFallback);
    } else {
        logInfo(kScalerFound);
    }
}

void findHostEntries() {
    findSaveProjectHook();
    findScaleCallback();
    scaledResImageHook = reinterpret_cast<ScaledResImageHook>(zrsSymFind(0, "vgGetScaledResImage2"));
}

void callSaveHook() {
    if (saveProjectHook) saveProjectHook(1);
}
