// The stand-in's link to the loaded operator and the field handling its
// previews and renders share.
#pragma once

#include <vector>

#include "host_image.h"

namespace standin {

// A rendering export of the registered operator's library, found by name; null when missing.
void* operatorExport(const char* name);

// The field of time index `field` made from an image the operator handed
// over, which is consumed: a frame-sized image gives its lines of that field,
// a field-sized one is taken as it is, any other size is scaled into the
// default field. Null when memory is short.
Image* toField(Image* image, int field);
// Frames woven from the fields in time order, two per frame (a last field
// alone is doubled); the fields stay with the caller. Empty when memory is short.
std::vector<Image*> weaveFields(const std::vector<Image*>& fields);
// Frees every image of the list and empties it.
void freeImages(std::vector<Image*>& images);

}  // namespace standin
