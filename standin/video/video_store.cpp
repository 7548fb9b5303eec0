// The video store and the field reader on it (cmGetField). Clips are decoded
// with FFmpeg's libraries when the build has them; decoded frames are cached
// so the two fields of a frame, and neighbouring requests, decode once.
#include "standin/video/video_store.h"

#include <cstdio>
#include <list>
#include <utility>
#include <vector>

#include "standin/core/state.h"
#include "host_image.h"
#include "host_video.h"
#include "standin/video/video_decoder.h"

namespace standin {

namespace {

struct Clip {
    std::string path;
    int firstFrame;
    int frames;
    std::vector<Image*> memory;  // frames held in memory (rendered clips), owned; empty for files
};

struct Store {
    std::vector<Clip> clips;
    int nextFrame = 0;
    std::list<std::pair<int, Image*>> cache;  // most recent first
    int decoded = 0;
    // Decoders open on the clips read last, most recent first: the two
    // scenes of a transition are read frame about frame.
    std::list<std::pair<size_t, VideoDecoder*>> decoders;
};

constexpr size_t kCachedFrames = 8;
constexpr size_t kOpenDecoders = 4;

// The decoder of clip c, opened when it is not open; null with a reason.
VideoDecoder* decoderFor(Store& s, size_t c, std::string& reason) {
    for (auto it = s.decoders.begin(); it != s.decoders.end(); ++it)
        if (it->first == c) {
            s.decoders.splice(s.decoders.begin(), s.decoders, it);
            return it->second;
        }
    VideoDecoder* decoder = openVideo(s.clips[c].path, reason);
    if (!decoder) return nullptr;
    s.decoders.emplace_front(c, decoder);
    if (s.decoders.size() > kOpenDecoders) {
        closeVideo(s.decoders.back().second);
        s.decoders.pop_back();
    }
    return decoder;
}

Store& store() {
    static Store s;
    return s;
}

}  // namespace

bool storeAddVideo(const std::string& path, int& firstFrame, int& frames, std::string& reason) {
    if (!probeVideo(path, frames, reason)) return false;
    if (frames <= 0) {
        reason = "the video has no frames";
        return false;
    }
    Store& s = store();
    firstFrame = s.nextFrame;
    s.clips.push_back({path, firstFrame, frames, {}});
    s.nextFrame += frames;
    return true;
}

const Image* storeFrame(int n, std::string& reason) {
    Store& s = store();
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it)
        if (it->first == n) {
            s.cache.splice(s.cache.begin(), s.cache, it);
            return it->second;
        }
    size_t c = 0;
    while (c < s.clips.size() && !(n >= s.clips[c].firstFrame && n < s.clips[c].firstFrame + s.clips[c].frames)) ++c;
    if (n < 0 || c == s.clips.size()) {
        reason = "frame " + std::to_string(n) + " is not in the video store";
        return nullptr;
    }
    if (!s.clips[c].memory.empty()) return s.clips[c].memory[static_cast<size_t>(n - s.clips[c].firstFrame)];
    VideoDecoder* decoder = decoderFor(s, c, reason);
    if (!decoder) return nullptr;
    Image* frame = decodeVideoFrame(decoder, n - s.clips[c].firstFrame, reason);
    if (!frame) return nullptr;
    ++s.decoded;
    s.cache.emplace_front(n, frame);
    if (s.cache.size() > kCachedFrames) {
        opFreeImage(s.cache.back().second);
        s.cache.pop_back();
    }
    return frame;
}

int storeAddFrames(std::vector<Image*> frames) {
    Store& s = store();
    const int first = s.nextFrame;
    const int count = static_cast<int>(frames.size());
    s.clips.push_back({"", first, count, std::move(frames)});
    s.nextFrame += count;
    return first;
}

int storeAddClipFile(const std::string& path, int frames) {
    Store& s = store();
    const int first = s.nextFrame;
    s.clips.push_back({path, first, frames, {}});
    s.nextFrame += frames;
    return first;
}

void storeReset() {
    Store& s = store();
    for (auto& entry : s.cache) opFreeImage(entry.second);
    for (Clip& clip : s.clips)
        for (Image* frame : clip.memory) opFreeImage(frame);
    for (auto& open : s.decoders) closeVideo(open.second);
    s = Store{};
}

int storeDecodedFrames() { return store().decoded; }

}  // namespace standin

// Field n of the store is frame n / 2; its lines are the even ones when n is
// the frame's first field in time and field 0 comes first (status 0), the
// odd ones otherwise. Both read modes read the same pixels here.
HOST_API int32_t cmGetField(CmStream* stream, Image* image, int32_t mode, int32_t field) {
    if (!stream || !image || field < 0 || (mode != 0 && mode != 2)) return -1;
    std::string reason;
    const Image* frame = standin::storeFrame(field / 2, reason);
    if (!frame) {
        std::fprintf(stderr, "[stand-in] cmGetField(%d): %s\n", field, reason.c_str());
        standin::state().lastSceneError = reason;
        return -1;
    }
    const int lines = (field & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0);
    Image* half = opMakeField(frame, 0, lines);
    if (!half) return -1;
    const int32_t result = opScaleImage(half, image, 0);
    opFreeImage(half);
    return result;
}

int standinVideoFramesDecoded() { return standin::storeDecodedFrames(); }
