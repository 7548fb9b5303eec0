// Conversions between the image formats. Format 1 is the hub: every other
// format converts to it and from it. Chroma of formats 0 and 2 is shared by
// pixel pairs of a row (the even column carries Cb, the odd one Cr; a last odd
// column keeps its Cb and borrows the Cr before it), that of format 7 by 2 x 2
// blocks. Going to format 1 repeats the shared chroma, coming back averages
// it, so 0, 2 and 7 -> 1 -> the same format are exact; alpha is opaque in
// every format but 1.
#include <algorithm>
#include <cstring>

#include "host_image.h"

namespace {

uint32_t word(uint8_t y, uint8_t cb, uint8_t cr, uint8_t a = 0xFF) {
    return (uint32_t{y} << 24) | (uint32_t{cb} << 16) | (uint32_t{cr} << 8) | a;
}
uint8_t lumaOf(uint32_t p) { return p >> 24; }
uint8_t cbOf(uint32_t p) { return (p >> 16) & 0xFF; }
uint8_t crOf(uint32_t p) { return (p >> 8) & 0xFF; }
uint8_t average2(int a, int b) { return static_cast<uint8_t>((a + b + 1) / 2); }

// Pair-shared chroma (formats 0 and 2): `chroma(x)` is the byte of column x of a row.
template <typename ChromaAt, typename LumaAt>
void pairsToYuva(int w, ChromaAt chroma, LumaAt luma, uint32_t* out) {
    for (int x = 0; x < w; ++x) {
        const int even = x & ~1;
        const uint8_t cb = chroma(even);
        const uint8_t cr = even + 1 < w ? chroma(even + 1) : (even >= 2 ? chroma(even - 1) : 128);
        out[x] = word(luma(x), cb, cr);
    }
}

template <typename Store>
void yuvaToPairs(int w, const uint32_t* in, Store store) {  // store(x, luma, chroma)
    for (int x = 0; x < w; ++x) {
        const int even = x & ~1;
        const bool pair = even + 1 < w;
        const uint8_t c = (x & 1) ? average2(crOf(in[even]), crOf(in[even + 1]))
                                  : (pair ? average2(cbOf(in[x]), cbOf(in[x + 1])) : cbOf(in[x]));
        store(x, lumaOf(in[x]), c);
    }
}

void toYuva(const Image* from, Image* to) {
    const int w = from->width, h = from->height;
    auto* out = reinterpret_cast<uint32_t*>(to->pixels);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * w;
        const size_t base = static_cast<size_t>(y) * w;
        switch (from->format) {
            case IMAGE_FORMAT_PLANAR:
                pairsToYuva(w, [&](int x) { return from->plane2[base + x]; },
                            [&](int x) { return from->pixels[base + x]; }, row);
                break;
            case IMAGE_FORMAT_PACKED:
                pairsToYuva(w, [&](int x) { return from->pixels[2 * (base + x)]; },
                            [&](int x) { return from->pixels[2 * (base + x) + 1]; }, row);
                break;
            case IMAGE_FORMAT_YUV420: {
                const size_t cw = (w + 1) / 2, crow = (y / 2) * cw;
                for (int x = 0; x < w; ++x)
                    row[x] = word(from->pixels[base + x], from->plane2[crow + x / 2], from->plane3[crow + x / 2]);
                break;
            }
        }
    }
}

void fromYuva(const Image* from, Image* to) {
    const int w = from->width, h = from->height;
    const auto* in = reinterpret_cast<const uint32_t*>(from->pixels);
    if (to->format == IMAGE_FORMAT_YUV420) {
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) to->pixels[i] = lumaOf(in[i]);
        for (int cy = 0; cy < ch; ++cy)
            for (int cx = 0; cx < cw; ++cx) {
                int cb = 0, cr = 0, n = 0;
                for (int y = 2 * cy; y < std::min(h, 2 * cy + 2); ++y)
                    for (int x = 2 * cx; x < std::min(w, 2 * cx + 2); ++x, ++n) {
                        cb += cbOf(in[static_cast<size_t>(y) * w + x]);
                        cr += crOf(in[static_cast<size_t>(y) * w + x]);
                    }
                to->plane2[static_cast<size_t>(cy) * cw + cx] = static_cast<uint8_t>((cb + n / 2) / n);
                to->plane3[static_cast<size_t>(cy) * cw + cx] = static_cast<uint8_t>((cr + n / 2) / n);
            }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const size_t base = static_cast<size_t>(y) * w;
        if (to->format == IMAGE_FORMAT_PLANAR)
            yuvaToPairs(w, in + base, [&](int x, uint8_t l, uint8_t c) {
                to->pixels[base + x] = l;
                to->plane2[base + x] = c;
            });
        else
            yuvaToPairs(w, in + base, [&](int x, uint8_t l, uint8_t c) {
                to->pixels[2 * (base + x)] = c;
                to->pixels[2 * (base + x) + 1] = l;
            });
    }
}

bool knownFormat(int32_t format) {
    return format == IMAGE_FORMAT_PLANAR || format == IMAGE_FORMAT_YUVA || format == IMAGE_FORMAT_PACKED ||
           format == IMAGE_FORMAT_YUV420;
}

// A new image in `format`; the source stays.
Image* convert(const Image* source, int32_t format) {
    if (source->format == format) return opCloneImage(source, 0);
    Image* result = opAllocImage(source->width, source->height, format, 0);
    if (!result) return nullptr;
    result->pixelAspect = source->pixelAspect;
    if (format == IMAGE_FORMAT_YUVA) {
        toYuva(source, result);
    } else if (source->format == IMAGE_FORMAT_YUVA) {
        fromYuva(source, result);
    } else {
        Image* hub = convert(source, IMAGE_FORMAT_YUVA);
        if (!hub) {
            opFreeImage(result);
            return nullptr;
        }
        fromYuva(hub, result);
        opFreeImage(hub);
    }
    return result;
}

}  // namespace

HOST_API Image* opConvertImage(Image* image, int32_t format, int32_t flags) {
    const bool takeOver = flags == 0;
    if (!image || !image->pixels || !knownFormat(format) || !knownFormat(image->format)) {
        if (takeOver) opFreeImage(image);
        return nullptr;
    }
    if (takeOver && image->format == format) return image;
    Image* result = convert(image, format);
    if (takeOver) opFreeImage(image);
    return result;
}
