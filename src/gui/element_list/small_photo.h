// A photo element's picture for a small box (a stamp, a preview), made from
// the host's reduced decode instead of the whole photo.
#pragma once

#include <cstdint>

struct Element;
struct Image;

// The element's crop, turned by its quarter turns and fitted into the box
// with the screen's pixel aspect, at the size the whole still picture would
// give, from a decode of the photo at the least size that still leaves the
// crop twice the fitted size each way. The unscaled size of the turned crop
// goes to cropWidth and cropHeight when they are not null. Null when the
// element is no photo, the box is too large for a reduced decode to help or
// the picture cannot be had: the caller then works from the whole still
// picture.
Image* fittedPhotoFromSmall(const Element* element, int32_t boxWidth, int32_t boxHeight, int32_t* cropWidth,
                            int32_t* cropHeight);
