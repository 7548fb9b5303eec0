// The project's scene list: photo scenes of JPEG and PNG files (or pictures
// held in memory) and video scenes of the video store, with their trimming.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "standin/core/state.h"
#include "host_image.h"
#include "host_nsl.h"
#include "standin/scenes/photo_codec.h"
#include "standin/video/video_store.h"

namespace {

using standin::AVRecordData;
using standin::state;

// The pointer goes into the state's own record table, so writing through it changes the record
// itself. An unknown handle gives null, which each caller has to test before it uses the result.
AVRecordData* find(AVRecord record) {
    auto& records = state().records;
    auto it = records.find(record);
    return it == records.end() ? nullptr : &it->second;
}

std::string lower(std::string text) {
    // The unsigned char parameter matters: a byte above 127, as in a UTF-8 name, could otherwise
    // reach tolower as a negative value, which is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Expects the extension with its dot and already in lower case, as lower() returns it.
bool isPhotoName(const std::string& extension) {
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}
bool isVideoName(const std::string& extension) {
    return extension == ".mp4" || extension == ".mov" || extension == ".mkv" || extension == ".avi";
}

// Kept for standinLastSceneError; the caller says it to the user.
AVRecord refuse(const std::string& reason) {
    // Returning 0, the value that stands for no record, lets a caller refuse and leave in one
    // statement.
    state().lastSceneError = reason;
    return 0;
}

// A photo scene whose picture the host cannot give: the plug-in sees a null
// picture, the host program asks standinLastSceneError why.
void photoFailed(const std::string& reason) { state().lastSceneError = reason; }

// Numbers, stores and lists a record in one go. The counter only moves forward here, and clearing
// the scene list does not reset it, so a later scene does not take over an earlier one's handle.
AVRecord addRecord(AVRecordData data) {
    auto& s = state();
    const AVRecord record = s.nextRecord++;
    s.records[record] = std::move(data);
    s.scenes.push_back(record);
    return record;
}

// Accepts null so that the result of find() can be passed straight in. A video record with a
// negative storeFirstFrame has no frames in the store to number.
bool isStoredVideo(const AVRecordData* data) {
    return data && data->media == StandinMedia::Video && data->storeFirstFrame >= 0;
}

// The end is exclusive, and a negative stored value stands for the clip's end: with 100 frames and
// -1 stored this gives 100.
int outPoint(const AVRecordData& data) { return data.outPoint < 0 ? data.lengthFrames : data.outPoint; }

}  // namespace

AVRecord standinAddSceneFile(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string extension = lower(file.extension().string());
    AVRecordData data;
    data.name = standinToText(file.stem().string());
    data.path = path;
    if (isPhotoName(extension)) {
        // Only the file's presence is tested. Its bytes are not decoded until a picture or size is
        // asked for, so a damaged photo still gets a scene and fails at that point.
        if (!std::filesystem::is_regular_file(file)) return refuse(path + ": no such file");
        data.media = StandinMedia::Photo;
        return addRecord(std::move(data));
    }
    if (isVideoName(extension)) {
        std::string reason;
        int first = 0, frames = 0;
        if (!standin::storeAddVideo(path, first, frames, reason)) return refuse(path + ": " + reason);
        data.media = StandinMedia::Video;
        data.lengthFrames = frames;
        // The store's number for the clip's first frame is the base that later turns clip frames
        // into store frames.
        data.storeFirstFrame = first;
        return addRecord(std::move(data));
    }
    return refuse(path + ": not a picture or video file");
}

AVRecord standinAddPictureScene(const char* name, const Image* picture) {
    if (!picture || picture->format != IMAGE_FORMAT_YUVA || !picture->pixels) return refuse("no picture");
    AVRecordData data;
    data.name = standinToText(name ? name : "");
    data.media = StandinMedia::Photo;
    const auto* px = reinterpret_cast<const uint32_t*>(picture->pixels);
    // The pixels are copied, so the caller may free its picture afterwards. Widening to size_t
    // before multiplying keeps a large width times height from overflowing an int.
    data.picture = std::make_shared<const std::vector<uint32_t>>(
        px, px + static_cast<size_t>(picture->width) * picture->height);
    data.pictureWidth = picture->width;
    data.pictureHeight = picture->height;
    return addRecord(std::move(data));
}

int standinLoadProjectFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
    // Tested before the list is cleared, so a folder that cannot be opened leaves the present
    // scenes in place.
    if (error) {
        refuse(folder + ": " + error.message());
        return -1;
    }
    // Directory iteration has no defined order. The sort compares names as text, so "10.jpg" comes
    // before "2.jpg".
    std::sort(files.begin(), files.end());
    standinClearSceneList();
    int count = 0;
    for (const auto& file : files) {
        const std::string extension = lower(file.extension().string());
        // Other files are passed over here, before standinAddSceneFile could refuse them and print
        // a line for each.
        if (!isPhotoName(extension) && !isVideoName(extension)) continue;
        if (standinAddSceneFile(file.string())) ++count;
        else std::fprintf(stderr, "[stand-in] scene skipped: %s\n", state().lastSceneError.c_str());
    }
    // Has to follow standinClearSceneList, which also empties the bin. A bin that cannot be read
    // (-1) adds nothing to the count.
    const int binned = standinLoadSceneBin(folder);
    return count + (binned > 0 ? binned : 0);
}

// Keeps the caller's order without sorting, and a photo named twice becomes two scenes.
int standinLoadProjectFiles(const std::vector<std::string>& files) {
    standinClearSceneList();
    int count = 0;
    for (const std::string& file : files) {
        if (standinAddSceneFile(file)) ++count;
        else std::fprintf(stderr, "[stand-in] scene skipped: %s\n", state().lastSceneError.c_str());
    }
    return count;
}

// Records are left alone, so a handle obtained earlier still resolves through find() although it
// is no longer in the list.
void standinClearSceneList() {
    state().scenes.clear();
    state().sceneBin.clear();
}
std::string standinLastSceneError() { return state().lastSceneError; }
int standinPhotoFetches() { return state().photoFetches; }
int standinLastPhotoDecodeScale() { return state().lastPhotoDecodeScale; }

bool standinSetTrim(AVRecord record, int inPoint, int out) {
    AVRecordData* data = find(record);
    if (!data || data->media != StandinMedia::Video) return false;
    const int end = out < 0 ? data->lengthFrames : out;
    // The in point may equal the end, which leaves an empty range: for 100 frames, 100 to -1 is
    // accepted, 0 to 101 is not.
    if (inPoint < 0 || end > data->lengthFrames || inPoint > end) return false;
    data->inPoint = inPoint;
    // Stored as given, so a negative value stays open-ended and is resolved each time it is read.
    data->outPoint = out;
    return true;
}

HOST_API int32_t nslBeginAVRecordTrim(AVRecord record, int32_t* in, int32_t* out) {
    const AVRecordData* data = find(record);
    if (!data || data->media != StandinMedia::Video) return -1;
    if (in) *in = data->inPoint;
    if (out) *out = data->outPoint < 0 ? data->lengthFrames : data->outPoint;
    return 0;
}

HOST_API int32_t nslEndAVRecordTrim(AVRecord record, int32_t in, int32_t out) {
    // -1 would mean "to the clip's end" to standinSetTrim: a negative point is refused here.
    return out >= 0 && standinSetTrim(record, in, out) ? 0 : -1;
}

bool standinSetReferenceFrame(AVRecord record, int frame) {
    AVRecordData* data = find(record);
    // The frame counts from the start of the clip, not from the in point, and may lie outside the
    // trimmed range.
    if (!data || data->media != StandinMedia::Video || frame < 0 || frame >= data->lengthFrames) return false;
    data->referenceFrame = frame;
    return true;
}

bool standinWritePng(const Image* image, const std::string& path) { return standin::writePng(image, path); }
bool standinWriteJpeg(const Image* image, const std::string& path, int quality, int orientation) {
    return standin::writeJpeg(image, path, quality, orientation);
}

HOST_API AVRecord nslGetFirstScene(void) {
    const auto& scenes = state().scenes;
    return scenes.empty() ? 0 : scenes.front();
}

HOST_API AVRecord nslGetNextScene(AVRecord scene) {
    const auto& scenes = state().scenes;
    auto it = std::find(scenes.begin(), scenes.end(), scene);
    // The iterator is advanced only once the scene was found; an unknown scene and the last one
    // both give 0.
    if (it == scenes.end() || ++it == scenes.end()) return 0;
    return *it;
}

HOST_API int32_t nslGetSceneListCount(void) { return static_cast<int32_t>(state().scenes.size()); }

HOST_API int32_t nslAVRecordGetPhoto(AVRecord record, char* buffer) {
    const AVRecordData* data = find(record);
    if (buffer) {
        buffer[0] = 0;
        if (data) {
            std::strncpy(buffer, data->path.c_str(), NSL_PHOTO_PATH_SIZE - 1);
            // strncpy leaves no terminator when the path fills the space, so the last byte is set
            // by hand. The buffer must hold NSL_PHOTO_PATH_SIZE bytes.
            buffer[NSL_PHOTO_PATH_SIZE - 1] = 0;
        }
    }
    if (!data) return 1;
    return data->media == StandinMedia::Photo ? 0 : -1;
}

HOST_API Image* nslGetLumoria(AVRecord record) {
    const AVRecordData* data = find(record);
    if (!data || data->media != StandinMedia::Photo) return nullptr;
    // Counted before the attempt, so failed fetches are included.
    ++state().photoFetches;
    if (data->picture) {
        Image* image = opAllocImage(data->pictureWidth, data->pictureHeight, IMAGE_FORMAT_YUVA, 0);
        if (image) std::memcpy(image->pixels, data->picture->data(), data->picture->size() * 4);
        else photoFailed("no memory for the picture of " + data->path);
        return image;
    }
    std::string reason;
    state().lastPhotoDecodeScale = 1;
    Image* image = standin::decodePhotoFile(data->path, reason);
    if (!image) photoFailed(reason);
    return image;
}

HOST_API int32_t nslGetLumoriaSize(AVRecord record, int32_t* width, int32_t* height) {
    const AVRecordData* data = find(record);
    if (!data || data->media != StandinMedia::Photo) return -1;
    int w = data->pictureWidth, h = data->pictureHeight;
    bool jpeg = false;
    std::string reason;
    // A picture in memory already has its size in w and h; for a file they are overwritten from
    // the file. The caller's outputs stay untouched on failure.
    if (!data->picture && !standin::photoFileSize(data->path, w, h, jpeg, reason)) {
        photoFailed(reason);
        return -1;
    }
    if (width) *width = w;
    if (height) *height = h;
    return 0;
}

HOST_API Image* nslGetLumoriaScaled(AVRecord record, int32_t width, int32_t height) {
    const AVRecordData* data = find(record);
    if (!data || data->media != StandinMedia::Photo || width < 1 || height < 1) return nullptr;
    std::string reason;
    Image* photo = nullptr;
    if (data->picture) {
        // That call also counts the fetch, so only the file branch below raises the counter.
        photo = nslGetLumoria(record);  // logs its own failure
    } else {
        ++state().photoFetches;
        // For a 4000 x 3000 JPEG wanted at 400 x 300, 1/8 gives 500 x 375, less than twice the
        // target, so 1/4 (1000 x 750) is used and 4 is recorded.
        photo = standin::decodePhotoFileAtLeast(data->path, width, height, state().lastPhotoDecodeScale, reason);
        if (!photo) photoFailed(reason);
    }
    if (!photo) return nullptr;
    if (photo->width == width && photo->height == height) return photo;
    Image* scaled = opAllocImage(width, height, IMAGE_FORMAT_YUVA, 0);
    if (scaled && opScaleImage(photo, scaled, 0) != 0) {
        opFreeImage(scaled);
        scaled = nullptr;
    }
    if (!scaled) photoFailed("no memory to scale the picture of " + data->path);
    // The decoded photo is released whether or not the scaling worked; the caller receives only
    // the scaled image.
    opFreeImage(photo);
    return scaled;
}

HOST_API int32_t nslAVRecordGetReferenceFrame(AVRecord record) {
    const AVRecordData* data = find(record);
    if (!isStoredVideo(data)) return -1;
    const int frame = data->referenceFrame >= 0 ? data->referenceFrame : data->inPoint;
    // The clamp is needed because an in point may equal the length: with store frame 500 first,
    // 100 frames and in point 100, the result is 599. The inner max keeps an empty clip from
    // giving -1 as its last frame.
    return data->storeFirstFrame + std::min(frame, std::max(data->lengthFrames - 1, 0));
}

HOST_API int32_t nslGetVideoFrameOffset(AVRecord record, int32_t frame) {
    const AVRecordData* data = find(record);
    // Here the frame counts from the in point. With store frame 500 first and a trim of 10 to 20,
    // frame 9 gives 519 and frame 10 gives -1. isStoredVideo must come first, as it rules out
    // null.
    if (!isStoredVideo(data) || frame < 0 || data->inPoint + frame >= outPoint(*data)) return -1;
    return data->storeFirstFrame + data->inPoint + frame;
}
