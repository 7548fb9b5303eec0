// The collage the collage benches measure: nine framed, shadowed, turned
// pictures of a 12-MP photo and one styled text, on a canvas of the output size.
#pragma once

#include "gui/collage/collage_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/project/element_list.h"
#include "standin/standin.h"
#include "support/collage_elements.h"

// The photo scene shared by the nine elements: 4000 x 3000 with a ramp.
inline AVRecord photoScene() {
    Image* p = opAllocImage(4000, 3000, IMAGE_FORMAT_YUVA, 0);
    p->pixelAspect = 1000;
    auto* px = reinterpret_cast<uint32_t*>(p->pixels);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x) px[y * 4000 + x] = vgRGB2YUV(((x * 255 / 4000) << 24) | ((y * 255 / 3000) << 16) | 0x8000FFu);
    const AVRecord scene = standinAddPictureScene("12mp", p);
    opFreeImage(p);
    return scene;
}

// A collage of the output size: nine framed, shadowed, turned pictures and a text.
inline Collage* buildCollage(int width, int height) {
    standinReset();
    standinSetOutputFormat({width, height, 1000});
    takeOutputFormat();
    listInit(&ElementList);
    Element* k = newElement(ELEM_COLLAGE);
    collageNew(k);
    Collage* c = k->collage;
    const AVRecord scene = photoScene();
    for (int i = 0; i < 9; ++i) {
        Element* photo = newElement(ELEM_PHOTO);
        photo->avRecord = scene;
        photo->cropX = static_cast<int16_t>(40 * i);
        photo->cropWidth = static_cast<int16_t>(4000 - 40 * i);
        photo->cropHeight = 3000;
        CollageItem* item = collageItemNew(c, ITEM_PICTURE, photo->uid, nullptr);
        item->centreX = static_cast<int16_t>(width / 6 + (i % 3) * width / 3);
        item->centreY = static_cast<int16_t>(height / 6 + (i / 3) * height / 3);
        item->placed = 1;
        item->frameOn = 1;
        item->shadowOn = 1;
        item->angle = 5.0 * (i - 4);
    }
    CollageItem* text = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    text->centreX = static_cast<int16_t>(width / 2);
    text->centreY = static_cast<int16_t>(height / 2);
    text->placed = 1;
    text->style.outlineSize = 3;
    text->style.shadowSize = 4;
    return c;
}
