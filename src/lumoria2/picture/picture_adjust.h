// Picture adjustments: crop, quarter turns, mirroring, levels and the free
// rotation engine. Operations that return an image consume the one passed
// in: they return it unchanged or free it and return a new one.
#pragma once

#include <cstdint>

struct Element;
struct Image;

// A rectangle of a picture, in its pixels.
struct CropRect {
    int32_t x, y, width, height;
};
// The crop rectangle as it falls on a pictureWidth x pictureHeight picture:
// a negative origin becomes 0, an origin beyond the picture 0 as well, and
// the far edges are brought inside; the whole picture when nothing is left.
CropRect clampCrop(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight);
// The picture cut to the rectangle clamped by clampCrop (possibly the same image).
Image* cropPicture(Image* image, int16_t x, int16_t y, int16_t width, int16_t height);
// Turned clockwise by 90, 180 or 270 degrees; any other value returns it as it is.
Image* rotateQuarter(Image* image, int32_t degrees);
// Reverses every row in place.
void mirrorPicture(Image* image);
// Brightness, contrast, saturation (percent) and gamma (0 = neutral), in place.
void applyLevels(Image* image, int32_t brightness, int32_t contrast, int32_t saturation, int32_t gamma);
// Turned about its centre by `angle` degrees and zoomed to fill; null when
// the turned picture cannot be made (the source is freed then too).
Image* rotateFine(Image* image, double angle);
// New picture turned about (cx, cy): mode 1 keeps the size and zooms to fill,
// mode 2 grows the canvas to hold the whole picture (corners transparent).
// The source stays with the caller; angle 0.0 returns the source itself.
Image* rotateImage(double cx, double cy, const Image* source, int32_t mode, double angle);
// Converts the element's crop rectangle between the unturned source of
// width x height and the picture as turned by the element's rotation.
void cropToRotated(Element* element, int32_t sourceWidth, int32_t sourceHeight);
void cropFromRotated(Element* element, int32_t sourceWidth, int32_t sourceHeight);
// Crop, quarter turn, levels, mirror and fine rotation of the element; null
// only when the fine rotation fails.
Image* adjustPicture(const Element* element, Image* picture);
