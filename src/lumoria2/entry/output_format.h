// The project's output geometry: the host's default image tells the width,
// the field height (a frame is two fields) and the pixel aspect; and its
// frame rate, which the host's video stream tells.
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

// For the rendering exports, which the host may call without ever opening the
// editor: takes the host's geometry when none was taken yet since the plug-in
// was loaded, so renders outside the editor follow the host project rather
// than the built-in default. 0, or -1 (logged) when the host gives no image,
// which leaves the geometry as it was and tries again at the next render.
int32_t takeOutputFormatOnce();

// The host's frames per second: cmGetFramesPerSecond of the stream cmOpen
// (0, 0) gives, asked again at every call.
int32_t framesPerSecond();
