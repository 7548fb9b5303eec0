/*
 * Builds a collage element in memory and sets its pictures out in rows. automaticCollageElement
 * makes the element and its collage, counts the uids, takes the places from automaticCollageLayout
 * and adds one item per picture, which fitItem sizes. The element enters no list here, and a
 * failure on the way frees it and returns null.
 */
#include "gui/automatic/automatic_collage.h"

#include <cstdlib>

#include "gui/collage/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

// Centres and steps are sums of box sides and margins. For 4 pictures on 720 x 576 the boxes are
// 240 x 192, the first centre is 80 + 120 = 200 across and 64 + 96 = 160 down, and the steps are
// 320 and 256. The centres then lie at 200 and 520 across, 160 and 416 down, with margins of 80
// and 64.
AutomaticLayout automaticCollageLayout(int32_t count, int32_t w, int32_t h) {
    if (count <= 1) return {w / 3, h / 3, w / 2, h / 2, 0, 0, 1};
    if (count == 2) return {w / 3, h / 3, w / 9 + w / 6, h / 2, w / 9 + w / 3, 0, 2};
    if (count <= 4) return {w / 3, h / 3, w / 9 + w / 6, h / 9 + h / 6, w / 9 + w / 3, h / 3 + h / 9, 2};
    // The boxes shrink to a quarter of each side, but the two rows keep the same vertical centres
    // as for three or four pictures.
    if (count <= 6) return {w / 4, h / 4, w / 8 + w / 16, h / 9 + h / 6, w / 16 + w / 4, h / 3 + h / 9, 3};
    return {w / 4, h / 4, w / 8 + w / 16, h / 16 + h / 8, w / 16 + w / 4, h / 4 + h / 16, 3};
}

namespace {

// The box made even, then the picture's proportions inside it when the
// picture can be had.
void fitItem(CollageItem* item, int32_t uid, const AutomaticLayout& layout) {
    int32_t width = lowerToEven(layout.boxWidth), height = lowerToEven(layout.boxHeight);
    if (Image* picture = adjustedPictureByUid(uid)) {
        int32_t w = picture->width, h = picture->height;
        // When the fit fails, w and h are dropped and the item keeps the even box.
        if (opCalcDims(&w, &h, picture->pixelAspect, width, height, outputFormat.outputPixelAspect, 4) == 0) {
            width = w;
            height = h;
        }
        opFreeImage(picture);
    }
    item->itemWidth = static_cast<int16_t>(width);
    item->itemHeight = static_cast<int16_t>(height);
}

// The collage is reached through the element, so it has to be freed first.
void freeElement(Element* element) {
    collageFree(element->collage);
    std::free(element);
}

}  // namespace

Element* automaticCollageElement(int32_t width, int32_t height, int32_t length, const int32_t* uids,
                                 CollageItem** first) {
    if (first) *first = nullptr;
    Element* e = elementNew(ELEM_COLLAGE);
    if (!e) return nullptr;
    e->sourceWidth = e->cropWidth = static_cast<int16_t>(width);
    e->sourceHeight = e->cropHeight = static_cast<int16_t>(height);
    e->duration = length;
    // Without its collage the element would show nothing and the collage
    // editor could not read it: it goes again.
    if (collageNew(e) != 0) {
        std::free(e);
        return nullptr;
    }
    Collage* c = e->collage;
    c->width = static_cast<int16_t>(width);
    c->height = static_cast<int16_t>(height);
    c->sectionWidth = c->width;
    c->sectionHeight = c->height;
    c->background.colour = vgRGB2YUV(255);
    int32_t count = 0;
    while (uids && uids[count] && count < kAutomaticCollagePictures) ++count;
    if (count == 0) return e;
    const AutomaticLayout layout = automaticCollageLayout(count, width, height);
    int32_t x = layout.firstX, y = layout.firstY;
    for (int32_t i = 0; i < count; ++i) {
        CollageItem* item = collageItemNew(c, ITEM_PICTURE, uids[i], nullptr);
        if (!item) {
            freeElement(e);
            // The first item went with the element, so the caller must not be left holding its
            // pointer.
            if (first) *first = nullptr;
            return nullptr;
        }
        fitItem(item, uids[i], layout);
        item->centreX = static_cast<int16_t>(x);
        item->centreY = static_cast<int16_t>(y);
        item->placed = 1;
        if (i == 0 && first) *first = item;
        // With three to a row, i = 2 ends the first row: x returns to the first centre and y moves
        // down one step. perRow is at least 1 in every layout, so the remainder is defined.
        if ((i + 1) % layout.perRow == 0) {
            x = layout.firstX;
            y += layout.stepY;
        } else {
            x += layout.stepX;
        }
    }
    return e;
}
