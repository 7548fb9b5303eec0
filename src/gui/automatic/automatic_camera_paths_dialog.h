// The automatic camera paths dialog: a list of camera path archives and how
// they are dealt out over the show's elements.
#pragma once

#include <cstdint>

// Runs the dialog; OK with archives listed deals them (see dealCameraPaths)
// and redraws the grid. 0, or -1 when its window cannot be made (logged
// 25099; a missing queue logs 25055).
int32_t automaticCameraPaths();
