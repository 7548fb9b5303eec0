// The picture view: one element large, with the edits of its picture (turns,
// mirror, crop, levels, include, exclude) and steps to the previous and next
// element that is not a collage. A non-modal window registered with the main
// editor, whose loop hands it its messages.
#pragma once

struct Element;

void openPictureView(Element* element);
bool pictureViewOpen();
// The element shown, or null when closed.
Element* pictureViewElement();
// Draws the element shown again (after its levels changed elsewhere).
void pictureViewRedraw();
// Closes the window; the main window shows the selected element again.
void closePictureView();
