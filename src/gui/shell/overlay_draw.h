// Marks the editors draw into format-1 pictures: squares, dashed lines that
// share one dash state (so an outline drawn as several lines keeps its
// dashes), keyed icons and the camera window's outline. Everything is clipped
// to the picture.
#pragma once

#include <cstdint>

struct CollageItem;
struct Image;

struct OverlayRect {
    int16_t left, top, right, bottom;
};

struct OverlayStyle {
    int16_t lineThickness;   // side of the squares of a line, base size of handle icons
    int32_t dashLength;      // squares per dash for drawDashedLine
    int32_t dashCount;       // squares drawn since the colour last changed
    uint32_t dashColour;     // the colour being drawn
    uint32_t dashOtherColour;  // the one it changes to
    OverlayRect handleRects[3];  // the last drawn collage handles
};

extern OverlayStyle overlayStyle;

// A catalogue icon `size` high as a format-1 picture the caller frees: scaled
// by the host when it has the scaler, else the catalogue's own picture. Null
// (logged) when the icon is missing.
Image* catalogueIcon(int32_t number, int32_t size);
// Fills the square of `side` around (x, y).
void drawSquare(Image* image, int32_t x, int32_t y, int32_t side, uint32_t colour);
// A line of squares from (x0, y0) to (x1, y1), dashes of overlayStyle.dashLength.
void drawDashedLine(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t side);
// The same with an explicit dash length.
void drawDashedLineLen(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t side,
                       int32_t dashLength);
// Copies the icon's opaque pixels (alpha above 230) with its top left at (x, y).
void blitKeyed(const Image* icon, Image* image, int32_t x, int32_t y);
// The dashed white and blue outline of a camera window of w x h centred on (cx, cy).
void drawCameraFrame(Image* image, int32_t cx, int32_t cy, int32_t width, int32_t height, double scale);
// The selected collage item in the editor: its dashed outline through its
// screen corners and its handle icons (88 turn, 89 first corner, 90 second
// corner, lineThickness x 6 + 8 high), whose rectangles go to handleRects
// (0 first corner, 1 second corner, 2 turn). A text item has no second
// corner handle: its rectangle is -32000 throughout, so nothing hits it.
void drawCollageSelection(Image* image, const CollageItem* item);
