// The choosers of the main window: a column of text buttons, one per choice,
// in a modal window of its own. Each returns the chosen button's result, or 0
// when cancelled, closed or when its window cannot be made (logged).
#pragma once

#include <cstdint>

enum { BIN_ADD_TO_SCENE_BIN = 1, BIN_EXPORT_PICTURE = 2 };
enum { BATCH_RENDER = 1, BATCH_RENDER_AND_ADD = 2, BATCH_DELETE_CAMERA_PATHS = 3 };

int32_t binChooser();
int32_t batchChooser();
