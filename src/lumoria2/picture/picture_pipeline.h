// The chain every rendered still goes through before its final fit.
#pragma once

struct Element;
struct Image;

// Crop, quarter turn, fit into the output frame in square working pixels
// (vgGetPixelAspect(1)), levels, mirror and fine rotation. Consumes the
// picture; null only when the fine rotation fails.
Image* finishedPicture(const Element* element, Image* picture);
