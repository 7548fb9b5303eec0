// The loaded operator: its action entry found through its tag list, its
// rendering exports by name; and the fields of previews and renders.
#include "standin/render/operator_link.h"

#include <cstring>

#include "standin/core/state.h"
#include "standin/image/image_layout.h"
#include "host_video.h"
#include "operator.h"
#include "portable.h"

// Links to a registered operator and weaves pairs of fields into frames. Registration clears the
// old link first, so after a failed one operatorExport finds no library and returns null. For a
// frame, newFrameFor allocates it from the first field's picture, then placeField runs once for
// each field with the line from fieldFirstLine; both runs are needed, since the new pixels are
// unfilled.
bool standinRegisterOperator(const OperatorTag* info, void* library) {
    auto& s = standin::state();
    s.operatorInfo = nullptr;
    s.operatorLibrary = nullptr;
    s.operatorAction = nullptr;
    s.operatorAction = operatorActionEntry(info);
    if (!s.operatorAction) return false;
    s.operatorInfo = info;
    s.operatorLibrary = library;
    return true;
}

namespace standin {

void* operatorExport(const char* name) {
    void* library = state().operatorLibrary;
    return library ? portable::librarySymbol(library, name) : nullptr;
}

int fieldFirstLine(int n) { return (n & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0); }

Image* newFrameFor(const Image* picture) {
    const auto& out = state().output;
    // Every line is written by the frame's two fields.
    Image* frame = allocImageUnfilled(out.width, out.frameHeight, IMAGE_FORMAT_YUVA);
    if (!frame) return nullptr;
    // These sizes must match the ones placeField copies without scaling, or the frame would carry
    // the wrong pixel aspect.
    const bool asItIs = picture->width == out.width &&
                        (picture->height == out.frameHeight / 2 || picture->height == out.frameHeight);
    frame->pixelAspect = static_cast<uint16_t>(asItIs ? picture->pixelAspect : out.pixelAspect);
    return frame;
}

bool placeField(const Image* picture, Image* frame, int firstLine) {
    if (picture->format != IMAGE_FORMAT_YUVA) return false;
    const int lines = frame->height / 2;
    const size_t rowBytes = static_cast<size_t>(frame->width) * 4;
    const bool sameWidth = picture->width == frame->width;
    if (sameWidth && (picture->height == lines || picture->height == frame->height)) {
        const int step = picture->height == lines ? 1 : 2, from = picture->height == lines ? 0 : firstLine;
        for (int r = 0; r < lines; ++r)
            std::memcpy(frame->pixels + (2 * r + firstLine) * rowBytes, picture->pixels + (step * r + from) * rowBytes,
                        rowBytes);
        return true;
    }
    return scaleIntoLines(picture, frame, firstLine);
}

void freeImages(std::vector<Image*>& images) {
    for (Image* image : images) opFreeImage(image);
    images.clear();
}

}  // namespace standin
