// Video records as pictures and files: the frames of a record's trimmed
// clip, written as PNG files or encoded as a video file.
#include <cstdio>
#include <filesystem>

#include "standin/core/state.h"
#include "standin/nsl/av_records.h"
#include "standin/render/operator_link.h"
#include "standin/video/video_decoder.h"
#include "standin/video/video_store.h"

namespace {

// Turns the trimmed part of a video record into cloned images, numbered PNG files or one encoded
// video. Each of these first passes videoRecord, which accepts only a video with frames in the
// store, and then walks from the in point up to, but not including, the out point. The PNG path
// builds on the cloned images and so holds the whole clip in memory, while the video path reads
// one stored frame at a time.
const standin::AVRecordData* videoRecord(AVRecord record) {
    const standin::AVRecordData* data = standin::findAVRecord(record);
    if (!data || data->media != StandinMedia::Video || data->storeFirstFrame < 0) {
        std::fprintf(stderr, "[stand-in] record %d is not a video in the store\n", static_cast<int>(record));
        return nullptr;
    }
    return data;
}

}  // namespace

std::vector<Image*> standinAVRecordFrames(AVRecord record) {
    const standin::AVRecordData* data = videoRecord(record);
    if (!data) return {};
    // A negative out point means the clip runs to its end. With 40 frames, in point 10 and out
    // point -1, the loop takes frames 10 to 39.
    const int out = data->outPoint < 0 ? data->lengthFrames : data->outPoint;
    std::vector<Image*> frames;
    for (int k = data->inPoint; k < out; ++k) {
        std::string reason;
        const Image* frame = standin::storeFrame(data->storeFirstFrame + k, reason);
        Image* copy = frame ? opCloneImage(frame, 0) : nullptr;
        if (!copy) {
            std::fprintf(stderr, "[stand-in] frame %d of record %d: %s\n", k, static_cast<int>(record),
                         frame ? "no memory" : reason.c_str());
            // One missing frame voids the whole result, so the copies made so far are freed and
            // the caller gets a complete clip or an empty list.
            standin::freeImages(frames);
            return {};
        }
        frames.push_back(copy);
    }
    return frames;
}

bool standinWriteAVRecordPngs(AVRecord record, const std::string& folder) {
    std::vector<Image*> frames = standinAVRecordFrames(record);
    if (frames.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        char name[32];
        // Numbers count from the trimmed start: with in point 10, stored frame 10 becomes
        // frame-00000.png.
        std::snprintf(name, sizeof name, "frame-%05zu.png", i);
        ok = standinWritePng(frames[i], (std::filesystem::path(folder) / name).string());
    }
    standin::freeImages(frames);
    return ok;
}

bool standinWriteAVRecordVideo(AVRecord record, const std::string& path, std::string* why) {
    const standin::AVRecordData* data = videoRecord(record);
    if (!data) {
        if (why) *why = "no rendered clip";
        return false;
    }
    standin::VideoWriteOptions options;
    options.fieldOrder = data->fieldOrder;
    options.pixelAspect = standin::state().output.pixelAspect;
    // Frame by frame from the store into the file: memory does not grow with the clip.
    const int out = data->outPoint < 0 ? data->lengthFrames : data->outPoint;
    // This text stands when the range is empty, because the loop that would set another reason
    // does not run.
    std::string reason = "the clip has no frames";
    standin::VideoWriter* writer = nullptr;
    bool ok = out > data->inPoint;
    for (int k = data->inPoint; ok && k < out; ++k) {
        const Image* frame = standin::storeFrame(data->storeFirstFrame + k, reason);
        // The writer is opened on the first frame, as the picture size is not known before.
        if (frame && !writer)
            writer = standin::openVideoWriter(path, frame->width, frame->height, standin::state().framesPerSecond,
                                              options, reason);
        ok = frame && writer && standin::writeVideoFrame(writer, frame, reason);
    }
    if (ok) {
        ok = standin::finishVideo(writer, reason);
    } else {
        // The writer is still null here when the range was empty or the first frame could not be
        // had.
        standin::discardVideo(writer);
        std::remove(path.c_str());
    }
    if (!ok && why) *why = reason;
    else if (!ok) std::fprintf(stderr, "[stand-in] cannot write %s: %s\n", path.c_str(), reason.c_str());
    return ok;
}

// An unknown record and a negative field order both give false; field orders 0 and 1 both count as
// interlaced.
bool standinAVRecordInterlaced(AVRecord record) {
    const standin::AVRecordData* data = standin::findAVRecord(record);
    return data && data->fieldOrder >= 0;
}
