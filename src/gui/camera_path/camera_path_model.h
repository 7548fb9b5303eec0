// The camera path model: the stored keys of an element's camera path, the
// queries on them, their conversion into a spline path for a picture size,
// the window image of one field, and copying, rescaling and freeing.
#pragma once

#include <cstdint>

#include "project_records.h"

struct Image;

// Length in frames: every keyframe's hold plus the travel of the keyframe
// before it (the last keyframe's travel never counts; control points count nothing).
int32_t cameraPathLength(const CameraPath* path);
// The same sum from `key` to the end of its list.
int32_t cameraPathLengthFrom(const CameraKey* key);
// The nearest keyframe after / before `key` in list order, or null.
CameraKey* cameraKeyNext(const CameraKey* key);
CameraKey* cameraKeyPrevious(const CameraKey* key);
// Unlinks and frees every control point strictly between `from` and `to`
// (to the end of the list when `to` is not met).
void cameraPathRemoveControlPoints(HostList* keys, CameraKey* from, CameraKey* to);
// New keyframe centred on a W x H picture; the caller owns it. Null when memory is short.
CameraKey* cameraPathNewKey(int32_t width, int32_t height);

// Each builder replaces the path's splPath with one for a W x H picture:
// the keys as they are, scaled by num / den, or mapped from a collage's
// nominal srcW x srcH. 0, or -1 (the path is then left without splPath).
int32_t cameraPathBuildSplPath(Element* element, int32_t width, int32_t height);
int32_t cameraPathBuildSplPathScaled(Element* element, int32_t width, int32_t height, int32_t num, int32_t den);
int32_t cameraPathBuildSplPathFitted(Element* element, int32_t width, int32_t height, int32_t srcWidth,
                                     int32_t srcHeight);

// The narrowest window, in picture pixels: windows are even and never empty,
// however small the picture.
constexpr int32_t kNarrowestWindow = 2;

// The window image of field `index` cut out of `picture` (format 1), from the
// path's built field arrays, at least kNarrowestWindow wide; the caller owns
// it and still owns `picture`. Null without built fields, beyond them, or
// when memory is short.
Image* cameraPathFieldWindow(const Image* picture, const CameraPath* path, int32_t index);
// The window of width w (even) and the output frame's shape centred on
// (cx, cy) of `picture` (format 1), black where the picture does not reach;
// the caller owns it; never narrower or lower than the narrowest window. Null when memory is short.
Image* cameraPathWindowAt(const Image* picture, int32_t cx, int32_t cy, int32_t w);

// Adapts every key to the element's picture changing from oldW x oldH to
// newW x newH; the rendered clip is deleted. 0, or -1 for an old size of 0.
int32_t cameraPathRescale(Element* element, int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                          int32_t newHeight);
// Gives `to` a deep copy of `from`'s camera path (none when it has none): a
// new id, the same keys, its own copy of the rendered clip. `to`'s camera path
// pointer is overwritten. 0, or -1 when the copy failed (`to` then has none).
int32_t cameraPathCopy(const Element* from, Element* to);
// Frees the keys, the splPath and the record, and deletes the rendered clip.
// 0, or -1 for null.
int32_t cameraPathFree(CameraPath* path);
