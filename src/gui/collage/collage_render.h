// The collage compositor: one field of a collage for output, or a still for
// the editor, stamps and previews. Both paint the background, then the items
// from the last to the first, so the first item ends up in front.
#pragma once

#include <cstdint>

struct Collage;
struct CollageItem;
struct Image;

// sx, sy below are collage units per target pixel: collage width / W and height / H.

// One field (0-based from the collage's start) as a new W x H picture, or null.
// `renderFlags` is the host's render flags word (0 when the plug-in renders for itself).
Image* collageRender(Collage* collage, int32_t width, int32_t height, int32_t fieldNumber, int32_t renderFlags,
                     double sx, double sy);
// Paints one item of the field onto the target.
void collageRenderItem(Image* target, CollageItem* item, const Collage* collage, int32_t fieldNumber,
                       int32_t renderFlags, double sx, double sy);

// The collage as a still, a new W x H picture or null: videos show their
// still, no fades, each item's screen box is recorded, unplaced items are put
// at the centre. `stamp` 1 for list stamps (dimmed when `included` is 0);
// `skip` an item left out, null for none; `marked` the editor's selection,
// marked on a still that is no stamp and leaves nothing out, or null.
Image* collagePreview(Collage* collage, int32_t width, int32_t height, double sx, double sy, int32_t stamp,
                      int32_t included, const CollageItem* skip, const CollageItem* marked);
// Paints one item of the still onto the target and records its screen box.
void collagePreviewItem(Image* target, CollageItem* item, Collage* collage, double sx, double sy);

// Visibility 0.0 to 1.0 of the item at the field, from its fades.
double fadeAlpha(const CollageItem* item, int32_t fieldNumber);

// Size in target pixels of a text item's rendered text; 0, 0 for other kinds
// or when the text cannot be rendered.
struct ItemSize {
    int32_t width;
    int32_t height;
};
ItemSize textItemSize(const Collage* collage, const CollageItem* item, double sx, double sy);

// Records the item's box of w x h target pixels around its centre.
void itemScreenBox(CollageItem* item, int32_t w, int32_t h, double sx, double sy);

// Copies the source into the target with its top-left at (x, y), clipped.
// Mode 36 copies, 37 blends 32-bit pixels by their alpha. Both images of
// format 1 or both of format 3, else logged and -1. 0 or -1.
int32_t blendBlit(const Image* source, Image* target, int32_t x, int32_t y, int32_t mode);
// Copies a 32-bit tile with its top-left at (x, y), clipped on every side.
void tileBlit(const Image* tile, int32_t x, int32_t y, Image* target);
