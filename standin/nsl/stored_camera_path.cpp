#include "standin/nsl/stored_camera_path.h"

#include <cstdlib>

#include "host_list.h"
#include "host_nsl.h"
#include "project_records.h"

namespace standin {

namespace {

constexpr size_t kPathBytes = 28;
constexpr size_t kKeyBytes = 44;

}  // namespace

void storeCameraPath(ByteWriter& out, const CameraPath& path, uint32_t clipIndex) {
    out.i32(path.pathId);
    out.zeros(8);
    out.i32(listCount(&path.keys));
    out.i32(0);
    out.u32(clipIndex);
    out.u32(0);  // the spline is made again from the keys when needed
    for (auto* k = static_cast<const CameraKey*>(listFirst(&path.keys)); k;
         k = static_cast<const CameraKey*>(listNext(k))) {
        out.zeros(12);  // link header
        out.i32(k->type);
        out.i16(k->x);
        out.i16(k->y);
        out.i32(k->moveMode);
        out.i32(k->holdFrames);
        out.i32(k->travelFrames);
        out.i32(k->easeOut);
        out.i32(k->easeIn);
        out.i16(k->sizeIn);
        out.i16(k->sizeOut);
    }
}

CameraPath* loadCameraPath(ByteReader& in, uint32_t& clipIndex) {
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
    int32_t count = 0, reserved = 0;
    uint32_t spline = 0;
    in.i32(path->pathId);
    in.skip(8);
    in.i32(count);
    in.i32(reserved);
    in.u32(clipIndex);
    in.u32(spline);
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
        in.skip(12);
        in.i32(k->type);
        in.i16(k->x);
        in.i16(k->y);
        in.i32(k->moveMode);
        in.i32(k->holdFrames);
        in.i32(k->travelFrames);
        in.i32(k->easeOut);
        in.i32(k->easeIn);
        in.i16(k->sizeIn);
        in.i16(k->sizeOut);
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
