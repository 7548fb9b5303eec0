/*
 * Saves and restores whole copies of an element's collage on stacks that keep the oldest snapshot
 * first, so pushing appends and popping takes the last. Popping neither records the replaced
 * collage nor touches the other stack, so a caller that wants the step reversible must push the
 * present state onto the opposite stack beforehand. A pop that succeeds frees the old collage with
 * its items, and pointers into it must give way to the returned item.
 */
#include "gui/collage/collage_undo.h"

#include <cstdlib>

#include "gui/collage/collage_model.h"
#include "project_records.h"

HostList collageUndoStack = {};
HostList collageRedoStack = {};

namespace {

void freeSnapshot(HostList* stack, CollageSnapshot* snapshot) {
    listUnlink(stack, snapshot);
    collageFree(snapshot->collage);
    std::free(snapshot);
}

}  // namespace

void collageSnapshotPush(Element* element, HostList* stack, const CollageItem* current, int32_t page) {
    if (!element || !element->collage || !stack) return;
    // Counts the items before `current`: 2 for the third item, the full count when `current` is
    // null or not in the list.
    int32_t index = 0;
    for (auto* item = static_cast<CollageItem*>(listFirst(&element->collage->items));
         item && item != current; item = static_cast<CollageItem*>(listNext(item)))
        ++index;
    Element scratch = {};
    if (collageCopy(element, &scratch) != 0) return;
    auto* snapshot = static_cast<CollageSnapshot*>(std::calloc(1, sizeof(CollageSnapshot)));
    if (!snapshot) {
        collageFree(scratch.collage);
        return;
    }
    snapshot->itemIndex = index;
    snapshot->editorMode = page;
    snapshot->collage = scratch.collage;
    listAppend(stack, snapshot);
    if (listCount(stack) > kCollageSnapshotLimit)
        freeSnapshot(stack, static_cast<CollageSnapshot*>(listFirst(stack)));
}

CollageItem* collageSnapshotPop(Element* element, HostList* stack, CollageItem* current, int32_t* page) {
    if (!element || !stack) return current;
    auto* snapshot = static_cast<CollageSnapshot*>(listLast(stack));
    if (!snapshot) return current;
    // The copy is made before the element's collage is given up, so a copy
    // that fails leaves the collage and the snapshot as they were.
    Element holder = {};
    // The holder only borrows the snapshot's collage for collageCopy; freeSnapshot releases it
    // below.
    holder.collage = snapshot->collage;
    Element restored = {};
    if (collageCopy(&holder, &restored) != 0) return current;
    Collage* old = element->collage;
    element->collage = restored.collage;
    collageFree(old);
    if (page) *page = snapshot->editorMode;
    const int32_t index = snapshot->itemIndex;
    freeSnapshot(stack, snapshot);
    // The saved index starts at 0 and listNth at 1, so index 2 fetches the third item; a miss
    // falls back to the first.
    auto* item = static_cast<CollageItem*>(listNth(&element->collage->items, index + 1));
    if (!item) item = static_cast<CollageItem*>(listFirst(&element->collage->items));
    return item;
}

void collageSnapshotDropNewest() {
    if (auto* snapshot = static_cast<CollageSnapshot*>(listLast(&collageUndoStack)))
        freeSnapshot(&collageUndoStack, snapshot);
}

void collageSnapshotClear(HostList* stack) {
    if (!stack) return;
    while (auto* snapshot = static_cast<CollageSnapshot*>(listFirst(stack))) freeSnapshot(stack, snapshot);
}
