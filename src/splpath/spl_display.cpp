// Screen polylines of the route for the camera path editor to draw and hit-test.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "lumoria2/entry/log.h"
#include "splpath/spl_curve.h"

namespace {

// Turns a validated route into one polyline per pair of neighbouring nodes, or a single point for
// a lone node. Nodes are mapped to the screen first and the point count follows from the mapped
// chord, so the density suits the current scale. Each finished polyline gets its bounding box and
// is then appended to the path, which owns it from there. The earlier polylines are released only
// once the route has passed validation.
constexpr int32_t kSegmentAlloc = 297;

struct Screen {
    int16_t xOffset;
    double xScale;
    int16_t yOffset;
    double yScale;
    SplPoint map(SplPoint p) const { return {p.x / xScale + xOffset, p.y / yScale + yOffset}; }
};

// Points every 5 screen pixels along the chord from a to b.
int32_t stepsAlong(SplPoint a, SplPoint b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length < 2147483647.0)) return 0;  // NaN or beyond any screen
    // Both steps round down: a chord of 23.9 pixels gives 23 / 5 = 4 steps, and one under 5 pixels
    // gives 0.
    return static_cast<int32_t>(length) / 5;
}

// The zeroed link header matters, because listInsert ignores a node that already bears the linked
// mark. The coordinates start uninitialised, so the caller fills all of them before boundingBox
// reads them.
SplPathSegment* newSegment(int32_t count) {
    auto* s = static_cast<SplPathSegment*>(std::calloc(1, sizeof(SplPathSegment)));
    if (!s) return nullptr;
    s->xs = static_cast<double*>(std::malloc(sizeof(double) * count));
    s->ys = static_cast<double*>(std::malloc(sizeof(double) * count));
    if (!s->xs || !s->ys) {
        std::free(s->xs);
        std::free(s->ys);
        std::free(s);
        return nullptr;
    }
    s->count = count;
    return s;
}

void boundingBox(SplPathSegment* s) {
    // The box starts inside out so that the first point sets both its minimum and its maximum; for
    // that reason the tests below are not chained with else.
    s->minX = s->minY = DBL_MAX;
    s->maxX = s->maxY = -DBL_MAX;
    for (int32_t i = 0; i < s->count; ++i) {
        // Comparisons with NaN are false, so NaN points are skipped.
        if (s->xs[i] < s->minX) s->minX = s->xs[i];
        if (s->xs[i] > s->maxX) s->maxX = s->xs[i];
        if (s->ys[i] < s->minY) s->minY = s->ys[i];
        if (s->ys[i] > s->maxY) s->maxY = s->ys[i];
    }
}

SplPathSegment* straightSegment(SplPoint a, SplPoint b) {
    const int32_t n = stepsAlong(a, b);
    SplPathSegment* s = newSegment(n + 1);
    if (!s) return nullptr;
    if (n == 0) {
        s->xs[0] = b.x;
        s->ys[0] = b.y;
    } else {
        s->xs[0] = a.x;
        s->ys[0] = a.y;
        for (int32_t k = 1; k < n; ++k) {
            // From 0 to 23 with n = 4 this gives 5.75, 11.5 and 17.25. The end points are copied
            // instead of computed, so neighbouring polylines meet exactly.
            s->xs[k] = a.x + k * (b.x - a.x) / n;
            s->ys[k] = a.y + k * (b.y - a.y) / n;
        }
        s->xs[n] = b.x;
        s->ys[n] = b.y;
    }
    return s;
}

SplPathSegment* curveSegment(const SplPathNode* start, const Screen& screen) {
    SplPoint p[4];
    splSegmentPoints(start, p);
    // The control points are mapped before the cubic is built, so the curve is shaped in screen
    // space.
    for (SplPoint& point : p) point = screen.map(point);
    const SplCubic cubic = splCubic(p, start->knotExponent);
    // The count follows the chord, not the arc, so points on a strongly bent curve lie more than 5
    // pixels apart.
    const int32_t n = stepsAlong(p[1], p[2]);
    SplPathSegment* s = newSegment(n + 1);
    if (!s) return nullptr;
    if (n == 0) {
        // A chord shorter than one step: one point, at the segment's end.
        s->xs[0] = p[2].x;
        s->ys[0] = p[2].y;
        return s;
    }
    const double dt = 1.0 / n;
    for (int32_t k = 0; k <= n; ++k) {
        const SplPoint q = splCubicAt(cubic, k * dt);
        s->xs[k] = q.x;
        s->ys[k] = q.y;
    }
    return s;
}

}  // namespace

int32_t splPathBuildDisplay(SplPath* path, int16_t xOffset, double xScale, int16_t yOffset, double yScale) {
    if (splPathValidate(path) != 0) return -1;
    splPathFreeSegments(path);
    const Screen screen{xOffset, xScale, yOffset, yScale};
    auto add = [&](SplPathSegment* s) {
        if (!s) {
            logError(kSegmentAlloc, MODULE_SPLPATH);
            return false;
        }
        boundingBox(s);
        listAppend(&path->segments, s);
        return true;
    };

    const auto* first = static_cast<const SplPathNode*>(listFirst(&path->nodes));
    const int32_t count = listCount(&path->nodes);
    if (count == 1) {
        const SplPoint p = screen.map(splNodePoint(first));
        SplPathSegment* s = newSegment(1);
        if (s) {
            s->xs[0] = p.x;
            s->ys[0] = p.y;
        }
        return add(s) ? 0 : -1;
    }
    // Two nodes are joined by a straight line whatever the move mode, as the field builder does
    // too.
    if (count == 2)
        return add(straightSegment(screen.map(splNodePoint(first)), screen.map(splNodePoint(splNext(first))))) ? 0
                                                                                                                : -1;
    for (const SplPathNode* r = first; r && splNext(r);) {
        const SplPathNode* next = splNext(r);
        const bool ok = splIsStraightKeyframe(r)
                            ? add(straightSegment(screen.map(splNodePoint(r)), screen.map(splNodePoint(next))))
                            : add(curveSegment(r, screen));
        // Polylines appended before the failure stay with the path until the next build or
        // splPathFree.
        if (!ok) return -1;
        r = next;
    }
    return 0;
}
