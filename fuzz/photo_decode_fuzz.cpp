// Any bytes handed to the photo decoders give a picture or a reason, never a
// crash or a read outside them. The pixel budget is small, so a mutated
// header that claims a large picture is refused at once and every input
// that decodes is quick: the runs go to the decoders' paths, not to pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host_image.h"
#include "standin/scenes/photo_codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::setPhotoPixelBudget(size_t{64} * 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    Image* image = standin::decodePhoto(data, size, reason);
    if (image) opFreeImage(image);
    return 0;
}
