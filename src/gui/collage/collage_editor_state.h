// The collage editor's process-wide state, kept between runs of the editor
// and read by the element list and the main editor.
#pragma once

#include <cstdint>

struct CollageItem;

// Pages of the collage editor.
enum {
    COLLAGE_PAGE_PICTURE = 1,
    COLLAGE_PAGE_TEXT = 2,
    COLLAGE_PAGE_TIME = 3,
    COLLAGE_PAGE_BACKGROUND = 4,
    COLLAGE_PAGE_COLLAGE = 5,
};

extern uint32_t lastEditedCollageId;  // collageId of the collage edited last
extern CollageItem* currentItem;      // the item being edited, or null
extern int32_t editorMode;            // the page shown: COLLAGE_PAGE_*
