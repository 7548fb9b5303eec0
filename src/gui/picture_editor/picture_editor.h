// The picture editor: straightening a picture by laying a line on its horizon.
#pragma once

#include <cstdint>

struct Element;

// Shows the element's picture full screen with a line the user lays on
// something level; storing makes the line's angle the element's fineAngle.
// Runs modally. 1 when the element's fineAngle changed, else 0.
int32_t pictureEditor(Element* element);
