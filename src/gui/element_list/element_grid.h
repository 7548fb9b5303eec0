// The element grid: its geometry in the grid box, its items (one per
// element, the element's uid as user value) and the painter of one cell.
#pragma once

#include <cstdint>

#include "gui/element_list/list_view.h"
#include "host_gui.h"

struct GridGeometry {
    ScreenRect area;  // the grid gadget, relative to the box's panel
    int32_t cellWidth, cellHeight;
    int32_t columns, rows;
};
// The grid inside a framed box at (boxX, boxY) of boxWidth x boxHeight.
GridGeometry gridGeometry(int32_t boxX, int32_t boxY, int32_t boxWidth, int32_t boxHeight);

// Height of a cell's caption: the number row and the tallest status icon.
int32_t gridCaptionHeight();

// A new grid item for an element; the grid's list frees it.
ListItem* newGridItem(const Element* element);
// Appends one item per element, in show order, to an empty list. 0, or -1
// when memory is short (the items made so far stay).
int32_t fillGridItems(HostList* items);

// The cell painter of the grid (a VgGridCellPainter).
void drawGridCell(ListItem* item, int32_t x, int32_t y, int32_t width, int32_t height, int32_t selected);

// The status icons of an element in the order the grid and preview show
// them, after the rendered mark; at most 12. Their count.
int32_t elementStatusIcons(const Element* element, int32_t icons[12]);
