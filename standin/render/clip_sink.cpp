// Rendered clips as lossless files: the alpha plane kept, in Matroska, so
// every frame read back is the rendered frame bit for bit.
#include "standin/render/clip_sink.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "host_image.h"
#include "host_nsl.h"
#include "standin/render/operator_link.h"
#include "standin/video/video_decoder.h"
#include "standin/video/video_store.h"

namespace standin {

ClipFile::~ClipFile() {
    if (!path.empty()) std::remove(path.c_str());
}

std::string renderedClipFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const char* base = nslGetLumoria2Path();
    fs::path folder = base ? fs::path(base) / "rendered"
                           : fs::temp_directory_path(error) / ("lumoria2-clips-" + std::to_string(getpid()));
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

ClipSink::~ClipSink() {
    discardVideo(writer);
    freeImages(memory);
}

bool ClipSink::add(Image* frame, std::string& reason) {
    if (!frame) {
        reason = "no frame";
        return false;
    }
    if (!standinHasVideo()) {
        memory.push_back(frame);
        ++frames;
        return true;
    }
    if (!writer) {
        const std::string folder = renderedClipFolder();
        if (folder.empty()) {
            opFreeImage(frame);
            reason = "no folder for rendered clips";
            return false;
        }
        static int serial = 0;
        auto clip = std::make_shared<ClipFile>();
        clip->path = (std::filesystem::path(folder) /
                      ("clip-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".mkv"))
                         .string();
        VideoWriteOptions options;
        options.keepAlpha = true;
        writer = openVideoWriter(clip->path, frame->width, frame->height, state().framesPerSecond, options, reason);
        if (!writer) {
            opFreeImage(frame);
            return false;
        }
        file = std::move(clip);
    }
    const bool ok = writeVideoFrame(writer, frame, reason);
    opFreeImage(frame);
    if (ok) ++frames;
    return ok;
}

bool ClipSink::finish(AVRecordData& data, std::string& reason) {
    if (frames == 0) {
        reason = "no frames";
        return false;
    }
    if (!writer) {
        data.storeFirstFrame = storeAddFrames(std::move(memory));
        memory.clear();
        return true;
    }
    VideoWriter* done = writer;
    writer = nullptr;
    if (!finishVideo(done, reason)) return false;
    data.path = file->path;
    data.storeFirstFrame = storeAddClipFile(file->path, frames);
    data.clipFile = std::move(file);  // the record owns it now
    return true;
}

}  // namespace standin
