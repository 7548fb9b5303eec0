/*
 * Keeps snapshots of an element's camera path on two stacks, one for undo and one for redo, with
 * the newest at the tail. Pushing stores a copy of the path and the position of the selected key;
 * popping puts a copy back into the element and returns the key to select. Each entry owns its
 * path, so the two are freed together. Popping does not save the path it replaces, so a caller
 * wanting to return to it must push it to the other stack first.
 */
#include "gui/camera_path/camera_path_undo.h"

#include <cstdlib>

#include "gui/camera_path/camera_path_model.h"
#include "host_nsl.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/render/preview_state.h"

HostList pathUndoStack = {};
HostList pathRedoStack = {};

namespace {

constexpr int32_t kSnapshotAlloc = 6304;

void freeEntry(PathSnapshot* entry) {
    cameraPathFree(entry->path);
    std::free(entry);
}

}  // namespace

void pathSnapshotPush(Element* element, HostList* stack) {
    if (!element || !element->cameraPath || !stack) return;
    int32_t selected = 0;
    // Counts the keys before the selected one. If none matches, the count equals the number of
    // keys, and a pop then falls back to the first key.
    for (auto* k = static_cast<CameraKey*>(listFirst(&element->cameraPath->keys)); k && k != previewState.currentKeyPoint;
         k = static_cast<CameraKey*>(listNext(k)))
        ++selected;

    Element scratch = {};
    if (cameraPathCopy(element, &scratch) != 0 || !scratch.cameraPath) return;
    auto* entry = static_cast<PathSnapshot*>(std::calloc(1, sizeof(PathSnapshot)));
    if (!entry) {
        logError(kSnapshotAlloc, MODULE_GUI);
        cameraPathFree(scratch.cameraPath);
        return;
    }
    // A snapshot holds no clip: the restored path is rendered again.
    if (scratch.cameraPath->renderedClip) {
        nslDeleteAVRecord(scratch.cameraPath->renderedClip);
        scratch.cameraPath->renderedClip = 0;
        callSaveHook();
    }
    entry->selectedIndex = selected;
    entry->path = scratch.cameraPath;
    listAppend(stack, entry);
    // Each push adds one entry, so removing one from the front is enough to hold the limit.
    if (listCount(stack) > kPathSnapshotLimit) {
        auto* oldest = static_cast<PathSnapshot*>(listFirst(stack));
        listUnlink(stack, oldest);
        freeEntry(oldest);
    }
}

CameraKey* pathSnapshotPop(Element* element, HostList* stack) {
    if (!element || !stack) return nullptr;
    auto* entry = static_cast<PathSnapshot*>(listLast(stack));
    if (!entry) return nullptr;
    // The copy is made before the current path goes, so a failed copy changes nothing.
    Element source = {};
    source.cameraPath = entry->path;
    Element restored = {};
    if (cameraPathCopy(&source, &restored) != 0) return nullptr;
    listUnlink(stack, entry);
    // Key pointers taken before this belong to the freed path; callers should go on with the
    // returned key.
    cameraPathFree(element->cameraPath);
    element->cameraPath = restored.cameraPath;
    const int32_t selected = entry->selectedIndex;
    freeEntry(entry);
    // The stored index starts at 0 and listNth is asked for one more: index 2 fetches the third
    // key.
    auto* key = static_cast<CameraKey*>(listNth(&element->cameraPath->keys, selected + 1));
    return key ? key : static_cast<CameraKey*>(listFirst(&element->cameraPath->keys));
}

void pathSnapshotDropNewest() {
    auto* entry = static_cast<PathSnapshot*>(listLast(&pathUndoStack));
    if (!entry) return;
    listUnlink(&pathUndoStack, entry);
    freeEntry(entry);
}

void pathSnapshotClear(HostList* stack) {
    if (!stack) return;
    // The head is fetched anew each round because the entry just handled is already freed.
    while (auto* entry = static_cast<PathSnapshot*>(listFirst(stack))) {
        listUnlink(stack, entry);
        freeEntry(entry);
    }
}
