// Elements made from the scenes of the host's scene list.
#pragma once

#include <cstdint>

#include "host_types.h"

struct Element;

// Why elementFromScene made no element.
enum class SceneElementFailure { None, NoMemory, NoPicture };

// A new element of the scene, not yet in a list: ELEM_PHOTO for a photo
// scene, otherwise ELEM_VIDEO when `videoAsClip` is 1 and ELEM_VIDEO_STILL
// when not; its own copy of the scene's record (the save hook after it), the
// crop and source size of its still picture, neutral levels and
// `durationFrames` (the show's picture duration). Null with the reason in
// `failure`; nothing is left behind then.
Element* elementFromScene(AVRecord scene, int32_t videoAsClip, int32_t durationFrames,
                          SceneElementFailure* failure);

// Appends an element for every scene of the scene list: photos always,
// videos when `includeVideo` is 1 (played when `videoAsClip` is 1, as stills
// otherwise), with a meter counting the scenes. 0, or -1 when the meter
// cannot be opened or an element cannot be allocated (elements made so far stay).
int32_t importScenes(int32_t includeVideo, int32_t videoAsClip, int32_t durationFrames);
