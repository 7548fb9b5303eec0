// The finished show: the storyboard written as one interlaced video with
// sound. Scenes follow each other; over each transition's overlap the two
// scenes are blended field by field by the transition's operator, and its
// jingle sounds; elsewhere the sound is silent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "host_image.h"
#include "host_requester.h"
#include "standin/core/state.h"
#include "standin/nsl/av_records.h"
#include "standin/render/operator_link.h"
#include "standin/standin.h"
#include "standin/storyboard/jingle_sound.h"
#include "standin/storyboard/storyboard.h"
#include "standin/video/video_decoder.h"
#include "standin/video/video_store.h"

namespace standin {

namespace {

constexpr int kSoundRate = 48000;
// The jingle is cut at the transition's end, with this short fade so it does not click.
constexpr double kJingleFadeSeconds = 0.01;

struct Picture {
    Image* image = nullptr;
    Picture() = default;
    explicit Picture(Image* i) : image(i) {}
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { opFreeImage(image); }
};

// Frame k of a scene's clip at the show's size; the caller owns it. Null with a reason.
Image* sceneFrame(const StoryScene& scene, int k, int width, int height, std::string& reason) {
    const AVRecordData* data = findAVRecord(scene.record);
    if (!data || data->media != StandinMedia::Video || data->storeFirstFrame < 0) {
        reason = "a scene of the storyboard is no video in the store";
        return nullptr;
    }
    const Image* frame = storeFrame(data->storeFirstFrame + data->inPoint + k, reason);
    if (!frame) return nullptr;
    if (frame->width == width && frame->height == height && frame->format == IMAGE_FORMAT_YUVA)
        return opCloneImage(frame, 0);
    Image* fitted = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (fitted && opScaleImage(frame, fitted, 0) != 0) {
        opFreeImage(fitted);
        fitted = nullptr;
    }
    if (!fitted) reason = "no memory for a frame of the show";
    return fitted;
}

struct Jingle {
    int64_t first = 0, end = 0;  // samples of the show it sounds over
    const std::vector<float>* sound = nullptr;
};

// A progress meter (a bar on the terminal when headless); closed with the object.
struct WriteMeter {
    Meter* meter = nullptr;
    explicit WriteMeter(int frames) {
        static const std::u16string title = u"Writing the show";
        MeterRecord record = {};
        record.text = reinterpret_cast<const xchar*>(title.c_str());
        record.maximum = frames;
        record.style = 2;
        meter = vreqOpenMeter(&record);
    }
    ~WriteMeter() {
        if (meter) vreqCloseMeter(meter);
    }
};

// The contact sheet: one frame from the middle of every scene's own part and
// of every transition, in show order, as thumbnails in rows of four.
constexpr int kSheetColumns = 4, kThumbWidth = 240, kSheetGap = 8;
constexpr uint32_t kSheetBackground = 0x208080FF;  // luma, Cb, Cr, alpha: a dark neutral grey

// The frames of the show kept for the sheet, in show order.
std::vector<int> contactFrames(const std::vector<StoryScene>& scenes) {
    std::vector<int> frames;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const int start = storyboardStart(i);
        const int in = i > 0 && scenes[i - 1].transition ? scenes[i - 1].transition->length : 0;
        const int out = i + 1 < scenes.size() && scenes[i].transition ? scenes[i].transition->length : 0;
        // Kept rising: transitions that cover a whole scene leave it no middle of its own.
        auto keep = [&](int t) { frames.push_back(frames.empty() ? t : std::max(t, frames.back() + 1)); };
        keep(start + (in + scenes[i].length - out) / 2);
        if (out > 0) keep(storyboardStart(i + 1) + out / 2);
    }
    return frames;
}

// `pixelAspect` in thousandths: the thumbnails have square pixels.
bool writeContactSheet(const std::string& path, const std::vector<Image*>& frames, int pixelAspect,
                       std::string& reason) {
    if (frames.empty()) {
        reason = "no frame for the contact sheet";
        return false;
    }
    const double shown = double(frames[0]->width) * (pixelAspect > 0 ? pixelAspect : 1000) / 1000.0;
    const int thumbHeight = std::max(1, static_cast<int>(std::lround(kThumbWidth * frames[0]->height / shown)));
    const int columns = std::min<int>(kSheetColumns, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    Picture sheet(opAllocImage(kSheetGap + columns * (kThumbWidth + kSheetGap),
                               kSheetGap + rows * (thumbHeight + kSheetGap), IMAGE_FORMAT_YUVA, 0));
    Picture thumb(opAllocImage(kThumbWidth, thumbHeight, IMAGE_FORMAT_YUVA, 0));
    if (!sheet.image || !thumb.image) {
        reason = "no memory for the contact sheet";
        return false;
    }
    gxSetImage(sheet.image, kSheetBackground, 0);
    for (size_t n = 0; n < frames.size(); ++n) {
        if (opScaleImage(frames[n], thumb.image, 0) != 0) {
            reason = "a frame of the contact sheet cannot be scaled";
            return false;
        }
        const int x = kSheetGap + static_cast<int>(n % columns) * (kThumbWidth + kSheetGap);
        const int y = kSheetGap + static_cast<int>(n / columns) * (thumbHeight + kSheetGap);
        for (int row = 0; row < thumbHeight; ++row)
            std::copy_n(reinterpret_cast<const uint32_t*>(thumb.image->pixels) + row * kThumbWidth, kThumbWidth,
                        reinterpret_cast<uint32_t*>(sheet.image->pixels) + (y + row) * sheet.image->width + x);
    }
    if (!standinWritePng(sheet.image, path)) {
        reason = "the contact sheet cannot be written to " + path;
        return false;
    }
    return true;
}

}  // namespace

bool writeStoryboardVideo(const std::string& path, const std::string& contactSheet, std::string& reason) {
    if (!standinHasVideo()) {
        reason = "this build has no video encoding (FFmpeg's libraries were not found)";
        return false;
    }
    const std::vector<StoryScene>& scenes = storyboardScenes();
    if (scenes.empty()) {
        reason = "the storyboard is empty";
        return false;
    }
    const State& s = state();
    const int fps = s.framesPerSecond > 0 ? s.framesPerSecond : 25;
    const int width = s.output.width, height = s.output.frameHeight;
    const int total = storyboardStart(scenes.size() - 1) + scenes.back().length;
    // The woven clips say which field comes first; the show keeps that order.
    const AVRecordData* firstData = findAVRecord(scenes.front().record);
    const int fieldOrder = firstData && firstData->fieldOrder >= 0 ? firstData->fieldOrder : 0;

    // Every jingle decoded once, and where each transition's sounds.
    std::map<std::string, std::vector<float>> sounds;
    std::vector<Jingle> jingles;
    for (size_t i = 0; i + 1 < scenes.size(); ++i) {
        const SBTransition* t = scenes[i].transition.get();
        if (!t || t->jingleFile.empty()) continue;
        auto found = sounds.find(t->jingleFile);
        if (found == sounds.end()) {
            std::vector<float> samples;
            if (!decodeSound(t->jingleFile, kSoundRate, samples, reason)) return false;
            found = sounds.emplace(t->jingleFile, std::move(samples)).first;
        }
        const int64_t first = int64_t(storyboardStart(i + 1)) * kSoundRate / fps;
        jingles.push_back({first, first + int64_t(t->length) * kSoundRate / fps, &found->second});
    }

    VideoWriteOptions options;
    options.fieldOrder = fieldOrder;
    options.pixelAspect = s.output.pixelAspect;
    options.soundRate = kSoundRate;
    VideoWriter* writer = openVideoWriter(path, width, height, fps, options, reason);
    if (!writer) return false;
    WriteMeter meter(total);
    const std::vector<int> sheetFrames = contactSheet.empty() ? std::vector<int>() : contactFrames(scenes);
    std::vector<Image*> sheet;  // the kept frames, freed on the way out
    struct SheetGuard {
        std::vector<Image*>& frames;
        ~SheetGuard() {
            for (Image* f : frames) opFreeImage(f);
        }
    } sheetGuard{sheet};
    std::vector<float> chunk;
    bool ok = true;
    size_t i = 0;
    for (int t = 0; ok && t < total; ++t) {
        while (i + 1 < scenes.size() && t >= storyboardStart(i) + scenes[i].length) ++i;
        const int start = storyboardStart(i);
        Picture frame(sceneFrame(scenes[i], t - start, width, height, reason));
        ok = frame.image != nullptr;
        // Inside the overlap with the next scene: the transition's blend, one field at a time.
        const SBTransition* tr = i + 1 < scenes.size() ? scenes[i].transition.get() : nullptr;
        const int nextStart = i + 1 < scenes.size() ? storyboardStart(i + 1) : total;
        if (ok && tr && t >= nextStart) {
            Picture incoming(sceneFrame(scenes[i + 1], t - nextStart, width, height, reason));
            Picture blended(opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0));
            ok = incoming.image && blended.image;
            for (int field = 0; ok && field < 2; ++field) {
                const double progress = (2.0 * (t - nextStart) + field + 0.5) / (2.0 * tr->length);
                const int line = fieldOrder == 0 ? field : 1 - field;
                ok = blendTransition(*tr->kind, tr->prefs, frame.image, incoming.image, blended.image, progress,
                                     line, 2);
            }
            if (ok) std::swap(frame.image, blended.image);
            else if (reason.empty()) reason = "a transition could not be blended";
        }
        if (ok) ok = writeVideoFrame(writer, frame.image, reason);
        if (ok && sheet.size() < sheetFrames.size() && t == sheetFrames[sheet.size()]) {
            sheet.push_back(frame.image);
            frame.image = nullptr;
        }
        // The sound of this frame: silence, with every jingle sounding over it.
        const int64_t first = int64_t(t) * kSoundRate / fps, end = int64_t(t + 1) * kSoundRate / fps;
        chunk.assign(2 * static_cast<size_t>(end - first), 0.0f);
        for (const Jingle& j : jingles) {
            const int64_t fade = static_cast<int64_t>(kJingleFadeSeconds * kSoundRate);
            for (int64_t n = std::max(first, j.first); n < std::min(end, j.end); ++n) {
                const size_t at = static_cast<size_t>(n - j.first);
                if (2 * at + 1 >= j.sound->size()) break;
                const double gain = std::min(1.0, double(j.end - n) / double(fade));
                for (int c = 0; c < 2; ++c)
                    chunk[2 * static_cast<size_t>(n - first) + c] += static_cast<float>((*j.sound)[2 * at + c] * gain);
            }
        }
        for (float& v : chunk) v = std::clamp(v, -1.0f, 1.0f);
        if (ok) ok = writeVideoSound(writer, chunk.data(), static_cast<int>(end - first), reason);
        if (meter.meter && t % 10 == 9) vreqUpdateMeter(meter.meter, 3, t + 1);
    }
    if (!ok) {
        discardVideo(writer);
        std::remove(path.c_str());
        return false;
    }
    if (meter.meter) vreqUpdateMeter(meter.meter, 3, total);
    if (!finishVideo(writer, reason)) return false;
    return contactSheet.empty() || writeContactSheet(contactSheet, sheet, s.output.pixelAspect, reason);
}

}  // namespace standin

bool standinWriteStoryboard(const std::string& path, std::string* reason, const std::string& contactSheet) {
    std::string why;
    const bool ok = standin::writeStoryboardVideo(path, contactSheet, why);
    if (!ok && !reason) std::fprintf(stderr, "[stand-in] cannot write the storyboard to %s: %s\n", path.c_str(),
                                        why.c_str());
    if (reason) *reason = why;
    return ok;
}
