// Camera paths for the tests, written as tables of keys.
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "host_image.h"
#include "project_records.h"

// Builds camera paths on the heap from short tables in which a test names only the values it cares
// about. makeCameraPath runs through the table and appendKey adds one key per entry, so keyAt
// finds them by position in the same order.
struct KeySpec {
    int type = CAMERA_KEY_KEYFRAME;
    int x = 0;
    int y = 0;
    int moveMode = CAMERA_MOVE_CURVED;
    int hold = 0;
    int travel = 0;
    int easeOut = 0;
    int easeIn = 0;
    int sizeIn = 100;
    int sizeOut = 100;
};

inline CameraKey* appendKey(CameraPath* path, const KeySpec& s) {
    auto* k = static_cast<CameraKey*>(std::calloc(1, sizeof(CameraKey)));
    k->type = s.type;
    // Positions and sizes are stored in 16 bits, so the wider table values must lie within
    // -32768..32767.
    k->x = static_cast<int16_t>(s.x);
    k->y = static_cast<int16_t>(s.y);
    k->moveMode = s.moveMode;
    k->holdFrames = s.hold;
    k->travelFrames = s.travel;
    k->easeOut = s.easeOut;
    k->easeIn = s.easeIn;
    k->sizeIn = static_cast<int16_t>(s.sizeIn);
    k->sizeOut = static_cast<int16_t>(s.sizeOut);
    listAppend(&path->keys, k);
    return k;
}

inline CameraPath* makeCameraPath(std::initializer_list<KeySpec> keys) {
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    path->pathId = zrtlGetUniqueID();
    // The list must be initialised before the first key is appended.
    listInit(&path->keys);
    for (const KeySpec& s : keys) appendKey(path, s);
    return path;
}

inline CameraKey* keyAt(const CameraPath* path, int n) { return static_cast<CameraKey*>(listNth(&path->keys, n)); }
