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
void storeAVRecord(ByteWriter& out, const AVRecordData& data) {
    out.u32(data.media == StandinMedia::Video ? 1 : 0);
    out.i32(data.lengthFrames);
    out.u32(static_cast<uint32_t>(data.name.size()));
    for (char16_t c : data.name) out.i16(static_cast<int16_t>(c));
    out.u32(static_cast<uint32_t>(data.path.size()));
    out.raw(data.path.data(), data.path.size());
    out.i32(data.inPoint);
    out.i32(data.outPoint);
    out.i32(data.referenceFrame);
    const bool picture = data.picture && data.picture->size() == size_t(data.pictureWidth) * size_t(data.pictureHeight);
    out.i32(picture ? data.pictureWidth : 0);
    out.i32(picture ? data.pictureHeight : 0);
    if (picture)
        for (uint32_t word : *data.picture) out.u32(word);
}

bool loadAVRecord(ByteReader& in, AVRecordData& data) {
    uint32_t media = 0, units = 0, pathBytes = 0;
    if (!in.u32(media) || media > 1 || !in.i32(data.lengthFrames) || !in.u32(units) || units > in.left() / 2)
        return in.fail();
    data.media = media ? StandinMedia::Video : StandinMedia::Photo;
    data.name.assign(units, u'\0');
    for (uint32_t i = 0; i < units; ++i) {
        int16_t c = 0;
        in.i16(c);
        data.name[i] = static_cast<char16_t>(c);
    }
    if (!in.u32(pathBytes) || pathBytes > in.left()) return in.fail();
    data.path.assign(pathBytes, '\0');
    in.raw(data.path.data(), pathBytes);
    in.i32(data.inPoint);
    in.i32(data.outPoint);
    in.i32(data.referenceFrame);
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
