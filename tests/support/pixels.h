// Pixel probes for format-1 pictures: one 32-bit word a pixel (luma in the
// top byte, then Cb, Cr and alpha), rows one width apart.
#pragma once

#include <cstdint>
#include <cstdlib>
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

// Gradients in all three channels and a fine pattern: hardly two pixels alike.
inline Image* colourfulPicture(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = words(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t luma = 16 + (x * 219 / w + ((x / 3 + y / 2) % 5) * 7) % 220;
            const uint32_t cb = 16 + (y * 224 / h), cr = 240 - (x * 224 / w);
            p[static_cast<size_t>(y) * w + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    return image;
}

// How far two pictures of one size lie apart in their luma and chroma bytes.
struct PictureDifference {
    int worst = 0;     // the largest difference of one byte
    size_t far = 0;    // bytes more than 8 steps apart
    size_t sum = 0;    // of all differences
    size_t bytes = 0;  // compared
};
inline PictureDifference pictureDifference(const Image* a, const Image* b) {
    PictureDifference d;
    for (size_t i = 0; i < size_t(a->width) * a->height; ++i)
        for (int shift = 8; shift < 32; shift += 8) {
            const int v = std::abs(int(words(a)[i] >> shift & 255) - int(words(b)[i] >> shift & 255));
            d.worst = v > d.worst ? v : d.worst;
            d.far += v > 8;
            d.sum += static_cast<size_t>(v);
            ++d.bytes;
        }
    return d;
}
