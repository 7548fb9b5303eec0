#include "standin/nsl/stored_camera_path.h"

#include <cstdlib>

#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"
#include "standin/nsl/stored_list.h"
#include "list_free.h"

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

// The members of one list node, for storeNodes and loadNodes.
constexpr auto kKeyMembers = [](auto& io, auto& key) { keyMembers(io, key); };

}  // namespace

void storeCameraPath(common::MemoryWriter& out, const CameraPath& path, uint32_t clipIndex) {
    int32_t count = listCount(&path.keys);
    uint32_t spline = 0;  // the spline is made again from the keys when needed
    pathMembers(out, path, count, clipIndex, spline);
    storeNodes<CameraKey>(out, path.keys, kKeyMembers);
}

CameraPath* loadCameraPath(common::MemoryReader& in, uint32_t& clipIndex) {
    auto* path = newStoredRecord<CameraPath>(in, kPathBytes);
    if (!path) return nullptr;
    listInit(&path->keys);
    int32_t count = 0;
    uint32_t spline = 0;
    pathMembers(in, *path, count, clipIndex, spline);
    if (spline != 0) in.fail();
    if (!loadNodes<CameraKey>(in, path->keys, count, kKeyBytes, kKeyMembers)) {
        releaseCameraPath(path);
        return nullptr;
    }
    return path;
}

void releaseCameraPath(CameraPath* path) {
    if (!path) return;
    common::listFreeAll(&path->keys);
    if (path->renderedClip) nslDeleteAVRecord(path->renderedClip);
    std::free(path);
}

}  // namespace standin
