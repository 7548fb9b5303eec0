// The automatic collage dialog: the collage's size and length and its
// pictures chosen, then the collage made and inserted into the show.
#pragma once

#include <cstdint>

struct Element;

// Runs the dialog; on OK a new collage of the chosen pictures goes into the
// show after `after` (null: first) and into the grid after its selection.
// 0, or -1 when the dialog's queue (logged 24528) or window (logged 24561)
// cannot be made.
int32_t automaticCollage(Element* after, int32_t operatorContext);
