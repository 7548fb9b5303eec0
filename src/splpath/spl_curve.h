// The Catmull-Rom segment between two consecutive nodes and the rule that
// picks its outer control points. Shared by the display polylines and the
// field samples, so both see the same curve.
#pragma once

#include "splpath/spl_path.h"

struct SplPoint {
    double x;
    double y;
};

// p(t) = p1 + m1 t + c2 t^2 + c3 t^3 for t in 0..1.
struct SplCubic {
    SplPoint p1;
    SplPoint m1;
    SplPoint c2;
    SplPoint c3;
};

// The four points of the segment that starts at `start` (which has a successor),
// with the phantom points that continue an adjoining straight travel.
void splSegmentPoints(const SplPathNode* start, SplPoint points[4]);

// The cubic through p[1] and p[2] with knot spacing exponent `exponent`.
SplCubic splCubic(const SplPoint p[4], double exponent);

SplPoint splCubicAt(const SplCubic& cubic, double t);

inline SplPoint splNodePoint(const SplPathNode* node) { return {node->x, node->y}; }

inline const SplPathNode* splNext(const SplPathNode* node) {
    return static_cast<const SplPathNode*>(listNext(node));
}
inline const SplPathNode* splPrevious(const SplPathNode* node) {
    return static_cast<const SplPathNode*>(listPrevious(node));
}
inline bool splIsStraightKeyframe(const SplPathNode* node) {
    return node->type == SPL_NODE_KEYFRAME && node->moveMode == SPL_MOVE_STRAIGHT;
}

// Release of the built parts, shared by the builders and splPathFree.
void splPathFreeSegments(SplPath* path);
void splPathFreeFields(SplPath* path);
