// The main window's commands on the selected element that open another
// editor and take back what it changed.
#pragma once

struct GuiMessage;

// The picture editor; when it straightened the picture, the stamp is made
// again, the renders go, the item and the preview show the new picture and
// the collages showing the element refit to it.
void pictureEditorCommand(const GuiMessage& message);

// The camera path editor on the selected element; its sampled spline is
// freed afterwards, and a changed path gets the stamp made again and shown.
void cameraPathCommand(const GuiMessage& message);

// The collage editor on the selected collage element, opened on its current
// item; a changed collage gets its stamp made again and shown.
void collageEditorCommand(const GuiMessage& message);
