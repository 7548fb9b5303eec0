// Frames and fields: a frame's even lines are one field, its odd lines the other.
#include <cstring>

#include "host_image.h"
#include "standin/image/image_layout.h"

namespace {

size_t rowBytes(const Image* image) {
    return static_cast<size_t>(image->width) * (image->format == IMAGE_FORMAT_YUVA ? 4 : 2);
}

bool rowFormat(const Image* image) {
    return image && image->pixels && (image->format == IMAGE_FORMAT_YUVA || image->format == IMAGE_FORMAT_PACKED);
}

// The rows of two fields of one size (formats 1 and 2) into a frame of their
// width and twice their height: `first` on the even lines, `second` on the odd.
void weaveRows(const Image* first, const Image* second, Image* frame) {
    const size_t bytes = rowBytes(first);
    for (int r = 0; r < first->height; ++r) {
        std::memcpy(frame->pixels + (2 * r) * bytes, first->pixels + r * bytes, bytes);
        std::memcpy(frame->pixels + (2 * r + 1) * bytes, second->pixels + r * bytes, bytes);
    }
}

}  // namespace

HOST_API Image* opMakeFrame(const Image* first, const Image* second, int32_t, int32_t) {
    if (!rowFormat(first) || !rowFormat(second) || first->format != second->format ||
        first->width != second->width || first->height != second->height)
        return nullptr;
    // Every row is written below.
    Image* frame = standin::allocImageUnfilled(first->width, 2 * first->height, first->format);
    if (!frame) return nullptr;
    frame->pixelAspect = first->pixelAspect;
    weaveRows(first, second, frame);
    return frame;
}

HOST_API Image* opMakeField(const Image* frame, int32_t, int32_t field) {
    if (!rowFormat(frame) || (field != 0 && field != 1) || frame->height < 2) return nullptr;
    const int rows = field == 0 ? (frame->height + 1) / 2 : frame->height / 2;
    Image* result = standin::allocImageUnfilled(frame->width, rows, frame->format);
    if (!result) return nullptr;
    result->pixelAspect = frame->pixelAspect;
    const size_t bytes = rowBytes(frame);
    for (int r = 0; r < rows; ++r)
        std::memcpy(result->pixels + r * bytes, frame->pixels + (2 * r + field) * bytes, bytes);
    return result;
}
