// The project's output geometry: the host's default image tells the width,
// the field height (a frame is two fields) and the pixel aspect.
#pragma once

#include <cstdint>

struct OutputFormat {
    int32_t outputWidth;
    int32_t outputFrameHeight;
    int32_t outputPixelAspect;  // thousandths, 1000 = square
};

extern OutputFormat outputFormat;

// Takes the output geometry from the host's default image (the editor does
// this when it builds its window). 0, or -1 when the host gives no image.
int32_t takeOutputFormat();
