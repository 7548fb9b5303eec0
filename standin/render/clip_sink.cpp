// Rendered clips as lossless files: the alpha plane kept, in Matroska, so
// every frame read back is the rendered frame bit for bit.
#include "standin/render/clip_sink.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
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

// The writing thread and what it shares with the caller. The caller alone
// allocates and frees host images: frames the thread is done with wait in
// `written` for the caller to free.
struct ClipSink::Writing {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Image*> waiting;   // taken, not yet written, oldest first
    std::vector<Image*> written;  // written (or dropped after a failure), not yet freed
    int next = 0;                 // the index of the frame the thread takes next
    bool closing = false;         // no more frames come
    bool dropping = false;        // the clip is abandoned: frames are dropped unwritten
    int failedAt = -1;
    std::string reason;

    void serve(VideoWriter* writer) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closing || !waiting.empty(); });
            if (waiting.empty()) return;
            Image* frame = waiting.front();
            waiting.pop_front();
            const bool write = failedAt < 0 && !dropping;
            lock.unlock();
            std::string why;
            const bool ok = !write || writeVideoFrame(writer, frame, why);
            lock.lock();
            if (!ok) {
                failedAt = next;
                reason = std::move(why);
            }
            ++next;
            written.push_back(frame);
            changed.notify_all();
        }
    }
    // Ends the thread once it has taken every frame; with `drop` it writes none of those left.
    void stop(bool drop) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            closing = true;
            dropping = dropping || drop;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
        freeImages(written);
        for (Image* frame : waiting) opFreeImage(frame);
        waiting.clear();
    }
};

ClipSink::ClipSink() = default;

ClipSink::~ClipSink() {
    if (writing) writing->stop(true);
    discardVideo(writer);
    freeImages(memory);
}

bool ClipSink::open(const Image* first, std::string& reason) {
    const std::string folder = renderedClipFolder();
    if (folder.empty()) {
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
    writer = openVideoWriter(clip->path, first->width, first->height, state().framesPerSecond, options, reason);
    if (!writer) return false;
    file = std::move(clip);
    // Without a thread to be had, frames are written at once on the caller's.
    auto shared = std::make_unique<Writing>();
    try {
        shared->thread = std::thread([w = shared.get(), v = writer] { w->serve(v); });
        writing = std::move(shared);
    } catch (...) {
    }
    return true;
}

bool ClipSink::add(Image* frame, std::string& reason) {
    if (!frame) {
        reason = "no frame";
        failedAt = frames;
        return false;
    }
    if (!standinHasVideo()) {
        memory.push_back(frame);
        ++frames;
        return true;
    }
    if (!writer && !open(frame, reason)) {
        opFreeImage(frame);
        failedAt = frames;
        return false;
    }
    if (!writing) {
        const bool ok = writeVideoFrame(writer, frame, reason);
        opFreeImage(frame);
        if (!ok) failedAt = frames;
        frames += ok;
        return ok;
    }
    std::vector<Image*> done;
    bool ok = true;
    {
        std::unique_lock<std::mutex> lock(writing->mutex);
        writing->changed.wait(lock, [this] {
            return writing->failedAt >= 0 || writing->waiting.size() < kFramesWaiting;
        });
        done.swap(writing->written);
        if (writing->failedAt >= 0) {
            ok = false;
            failedAt = writing->failedAt;
            reason = writing->reason;
        } else {
            writing->waiting.push_back(frame);
            ++frames;
        }
    }
    if (ok) writing->changed.notify_all();
    else opFreeImage(frame);
    freeImages(done);
    return ok;
}

// Lets the writing thread write what it has and ends it; false with the reason of a frame it could not write.
bool ClipSink::stopWriting(std::string& reason) {
    if (!writing) return true;
    writing->stop(false);
    const bool ok = writing->failedAt < 0;
    if (!ok) {
        failedAt = writing->failedAt;
        reason = writing->reason;
    }
    writing.reset();
    return ok;
}

bool ClipSink::finish(AVRecordData& data, std::string& reason) {
    if (!stopWriting(reason)) return false;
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
