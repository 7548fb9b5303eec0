// Backgrounds of the two collage painters: a colour, or the picture of an
// element or an image file kept in proportion (covering and cropped by the
// offset), stretched, or tiled with zoom and offset. Offsets beyond what the
// picture allows are clamped and stored back into the collage.
#pragma once

#include <cstdint>

struct Collage;
struct Image;

enum class CollagePainter { Render, Preview };

// The background as a new W x H picture, or null when it cannot be made.
// `fieldNumber` chooses a played video's frame (render only).
Image* collageBackground(Collage* collage, int32_t width, int32_t height, int32_t fieldNumber, double sx, double sy,
                         CollagePainter painter);

// The background made from picture `p` (consumed) by the collage's fit. Null
// with `paintColour` set when the colour is to be painted instead; null
// without it when there is no result at all.
Image* collageBackgroundFromPicture(Collage* collage, Image* p, int32_t width, int32_t height, double sx, double sy,
                                    CollagePainter painter, bool* paintColour);
