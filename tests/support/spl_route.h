// Routes for the spline path tests, written as tables of nodes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "splpath/spl_path.h"

// Builds a path from a table of nodes and works out how many frames it should last. The nodes are
// appended in table order, which is the order the frame count walks them in. A row names only what
// matters to its test, since the defaults give a curved key frame without hold, travel or easing.
struct RouteNode {
    int type = SPL_NODE_KEYFRAME;
    double x = 0;
    double y = 0;
    int moveMode = SPL_MOVE_CURVED;
    int hold = 0;
    int travel = 0;
    int easeOut = 0;
    int easeIn = 0;
    int sizeIn = 100;
    int sizeOut = 100;
};

inline SplPathNode* addNode(SplPath* path, const RouteNode& r) {
    SplPathNode* n = splPathNodeNew(r.type, r.x, r.y);
    // Only key frames keep the row's move mode, so the curved default does not leak into other
    // node types.
    n->moveMode = r.type == SPL_NODE_KEYFRAME ? r.moveMode : 0;
    n->holdFrames = r.hold;
    n->travelFrames = r.travel;
    n->easeOut = r.easeOut;
    n->easeIn = r.easeIn;
    n->sizeIn = static_cast<int16_t>(r.sizeIn);
    n->sizeOut = static_cast<int16_t>(r.sizeOut);
    listAppend(&path->nodes, n);
    return n;
}

inline SplPath* makeRoute(int width, int height, std::initializer_list<RouteNode> nodes) {
    SplPath* path = splPathNew(width, height);
    for (const RouteNode& r : nodes) addNode(path, r);
    return path;
}

// Frames the field walk writes: every hold and every travel but the last node's.
inline uint32_t routeFrames(const SplPath* path) {
    uint32_t frames = 0;
    for (auto* n = static_cast<const SplPathNode*>(listFirst(&path->nodes)); n;
         n = static_cast<const SplPathNode*>(listNext(n))) {
        frames += static_cast<uint32_t>(n->holdFrames);
        // Holds of 10 and 5 with travels of 20 and 30 give 10 + 20 + 5 = 35.
        if (listNext(n)) frames += static_cast<uint32_t>(n->travelFrames);
    }
    return frames;
}
