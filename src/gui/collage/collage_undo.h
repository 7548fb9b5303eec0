// Undo and redo of the collage editor: two stacks of whole-collage
// snapshots, each with the current item's position and the page shown.
#pragma once

#include <cstdint>

#include "host_list.h"

struct Collage;
struct CollageItem;
struct Element;

// One snapshot, a node of a stack.
struct CollageSnapshot {
    HostListNode link;
    int32_t itemIndex;   // items in front of the current item (the item count when there was none)
    int32_t editorMode;  // the page shown
    Collage* collage;    // a deep copy, owned by the snapshot
};

constexpr int32_t kCollageSnapshotLimit = 50;

// Oldest first; they live while the editor runs.
extern HostList collageUndoStack;
extern HostList collageRedoStack;

// Records the element's collage, the position of the editor's `current` item
// (null for none) and its `page` on the stack; the oldest snapshot goes beyond
// 50. Nothing when memory is short.
void collageSnapshotPush(Element* element, HostList* stack, const CollageItem* current, int32_t page);

// Replaces the element's collage by a copy of the newest snapshot and sets
// `*page` from it. The item to make current (null when the restored collage
// has no items); with an empty stack, or when memory is short, nothing
// changes and `current` is the result.
CollageItem* collageSnapshotPop(Element* element, HostList* stack, CollageItem* current, int32_t* page);

// Removes the newest undo snapshot (a cancelled change).
void collageSnapshotDropNewest();

// Removes every snapshot of the stack.
void collageSnapshotClear(HostList* stack);
