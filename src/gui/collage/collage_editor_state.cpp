#include "gui/collage/collage_editor_state.h"

uint32_t lastEditedCollageId = 0;
CollageItem* currentItem = nullptr;
int32_t editorMode = COLLAGE_PAGE_BACKGROUND;

void collageEditorSetZoomSlider(int32_t, int32_t, int32_t) {}
