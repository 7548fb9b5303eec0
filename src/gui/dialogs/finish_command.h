// The main window's Finish: the finish chooser, the transitions dialog, and
// building the show, after which the editor closes.
#pragma once

struct GuiMessage;
struct Element;

// Runs the finish chooser: its first choice opens the transitions dialog
// (and the chooser runs again when that closes); the second renders every
// element in the show that is not yet rendered and, when every render
// succeeded, builds the show in the storyboard and leaves the editor.
void finishCommand(const GuiMessage& message);

// True when the element has no rendered scene yet: its camera path's clip
// when it has a camera path, else its rendered record.
bool notYetRendered(const Element* element);
