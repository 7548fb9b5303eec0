// AV records as host handles: scenes, their copies and rendered clips.
#include <memory>
#include <string>
#include <vector>

#include "standin/core/state.h"
#include "host_nsl.h"
#include "standin/nsl/av_records.h"
#include "standin/video/video_store.h"

using standin::AVRecordData;

HOST_API AVRecord nslCopyAVRecord(AVRecord record, int32_t) {
    auto& s = standin::state();
    auto it = s.records.find(record);
    if (it == s.records.end()) return 0;
    const AVRecord copy = s.nextRecord++;
    s.records[copy] = it->second;
    return copy;
}

HOST_API int32_t nslDeleteAVRecord(AVRecord record) { return standin::state().records.erase(record) ? 0 : -1; }

HOST_API int32_t nslGetTrimmedAVRecordLength(AVRecord record) {
    const auto& s = standin::state();
    auto it = s.records.find(record);
    if (it == s.records.end()) return 0;
    const AVRecordData& data = it->second;
    return (data.outPoint < 0 ? data.lengthFrames : data.outPoint) - data.inPoint;
}

HOST_API const xchar* nslGetAVRecordName(AVRecord record) {
    auto& s = standin::state();
    auto it = s.records.find(record);
    return it == s.records.end() ? nullptr : reinterpret_cast<const xchar*>(it->second.name.c_str());
}

AVRecord standinNewAVRecord(const char* name, StandinMedia media, int lengthFrames) {
    auto& s = standin::state();
    const AVRecord record = s.nextRecord++;
    AVRecordData data;
    data.name = standinToText(name ? name : "");
    data.media = media;
    data.lengthFrames = lengthFrames;
    s.records[record] = data;
    return record;
}

bool standinAVRecordExists(AVRecord record) { return standin::state().records.count(record) != 0; }
int standinAVRecordCount() { return static_cast<int>(standin::state().records.size()); }
int standinStampDeletions() { return standin::state().stampDeletions; }

namespace standin {

const AVRecordData* findAVRecord(AVRecord record) {
    const auto& records = state().records;
    auto it = records.find(record);
    return it == records.end() ? nullptr : &it->second;
}

AVRecord addAVRecord(const AVRecordData& data) {
    auto& s = state();
    const AVRecord record = s.nextRecord++;
    s.records[record] = data;
    return record;
}

// media word, length in frames, name length in 16-bit units and the name,
// file path length in bytes and the path (UTF-8), in point, out point,
// reference frame, then the width and height of an in-memory photo (0, 0 for
// none) and its colour words. A video's place in the video store belongs to
// the running host: reading the record places its file there again.
namespace {

// The members before the picture, once for storing (`io` a writer) and
// loading (`io` a reader); the media word is handed in apart.
template <typename Io, typename Data>
void recordMembers(Io& io, Data& data, uint32_t& media) {
    common::members(io, media, data.lengthFrames);
    io.sized(data.name);
    io.sized(data.path);
    common::members(io, data.inPoint, data.outPoint, data.referenceFrame);
}

}  // namespace

void storeAVRecord(common::MemoryWriter& out, const AVRecordData& data) {
    uint32_t media = data.media == StandinMedia::Video ? 1 : 0;
    recordMembers(out, data, media);
    const bool picture = data.picture && data.picture->size() == size_t(data.pictureWidth) * size_t(data.pictureHeight);
    out.i32(picture ? data.pictureWidth : 0);
    out.i32(picture ? data.pictureHeight : 0);
    if (picture)
        for (uint32_t word : *data.picture) out.u32(word);
}

bool loadAVRecord(common::MemoryReader& in, AVRecordData& data) {
    uint32_t media = 0;
    recordMembers(in, data, media);
    if (!in.ok() || media > 1) return in.fail();
    data.media = media ? StandinMedia::Video : StandinMedia::Photo;
    int32_t width = 0, height = 0;
    if (!in.i32(width) || !in.i32(height) || width < 0 || height < 0 || width > 32767 || height > 32767 ||
        size_t(width) * size_t(height) > in.left() / 4)
        return in.fail();
    if (width && height) {
        auto words = std::make_shared<std::vector<uint32_t>>(size_t(width) * size_t(height));
        for (uint32_t& word : *words) in.u32(word);
        data.picture = std::move(words);
        data.pictureWidth = width;
        data.pictureHeight = height;
    }
    if (!in.ok()) return false;
    if (data.media == StandinMedia::Video && !data.path.empty()) {
        int frames = 0;
        std::string reason;
        if (!storeAddVideo(data.path, data.storeFirstFrame, frames, reason)) data.storeFirstFrame = -1;
    }
    return true;
}

}  // namespace standin
