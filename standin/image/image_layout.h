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

// opAllocImage without its black fill, for the host's own images that the
// caller writes whole before anyone reads them (a woven frame, a scaled field).
Image* allocImageUnfilled(int32_t width, int32_t height, int32_t format);

// Writes the rows of two fields of one size (formats 1 and 2) into a frame of
// their width and twice their height: `first` on the even lines, `second` on
// the odd. Touches no host record, so it may run on any thread.
void weaveRows(const Image* first, const Image* second, Image* frame);

// Scales a whole format-1 picture into one field of a format-1 frame: into
// the frame's lines firstLine, firstLine + 2, ... (firstLine 0 or 1), which
// make a picture of the frame's width and half its height. Touches no host
// record, so it may run on any thread. False for other formats or when memory is short.
bool scaleIntoLines(const Image* source, Image* frame, int firstLine);

}  // namespace standin
