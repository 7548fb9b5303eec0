#include "standin/nsl/stored_camera_path.h"

#include <cstdlib>

#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"

namespace standin {

namespace {

constexpr size_t kPathBytes = 28;
constexpr size_t kKeyBytes = 44;

// The path record and its keys in stored order, once for storing (`io` a
// writer, a const record) and loading (`io` a reader). The words that stand
// for pointers (the key list, the clip, the spline) are handed in apart.
template <typename Io, typename Path>
void pathMembers(Io& io, Path& path, int32_t& keyCount, uint32_t& clipIndex, uint32_t& spline) {
    common::members(io, path.pathId);
    io.pad(8);
    common::members(io, keyCount);
    io.pad(4);
    common::members(io, clipIndex, spline);
}

template <typename Io, typename Key>
void keyMembers(Io& io, Key& k) {
    io.pad(12);  // link header
    common::members(io, k.type, k.x, k.y, k.moveMode, k.holdFrames, k.travelFrames, k.easeOut, k.easeIn, k.sizeIn,
                    k.sizeOut);
}

}  // namespace

void storeCameraPath(common::MemoryWriter& out, const CameraPath& path, uint32_t clipIndex) {
    int32_t count = listCount(&path.keys);
    uint32_t spline = 0;  // the spline is made again from the keys when needed
    pathMembers(out, path, count, clipIndex, spline);
    for (auto* k = static_cast<const CameraKey*>(listFirst(&path.keys)); k;
         k = static_cast<const CameraKey*>(listNext(k)))
        keyMembers(out, *k);
}

CameraPath* loadCameraPath(common::MemoryReader& in, uint32_t& clipIndex) {
    if (in.left() < kPathBytes) {
        in.fail();
        return nullptr;
    }
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    if (!path) {
        in.fail();
        return nullptr;
    }
    listInit(&path->keys);
    int32_t count = 0;
    uint32_t spline = 0;
    pathMembers(in, *path, count, clipIndex, spline);
    if (!in.ok() || spline != 0 || count < 0 || static_cast<size_t>(count) > in.left() / kKeyBytes) {
        in.fail();
        releaseCameraPath(path);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto* k = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
        if (!k) {
            in.fail();
            releaseCameraPath(path);
            return nullptr;
        }
        keyMembers(in, *k);
        listAppend(&path->keys, k);
    }
    return path;
}

void releaseCameraPath(CameraPath* path) {
    if (!path) return;
    while (void* key = listFirst(&path->keys)) {
        listUnlink(&path->keys, key);
        std::free(key);
    }
    if (path->renderedClip) nslDeleteAVRecord(path->renderedClip);
    std::free(path);
}

}  // namespace standin
