// The stored form of an element's camera path: the 28-byte record (the key
// list header as zeros and the key count, the rendered clip as an index into
// the file's AV records, the transient spline as 0), then its keys of 44 bytes.
#pragma once

#include <cstdint>

#include "byte_stream.h"

struct CameraPath;

namespace standin {

void storeCameraPath(common::MemoryWriter& out, const CameraPath& path, uint32_t clipIndex);
// A new camera path (malloc'd, keys too, as the plug-in frees them) without
// its rendered clip, whose index comes back in `clipIndex`; null for a
// malformed record.
CameraPath* loadCameraPath(common::MemoryReader& in, uint32_t& clipIndex);
// Frees a camera path and its keys and deletes its rendered clip.
void releaseCameraPath(CameraPath* path);

}  // namespace standin
