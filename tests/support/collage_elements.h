// Elements for collage tests and benches: new elements with the element
// defaults, five seconds long, appended to ElementList. No test framework
// here, so that the benches take the same elements.
#pragma once

#include <cstdint>

#include "host_image.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"
#include "standin/standin.h"

// A new element of the kind at the end of ElementList.
inline Element* newElement(int32_t kind) {
    Element* e = elementNew(kind);
    e->duration = 125;
    listAppend(&ElementList, e);
    return e;
}

// A photo element showing a new picture scene made of `picture`, which is
// freed; uncropped, its source size the picture's.
inline Element* photoOf(Image* picture, const char* name) {
    Element* e = newElement(ELEM_PHOTO);
    e->avRecord = standinAddPictureScene(name, picture);
    e->cropWidth = e->sourceWidth = picture->width;
    e->cropHeight = e->sourceHeight = picture->height;
    opFreeImage(picture);
    return e;
}
