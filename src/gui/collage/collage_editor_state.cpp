#include "gui/collage/collage_editor_state.h"

#include "gui/collage/collage_notices.h"

uint32_t lastEditedCollageId = 0;
CollageItem* currentItem = nullptr;
int32_t editorMode = COLLAGE_PAGE_BACKGROUND;

namespace {

// The current item never outlives its memory, whoever frees it.
void forgetFreedItem(const CollageItem* item) {
    if (item == currentItem) currentItem = nullptr;
}

const bool registered = (collageOnItemFreed(forgetFreedItem), true);

}  // namespace
