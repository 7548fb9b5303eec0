// Pictures the collage compositor takes from the rest of the plug-in and the
// host: element pictures with their adjustments, image files, turns, the
// stamp dimming, the selection marker and scaling. One place, so that the
// compositor reads the same whichever pipeline delivers them.
#pragma once

#include <cstdint>

struct CollageItem;
struct Element;
struct Image;
struct ImageFileRef;

// The element's adjusted picture: for `field` >= 0 the picture of that field
// (a played video advances), for a negative field its still picture. The
// caller owns it; null when there is none.
Image* collageElementPicture(const Element* element, int32_t field);
// The still picture of the element with that uid, cropped and turned (no
// levels, no mirroring), for sizes and fitting. The caller owns it; null
// when there is none.
Image* collageAdjustedPictureByUid(int32_t uid);
// The picture of an image file in format 1 (mode 0 as decoded, 4 with the
// file's opacity); the caller owns it. Null when the file cannot be read.
Image* collageFilePicture(const ImageFileRef* file, int32_t mode);
// The picture turned by `angle` degrees about its centre on a canvas grown to
// hold it (transparent corners); the source is consumed. Null on failure.
Image* collageTurnPicture(Image* picture, double angle);
// Darkens a stamp of an element left out of the show, in place.
void collageDimPicture(Image* picture);
// Draws the editor's selection marker of the item into the picture.
void collageMarkItem(Image* picture, const CollageItem* item);
// New copy of the picture scaled to width x height with that pixel aspect;
// the caller owns it. Null on failure.
Image* collageScaledPicture(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect);
