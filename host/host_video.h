// The host's video field reader: the project's video store read field by
// field, its frame rate and field order, and frame-size calculations.
#pragma once

#include "host_types.h"

struct Image;

// Handle of the host's video stream; cmOpen(0, 0) gives it. Null on failure.
struct CmStream;
HOST_API CmStream* cmOpen(int32_t device, int32_t flags);

// Reads field `field` of the video store (frame field / 2; field % 2 says
// which of its two fields, in time order) scaled into `image`, in the read
// mode given (0 or 2). 0, or -1 on failure.
HOST_API int32_t cmGetField(CmStream* stream, Image* image, int32_t mode, int32_t field);

// 0 when field 0 (the even lines) is shown first in time, 1 otherwise.
HOST_API int32_t cmGetFirstFieldStatus(void);

// Frames per second of the project.
HOST_API int32_t cmGetFramesPerSecond(CmStream* stream, int32_t flags);

// Fits a source of the given size and pixel aspect (thousandths) into a
// target; the mode says how. Result: width in the upper 16 bits, height in the low 16.
// Modes, each keeping the source's displayed proportions in the target's aspect:
//   3: the target width, and the height that width needs (at most the target height);
//   2, 6: the largest size inside the target box.
// Any other mode, or a size or aspect that is not positive, gives 0.
HOST_API int32_t cmCalcDims(int32_t device, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceAspect,
                            int32_t targetWidth, int32_t targetHeight, int32_t targetAspect, int32_t mode);

// Hardware status word; bit 0 selects cmGetField mode 2.
HOST_API int32_t zrtlGetHardwareStatus(void);
