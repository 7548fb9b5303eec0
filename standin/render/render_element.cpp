// Rendering an element into a clip: the host calls the plug-in's rendering
// exports for every field, weaves two fields into each frame and keeps the
// frames in the video store behind a new AV record.
#include <cstdio>

#include "core/state.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_video.h"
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

// One field of the element from the export that fits it, as a field image; null on failure.
struct FieldSource {
    FinalField finalField = nullptr;
    FinalPicture finalPicture = nullptr;  // the camera-path or collage export
    ImageNew imageNew = nullptr;

    Image* field(Element* element, int32_t n) const {
        Image* image = nullptr;
        if (finalPicture) image = finalPicture(element, 0, n, 0);
        else if (imageNew) image = imageNew(element, n);
        else image = finalField(element, n % 2 == 0 ? 1 : 2);  // selector 1: the first field in time
        return standin::toField(image, n);
    }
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

}  // namespace

HOST_API int32_t nslRenderLumoria2Element(Element* element, int32_t length, int32_t mode, int32_t) {
    auto& s = state();
    ++s.renderCalls;
    FieldSource source;
    if (!element || length <= 0 || !chooseSource(element, mode, source)) return -1;
    std::vector<Image*> frames;
    frames.reserve(static_cast<size_t>(length));
    RenderMeter meter(length);
    for (int32_t f = 0; f < length; ++f) {
        std::vector<Image*> fields;
        for (int32_t n = 2 * f; n < 2 * f + 2; ++n) {
            Image* field = source.field(element, n);
            if (!field) {
                std::fprintf(stderr, "[stand-in] nslRenderLumoria2Element: field %d of element %d failed\n", n,
                             element->uid);
                standin::freeImages(fields);
                standin::freeImages(frames);
                return -1;
            }
            fields.push_back(field);
        }
        std::vector<Image*> woven = standin::weaveFields(fields);
        standin::freeImages(fields);
        if (woven.size() != 1) {
            standin::freeImages(woven);
            standin::freeImages(frames);
            return -1;
        }
        frames.push_back(woven[0]);
        meter.at(f + 1);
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
