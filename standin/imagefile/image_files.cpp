// The image-file library: references to picture files and their opacity.
#include <algorithm>
#include <cstring>

#include "host_imagefile.h"

namespace {

bool names(const ImageFileRef* reference) { return reference && std::memcmp(reference->tag, "IFR1", 4) == 0; }

}  // namespace

HOST_API int32_t txGetAlpha(const ImageFileRef* reference) {
    if (!names(reference)) return 255;
    return std::clamp(reference->alpha, 0, 255);
}

HOST_API int32_t txSetAlpha(ImageFileRef* reference, int32_t alpha) {
    if (!reference) return -1;
    reference->alpha = std::clamp(alpha, 0, 255);
    return 0;
}
