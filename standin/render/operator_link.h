// The stand-in's link to the loaded operator and the field handling its
// previews and renders share.
#pragma once

#include <vector>

#include "host_image.h"

namespace standin {

// A rendering export of the registered operator's library, found by name; null when missing.
void* operatorExport(const char* name);

// The first frame line of the field of time index n (0 or 1): the field
// shown first in time goes on the even lines when field 0 comes first.
int fieldFirstLine(int n);
// A new frame of the output size for the pictures of its two fields, with
// the pixel aspect of `picture`, its first field's (the output's when that is
// scaled); its pixels are unwritten. Null when memory is short.
Image* newFrameFor(const Image* picture);
// Puts the format-1 picture of one field into its lines of the frame
// (`firstLine`, then every second line): a field-sized picture as it is, a
// frame-sized one by its lines of that field, any other size scaled into
// them. Touches no host record, so it may run on any thread. False for
// another format or when memory is short.
bool placeField(const Image* picture, Image* frame, int firstLine);
// Frees every image of the list and empties it.
void freeImages(std::vector<Image*>& images);

}  // namespace standin
