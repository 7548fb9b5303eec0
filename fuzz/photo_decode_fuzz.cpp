// Any bytes handed to the photo decoders give a picture or a reason, never a
// crash or a read outside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host_image.h"
#include "standin/scenes/photo_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    Image* image = standin::decodePhoto(data, size, reason);
    if (image) opFreeImage(image);
    return 0;
}
