// The spline path: a route of keyframes and control points over a picture,
// turned into one camera position and window width per video field, and into
// screen polylines for the camera path editor. Transient: built from a camera
// path when needed and freed afterwards.
#pragma once

#include <cstdint>

#include "host_list.h"

enum {
    SPL_NODE_KEYFRAME = 1,
    SPL_NODE_CONTROL = 2,
};

enum {
    SPL_MOVE_CURVED = 1,    // travel to the next keyframe along the curve
    SPL_MOVE_STRAIGHT = 2,  // travel in a straight line
};

// One node of the route; the list's link header comes first.
struct SplPathNode {
    HostListNode link;
    int32_t type;          // SPL_NODE_*
    double x;              // position in picture pixels
    double y;
    int32_t moveMode;      // keyframes: SPL_MOVE_*; 0 on control points
    int32_t holdFrames;    // used unsigned: frames resting on the keyframe
    int32_t travelFrames;  // used unsigned: frames to the next keyframe; 0 on the last
    int32_t easeOut;       // 0..3, leaving this keyframe
    int32_t easeIn;        // 0..3, arriving at this keyframe
    int16_t sizeIn;        // window width on arrival
    int16_t sizeOut;       // window width on departure
    double knotExponent;   // knot spacing exponent of segments starting here
};

// Screen polyline between two consecutive nodes.
struct SplPathSegment {
    HostListNode link;
    double* xs;
    double* ys;
    int32_t count;
    double minX;  // bounding box; +DBL_MAX/-DBL_MAX when there is no finite point
    double minY;
    double maxX;
    double maxY;
};

struct SplPath {
    int32_t width;   // picture size; valid x is 0 .. width-1
    int32_t height;
    HostList nodes;     // SplPathNode, owned
    HostList segments;  // SplPathSegment, owned; built by splPathBuildDisplay
    double* fieldX;     // camera centre per field, or null
    double* fieldY;
    double* fieldSize;  // window width per field
    uint64_t fieldCount;  // entries in each field array (2 x frames), 0 when none
};

// New empty path for a width x height picture; the caller owns it. Null when memory is short.
SplPath* splPathNew(int32_t width, int32_t height);
// Frees the path with its nodes, segments and field arrays. 0, or -1 for null.
int32_t splPathFree(SplPath* path);
// New node, not yet in a list; the caller owns it. Null when memory is short.
SplPathNode* splPathNodeNew(int32_t type, double x, double y);
// Checks the route's invariants; the first failure is logged. 0 or -1.
int32_t splPathValidate(const SplPath* path);
// Replaces the segments with screen polylines: screen = picture / scale + offset.
// 0, or -1 when the route is invalid (the old segments stay).
int32_t splPathBuildDisplay(SplPath* path, int16_t xOffset, double xScale, int16_t yOffset, double yScale);
// Fills the field arrays for a route of `frames` frames (two fields each).
// 0, or -1 when frames is 0, the route is invalid or memory is short.
int32_t splPathBuildFields(SplPath* path, uint32_t frames);

// How a curved travel finds the point at an arc distance: the literal walk
// from the start of the travel for every sample, or a table of the same walk
// searched by bisection. Both give the same doubles.
enum class SplArcSearch { Fast, Literal };
int32_t splPathBuildFieldsWith(SplPath* path, uint32_t frames, SplArcSearch search);
