// The main window's commands on the selected element: the edits of one
// element, playing and rendering it, and the editors that take it over.
#pragma once

#include <cstdint>

#include "host_types.h"

struct Element;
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
// Quarter turns: a mirrored picture turns the other way round, so that the
// turn the user sees is the one the button shows.
void rotateLeftCommand(const GuiMessage& message);
void rotateRightCommand(const GuiMessage& message);
// Mirror: the fine angle and the picture editor's frame follow the mirrored picture.
void mirrorCommand(const GuiMessage& message);
// Include and exclude act only when they change inShow.
void includeCommand(const GuiMessage& message);
void excludeCommand(const GuiMessage& message);
// A duration chosen in the popup (code 3); the same duration changes nothing.
void durationCommand(const GuiMessage& message);
// A video scene played as moving video or shown as its still.
void videoToggleCommand(const GuiMessage& message);
// The crop requester; a cancelled crop changes nothing.
void cropCommand(const GuiMessage& message);
// The levels dialog on the selected element.
void levelsCommand(const GuiMessage& message);
void renderCommand(const GuiMessage& message);
// Plays the rendered clip, else a preview of the element.
void playCommand(const GuiMessage& message);

// Loads a camera path archive into the selected element; a path it has
// already goes only when the user agrees.
void archiveCommand(const GuiMessage& message);
// The picture view on the selected element (its button or a click on the preview).
void pictureViewCommand(const GuiMessage& message);

// Mirrors the element: the fine angle and the picture editor's frame follow.
void mirrorElement(Element* element);
// The element's quarter turn after a left or right turn, mirrored or not.
int16_t turnedRotation(int16_t rotation, bool left, bool mirrored);
// After the element's picture changed size (turn, crop): the stamp and the
// item, the preview (which records the new size), the camera path rescaled
// from `oldWidth` x `oldHeight`, the rules and the collages showing it.
void followNewSize(Element* element, int32_t oldWidth, int32_t oldHeight);
// The element's clip ready to hand on: its camera path's rendered clip when it
// has a camera path, else its rendered record; 0 when not rendered.
AVRecord renderedClipOf(const Element* element);
