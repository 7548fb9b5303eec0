// Where a render's frames go as they are made: a lossless clip file in the
// host project's folder (a few frames in memory at a time), or, in a build
// without video encoding, the video store's memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/core/state.h"

struct Image;

namespace standin {

struct VideoWriter;

// Frames go to the file on a thread of the sink's own, in order, while the
// caller makes the next ones; at most kFramesWaiting wait for that thread, so
// memory stays bounded whatever the length. A failure of that thread is told
// at the next add or at finish.
class ClipSink {
public:
    static constexpr size_t kFramesWaiting = 1;

    ClipSink();
    ClipSink(const ClipSink&) = delete;
    ClipSink& operator=(const ClipSink&) = delete;
    ~ClipSink();
    // Takes a complete frame (format 1, the size of the first) over. False with a reason.
    bool add(Image* frame, std::string& reason);
    // Completes the clip and points `data` at it. False with a reason; nothing is kept then.
    bool finish(AVRecordData& data, std::string& reason);
    // After add or finish failed: the index of the frame that could not be
    // stored (it may be one taken by an earlier add); -1 when no frame failed.
    int failedFrame() const { return failedAt; }

private:
    struct Writing;  // the thread writing the file and the frames waiting for it
    bool open(const Image* first, std::string& reason);
    bool stopWriting(std::string& reason);

    VideoWriter* writer = nullptr;
    std::unique_ptr<Writing> writing;
    std::shared_ptr<const ClipFile> file;
    std::vector<Image*> memory;
    int frames = 0;
    int failedAt = -1;
};

// The folder rendered clips are kept in: "rendered/" in the host's base
// folder, or a folder of this process under the temporary folder when the
// host has none. Made when missing; empty when it cannot be made.
std::string renderedClipFolder();

}  // namespace standin
