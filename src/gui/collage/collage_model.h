// The collage model: new collages and items with their defaults, freeing,
// deep copies, lengths, and the rescaling and background-range rules the
// editor and the compositor share.
#pragma once

#include <cstdint>

#include "project_records.h"

// Colour words and style defaults of new collages and items.
void saveStyleDefaults(SaveStyle* style);

// A new collage with the defaults (output size, black background, no items),
// attached to `element` (a new ELEM_COLLAGE element whose duration is set).
// 0, or -1 when memory is short (the element keeps no collage).
int32_t collageNew(Element* element);

// A new item of the kind, with that kind's defaults, inserted at the head of
// the collage's items. `elementId` is the picture's element for ITEM_PICTURE,
// `imageFile` the chosen file for ITEM_IMAGE_FILE (else null). Pictures and
// files are fitted into a third of the canvas. Null when memory is short.
CollageItem* collageItemNew(Collage* collage, int32_t kind, int32_t elementId, const ImageFileRef* imageFile);

// Removes and frees every item, then the collage; null is ignored.
void collageFree(Collage* collage);

// Gives `to` a deep copy of the collage of `from` (new ids), or null when
// `from` has none. When memory is short `to` ends without a collage. 0 or -1.
int32_t collageCopy(const Element* from, Element* to);

// A copy of an item with a new id, not inserted anywhere; null when memory is short.
CollageItem* collageItemClone(const CollageItem* item);

// Longest trimmed length in frames of the ELEM_VIDEO elements the collage's
// picture items or element background show; 0 when there is none.
int32_t collageVideoLength(const Collage* collage);
// The collage's length in frames: its videos' with lengthMode 1, else duration.
int32_t collageLength(const Collage* collage);
// 1 when an item fades in or out.
int32_t collageHasFades(const Collage* collage);

// Scales centres and sizes of every item for a canvas size change.
void collageRescaleItems(Collage* collage, int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight);
// Scales every item's fade times for a duration change; a new duration of 0 clears them.
void collageRescaleFades(Element* element, int32_t oldDuration, int32_t newDuration);

// Centres the background picture: the offset that shows the middle of a
// kept-proportion cover, 0, 0 otherwise.
void collageCentreBackground(Element* element);

// Allowed tile zoom of the background in percent; the background's zoom is
// lowered to the maximum. With `updateSlider` the editor's zoom slider follows.
struct ZoomRange {
    int32_t minimum;
    int32_t maximum;
};
ZoomRange collageZoomRange(Element* element, int32_t updateSlider);

// Range of the background offset in the positioning mode.
struct OffsetRange {
    int32_t minimumX;
    int32_t minimumY;
    int32_t maximumX;
    int32_t maximumY;
};
OffsetRange collageOffsetRange(Element* element);

// The canvas a collage may have with the current output format: the width
// from outputWidth to 2 x min(outputWidth, 4094), the height from
// outputFrameHeight to twice it.
struct CanvasRange {
    int32_t minimumWidth;
    int32_t maximumWidth;
    int32_t minimumHeight;
    int32_t maximumHeight;
};
CanvasRange collageCanvasRange();

// The duration a collage may have, in frames: one to 300 seconds at the
// host's frame rate.
struct DurationRange {
    int32_t minimum;
    int32_t maximum;
};
DurationRange collageDurationRange();

// 1 when resizing the item keeps its proportions: a picture or file item
// with source.fit FIT_KEEP.
int32_t collageItemKeepsProportions(const CollageItem* item);

// The longest side an item may have, in collage units: twice the widest canvas.
constexpr int32_t kCollageItemSideMaximum = 16376;
// A side of an item within 2 .. kCollageItemSideMaximum, lowered to even.
int32_t collageItemSide(int32_t side);

// Sets a picture, file or colour item to width x height, -1 for a side not
// given. A side not given keeps the item's present size, except that when
// one side alone is given and the item keeps its proportions, the other
// follows the present proportions. Both sides end as collageItemSide.
void collageSetItemSize(CollageItem* item, int32_t width, int32_t height);

// Even-number rules of collage geometry.
inline int32_t lowerToEven(int32_t v) { return (v & 1) ? v - 1 : v; }
inline int32_t raiseToEven(int32_t v) { return (v & 1) ? v + 1 : v; }

// Collage units to pixels at `s` units a pixel: trunc(c / s), taken as a
// 16-bit value; 0 when the quotient is not finite.
int32_t toPixels(double c, double s);
