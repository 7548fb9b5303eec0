// Rendering an element into a clip: the host calls the plug-in's rendering
// exports for every field, weaves two fields into each frame and keeps the
// frames in the video store behind a new AV record.
#include <cstdio>
#include <future>

#include "core/state.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_video.h"
#include "image/image_layout.h"
#include "project_records.h"
#include "render/operator_link.h"
#include "video/video_store.h"

namespace {

using standin::state;

using FinalField = Image* (*)(Element*, int32_t);
using FinalPicture = Image* (*)(Element*, int32_t, int32_t, int32_t);
using ImageNew = Image* (*)(Element*, int32_t);

// Renders above this many frames show a meter.
constexpr int32_t kMeterFrames = 50;

// One field of the element from the export that fits it, as the export
// hands it over; null on failure.
struct FieldSource {
    FinalField finalField = nullptr;
    FinalPicture finalPicture = nullptr;  // the camera-path or collage export
    ImageNew imageNew = nullptr;

    Image* picture(Element* element, int32_t n) const {
        if (finalPicture) return finalPicture(element, 0, n, 0);
        if (imageNew) return imageNew(element, n);
        return finalField(element, n % 2 == 0 ? 1 : 2);  // selector 1: the first field in time
    }
};

// Turns the operator's pictures into fields. A picture that must be scaled
// into the field (a camera window) is scaled on a thread of its own while
// the operator makes the next one; when it is the second field of a frame
// whose first is done, that thread also weaves the two into the frame, so
// the frame's fresh pages are first touched there. Everything that touches
// the host's records (allocating, freeing) stays on the calling thread.
class FieldMaker {
public:
    ~FieldMaker() { finish(); }

    // Takes over `picture`, the picture of field `n`. False when memory is short.
    bool add(Image* picture, int32_t n) {
        if (!finish()) {
            opFreeImage(picture);
            return false;
        }
        // The default field's size, as opAllocImage (-1, -1) gives it.
        const auto& out = state().output;
        const bool scaled = picture->format == IMAGE_FORMAT_YUVA &&
                            !(picture->width == out.width &&
                              (picture->height == out.frameHeight / 2 || picture->height == out.frameHeight));
        if (!scaled) {
            Image* made = standin::toField(picture, n);
            if (made) ready.push_back(made);
            return made != nullptr;
        }
        // The scaling writes the whole field.
        Image* field = standin::allocImageUnfilled(-1, -1, IMAGE_FORMAT_YUVA);
        if (!field) {
            opFreeImage(picture);
            return false;
        }
        pending.window = picture;
        pending.field = field;
        // The first field of this frame, when it is done and of the same kind.
        if (n % 2 == 1 && ready.size() == 1 && ready[0]->format == IMAGE_FORMAT_YUVA &&
            ready[0]->width == field->width && ready[0]->height == field->height) {
            // The weaving writes every row of the frame.
            pending.frame = standin::allocImageUnfilled(field->width, 2 * field->height, IMAGE_FORMAT_YUVA);
            if (pending.frame) {
                pending.first = ready[0];
                ready.clear();
                pending.frame->pixelAspect = pending.first->pixelAspect;
            }
        }
        const bool oddFirst = cmGetFirstFieldStatus() != 0;
        auto work = [picture, field, first = pending.first, frame = pending.frame, oddFirst] {
            const int32_t result = opScaleImage(picture, field, 0);
            if (result == 0 && frame) {
                if (oddFirst) standin::weaveRows(field, first, frame);
                else standin::weaveRows(first, field, frame);
            }
            return result;
        };
        try {
            pending.result = std::async(std::launch::async, work);
        } catch (...) {
            // No thread to be had: scale here.
            std::promise<int32_t> here;
            here.set_value(work());
            pending.result = here.get_future();
        }
        return true;
    }
    // Waits for the field being scaled. False when its scaling failed.
    bool finish() {
        if (!pending.window) return true;
        const bool ok = pending.result.get() == 0;
        opFreeImage(pending.window);
        if (ok && pending.frame) {
            woven.push_back(pending.frame);
            opFreeImage(pending.first);
            opFreeImage(pending.field);
        } else if (ok) {
            ready.push_back(pending.field);
        } else {
            opFreeImage(pending.field);
            opFreeImage(pending.first);
            opFreeImage(pending.frame);
        }
        pending = {};
        return ok;
    }
    // The fields finished so far and not yet woven, in order; the caller takes them.
    std::vector<Image*> ready;
    // Frames woven here, in order, all before the fields in `ready`; the caller takes them.
    std::vector<Image*> woven;

private:
    struct Scaling {
        Image* window = nullptr;
        Image* field = nullptr;
        Image* first = nullptr;  // with `frame`: the frame's first field, already made
        Image* frame = nullptr;
        std::future<int32_t> result;
    } pending;
};

bool chooseSource(const Element* element, int32_t mode, FieldSource& source) {
    const char* name = nullptr;
    if (element->cameraPath) name = "lumoria2GetFinalCameraPath";
    else if (mode == 1) name = "lumoria2GetFinalCollage";
    else if (element->kind == ELEM_VIDEO) name = "lumoria2GetImageNew";
    else name = "lumoria2GetFinalField";
    void* entry = standin::operatorExport(name);
    if (!entry) {
        std::fprintf(stderr, "[stand-in] nslRenderLumoria2Element: the operator does not export %s\n", name);
        return false;
    }
    if (element->cameraPath || mode == 1) source.finalPicture = reinterpret_cast<FinalPicture>(entry);
    else if (element->kind == ELEM_VIDEO) source.imageNew = reinterpret_cast<ImageNew>(entry);
    else source.finalField = reinterpret_cast<FinalField>(entry);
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

// Weaves every complete pair of finished fields into a frame (with `last`
// the pending field is waited for first). False when memory is short.
bool weaveReady(FieldMaker& maker, std::vector<Image*>& frames, bool last, const RenderMeter& meter) {
    if (last && !maker.finish()) return false;
    for (Image* frame : maker.woven) {
        frames.push_back(frame);
        meter.at(static_cast<int32_t>(frames.size()));
    }
    maker.woven.clear();
    std::vector<Image*>& fields = maker.ready;
    size_t used = 0;
    for (; used + 2 <= fields.size(); used += 2) {
        std::vector<Image*> pair = {fields[used], fields[used + 1]};
        std::vector<Image*> woven = standin::weaveFields(pair);
        if (woven.size() != 1) {
            standin::freeImages(woven);
            return false;
        }
        opFreeImage(fields[used]);
        opFreeImage(fields[used + 1]);
        fields[used] = fields[used + 1] = nullptr;
        frames.push_back(woven[0]);
        meter.at(static_cast<int32_t>(frames.size()));
    }
    fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

}  // namespace

HOST_API int32_t nslRenderLumoria2Element(Element* element, int32_t length, int32_t mode, int32_t) {
    auto& s = state();
    ++s.renderCalls;
    FieldSource source;
    if (!element || length <= 0 || !chooseSource(element, mode, source)) return -1;
    std::vector<Image*> frames;
    frames.reserve(static_cast<size_t>(length));
    RenderMeter meter(length);
    FieldMaker maker;
    bool ok = true;
    for (int32_t n = 0; ok && n < 2 * length; ++n) {
        Image* picture = source.picture(element, n);
        ok = picture && maker.add(picture, n);
        // The two fields of the frame before are done once the next picture is on its way.
        if (ok && (n % 2 == 0 || n == 2 * length - 1)) ok = weaveReady(maker, frames, n == 2 * length - 1, meter);
        if (!ok) std::fprintf(stderr, "[stand-in] nslRenderLumoria2Element: field %d of element %d failed\n", n,
                              element->uid);
    }
    if (!ok) {
        maker.finish();
        standin::freeImages(maker.woven);
        standin::freeImages(maker.ready);
        standin::freeImages(frames);
        return -1;
    }

    standin::AVRecordData data;
    data.name = standinToText("rendered element " + std::to_string(element->uid));
    data.media = StandinMedia::Video;
    data.lengthFrames = length;
    data.fieldOrder = cmGetFirstFieldStatus() ? 1 : 0;
    data.storeFirstFrame = standin::storeAddFrames(std::move(frames));
    const AVRecord record = s.nextRecord++;
    s.records[record] = data;

    AVRecord& slot = element->cameraPath ? element->cameraPath->renderedClip : element->renderedRecord;
    if (slot) nslDeleteAVRecord(slot);
    slot = record;
    return 0;
}
