// Rendering of the preview modes: the length and one field of the collage,
// camera-path and single-element modes.
#pragma once

#include <cstdint>

struct ActionRecord;
struct CameraPath;
struct Image;

// Lengths in fields; 0, or -1 on failure (logged where the failure has a code).
// The camera-path length also rebuilds the spline the field renders read.
int32_t collageModeLength(const ActionRecord& action, int32_t* fields);
int32_t cameraModeLength(const ActionRecord& action, int32_t* fields);

// One field handed to the host with opPutField; 0, or -1 on failure.
int32_t collageModeField(const ActionRecord& action);
int32_t cameraModeField(const ActionRecord& action);
int32_t elementModeField(const ActionRecord& action);

// The camera window of field `index` out of `picture`, carrying the pixel
// aspect of the preview state's camera picture when there is one: cut at
// whole pixels, or with smooth camera motion resampled at its exact place
// (from the preview state's pyramid when it is of `picture`), its rows where
// the field's lines fall once the host has put it into a frame (`intoFrame`)
// or scaled it into a field image. The caller owns it and keeps `picture`.
// Null as cameraPathFieldWindow.
Image* cameraFieldWindow(const Image* picture, const CameraPath* path, int32_t index, bool intoFrame);
