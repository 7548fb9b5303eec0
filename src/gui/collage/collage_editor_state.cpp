/*
 * Remembers the last edited collage, its current item and the page shown. Opening another collage
 * replaces all three, the page following from the item's kind, while a callback clears the current
 * item when its memory is freed.
 */
#include "gui/collage/collage_editor_state.h"

#include "gui/collage/collage_notices.h"
#include "host_list.h"
#include "project_records.h"

uint32_t lastEditedCollageId = 0;
CollageItem* currentItem = nullptr;
int32_t editorMode = COLLAGE_PAGE_BACKGROUND;

namespace {

// The current item never outlives its memory, whoever frees it.
void forgetFreedItem(const CollageItem* item) {
    if (item == currentItem) currentItem = nullptr;
}

// The initialiser is there for its side effect: it registers the callback during static
// initialisation.
const bool registered = (collageOnItemFreed(forgetFreedItem), true);

}  // namespace

int32_t collagePageFor(const CollageItem* item) {
    if (!item) return COLLAGE_PAGE_BACKGROUND;
    return item->itemKind == ITEM_TEXT ? COLLAGE_PAGE_TEXT : COLLAGE_PAGE_PICTURE;
}

void collageEditorOpenOn(const Collage* collage) {
    if (!collage || collage->collageId == lastEditedCollageId) return;
    lastEditedCollageId = collage->collageId;
    currentItem = static_cast<CollageItem*>(listFirst(&collage->items));
    editorMode = collagePageFor(currentItem);
}

void collageEditorStateReset() {
    lastEditedCollageId = 0;
    currentItem = nullptr;
    editorMode = COLLAGE_PAGE_BACKGROUND;
}
