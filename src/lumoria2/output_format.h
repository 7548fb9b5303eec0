// The project's output frame: width, frame height (two fields) and pixel
// aspect, taken from the host's default image when the editor window is built.
#pragma once

#include <cstdint>

struct OutputFormat {
    int32_t outputWidth;
    int32_t outputFrameHeight;
    int32_t outputPixelAspect;  // thousandths, 1000 = square
};

extern OutputFormat outputFormat;

// Reads the output format from the host's default image (opAllocImage with
// 0, 0). 0, or -1 after logging when the host gives no image.
int32_t outputFormatTake();
