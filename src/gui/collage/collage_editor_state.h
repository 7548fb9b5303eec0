// The collage editor's process-wide state, kept between runs of the editor
// and read by the element list and the main editor.
#pragma once

#include <cstdint>

struct Collage;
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

// The page that shows an item: text for a text item, picture for any other.
int32_t collagePageFor(const CollageItem* item);

// Applied before each run of the editor: a collage other than the one edited
// last becomes it, with its first item current and that item's page (the
// background page when it has none); the collage edited last keeps both.
void collageEditorOpenOn(const Collage* collage);

// Forgets the current item and the collage edited last. The project's
// collages are freed and read again with the same ids at shutdown and
// start-up, so what was kept would name freed memory.
void collageEditorStateReset();
