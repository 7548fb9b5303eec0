// Frees a host image when the scope ends, unless it was released to the caller.
#pragma once

#include "host_image.h"

struct ImageGuard {
    Image* image;
    explicit ImageGuard(Image* i) : image(i) {}
    ~ImageGuard() { opFreeImage(image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    // The image for the caller to own; the guard holds nothing after.
    Image* release() {
        Image* i = image;
        image = nullptr;
        return i;
    }
    // Frees the image held and holds `next` in its place, so a picture can be
    // replaced by one made from it: `g.reset(scaledCopy(g.image))`.
    void reset(Image* next = nullptr) {
        opFreeImage(image);
        image = next;
    }
};
