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
