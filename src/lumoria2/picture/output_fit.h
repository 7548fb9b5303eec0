// Fitting pictures into the output frame: scaled without distortion, then
// padded, centred, to the target's shape by the host's pad filter.
#pragma once

#include <cstdint>

#include "lumoria2/entry/host_entries.h"  // ScaleCallback

struct Image;

// Scaled to fit and padded to the target's shape; the input is consumed.
// Every failure returns the input unchanged, except a failed scale, which
// gives an opaque black picture of the fitted size.
Image* fitToFrame(Image* picture, int32_t width, int32_t height, int32_t pixelAspect);

// What fitToFrameWithOffsets reports besides the picture.
struct FitPlacement {
    int32_t left;   // padding at the left
    int32_t top;    // padding at the top
    double scaleX;  // input size / fitted size
    double scaleY;
};
// As fitToFrame, but the input stays with the caller, and the padding and
// scale factors are reported. Null on every failure.
Image* fitToFrameWithOffsets(const Image* picture, int32_t width, int32_t height, int32_t pixelAspect,
                             FitPlacement* placement);

// Scaled to fit inside the target, no padding; the input is consumed. A
// failed allocation returns it unchanged, a failed scale a black picture.
Image* fitScaled(Image* picture, int32_t width, int32_t height, int32_t pixelAspect);

// Scales `source` over the whole of `target` with `scaler` (the host's
// opScaleImage when null): 0, or -1 with `target` filled opaque black. A new
// image's pixels are whatever its memory held, so a failed scale must not
// leave them to be shown.
int32_t scaleOrBlack(const Image* source, Image* target, ScaleCallback scaler = nullptr);
