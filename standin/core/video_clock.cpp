// The project's video clock: the stream handle, its frame rate, the field
// order and the hardware status word. Field reading itself lives with the
// video store.
#include "standin/core/state.h"
#include "host_video.h"

struct CmStream {
    int32_t reserved;
};

namespace {
CmStream theStream = {};
}

HOST_API CmStream* cmOpen(int32_t, int32_t) { return standin::state().videoStreamUnavailable ? nullptr : &theStream; }
HOST_API int32_t cmGetFirstFieldStatus(void) { return standin::state().firstFieldStatus; }
HOST_API int32_t cmGetFramesPerSecond(CmStream* stream, int32_t) {
    return stream ? standin::state().framesPerSecond : 0;
}
HOST_API int32_t zrtlGetHardwareStatus(void) { return standin::state().hardwareStatus; }

void standinSetFramesPerSecond(int fps) { standin::state().framesPerSecond = fps; }
void standinSetFirstFieldStatus(int status) { standin::state().firstFieldStatus = status; }
void standinSetHardwareStatus(int status) { standin::state().hardwareStatus = status; }
void standinSetVideoStreamAvailable(bool available) { standin::state().videoStreamUnavailable = !available; }
