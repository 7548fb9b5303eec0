// What the element list view does when a collage changed behind it: make the
// element's new stamp and redraw its entry.
#pragma once

#include <cstdint>

struct Element;

// Makes the element's stamp again and refreshes its entry at `position`
// (1-based, in show order). The list view is not part of this build: until
// it is, there is no stamp to make and no entry to redraw, and this does nothing.
void listViewRemakeStamp(Element* element, int32_t position);
