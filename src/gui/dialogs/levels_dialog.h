// The levels dialog: four sliders for an element's brightness, contrast,
// saturation and gamma over a live preview. A non-modal window registered
// with the main editor, whose loop hands it its messages.
#pragma once

#include <cstdint>

struct Element;

// Opens the dialog on the element (closing one open on another element).
void openLevelsDialog(Element* element);
bool levelsDialogOpen();
// Closes the window without storing anything.
void closeLevelsDialog();
