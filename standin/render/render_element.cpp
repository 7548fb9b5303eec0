// Rendering an element into a clip: the host calls the plug-in's rendering
// exports for every field, puts two fields into each frame and streams the
// frames into a clip file behind a new AV record.
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "standin/core/state.h"
#include "host_nsl.h"
#include "operator.h"
#include "host_requester.h"
#include "host_video.h"
#include "project_records.h"
#include "standin/render/clip_sink.h"
#include "standin/render/operator_link.h"
#include "standin/video/video_store.h"

namespace {

using standin::state;


// Renders above this many frames show a meter.
constexpr int32_t kMeterFrames = 50;

// One field of the element from the export that fits it, as the export
// hands it over; null on failure.
struct FieldSource {
    GetFinalFieldFn finalField = nullptr;
    GetFinalPictureFn finalPicture = nullptr;  // the camera-path or collage export
    GetImageNewFn imageNew = nullptr;

    Image* picture(Element* element, int32_t n) const {
        if (finalPicture) return finalPicture(element, 0, n, 0);
        if (imageNew) return imageNew(element, n);
        return finalField(element, n % 2 == 0 ? 1 : 2);  // selector 1: the first field in time
    }
};

// One thread beside the caller for the length of a render: it puts each
// field into its frame while the operator makes the next field's picture.
// Without a thread to be had, the work is done at once on the caller's.
class FieldPlacer {
public:
    FieldPlacer() {
        try {
            worker = std::thread([this] { serve(); });
        } catch (...) {
        }
    }
    ~FieldPlacer() {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        worker.join();
    }
    void start(std::function<bool()> work) {
        if (!worker.joinable()) {
            succeeded = work();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        job = std::move(work);
        busy = true;
        wake.notify_all();
    }
    // Waits for the work started last; false when it failed.
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return !busy; });
        return succeeded;
    }

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || job; });
            if (!job) return;
            std::function<bool()> work = std::move(job);
            job = nullptr;
            lock.unlock();
            const bool ok = work();
            lock.lock();
            succeeded = ok;
            busy = false;
            done.notify_all();
        }
    }

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<bool()> job;
    bool busy = false, succeeded = true, quit = false;
};

// The field a render failed at when the clip could not store a frame: the
// last field of the frame that failed (frames are stored behind the render,
// so it may be an earlier one than the frame just handed over).
int32_t storingFailure(const standin::ClipSink& clip, int32_t handed) {
    const int32_t frame = clip.failedFrame() >= 0 ? clip.failedFrame() : handed;
    return 2 * frame + 1;
}

bool chooseSource(const Element* element, int32_t mode, FieldSource& source) {
    const char* name = nullptr;
    if (element->cameraPath) name = EXPORT_FINAL_CAMERA_PATH;
    else if (mode == 1) name = EXPORT_FINAL_COLLAGE;
    else if (element->kind == ELEM_VIDEO) name = EXPORT_IMAGE_NEW;
    else name = EXPORT_FINAL_FIELD;
    void* entry = standin::operatorExport(name);
    if (!entry) {
        standin::state().lastRenderError = std::string("the operator does not export ") + name;
        return false;
    }
    if (element->cameraPath || mode == 1) source.finalPicture = reinterpret_cast<GetFinalPictureFn>(entry);
    else if (element->kind == ELEM_VIDEO) source.imageNew = reinterpret_cast<GetImageNewFn>(entry);
    else source.finalField = reinterpret_cast<GetFinalFieldFn>(entry);
    return true;
}

// A progress meter over the frames of a long render; closed with the object.
struct RenderMeter {
    Meter* meter = nullptr;
    explicit RenderMeter(int32_t frames) {
        if (frames <= kMeterFrames) return;
        static const std::u16string title = u"Rendering";
        MeterRecord record = {};
        record.text = reinterpret_cast<const xchar*>(title.c_str());
        record.maximum = frames;
        record.style = 2;
        meter = vreqOpenMeter(&record);
    }
    void at(int32_t frame) const {
        if (meter) vreqUpdateMeter(meter, 3, frame);
    }
    ~RenderMeter() {
        if (meter) vreqCloseMeter(meter);
    }
};

}  // namespace

HOST_API int32_t nslRenderLumoria2Element(Element* element, int32_t length, int32_t mode, int32_t) {
    auto& s = state();
    ++s.renderCalls;
    FieldSource source;
    s.lastRenderError.clear();
    if (!element || length <= 0) {
        s.lastRenderError = "no element, or a length of no frames";
        return -1;
    }
    if (!chooseSource(element, mode, source)) return -1;
    // Each frame goes to the clip as soon as both its fields are in: memory
    // holds the frame being filled and the few the clip is still storing,
    // whatever the length.
    standin::ClipSink clip;
    Image* filling = nullptr;  // the frame the fields go into
    RenderMeter meter(length);
    FieldPlacer placer;
    Image* placing = nullptr;  // the picture the placer has; freed here once it is done
    bool ok = true;
    std::string reason;
    int32_t failed = 2 * length - 1;  // the field that failed, when one does
    for (int32_t n = 0; ok && n < 2 * length; ++n) {
        Image* picture = source.picture(element, n);
        if (!picture) reason = "the operator gave no picture";
        if (picture && picture->format != IMAGE_FORMAT_YUVA) {
            picture = opConvertImage(picture, IMAGE_FORMAT_YUVA, 0);
            if (!picture) reason = "no memory to convert the operator's picture";
        }
        Image* frame = picture && n % 2 == 0 ? standin::newFrameFor(picture) : nullptr;
        if (picture && n % 2 == 0 && !frame) reason = "no memory for a frame";
        // Host records are allocated and freed on this thread only.
        const bool placed = placer.wait();
        if (!placed) reason = "a field cannot be placed in its frame (no memory to scale it)";
        ok = placed && picture && (n % 2 == 1 || frame);
        if (!ok) failed = placed ? n : n - 1;
        opFreeImage(placing);
        placing = nullptr;
        if (ok && n % 2 == 0 && filling) {
            ok = clip.add(filling, reason);  // the previous frame is complete
            filling = nullptr;
            if (!ok) failed = storingFailure(clip, n / 2 - 1);
        }
        if (n % 2 == 0 && n > 0 && ok) meter.at(n / 2);
        if (!ok) {
            opFreeImage(picture);
            opFreeImage(frame);
            break;
        }
        if (frame) filling = frame;
        placing = picture;
        placer.start([picture, target = filling, line = standin::fieldFirstLine(n)] {
            return standin::placeField(picture, target, line);
        });
    }
    ok = placer.wait() && ok;
    opFreeImage(placing);
    if (ok && filling) {
        ok = clip.add(filling, reason);
        filling = nullptr;
        if (!ok) failed = storingFailure(clip, length - 1);
    }
    opFreeImage(filling);
    standin::AVRecordData data;
    if (ok && !clip.finish(data, reason)) {
        ok = false;
        failed = storingFailure(clip, length - 1);
    }
    if (!ok) {
        // The host program names the element the way its user knows it.
        s.lastRenderError = "field " + std::to_string(failed) + " of " + std::to_string(2 * length) + " failed" +
                            (reason.empty() ? "" : ": " + reason);
        return -1;
    }
    meter.at(length);

    data.name = standinToText("rendered element " + std::to_string(element->uid));
    data.media = StandinMedia::Video;
    data.lengthFrames = length;
    data.fieldOrder = cmGetFirstFieldStatus() ? 1 : 0;
    const AVRecord record = s.nextRecord++;
    s.records[record] = data;

    AVRecord& slot = element->cameraPath ? element->cameraPath->renderedClip : element->renderedRecord;
    if (slot) nslDeleteAVRecord(slot);
    slot = record;
    return 0;
}

std::string standinLastRenderError() { return standin::state().lastRenderError; }

void standinForgetFailures() {
    standin::state().lastRenderError.clear();
    standin::state().lastSceneError.clear();
}
