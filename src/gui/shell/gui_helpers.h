// Small GUI helpers every editor window uses: keys and help texts of
// gadgets, catalogue icons at a size, and format-1 pictures shown on screen.
#pragma once

#include <cstdint>

#include "host_gui.h"

struct Image;

// Gives a gadget its key: a character, or a host key code.
void setGadgetKey(VgPanel* panel, VgElement element, int32_t key);
// Gives a gadget its help text: a string number of the plug-in's catalogue.
void setGadgetHelp(VgPanel* panel, VgElement element, int32_t textNumber);

// A catalogue icon scaled to `height` (the host's scaler found at start-up),
// or the catalogue's own icon copied when the scaler is missing. A new image
// the caller frees; null when the icon is missing.
Image* scaledIcon(int32_t number, int32_t height);

// Draws a format-1 picture on the screen with its top-left corner at x, y.
// 0, or -1 when the screen picture cannot be made (the area is then filled
// with the empty-cell colour).
int32_t showScreenPicture(const Image* picture, int32_t x, int32_t y);
// Draws a catalogue icon scaled to `height`, its left edge at x and centred
// vertically on `centreY`. The icon's width, 0 when it is missing.
int32_t drawIcon(int32_t number, int32_t height, int32_t x, int32_t centreY);
