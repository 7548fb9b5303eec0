// Plane sizes of the host image formats, shared by every image service.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

struct PlaneSizes {
    size_t first = 0;
    size_t second = 0;
    size_t third = 0;
    size_t total() const { return first + second + third; }
};

// Byte sizes of the planes of a width x height image; all zero for an unknown format.
PlaneSizes planeSizes(int32_t format, int32_t width, int32_t height);

}  // namespace standin

struct Image;

namespace standin {

// The colour word of every pixel of a new image in builds without NDEBUG
// (luma 0xA0, Cb 0xC0, Cr 0x33, alpha 0x77; the same bytes in every format):
// neither black nor a colour any picture is expected to show.
constexpr uint32_t kUnwrittenPixel = 0xA0C03377u;

// A new image whose pixels are unspecified (the poison colour above in debug
// builds): the caller writes every pixel or fills it. The one allocation path
// of opAllocImage and of the host's own images.
Image* allocImageUnfilled(int32_t width, int32_t height, int32_t format);

// Fills every plane of an image of any format with one colour word (luma, Cb,
// Cr, alpha from the top byte down; alpha only where the format has it).
void fillImage(Image* image, uint32_t colour);

// Scales a whole format-1 picture into one field of a format-1 frame: into
// the frame's lines firstLine, firstLine + 2, ... (firstLine 0 or 1), which
// make a picture of the frame's width and half its height. Touches no host
// record, so it may run on any thread. False for other formats or when memory is short.
bool scaleIntoLines(const Image* source, Image* frame, int firstLine);

}  // namespace standin
