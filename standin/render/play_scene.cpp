// The host's player: mainPlayScene plays a video record's trimmed clip and
// sends its frames where the play is configured to go, as the preview does
// with its fields.
#include <cstdio>
#include <string>

#include "standin/core/state.h"
#include "host_main.h"
#include "standin/gui/toolkit.h"
#include "standin/nsl/av_records.h"
#include "standin/video/video_store.h"

namespace {

using standin::state;

}  // namespace

// Plays a record's trimmed clip to the output set beforehand with standinSetPlayOutput. The record
// and its trim are checked first, so a bad record or an empty range gives -1 whatever the output.
// Memory, PNG and video outputs go through the shared clip functions and return at once; the
// window output falls out of the switch and fetches frames as they are played.
HOST_API int32_t mainPlayScene(AVRecord record, int32_t) {
    auto& s = state();
    ++s.playCalls;
    const standin::AVRecordData* data = standin::findAVRecord(record);
    if (!data || data->media != StandinMedia::Video || data->storeFirstFrame < 0) {
        std::fprintf(stderr, "[stand-in] mainPlayScene: record %d is no video scene\n", static_cast<int>(record));
        return -1;
    }
    const int out = data->outPoint < 0 ? data->lengthFrames : data->outPoint;
    if (out <= data->inPoint) {
        std::fprintf(stderr, "[stand-in] mainPlayScene: the clip of record %d is trimmed to nothing\n",
                     static_cast<int>(record));
        return -1;
    }
    switch (s.playOutput) {
        case StandinPreviewOutput::Memory: {
            std::vector<Image*> frames = standinAVRecordFrames(record);
            if (frames.empty()) return -1;
            // The copies now belong to the state, and repeated plays add to the list until
            // standinTakePlayedFrames empties it.
            s.playedFrames.insert(s.playedFrames.end(), frames.begin(), frames.end());
            return 0;
        }
        case StandinPreviewOutput::PngSequence: return standinWriteAVRecordPngs(record, s.playPath) ? 0 : -1;
        case StandinPreviewOutput::Video: return standinWriteAVRecordVideo(record, s.playPath) ? 0 : -1;
        case StandinPreviewOutput::Window: break;
    }
    // The player counts from the trimmed start: with the clip stored from frame 100 and in point
    // 10, k = 0 reads stored frame 110.
    const int first = data->storeFirstFrame + data->inPoint;
    const int played = standin::gui::playFrames(out - data->inPoint, s.framesPerSecond, [&](int k) -> Image* {
        std::string reason;
        const Image* frame = standin::storeFrame(first + k, reason);
        if (!frame) std::fprintf(stderr, "[stand-in] mainPlayScene: frame %d: %s\n", k, reason.c_str());
        // The stored picture is const and stays with the store, so the player is handed a copy.
        return frame ? opCloneImage(frame, 0) : nullptr;
    });
    return played < 0 ? -1 : 0;
}

void standinSetPlayOutput(StandinPreviewOutput output, const std::string& path) {
    state().playOutput = output;
    state().playPath = path;
}

std::vector<Image*> standinTakePlayedFrames() {
    std::vector<Image*> frames;
    // The swap leaves the state's list empty, so each image is handed out once and is then the
    // caller's to free.
    frames.swap(state().playedFrames);
    return frames;
}

// Plays that were refused count too, as the counter rises before the checks.
int standinPlayCalls() { return state().playCalls; }
