// Undo and redo of the camera path editor: two stacks of whole-path
// snapshots, 50 steps each, with the position of the selected key.
#pragma once

#include <cstdint>

#include "host_list.h"
#include "project_records.h"

// One snapshot; the list's link header comes first.
struct PathSnapshot {
    HostListNode link;
    int32_t selectedIndex;  // keys in front of the selected key (the key count when it was not found)
    CameraPath* path;       // a deep copy without rendered clip; owned
};

constexpr int32_t kPathSnapshotLimit = 50;

extern HostList pathUndoStack;  // oldest first
extern HostList pathRedoStack;

// Records the element's camera path on the stack with the position of the
// editor's selected key (previewState.currentKeyPoint), dropping the oldest entry
// beyond 50. Nothing when the element has no path or memory is short.
void pathSnapshotPush(Element* element, HostList* stack);
// Replaces the element's camera path by the newest snapshot of the stack and
// returns the key to select; null (and no change) when the stack is empty.
CameraKey* pathSnapshotPop(Element* element, HostList* stack);
// Forgets the newest undo snapshot (nothing when there is none).
void pathSnapshotDropNewest();
// Frees every entry of the stack.
void pathSnapshotClear(HostList* stack);
