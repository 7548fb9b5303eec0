// The collage editor's modal choosers: an element of the project from a grid
// of stamps, and what a new picture item shows.
#pragma once

#include <cstdint>

struct Element;

// The uid of the element chosen from a grid of every element but `edited`
// and the collages, in show order, `preselected` (a uid, 0 for none)
// selected first. 0 for Cancel, a close request, an empty grid, or a window
// that cannot open (logged).
int32_t chooseElement(const Element* edited, int32_t preselected);

// What a new picture item shows: 2 an element, 3 a file, 4 a colour; 0 cancelled.
enum { COLLAGE_CHOICE_CANCELLED = 0, COLLAGE_CHOICE_PICTURE = 2, COLLAGE_CHOICE_FILE = 3, COLLAGE_CHOICE_COLOUR = 4 };
int32_t collageChoice();
