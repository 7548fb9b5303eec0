// The operator preview: the host drives the operator's length and field
// actions and sends the fields it puts where the preview is configured to.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_video.h"
#include "standin/render/operator_link.h"
#include "standin/video/video_decoder.h"

namespace {

using standin::state;

int32_t runAction(uint16_t type, int32_t field) {
    ActionRecord record = {};
    record.type = type;
    record.fieldNumber = field;
    record.scaleNum = static_cast<int16_t>(state().previewScaleNum);
    record.scaleDen = static_cast<int16_t>(state().previewScaleDen);
    return state().operatorAction(&record);
}

std::string frameName(const std::string& folder, size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", n);
    return (std::filesystem::path(folder) / name).string();
}

// Writes the preview's fields, two to a frame, as the configuration says
// (a last field alone fills both lines of its frame). The fields are consumed.
bool sendFields(std::vector<Image*> fields) {
    auto& s = state();
    std::vector<Image*> frames;
    bool ok = true;
    for (size_t i = 0; ok && i < fields.size(); ++i) {
        Image*& picture = fields[i];
        if (picture->format != IMAGE_FORMAT_YUVA) picture = opConvertImage(picture, IMAGE_FORMAT_YUVA, 0);
        if (picture && i % 2 == 0) {
            Image* frame = standin::newFrameFor(picture);
            if (frame) frames.push_back(frame);
            else ok = false;
        }
        const int line = standin::fieldFirstLine(static_cast<int>(i));
        ok = ok && picture && standin::placeField(picture, frames.back(), line);
        if (ok && i + 1 == fields.size() && i % 2 == 0) ok = standin::placeField(picture, frames.back(), 1 - line);
    }
    standin::freeImages(fields);
    ok = ok && !frames.empty();
    if (ok && s.previewOutput == StandinPreviewOutput::PngSequence) {
        std::error_code error;
        std::filesystem::create_directories(s.previewPath, error);
        for (size_t i = 0; ok && i < frames.size(); ++i) ok = standinWritePng(frames[i], frameName(s.previewPath, i));
    } else if (ok) {
        std::string reason;
        standin::VideoWriteOptions options;
        options.fieldOrder = cmGetFirstFieldStatus() ? 1 : 0;
        options.pixelAspect = s.output.pixelAspect;
        ok = standin::writeVideo(s.previewPath, frames.data(), static_cast<int>(frames.size()), s.framesPerSecond,
                                 reason, options);
        if (!ok) std::fprintf(stderr, "[stand-in] preview %s: %s\n", s.previewPath.c_str(), reason.c_str());
    }
    standin::freeImages(frames);
    return ok;
}

// The preview played in the desktop window: each frame's two fields rendered
// and woven as it is due, so a long preview needs no memory for its frames.
int32_t previewInWindow(int32_t length) {
    auto& s = state();
    const int played = standin::gui::playFrames((length + 1) / 2, s.framesPerSecond, [&](int k) -> Image* {
        Image* frame = nullptr;
        for (int32_t field = 2 * k; field < std::min(2 * k + 2, length); ++field) {
            const size_t before = s.fields.size();
            if (runAction(ACTION_FIELD, field) != 0 || s.fields.size() != before + 1) break;
            Image* picture = s.fields.back();
            s.fields.pop_back();
            if (picture->format != IMAGE_FORMAT_YUVA) picture = opConvertImage(picture, IMAGE_FORMAT_YUVA, 0);
            if (!frame && picture) frame = standin::newFrameFor(picture);
            const int line = standin::fieldFirstLine(field);
            bool placed = picture && frame && standin::placeField(picture, frame, line);
            // A last field alone fills both lines of its frame.
            if (placed && field + 1 == length && field % 2 == 0) placed = standin::placeField(picture, frame, 1 - line);
            opFreeImage(picture);
            if (!placed) break;
            if (field % 2 == 1 || field + 1 == length) return frame;
        }
        opFreeImage(frame);
        return nullptr;
    });
    return played < 0 ? -1 : 0;
}

}  // namespace

HOST_API int32_t opPreview(int32_t) {
    auto& s = state();
    ++s.previewCalls;
    if (!s.operatorAction) {
        std::fprintf(stderr, "[stand-in] opPreview: no operator is registered\n");
        return -1;
    }
    if (s.previewOutput == StandinPreviewOutput::Window && !standin::gui::realWindowOpen()) {
        std::fprintf(stderr, "[stand-in] opPreview: no desktop window is open to show the preview in\n");
        return -1;
    }
    const size_t kept = s.fields.size();
    const int lengthCalls = s.lengthCalls;
    if (runAction(ACTION_LENGTH, 0) != 0) return -1;
    const int32_t length = s.lengthCalls != lengthCalls ? s.lastLength : 0;
    if (s.previewOutput == StandinPreviewOutput::Window) return previewInWindow(length);
    int32_t result = 0;
    for (int32_t field = 0; field < length && result == 0; ++field) {
        const size_t before = s.fields.size();
        result = runAction(ACTION_FIELD, field);
        // A field rendered without being put leaves a gap the preview cannot show.
        if (result == 0 && s.fields.size() != before + 1) result = -1;
    }
    if (s.previewOutput == StandinPreviewOutput::Memory) return result;
    // The fields of this preview leave the kept ones for the configured output.
    std::vector<Image*> fields(s.fields.begin() + static_cast<std::ptrdiff_t>(kept), s.fields.end());
    s.fields.resize(kept);
    if (result != 0) {
        standin::freeImages(fields);
        return result;
    }
    if (fields.empty()) return 0;
    return sendFields(std::move(fields)) ? 0 : -1;
}

void standinSetPreviewOutput(StandinPreviewOutput output, const std::string& path) {
    state().previewOutput = output;
    state().previewPath = path;
}

void standinSetPreviewScale(int num, int den) {
    state().previewScaleNum = num;
    state().previewScaleDen = den;
}

int standinPreviewCalls() { return state().previewCalls; }
int standinRenderCalls() { return state().renderCalls; }
