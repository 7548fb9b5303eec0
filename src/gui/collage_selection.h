// The collage editor's selection marker: the dashed outline of the current
// item's screen box with its resize and turn handles.
#pragma once

struct CollageItem;
struct Image;

// Draws the outline of the item's screenCorners and its handles into the
// picture and records the handles' rectangles in overlayStyle.handleRects
// (corner handle, second corner handle, turn handle); a text item has no
// second corner handle (its rectangle is -32000 on every side).
void drawCollageSelection(Image* image, const CollageItem* item);
