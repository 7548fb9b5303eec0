// Records the plug-in keeps in the host's project store. Their byte layouts are
// shared with the host and fixed; the project store serialises them member by
// member in the 32-bit layout checked below.
#pragma once

#include "host_imagefile.h"
#include "host_list.h"
#include "host_title.h"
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

// Collages: a canvas in its own units, a background and an ordered list of items.

// Fill kinds of a CollageFill.
enum {
    FILL_COLOUR = 1,      // a colour word
    FILL_IMAGE_FILE = 2,  // the picture of an image file
    FILL_ELEMENT = 3,     // the picture of another element of the project
};

// Fit rules of a CollageFill.
enum {
    FIT_KEEP = 1,     // proportions kept (a background covers the canvas and is cropped)
    FIT_STRETCH = 2,  // stretched to the box
    FIT_TILE = 3,     // tiled (background only)
};

// Item kinds.
enum {
    ITEM_TEXT = 1,
    ITEM_PICTURE = 2,
    ITEM_IMAGE_FILE = 3,
    ITEM_COLOUR = 4,
};

// A paint description, 140 bytes: collage background, item source, item frame.
// All three sources are kept; the kind says which one is used.
struct CollageFill {
    int32_t fillKind;         // 0: FILL_*; 0 for the source of a text item
    uint32_t colour;          // 4: colour word for FILL_COLOUR
    ImageFileRef imageFile;   // 8: the chosen file
    int32_t imageFileChosen;  // 120: 1 once a file was picked
    int32_t elementId;        // 124: uid of the element for FILL_ELEMENT
    int32_t fit;              // 128: FIT_*
    uint32_t zoom;            // 132: tile zoom in percent (background)
    int16_t offsetX;          // 136: background offset, collage units
    int16_t offsetY;          // 138
};
HOST_ASSERT_OFFSET(CollageFill, fillKind, 0);
HOST_ASSERT_OFFSET(CollageFill, colour, 4);
HOST_ASSERT_OFFSET(CollageFill, imageFile, 8);
HOST_ASSERT_OFFSET(CollageFill, imageFileChosen, 120);
HOST_ASSERT_OFFSET(CollageFill, elementId, 124);
HOST_ASSERT_OFFSET(CollageFill, fit, 128);
HOST_ASSERT_OFFSET(CollageFill, zoom, 132);
HOST_ASSERT_OFFSET(CollageFill, offsetX, 136);
HOST_ASSERT_OFFSET(CollageFill, offsetY, 138);
HOST_ASSERT_SIZE(CollageFill, 140);

// The collage of an ELEM_COLLAGE element, 188 bytes.
struct Collage {
    uint32_t collageId;            // 0: unique id
    int16_t width;                 // 4: canvas size in collage units, even
    int16_t height;                // 6
    int32_t keepFrameProportions;  // 8: 1 = a new width sets the height to the frame's proportions
    int32_t duration;              // 12: stored length in frames
    int32_t lengthMode;            // 16: 0 = duration, 1 = follows the collage's videos
    CollageFill background;        // 20
    int16_t sectionX;              // 160: visible section (editor state)
    int16_t sectionY;              // 162
    int16_t sectionWidth;          // 164
    int16_t sectionHeight;         // 166
    int32_t sectionActive;         // 168: 1 after the user placed the section
    HostList items;                // 172: CollageItems, front-most first
};
HOST_ASSERT_OFFSET(Collage, collageId, 0);
HOST_ASSERT_OFFSET(Collage, width, 4);
HOST_ASSERT_OFFSET(Collage, height, 6);
HOST_ASSERT_OFFSET(Collage, keepFrameProportions, 8);
HOST_ASSERT_OFFSET(Collage, duration, 12);
HOST_ASSERT_OFFSET(Collage, lengthMode, 16);
HOST_ASSERT_OFFSET(Collage, background, 20);
HOST_ASSERT_OFFSET(Collage, sectionX, 160);
HOST_ASSERT_OFFSET(Collage, sectionY, 162);
HOST_ASSERT_OFFSET(Collage, sectionWidth, 164);
HOST_ASSERT_OFFSET(Collage, sectionHeight, 166);
HOST_ASSERT_OFFSET(Collage, sectionActive, 168);
HOST_ASSERT_OFFSET(Collage, items, 172);
HOST_ASSERT_SIZE(Collage, 188);

// One item of a collage, 2864 bytes: a node of the collage's item list.
struct CollageItem {
    HostListNode link;           // 0
    uint32_t itemId;             // 12: unique id
    int32_t itemKind;            // 16: ITEM_*
    CollageFill source;          // 20: element, file or colour; fit = proportion rule
    int32_t screenBoxValid;      // 160: 1 when screenCorners hold the box drawn last
    int16_t screenCorners[8];    // 164: x, y of top left, top right, bottom right, bottom left
    int32_t reserved180;         // 180: always 0
    int32_t placed;              // 184: 0 until the item has a position
    int16_t centreX;             // 188: centre, collage units
    int16_t centreY;             // 190
    int16_t itemWidth;           // 192: size; 0 for text (its size comes from the text)
    int16_t itemHeight;          // 194
    int32_t padding196;          // 196
    alignas(8) double angle;     // 200: rotation in degrees, 0..360
    int32_t opacity;             // 208: 0 transparent to 255 opaque
    int32_t frameOn;             // 212: 1 = a frame is drawn
    CollageFill frame;           // 216: fillKind 1 uses colour, any other the file
    int32_t frameWidth;          // 356: percent of the item's width and height (the smaller counts)
    int32_t shadowOn;            // 360: 1 = a shadow is drawn
    uint32_t shadowColour;       // 364: colour word, alpha included
    int32_t shadowDirection;     // 368: 0 up, clockwise to 7 up left
    int32_t shadowDistance;      // 372: percent of a quarter of the canvas width (x) and height (y)
    int32_t reserved376;         // 376: always 0
    xchar text[500];             // 380: zero-terminated
    xchar fontName[50];          // 1380: zero-terminated
    uint32_t fontSize;           // 1480: for a canvas 720 units wide, 10..500
    SaveStyle style;             // 1484: text style; all zero for other kinds
    uint32_t fadeInStart;        // 2844: frames
    uint32_t fadeOutStart;       // 2848
    uint32_t fadeInLength;       // 2852: 0 = none
    uint32_t fadeOutLength;      // 2856: 0 = none
    int32_t padding2860;         // 2860
};
HOST_ASSERT_OFFSET(CollageItem, itemId, 12);
HOST_ASSERT_OFFSET(CollageItem, itemKind, 16);
HOST_ASSERT_OFFSET(CollageItem, source, 20);
HOST_ASSERT_OFFSET(CollageItem, screenBoxValid, 160);
HOST_ASSERT_OFFSET(CollageItem, screenCorners, 164);
HOST_ASSERT_OFFSET(CollageItem, reserved180, 180);
HOST_ASSERT_OFFSET(CollageItem, placed, 184);
HOST_ASSERT_OFFSET(CollageItem, centreX, 188);
HOST_ASSERT_OFFSET(CollageItem, centreY, 190);
HOST_ASSERT_OFFSET(CollageItem, itemWidth, 192);
HOST_ASSERT_OFFSET(CollageItem, itemHeight, 194);
HOST_ASSERT_OFFSET(CollageItem, padding196, 196);
HOST_ASSERT_OFFSET(CollageItem, angle, 200);
HOST_ASSERT_OFFSET(CollageItem, opacity, 208);
HOST_ASSERT_OFFSET(CollageItem, frameOn, 212);
HOST_ASSERT_OFFSET(CollageItem, frame, 216);
HOST_ASSERT_OFFSET(CollageItem, frameWidth, 356);
HOST_ASSERT_OFFSET(CollageItem, shadowOn, 360);
HOST_ASSERT_OFFSET(CollageItem, shadowColour, 364);
HOST_ASSERT_OFFSET(CollageItem, shadowDirection, 368);
HOST_ASSERT_OFFSET(CollageItem, shadowDistance, 372);
HOST_ASSERT_OFFSET(CollageItem, reserved376, 376);
HOST_ASSERT_OFFSET(CollageItem, text, 380);
HOST_ASSERT_OFFSET(CollageItem, fontName, 1380);
HOST_ASSERT_OFFSET(CollageItem, fontSize, 1480);
HOST_ASSERT_OFFSET(CollageItem, style, 1484);
HOST_ASSERT_OFFSET(CollageItem, fadeInStart, 2844);
HOST_ASSERT_OFFSET(CollageItem, fadeOutStart, 2848);
HOST_ASSERT_OFFSET(CollageItem, fadeInLength, 2852);
HOST_ASSERT_OFFSET(CollageItem, fadeOutLength, 2856);
HOST_ASSERT_OFFSET(CollageItem, padding2860, 2860);
HOST_ASSERT_SIZE(CollageItem, 2864);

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

// A chosen transition or pan effect: a node of transitionList or panEffectList.
struct OperatorEntry {
    HostListNode link;   // 0
    char* operatorName;  // 12: relative to the host's operator directory; owned by the entry
    int32_t choice;      // 16: 0 for transitions, the pan kind 0..4 for pan effects
    int32_t prefsSize;   // 20: bytes of prefs, 0 = none
    void* prefs;         // 24: the operator's preference bytes; owned by the entry
};
HOST_ASSERT_OFFSET(OperatorEntry, operatorName, 12);
HOST_ASSERT_OFFSET(OperatorEntry, choice, 16);
HOST_ASSERT_OFFSET(OperatorEntry, prefsSize, 20);
HOST_ASSERT_OFFSET(OperatorEntry, prefs, 24);
HOST_ASSERT_SIZE(OperatorEntry, 28);
