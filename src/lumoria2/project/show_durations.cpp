// The duration tables: stored indices to frames and back, at the project's
// frame rate (25 frames per second when the video stream cannot be opened).
#include <cmath>

#include "host_video.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/project/show_settings.h"

namespace {

constexpr int32_t kPictureRateMissing = 682;
constexpr int32_t kTransitionRateMissing = 735;
constexpr int32_t kReverseRateMissing = 750;

constexpr int32_t kPictureSeconds[10] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30};
constexpr double kTransitionSeconds[10] = {0.2, 0.5, 1, 2, 3, 4, 5, 7, 10, 1};

// The duration tables fall back to 25 frames a second, with the code
// logged, when the stream cannot be opened.
int32_t framesPerSecondOr25(int32_t missingCode) {
    CmStream* stream = cmOpen(0, 0);
    if (!stream) {
        logError(missingCode);
        return 25;
    }
    return cmGetFramesPerSecond(stream, 0);
}

}  // namespace

int32_t pictureDurationToFrames(int32_t index) {
    const int32_t seconds = index >= 0 && index <= 9 ? kPictureSeconds[index] : 3;
    return seconds * framesPerSecondOr25(kPictureRateMissing);
}

int32_t transitionDurationToFrames(int32_t index) {
    const double seconds = index >= 0 && index <= 9 ? kTransitionSeconds[index] : 1.0;
    return static_cast<int32_t>(std::trunc(seconds * framesPerSecondOr25(kTransitionRateMissing)));
}

int32_t framesToPictureDurationIndex(int32_t frames) {
    const int32_t fps = framesPerSecondOr25(kReverseRateMissing);
    if (fps <= 0) return 4;
    const int32_t seconds = frames / fps;
    for (int32_t i = 0; i < 10; ++i)
        if (kPictureSeconds[i] == seconds) return i;
    return 4;
}
