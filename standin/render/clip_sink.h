// Where a render's frames go as they are made: a lossless clip file in the
// host project's folder (one frame in memory at a time), or, in a build
// without video encoding, the video store's memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/core/state.h"

struct Image;

namespace standin {

struct VideoWriter;

class ClipSink {
public:
    ClipSink() = default;
    ClipSink(const ClipSink&) = delete;
    ClipSink& operator=(const ClipSink&) = delete;
    ~ClipSink();
    // Takes a complete frame (format 1, the size of the first) over. False with a reason.
    bool add(Image* frame, std::string& reason);
    // Completes the clip and points `data` at it. False with a reason; nothing is kept then.
    bool finish(AVRecordData& data, std::string& reason);

private:
    VideoWriter* writer = nullptr;
    std::shared_ptr<const ClipFile> file;
    std::vector<Image*> memory;
    int frames = 0;
};

// The folder rendered clips are kept in: "rendered/" in the host's base
// folder, or a folder of this process under the temporary folder when the
// host has none. Made when missing; empty when it cannot be made.
std::string renderedClipFolder();

}  // namespace standin
