// Frees a host image when the scope ends, unless it was released to the caller.
#pragma once

#include "host_image.h"

struct ImageGuard {
    Image* image;
    explicit ImageGuard(Image* i) : image(i) {}
    ~ImageGuard() { opFreeImage(image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    Image* release() {
        Image* i = image;
        image = nullptr;
        return i;
    }
};
