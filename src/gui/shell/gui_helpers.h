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

struct MsgQueue;
// Deletes a modal window's private queue when it goes.
struct ModalQueueGuard {
    MsgQueue* queue;
    ~ModalQueueGuard();
};

// A yes/no question of the plug-in's catalogue: true for yes.
bool askYesNo(int32_t textNumber);
// A notice of the plug-in's catalogue.
void showNotice(int32_t textNumber);

// A catalogue icon scaled to `height` (the host's scaler found at start-up),
// or the catalogue's own icon copied when the scaler is missing. A new image
// the caller frees; null when the icon is missing.
Image* scaledIcon(int32_t number, int32_t height);

// The same icon kept for the next call, owned by the cache: the cells of a
// grid draw the same few icons over and over. Null when missing.
const Image* cachedIcon(int32_t number, int32_t height);
// Frees the kept icons (when the catalogue they came from goes).
void releaseIconCache();

struct ScreenPoint {
    int32_t x, y;
};
struct PictureRect {
    int32_t x, y, width, height;
};
// Shows a format-1 picture centred in a screen area (its left edge lowered
// to even) with the monitor's colour boost, and gives its top-left corner.
// When the screen picture cannot be made (logged) the picture's place is
// filled with the empty-cell colour.
ScreenPoint showScreenPicture(const Image* picture, int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight);
// Shows the part (in picture pixels, inside the picture) of a picture whose
// top-left corner is at `at` on the screen, as showScreenPicture does.
void showScreenPicturePart(const Image* picture, ScreenPoint at, PictureRect part);
// Draws a catalogue icon scaled to `height` over what the screen shows, its
// left edge at x and centred vertically on `centreY`, its transparent parts
// letting the screen show. The icon's width, 0 when it is missing.
int32_t drawIcon(int32_t number, int32_t height, int32_t x, int32_t centreY);
// Draws a format-1 picture with alpha over the screen at x, y. 0 or -1.
int32_t drawOverScreen(const Image* picture, int32_t x, int32_t y);

// Line thickness and dash length of the editors' overlays for a screen width.
struct OverlaySizes {
    int32_t lineThickness, dashLength;
};
OverlaySizes overlaySizesFor(int32_t screenWidth);
