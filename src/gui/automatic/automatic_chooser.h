// The main editor's automatic-creation command: a chooser between an
// automatic collage and automatic camera paths.
#pragma once

#include <cstdint>

struct GuiMessage;

// The chooser: 1 automatic collage, 2 automatic camera paths, 0 cancelled
// (also when its queue or window cannot be made, logged).
int32_t automaticChooser();

// The automatic button: the chooser, then the collage after the selected
// element or the camera paths with the current element shown afterwards.
void automaticCommand(const GuiMessage& message);
