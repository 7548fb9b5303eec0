// Pixel probes for format-1 pictures: one 32-bit word a pixel (luma in the
// top byte, then Cb, Cr and alpha), rows one width apart.
#pragma once

#include <cstdint>
#include <cstring>

#include "host_image.h"

inline uint32_t* words(Image* image) { return reinterpret_cast<uint32_t*>(image->pixels); }
inline const uint32_t* words(const Image* image) { return reinterpret_cast<const uint32_t*>(image->pixels); }

// The word of pixel (x, y); writable through a non-const picture.
inline uint32_t& at(Image* image, int x, int y) { return words(image)[y * image->width + x]; }
inline uint32_t at(const Image* image, int x, int y) { return words(image)[y * image->width + x]; }

inline int luma(const Image* image, int x, int y) { return static_cast<int>(at(image, x, y) >> 24); }

// Same size and the same words everywhere.
inline bool samePixels(const Image* a, const Image* b) {
    return a->width == b->width && a->height == b->height &&
           std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->width) * a->height * 4) == 0;
}
