// Archive files, little-endian, no padding:
//   int32 version (1), uint32 key count n, then n keys of 64 bytes:
//   int32 type, double W/x, double H/y, int32 moveMode, double hold seconds,
//   double travel seconds, int32 easeOut, int32 easeIn, double W/sizeIn,
//   double W/sizeOut (a ratio of 0.0 stands for a value of 0).
#include "gui/camera_path/camera_path_archive.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "byte_stream.h"
#include "portable.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/picture_source.h"
#include "splpath/spl_path.h"
#include "list_free.h"

namespace {

// The longest element there may be, in frames (an hour at 30 frames a second).
constexpr int32_t kLongestElementFrames = 108000;

// Opening and writing.
constexpr int32_t kWriteOpen = 17196;
constexpr int32_t kWriteVersion = 17204;
constexpr int32_t kWriteCount = 17212;
constexpr int32_t kWriteType = 17221;
constexpr int32_t kWriteX = 17232;
constexpr int32_t kWriteY = 17243;
constexpr int32_t kWriteMode = 17249;
constexpr int32_t kWriteHold = 17257;
constexpr int32_t kWriteTravel = 17265;
constexpr int32_t kWriteEaseOut = 17271;
constexpr int32_t kWriteEaseIn = 17277;
constexpr int32_t kWriteSizeIn = 17288;
constexpr int32_t kWriteSizeOut = 17299;
// Reading.
constexpr int32_t kReadVersion = 17531;
constexpr int32_t kReadPathAlloc = 17539;
constexpr int32_t kReadCount = 17547;
constexpr int32_t kReadKeyAlloc = 17569;
constexpr int32_t kReadType = 17575;
constexpr int32_t kReadX = 17581;
constexpr int32_t kReadY = 17600;
constexpr int32_t kReadMode = 17619;
constexpr int32_t kReadHold = 17625;
constexpr int32_t kReadTravel = 17633;
constexpr int32_t kReadEaseOut = 17641;
constexpr int32_t kReadEaseIn = 17646;
constexpr int32_t kReadSizeIn = 17652;
constexpr int32_t kReadSizeOut = 17672;
// The archive directory.
constexpr int32_t kNoHome = 17190;
constexpr int32_t kDirectoryTooLong = 17191;
// Applying to an element whose picture cannot be had.
constexpr int32_t kApplyNoPicture = 17192;

constexpr int32_t kVersion = 1;

std::string fileName(const char* baseName) { return std::string(baseName) + ".lmc"; }

// --- writing ---------------------------------------------------------------

// Dimension over value, 0.0 for a zero value.
double ratio(int32_t dimension, int16_t value) { return value ? static_cast<double>(dimension) / value : 0.0; }

// --- reading ---------------------------------------------------------------

// Values from the file are clamped before any integer conversion: NaN,
// infinities and values beyond 16 bits become the nearest valid value.

// A position: trunc(dimension / r) within 0 .. dimension - 1; a ratio of 0.0 gives 0.
int16_t position(double r, int32_t dimension) {
    const double q = r != 0.0 ? dimension / r : 0.0;
    int32_t v = 0;
    if (std::isnan(q) || q <= -1) v = 0;
    else if (q >= 32768) v = 32767;
    else v = static_cast<int16_t>(q);
    if (v < 0) v = 0;
    if (v > dimension - 1) v = dimension - 1;
    return static_cast<int16_t>(v);
}

// A window width: trunc(W / r) within W/10 (made even) .. W; a ratio of 0.0 gives the minimum.
int16_t windowWidth(double r, int32_t width) {
    const double q = r != 0.0 ? width / r : 0.0;
    int32_t v = 0;
    if (std::isnan(q) || q <= -32769) v = 0;
    else if (q >= 32768) v = 32767;
    else v = static_cast<int16_t>(q);
    const int32_t tenth = width / 10;
    if (v < tenth) v = tenth % 2 ? tenth - 1 : tenth;
    else if (v > width) v = width;
    // The narrowest window the field rule can cut is two pixels, even on a
    // picture narrower than that.
    return static_cast<int16_t>(std::max(v, kNarrowestWindow));
}

// Frames of a duration in seconds: trunc(s x fps) within 0 .. the longest
// element there may be, so that a hold or travel read from a file never
// makes a route longer than an element can be.
int32_t frames(double seconds, int32_t fps) {
    const double f = seconds * fps;
    if (std::isnan(f) || f <= 0) return 0;
    if (f >= kLongestElementFrames) return kLongestElementFrames;
    return static_cast<int32_t>(f);
}

// A move mode other than 1 (ease) or 2 (straight) takes the nearer of them.
int32_t moveMode(int32_t mode) { return std::clamp(mode, 1, 2); }

void freePath(CameraPath* path) {
    common::listFreeAll(&path->keys);
    std::free(path);
}

template <typename Reader>
CameraPath* parse(Reader& in, int32_t width, int32_t height, int32_t fps, int32_t pathId) {
    int32_t version = 0, count = 0;
    if (!in.i32(version)) {
        logError(kReadVersion, MODULE_GUI);
        return nullptr;
    }
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    if (!path) {
        logError(kReadPathAlloc, MODULE_GUI);
        return nullptr;
    }
    listInit(&path->keys);
    path->pathId = pathId;
    auto failed = [&](int32_t code) {
        logError(code, MODULE_GUI);
        freePath(path);
        return nullptr;
    };
    if (!in.i32(count)) return failed(kReadCount);

    const auto n = static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < n; ++i) {
        auto* key = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
        if (!key) return failed(kReadKeyAlloc);
        // The key joins the path at once, so a failure below frees it with the rest.
        listAppend(&path->keys, key);
        double r = 0;
        if (!in.i32(key->type)) return failed(kReadType);
        if (!in.f64(r)) return failed(kReadX);
        key->x = position(r, width);
        if (!in.f64(r)) return failed(kReadY);
        key->y = position(r, height);
        if (!in.i32(key->moveMode)) return failed(kReadMode);
        key->moveMode = moveMode(key->moveMode);
        if (!in.f64(r)) return failed(kReadHold);
        key->holdFrames = frames(r, fps);
        if (!in.f64(r)) return failed(kReadTravel);
        key->travelFrames = frames(r, fps);
        if (!in.i32(key->easeOut)) return failed(kReadEaseOut);
        if (!in.i32(key->easeIn)) return failed(kReadEaseIn);
        if (!in.f64(r)) return failed(kReadSizeIn);
        key->sizeIn = windowWidth(r, width);
        if (!in.f64(r)) return failed(kReadSizeOut);
        key->sizeOut = windowWidth(r, width);
    }
    (void)version;  // written as 1, not checked
    return path;
}

}  // namespace

int32_t cameraPathArchiveDirectory(char* out, size_t size) {
    const char* home = std::getenv("VXHOME");
    if (!home) {
        logError(kNoHome, MODULE_GUI);
        return -1;
    }
    const int n = std::snprintf(out, size, "%s/programs/lumoria2/campatharchives/", home);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        logError(kDirectoryTooLong, MODULE_GUI);
        return -1;
    }
    return 0;
}

int32_t cameraPathWriteArchive(const CameraPath* path, const char* baseName, int32_t width, int32_t height) {
    if (!baseName || !path) return -1;
    const std::string name = fileName(baseName);
    int fd = portable::openFile(name.c_str(), O_RDWR);
    if (fd < 0) fd = portable::openFile(name.c_str(), O_WRONLY | O_CREAT);
    if (fd < 0) {
        logError(kWriteOpen, MODULE_GUI);
        return -1;
    }
    const double fps = framesPerSecond();
    common::FileWriter out(common::FileSink{fd});
    // Each value in a write call of its own; the first that fails logs its code.
    auto step = [](bool written, int32_t code) {
        if (!written) logError(code, MODULE_GUI);
        return written;
    };
    bool ok = step(out.i32(kVersion), kWriteVersion) && step(out.i32(listCount(&path->keys)), kWriteCount);
    for (auto* k = static_cast<const CameraKey*>(listFirst(&path->keys)); ok && k;
         k = static_cast<const CameraKey*>(listNext(k))) {
        ok = step(out.i32(k->type), kWriteType) && step(out.f64(ratio(width, k->x)), kWriteX) &&
             step(out.f64(ratio(height, k->y)), kWriteY) && step(out.i32(k->moveMode), kWriteMode) &&
             step(out.f64(static_cast<uint32_t>(k->holdFrames) / fps), kWriteHold) &&
             step(out.f64(static_cast<uint32_t>(k->travelFrames) / fps), kWriteTravel) &&
             step(out.i32(k->easeOut), kWriteEaseOut) && step(out.i32(k->easeIn), kWriteEaseIn) &&
             step(out.f64(ratio(width, k->sizeIn)), kWriteSizeIn) &&
             step(out.f64(ratio(width, k->sizeOut)), kWriteSizeOut);
    }
    portable::closeFile(fd);
    return ok ? 0 : -1;
}

CameraPath* cameraPathParseArchive(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t fps,
                                   int32_t pathId) {
    common::MemoryReader in(data, size);
    return parse(in, width, height, fps, pathId);
}

int32_t cameraPathReadArchive(Element* element, const char* baseName, int32_t width, int32_t height) {
    if (!baseName || !element) return -1;
    const int fd = portable::openFile(fileName(baseName).c_str(), O_RDWR);
    if (fd < 0) return -1;
    const int32_t id = element->cameraPath ? element->cameraPath->pathId : zrtlGetUniqueID();
    common::FileReader in(fd);
    CameraPath* path = parse(in, width, height, framesPerSecond(), id);
    portable::closeFile(fd);
    if (!path) return -1;
    cameraPathFree(element->cameraPath);
    element->cameraPath = path;
    return 0;
}

namespace {

// The size of the picture the camera path editor works on for the element.
bool editorPictureSize(const Element* element, int32_t& width, int32_t& height) {
    if (element->kind == ELEM_COLLAGE) {
        if (!element->collage) return false;
        width = element->collage->width;
        height = element->collage->height;
        opCalcDims(&width, &height, outputFormat.outputPixelAspect, element->collage->width, element->collage->height,
                   vgGetPixelAspect(4), 4);
        return width > 0 && height > 0;
    }
    // Levels and mirroring leave the size as it is: cropping and turning decide it.
    Image* picture = adjustedPictureByUid(element->uid);
    if (!picture) return false;
    width = picture->width;
    height = picture->height;
    opFreeImage(picture);
    return true;
}

}  // namespace

int32_t cameraPathApplyArchive(Element* element, const char* baseName) {
    if (!element || !baseName) return -1;
    int32_t width = 0, height = 0;
    vgBusyPointer();
    const bool known = editorPictureSize(element, width, height);
    vgStandardPointer();
    if (!known) {
        logError(kApplyNoPicture, MODULE_GUI);
        return -1;
    }
    if (CameraPath* path = element->cameraPath) {
        if (path->renderedClip) {
            nslDeleteAVRecord(path->renderedClip);
            path->renderedClip = 0;
            callSaveHook();
        }
        if (path->splPath) splPathFree(path->splPath);
        path->splPath = nullptr;
    }
    return cameraPathReadArchive(element, baseName, width, height);
}

namespace {

std::u16string wide(const char* s) {
    std::u16string out;
    for (; s && *s; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

// A 16-bit host text as UTF-8.
std::string narrow(const xchar* s) {
    std::string out;
    for (; s && *s; ++s) {
        const uint32_t c = *s;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::string cameraPathChooseArchive(int32_t title, int32_t mode, int16_t nameSize) {
    char directoryName[1000] = {};
    if (cameraPathArchiveDirectory(directoryName, sizeof directoryName) != 0) return {};
    const std::u16string directory = wide(directoryName);
    xchar pathBuffer[300] = {};
    xchar nameBuffer[300] = {};
    FileRequest request = {};
    // catalogue numbers: 3000 3001 3002
    request.title = resGetString(stringCatalogue, title);
    request.directory = reinterpret_cast<const xchar*>(directory.c_str());
    request.mode = mode;
    request.path = pathBuffer;
    request.pathSize = 300;
    request.name = nameBuffer;
    request.nameSize = nameSize;
    if (vreqFileRequest(&request) != 0 || request.answer != 1) return {};
    pathBuffer[299] = 0;
    return narrow(pathBuffer);
}
