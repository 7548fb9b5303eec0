// Camera path queries, new keys, rescaling, copying and freeing.
#include "gui/camera_path/camera_path_model.h"

#include <algorithm>
#include <cstdlib>

#include "host_image.h"
#include "host_nsl.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "splpath/spl_path.h"
#include "list_free.h"

namespace {

constexpr int32_t kCopyRecord = 6300;
constexpr int32_t kCopyKey = 6301;
constexpr int32_t kNewKeyAlloc = 6302;
constexpr int32_t kRescaleSize = 6303;

CameraKey* nextKey(const CameraKey* key) { return static_cast<CameraKey*>(listNext(key)); }

bool isKeyframe(const CameraKey* key) { return key->type == CAMERA_KEY_KEYFRAME; }

// Sum of holds and of the travels between keyframes, from `key` on.
int32_t lengthFrom(const CameraKey* key) {
    int64_t frames = 0;
    const CameraKey* before = nullptr;
    for (; key; key = nextKey(key)) {
        if (!isKeyframe(key)) continue;
        frames += key->holdFrames;
        if (before) frames += before->travelFrames;
        before = key;
    }
    return static_cast<int32_t>(frames);
}

// Rounds odd values towards minus infinity, negative ones too: 361 gives 360, and -3 gives -4
// because -3 % 2 is -1, which also counts as true.
int32_t evenDown(int32_t v) { return v % 2 ? v - 1 : v; }

// Zero means no clip. The field is zeroed after the delete, so a second call does nothing and the
// save hook runs only when a clip was really removed.
void deleteClip(CameraPath* path) {
    if (!path->renderedClip) return;
    nslDeleteAVRecord(path->renderedClip);
    path->renderedClip = 0;
    callSaveHook();
}

void freeKeys(HostList* keys) { common::listFreeAll(keys); }

}  // namespace

int32_t cameraPathLength(const CameraPath* path) {
    return path ? lengthFrom(static_cast<const CameraKey*>(listFirst(&path->keys))) : 0;
}

int32_t cameraPathLengthFrom(const CameraKey* key) { return lengthFrom(key); }

// The search starts after the given key, so a keyframe never finds itself; a null key gives null.
CameraKey* cameraKeyNext(const CameraKey* key) {
    for (CameraKey* k = key ? nextKey(key) : nullptr; k; k = nextKey(k))
        if (isKeyframe(k)) return k;
    return nullptr;
}

CameraKey* cameraKeyPrevious(const CameraKey* key) {
    for (auto* k = key ? static_cast<CameraKey*>(listPrevious(key)) : nullptr; k;
         k = static_cast<CameraKey*>(listPrevious(k)))
        if (isKeyframe(k)) return k;
    return nullptr;
}

void cameraPathRemoveControlPoints(HostList* keys, CameraKey* from, CameraKey* to) {
    if (!keys || !from) return;
    for (CameraKey* k = nextKey(from); k && k != to;) {
        // The successor is read first because the link lies inside the key that may be freed
        // below.
        CameraKey* after = nextKey(k);
        if (!isKeyframe(k)) {
            listUnlink(keys, k);
            std::free(k);
        }
        k = after;
    }
}

// The zeroed allocation leaves the link and the fields not set here at 0. For a picture 722 wide,
// half is 361, so x and both sizes become 360. At 25 frames per second the key holds for 25 frames
// and travels for 125.
CameraKey* cameraPathNewKey(int32_t width, int32_t height) {
    auto* key = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
    if (!key) {
        logError(kNewKeyAlloc, MODULE_GUI);
        return nullptr;
    }
    const int32_t fps = framesPerSecond();
    key->type = CAMERA_KEY_KEYFRAME;
    key->x = static_cast<int16_t>(evenDown(width / 2));
    key->y = static_cast<int16_t>(evenDown(height / 2));
    key->sizeIn = key->sizeOut = static_cast<int16_t>(evenDown(width / 2));
    key->moveMode = CAMERA_MOVE_CURVED;
    key->holdFrames = fps;
    key->travelFrames = 5 * fps;
    return key;
}

int32_t cameraPathRescale(Element* element, int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                          int32_t newHeight) {
    CameraPath* path = element ? element->cameraPath : nullptr;
    // Having no path counts as success and is tested before the old size, so such an element
    // returns 0 even with an old size of 0.
    if (!path) return 0;
    if (oldWidth <= 0 || oldHeight <= 0) {
        logError(kRescaleSize, MODULE_GUI);
        return -1;
    }
    // Sizes are window widths, so they scale with the picture's width alone and stay between a
    // tenth of it and all of it. Going from 1000 to 500 wide, a size of 80 would become 40 but is
    // raised to 50.
    const int64_t minSize = newWidth / 10;
    for (auto* k = static_cast<CameraKey*>(listFirst(&path->keys)); k; k = nextKey(k)) {
        k->x = static_cast<int16_t>(int64_t{k->x} * newWidth / oldWidth);
        k->y = static_cast<int16_t>(int64_t{k->y} * newHeight / oldHeight);
        k->sizeIn = static_cast<int16_t>(std::clamp<int64_t>(int64_t{k->sizeIn} * newWidth / oldWidth, minSize, newWidth));
        k->sizeOut =
            static_cast<int16_t>(std::clamp<int64_t>(int64_t{k->sizeOut} * newWidth / oldWidth, minSize, newWidth));
    }
    // The keys changed, so a rendered clip is no longer current.
    deleteClip(path);
    return 0;
}

int32_t cameraPathCopy(const Element* from, Element* to) {
    if (!to) return -1;
    // Cleared before the source is read, so the two elements must be different ones. A path that
    // the target still owns has to be freed by the caller beforehand.
    to->cameraPath = nullptr;
    const CameraPath* source = from ? from->cameraPath : nullptr;
    if (!source) return 0;
    auto* copy = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    if (!copy) {
        logError(kCopyRecord, MODULE_GUI);
        return -1;
    }
    copy->pathId = zrtlGetUniqueID();
    listInit(&copy->keys);
    if (source->renderedClip) {
        // A clip that can't be copied doesn't fail the whole copy: the new path simply has no
        // rendered clip. Its splPath stays null from calloc, so the spline is not shared with the
        // source.
        copy->renderedClip = nslCopyAVRecord(source->renderedClip, 0);
        if (copy->renderedClip) callSaveHook();
    }
    for (auto* k = static_cast<const CameraKey*>(listFirst(&source->keys)); k; k = nextKey(k)) {
        auto* key = static_cast<CameraKey*>(std::malloc(sizeof(CameraKey)));
        if (!key) {
            logError(kCopyKey, MODULE_GUI);
            freeKeys(&copy->keys);
            if (copy->renderedClip) nslDeleteAVRecord(copy->renderedClip);
            std::free(copy);
            callSaveHook();
            return -1;
        }
        *key = *k;
        // The assignment also copied the source key's list link, which must not carry over into
        // the new list.
        key->link = {};
        listAppend(&copy->keys, key);
    }
    // Attached only once complete, so a failure above leaves the target without a path rather than
    // with part of one.
    to->cameraPath = copy;
    return 0;
}

// The element's own pointer is not reset here, so the caller must drop it. The clip is deleted
// before the record that holds its id is freed.
int32_t cameraPathFree(CameraPath* path) {
    if (!path) return -1;
    freeKeys(&path->keys);
    if (path->splPath) splPathFree(path->splPath);
    path->splPath = nullptr;
    deleteClip(path);
    std::free(path);
    return 0;
}
