#include "lumoria2/entry/output_format.h"

#include "host_image.h"
#include "host_video.h"
#include "lumoria2/entry/log.h"

// Until the editor takes the host's geometry, the common PAL frame.
OutputFormat outputFormat = {720, 576, 1067};

namespace {
constexpr int32_t kNoDefaultImage = 2390;
bool taken = false;  // the host's geometry was read since the plug-in was loaded
}

int32_t takeOutputFormat() {
    Image* field = opAllocImage(0, 0, IMAGE_FORMAT_YUVA, 0);
    if (!field) {
        logError(kNoDefaultImage);
        return -1;
    }
    outputFormat = {field->width, 2 * field->height, field->pixelAspect};
    opFreeImage(field);
    taken = true;
    return 0;
}

// Once taken (by the editor or an earlier render) the geometry stays as it
// is, so every field of a render and every render of a session agree.
int32_t takeOutputFormatOnce() { return taken ? 0 : takeOutputFormat(); }

int32_t framesPerSecond() { return cmGetFramesPerSecond(cmOpen(0, 0), 0); }
