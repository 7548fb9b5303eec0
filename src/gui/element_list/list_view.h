// What the list view knows of the main window it draws into: the stamp size,
// the status icons' size, the preview and its icon column, and the size of
// the picture shown last.
#pragma once

#include <cstdint>

struct Element;

struct ScreenRect {
    int32_t x, y, width, height;
};

struct ListView {
    int32_t stampWidth, stampHeight;
    int32_t iconSize;      // the grid's status icons, even
    ScreenRect iconColumn;  // status icons left of the preview
    ScreenRect previewRect;
    // The element's picture after crop and quarter turn, before scaling, as
    // the main preview or the picture view showed it last.
    int32_t shownWidth, shownHeight;
};

extern ListView listView;

// The 1-based position of the element in the show (0 when not in the list).
int32_t elementPosition(const Element* element);
// The element at a 0-based grid position, or null.
Element* elementAtPosition(int32_t position);
