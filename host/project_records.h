// Records the plug-in keeps in the host's project store. Their byte layouts are
// shared with the host and fixed; the project store serialises them member by
// member in the 32-bit layout checked below.
#pragma once

#include "host_list.h"
#include "host_types.h"

struct Image;
struct Collage;
struct CameraPath;

// Element kinds.
enum {
    ELEM_PHOTO = 1,        // a photo scene
    ELEM_VIDEO_STILL = 2,  // a video scene shown as its reference frame
    ELEM_VIDEO = 3,        // a video scene played for its trimmed length
    ELEM_COLLAGE = 4,      // a collage; no AV record of its own
};

// One element of the show: a node of the element list.
struct Element {
    HostListNode link;        // 0
    int32_t kind;             // 12: ELEM_*
    int32_t uid;              // 16: unique id; other records refer to elements by it
    AVRecord avRecord;        // 20: the element's own copy of its scene; 0 for a collage
    AVRecord renderedRecord;  // 24: the scene rendered from this element, or 0
    int16_t rotation;         // 28: quarter turn in degrees: 0, 90, 180, 270
    int16_t gap30;            // 30
    int32_t mirror;           // 32: 1 = mirrored left to right
    int16_t cropX;            // 36: crop rectangle in source pixels, before rotation
    int16_t cropY;            // 38
    int16_t cropWidth;        // 40
    int16_t cropHeight;       // 42
    int32_t brightness;       // 44: luma gain in percent
    int32_t contrast;         // 48: luma contrast in percent
    int32_t saturation;       // 52: chroma gain in percent
    int32_t gamma;            // 56: gamma control, 0 = neutral
    int32_t inShow;           // 60: 1 = goes into the storyboard
    Image* stamp;             // 64: list-view thumbnail, or null
    int32_t duration;         // 68: display time in frames (kinds 1, 2, 4)
    int16_t sourceWidth;      // 72: still picture size when created
    int16_t sourceHeight;     // 74
    int32_t gap76;            // 76
    alignas(8) double fineAngle;  // 80: fine rotation, 0.0 = none
    int16_t editRect[4];      // 88: x1, y1, x2, y2 of the picture editor's frame; -1 = not set
    Collage* collage;         // 96: kind 4 only
    CameraPath* cameraPath;   // 100: or null
};
HOST_ASSERT_OFFSET(Element, kind, 12);
HOST_ASSERT_OFFSET(Element, uid, 16);
HOST_ASSERT_OFFSET(Element, avRecord, 20);
HOST_ASSERT_OFFSET(Element, renderedRecord, 24);
HOST_ASSERT_OFFSET(Element, rotation, 28);
HOST_ASSERT_OFFSET(Element, mirror, 32);
HOST_ASSERT_OFFSET(Element, cropX, 36);
HOST_ASSERT_OFFSET(Element, cropY, 38);
HOST_ASSERT_OFFSET(Element, cropWidth, 40);
HOST_ASSERT_OFFSET(Element, cropHeight, 42);
HOST_ASSERT_OFFSET(Element, brightness, 44);
HOST_ASSERT_OFFSET(Element, contrast, 48);
HOST_ASSERT_OFFSET(Element, saturation, 52);
HOST_ASSERT_OFFSET(Element, gamma, 56);
HOST_ASSERT_OFFSET(Element, inShow, 60);
HOST_ASSERT_OFFSET(Element, stamp, 64);
HOST_ASSERT_OFFSET(Element, duration, 68);
HOST_ASSERT_OFFSET(Element, sourceWidth, 72);
HOST_ASSERT_OFFSET(Element, sourceHeight, 74);
HOST_ASSERT_OFFSET(Element, fineAngle, 80);
HOST_ASSERT_OFFSET(Element, editRect, 88);
HOST_ASSERT_OFFSET(Element, collage, 96);
HOST_ASSERT_OFFSET(Element, cameraPath, 100);
HOST_ASSERT_SIZE(Element, 104);

struct SplPath;

// Camera key kinds and travel modes.
enum {
    CAMERA_KEY_KEYFRAME = 1,  // a keyframe: timing, window widths, easing
    CAMERA_KEY_CONTROL = 2,   // a control point: bends the route between two keyframes
};
enum {
    CAMERA_MOVE_CURVED = 1,    // travel to the next keyframe along the curve
    CAMERA_MOVE_STRAIGHT = 2,  // travel in a straight line
};

// An element's camera path: a window panning and zooming over its picture.
struct CameraPath {
    int32_t pathId;         // 0: unique id, new when created or copied
    HostList keys;          // 4: CameraKey records in route order
    AVRecord renderedClip;  // 20: the path rendered by the host, or 0
    SplPath* splPath;       // 24: transient evaluation object, null except while in use
};
HOST_ASSERT_OFFSET(CameraPath, pathId, 0);
HOST_ASSERT_OFFSET(CameraPath, keys, 4);
HOST_ASSERT_OFFSET(CameraPath, renderedClip, 20);
HOST_ASSERT_OFFSET(CameraPath, splPath, 24);
HOST_ASSERT_SIZE(CameraPath, 28);

// One keyframe or control point of a camera path: a node of its key list.
// Positions and widths are in pixels of the element's adjusted picture.
struct CameraKey {
    HostListNode link;     // 0
    int32_t type;          // 12: CAMERA_KEY_*
    int16_t x;             // 16: window centre
    int16_t y;             // 18
    int32_t moveMode;      // 20: CAMERA_MOVE_*
    int32_t holdFrames;    // 24: frames resting on the keyframe; 0 on control points
    int32_t travelFrames;  // 28: frames to the next keyframe; ignored on the last
    int32_t easeOut;       // 32: ease level 0..3 when leaving
    int32_t easeIn;        // 36: ease level 0..3 when arriving
    int16_t sizeIn;        // 40: window width at the start of the hold
    int16_t sizeOut;       // 42: window width at the end of the hold
};
HOST_ASSERT_OFFSET(CameraKey, type, 12);
HOST_ASSERT_OFFSET(CameraKey, x, 16);
HOST_ASSERT_OFFSET(CameraKey, y, 18);
HOST_ASSERT_OFFSET(CameraKey, moveMode, 20);
HOST_ASSERT_OFFSET(CameraKey, holdFrames, 24);
HOST_ASSERT_OFFSET(CameraKey, travelFrames, 28);
HOST_ASSERT_OFFSET(CameraKey, easeOut, 32);
HOST_ASSERT_OFFSET(CameraKey, easeIn, 36);
HOST_ASSERT_OFFSET(CameraKey, sizeIn, 40);
HOST_ASSERT_OFFSET(CameraKey, sizeOut, 42);
HOST_ASSERT_SIZE(CameraKey, 44);
