// Spline path: nodes, validation, the Catmull-Rom segment and display polylines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "host_video.h"
#include "support/spl_route.h"
#include "splpath/spl_curve.h"
#include "standin/standin.h"

namespace {

class SplPathTest : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override {
        // Several tests never build a route, and splPathFree treats null as an error: it returns
        // -1 and logs code 70.
        if (path) splPathFree(path);
    }
    SplPath* path = nullptr;
};

TEST_F(SplPathTest, NewNodesTakeTheirTimingFromTheFrameRate) {
    standinSetFramesPerSecond(30);
    SplPathNode* key = splPathNodeNew(SPL_NODE_KEYFRAME, 12.5, 7);
    SplPathNode* control = splPathNodeNew(SPL_NODE_CONTROL, 3, 4);
    EXPECT_EQ(key->type, SPL_NODE_KEYFRAME);
    EXPECT_EQ(key->x, 12.5);
    EXPECT_EQ(key->y, 7);
    EXPECT_EQ(key->moveMode, SPL_MOVE_CURVED);
    // At the 30 frames a second set above, 60 frames are 2 seconds and the 300 below are 10
    // seconds. The rate has to be set before the nodes are made, because the counts are stored in
    // the node.
    EXPECT_EQ(key->holdFrames, 60);
    EXPECT_EQ(key->travelFrames, 300);
    EXPECT_EQ(key->knotExponent, 0.0);
    EXPECT_EQ(control->moveMode, 0);
    EXPECT_EQ(control->holdFrames, 0);
    EXPECT_EQ(control->travelFrames, 0);
    EXPECT_EQ(control->sizeIn, 0);
    // These nodes were never added to a path, so splPathFree would not reach them. Releasing them
    // with std::free means splPathNodeNew has to return memory from the C allocator.
    std::free(key);
    std::free(control);
}

TEST_F(SplPathTest, FreeingNullFails) {
    EXPECT_EQ(splPathFree(nullptr), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{70});
}

// One route and its expected outcome. The code serves twice: non-zero means that splPathValidate
// returns -1 and that exactly this code is logged.
struct ValidationCase {
    const char* name;
    std::vector<RouteNode> nodes;
    int code;  // 0 = valid
};

TEST_F(SplPathTest, ValidationReportsTheFirstFailure) {
    const int K = SPL_NODE_KEYFRAME, C = SPL_NODE_CONTROL;
    // The path is 100 by 50, so the last valid positions are x = 99 and y = 49; 49.5 is already
    // refused. Entries with two faults pin the order of the checks: the ends of the route come
    // first, then positions node by node with x before y, then the straight rule. For example, y =
    // 60 on the first node gives 246 although x = 200 on the second would give 236.
    const std::vector<ValidationCase> cases = {
        {"empty", {}, 214},
        {"first is a control point", {{.type = C}, {.type = K}}, 214},
        {"last is a control point", {{.type = K}, {.type = C}}, 221},
        {"last wins over position", {{.type = K, .x = -1}, {.type = C}}, 221},
        {"x negative", {{.type = K, .x = -0.5}}, 231},
        {"x on the right edge", {{.type = K, .x = 99}}, 0},
        {"x beyond the right edge", {{.type = K, .x = 100}}, 236},
        {"y negative", {{.type = K, .y = -1}}, 241},
        {"y on the bottom edge", {{.type = K, .y = 49}}, 0},
        {"y beyond the bottom edge", {{.type = K, .y = 49.5}}, 246},
        {"x before y on one node", {{.type = K, .x = 100, .y = -1}}, 236},
        {"nodes in order", {{.type = K, .y = 60}, {.type = K, .x = 200}}, 246},
        {"straight before a control point",
         {{.type = K, .moveMode = SPL_MOVE_STRAIGHT}, {.type = C}, {.type = K}}, 263},
        {"position before the straight rule",
         {{.type = K, .moveMode = SPL_MOVE_STRAIGHT}, {.type = C}, {.type = K, .x = 300}}, 236},
        {"straight before a keyframe", {{.type = K, .moveMode = SPL_MOVE_STRAIGHT}, {.type = K}}, 0},
        {"straight last", {{.type = K}, {.type = K, .moveMode = SPL_MOVE_STRAIGHT}}, 0},
        {"curve through control points", {{.type = K}, {.type = C, .x = 50}, {.type = C}, {.type = K}}, 0},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes pile up in the log across calls, so without this the exact comparison below would
        // also see the codes of earlier cases.
        standinClearLog();
        SplPath* p = splPathNew(100, 50);
        for (const RouteNode& r : c.nodes) addNode(p, r);
        EXPECT_EQ(splPathValidate(p), c.code ? -1 : 0);
        EXPECT_EQ(standinLogCodes(), c.code ? std::vector<int>{c.code} : std::vector<int>{});
        splPathFree(p);
    }
    // A null path has a code of its own and cannot be a table entry, since the loop makes a path
    // for each case.
    standinClearLog();
    EXPECT_EQ(splPathValidate(nullptr), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{207});
}

// The right edge is width - 1. With width 0 the unsigned subtraction wraps to the largest value,
// so x = 5000 still lies below it.
TEST_F(SplPathTest, ZeroWidthAdmitsEveryXBecauseTheEdgeIsUnsigned) {
    path = makeRoute(0, 50, {{.x = 5000}});
    EXPECT_EQ(splPathValidate(path), 0);
}

TEST_F(SplPathTest, UniformCurveHasHalfChordTangents) {
    const SplPoint p[4] = {{0, 0}, {10, 0}, {20, 10}, {40, 10}};
    // With exponent 0 the knot intervals are all 1, which makes this the uniform spline. The
    // tangent at P1 is then ((20 - 0) / 2, (10 - 0) / 2) = (10, 5).
    const SplCubic c = splCubic(p, 0.0);
    EXPECT_EQ(c.m1.x, 10.0);  // (P2 - P0) / 2
    EXPECT_EQ(c.m1.y, 5.0);
    // The curve covers only the stretch between the inner points: t = 0 gives P1 and t = 1 gives
    // P2. P0 and P3 merely shape the tangents.
    const SplPoint start = splCubicAt(c, 0), end = splCubicAt(c, 1);
    EXPECT_EQ(start.x, 10);
    EXPECT_EQ(start.y, 0);
    EXPECT_DOUBLE_EQ(end.x, 20);
    EXPECT_DOUBLE_EQ(end.y, 10);
    // Midpoint of the uniform spline: (-P0 + 9 P1 + 9 P2 - P3) / 16.
    const SplPoint mid = splCubicAt(c, 0.5);
    // In numbers, 230 / 16 = 14.375 for x and 80 / 16 = 5 for y.
    EXPECT_DOUBLE_EQ(mid.x, (-0 + 90 + 180 - 40) / 16.0);
    EXPECT_DOUBLE_EQ(mid.y, (0 + 0 + 90 - 10) / 16.0);
}

TEST_F(SplPathTest, KnotExponentShapesTheCurveButKeepsItsEnds) {
    // The spacing has to be uneven for the exponent to show. The squared distances are 1, 866 and
    // 1; raised to 0.25 they give intervals of 1, about 5.4 and 1, while exponent 0 makes all
    // three 1.
    const SplPoint p[4] = {{0, 0}, {1, 0}, {30, 5}, {31, 5}};
    const SplCubic uniform = splCubic(p, 0.0);
    const SplCubic centripetal = splCubic(p, 0.25);
    EXPECT_NE(splCubicAt(uniform, 0.3).y, splCubicAt(centripetal, 0.3).y);
    EXPECT_DOUBLE_EQ(splCubicAt(centripetal, 1).x, 30);
    EXPECT_DOUBLE_EQ(splCubicAt(centripetal, 1).y, 5);
}

TEST_F(SplPathTest, CoincidentPointsFallBackToUnitIntervals) {
    // All four at one place, or the inner two at one place: intervals below the
    // threshold become 1, and the curve stays finite.
    for (double exponent : {0.0, 0.25, 0.5}) {
        const SplPoint same[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
        // Here only the middle interval is zero and the outer two are real distances, so the
        // fallback has to work for a single interval as well as for all three.
        const SplPoint inner[4] = {{0, 0}, {5, 5}, {5, 5}, {9, 1}};
        for (const SplPoint* p : {same, inner}) {
            const SplCubic c = splCubic(p, exponent);
            for (double t : {0.0, 0.25, 0.5, 1.0}) {
                const SplPoint q = splCubicAt(c, t);
                // A zero interval used as a divisor would put infinity or NaN into the tangents,
                // and from there into the points along the curve.
                EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << exponent << " " << t;
            }
        }
    }
    // An interval of exactly the single-precision threshold is not degenerate;
    // one just below it is. With exponent 1 the interval is the squared distance.
    const double threshold = static_cast<double>(0.0001f);
    const SplPoint atThreshold[4] = {{0, 0}, {0, 0}, {std::sqrt(threshold), 0}, {1, 0}};
    const SplCubic c = splCubic(atThreshold, 1.0);
    EXPECT_NE(c.m1.x, 0.0);
}

TEST_F(SplPathTest, StraightTravelsGivePhantomNeighbours) {
    // K0 --straight--> K1 --curve--> C --> K2 --straight--> K3
    path = makeRoute(1000, 1000, {{.x = 0, .y = 0, .moveMode = SPL_MOVE_STRAIGHT},
                                  {.x = 100, .y = 0},
                                  {.type = SPL_NODE_CONTROL, .x = 150, .y = 50},
                                  {.x = 200, .y = 100, .moveMode = SPL_MOVE_STRAIGHT},
                                  {.x = 200, .y = 300}});
    // listNth counts from 1, so 2 is K1 and 3 is the control point.
    auto* k1 = static_cast<SplPathNode*>(listNth(&path->nodes, 2));
    auto* c = static_cast<SplPathNode*>(listNth(&path->nodes, 3));
    SplPoint p[4];
    splSegmentPoints(k1, p);
    // P0 = K0 + (C - K1): the curve leaves K1 along the line from K0.
    EXPECT_EQ(p[0].x, 50);
    // In numbers, 0 + (150 - 100) = 50 for x and 0 + (50 - 0) = 50 for y. A plain neighbour would
    // have been K0 itself, at (0, 0).
    EXPECT_EQ(p[0].y, 50);
    EXPECT_EQ(p[3].x, 200);  // after C comes K2, a plain neighbour
    EXPECT_EQ(p[3].y, 100);
    splSegmentPoints(c, p);
    EXPECT_EQ(p[0].x, 100);  // a control point takes the node before it
    EXPECT_EQ(p[0].y, 0);
    // P3 = K3 - (K2 - C): the curve arrives at K2 along the line to K3.
    EXPECT_EQ(p[3].x, 150);
    // In numbers, 200 - (200 - 150) = 150 for x and 300 - (100 - 50) = 250 for y.
    EXPECT_EQ(p[3].y, 250);
}

// With no node before the first or after the last, the missing neighbour is replaced by the end
// itself: P0 equals P1 and P3 equals P2.
TEST_F(SplPathTest, EndsOfTheRouteAreTheirOwnNeighbours) {
    path = makeRoute(1000, 1000, {{.x = 10, .y = 20}, {.x = 30, .y = 40}});
    SplPoint p[4];
    splSegmentPoints(static_cast<SplPathNode*>(listFirst(&path->nodes)), p);
    EXPECT_EQ(p[0].x, 10);
    EXPECT_EQ(p[0].y, 20);
    EXPECT_EQ(p[3].x, 30);
    EXPECT_EQ(p[3].y, 40);
}

// A segment keeps its coordinates in two parallel arrays of count entries. Pairing them lets a
// test compare a whole polyline, length included, in one expectation.
std::vector<std::pair<double, double>> points(const SplPathSegment* s) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < s->count; ++i) out.emplace_back(s->xs[i], s->ys[i]);
    return out;
}

TEST_F(SplPathTest, OneNodeDisplaysAsOnePoint) {
    path = makeRoute(100, 100, {{.x = 40, .y = 20}});
    // The arguments are an offset and a divisor for x, then the same for y: 10 + 40 / 2 = 30 and 5
    // + 20 / 4 = 10.
    ASSERT_EQ(splPathBuildDisplay(path, 10, 2.0, 5, 4.0), 0);
    ASSERT_EQ(listCount(&path->segments), 1);
    auto* s = static_cast<SplPathSegment*>(listFirst(&path->segments));
    EXPECT_EQ(points(s), (std::vector<std::pair<double, double>>{{30, 10}}));
    EXPECT_EQ(s->minX, 30);
    EXPECT_EQ(s->maxX, 30);
    EXPECT_EQ(s->minY, 10);
    EXPECT_EQ(s->maxY, 10);
}

TEST_F(SplPathTest, TwoNodesDisplayStraightWhateverTheMode) {
    // The curved mode has no effect with only two nodes. The step count is truncated, 22 / 5 = 4.4
    // to 4, and the steps are then stretched to 5.5 so that the last point lands on the node.
    path = makeRoute(1000, 1000, {{.x = 0, .y = 0, .moveMode = SPL_MOVE_CURVED}, {.x = 22, .y = 0}});
    ASSERT_EQ(splPathBuildDisplay(path, 0, 1.0, 0, 1.0), 0);
    ASSERT_EQ(listCount(&path->segments), 1);
    auto* s = static_cast<SplPathSegment*>(listFirst(&path->segments));
    // 22 pixels: 22 / 5 = 4 steps, 5 points.
    EXPECT_EQ(points(s), (std::vector<std::pair<double, double>>{{0, 0}, {5.5, 0}, {11, 0}, {16.5, 0}, {22, 0}}));
    EXPECT_EQ(s->minX, 0);
    EXPECT_EQ(s->maxX, 22);
}

TEST_F(SplPathTest, ShortChordsDisplayAsTheirEndPoint) {
    // The chord is about 4.24 pixels long, less than one step of 5, so no step is left and only
    // the end point is kept.
    path = makeRoute(1000, 1000, {{.x = 0, .y = 0}, {.x = 3, .y = 3}});
    ASSERT_EQ(splPathBuildDisplay(path, 0, 1.0, 0, 1.0), 0);
    auto* s = static_cast<SplPathSegment*>(listFirst(&path->segments));
    EXPECT_EQ(points(s), (std::vector<std::pair<double, double>>{{3, 3}}));
}

TEST_F(SplPathTest, CurvedRoutesDisplayOneSegmentPerPair) {
    path = makeRoute(1000, 1000, {{.x = 0, .y = 0, .moveMode = SPL_MOVE_STRAIGHT},
                                  {.x = 100, .y = 0},
                                  {.type = SPL_NODE_CONTROL, .x = 200, .y = 100},
                                  {.x = 300, .y = 0}});
    ASSERT_EQ(splPathBuildDisplay(path, 0, 2.0, 0, 2.0), 0);
    // Four nodes make three pairs. A control point ends one segment and starts the next, just as a
    // keyframe does.
    ASSERT_EQ(listCount(&path->segments), 3);
    auto* s = static_cast<SplPathSegment*>(listFirst(&path->segments));
    EXPECT_EQ(s->count, 11);  // straight, 50 screen pixels
    s = static_cast<SplPathSegment*>(listNext(s));
    // Curve from (50, 0) to (100, 50): chord 70.7, so 14 steps at t = k / 14.
    ASSERT_EQ(s->count, 15);
    EXPECT_EQ(s->xs[0], 50);
    EXPECT_EQ(s->ys[0], 0);
    EXPECT_DOUBLE_EQ(s->xs[14], 100);
    EXPECT_DOUBLE_EQ(s->ys[14], 50);
    // The bounds are those of the sampled points, not of the ideal curve. Both sides take the
    // extremes of the same stored doubles, so the comparison can be exact.
    double minX = DBL_MAX, maxY = -DBL_MAX;
    for (int i = 0; i < s->count; ++i) {
        minX = std::min(minX, s->xs[i]);
        maxY = std::max(maxY, s->ys[i]);
    }
    EXPECT_EQ(s->minX, minX);
    EXPECT_EQ(s->maxY, maxY);
}

TEST_F(SplPathTest, InvalidRouteKeepsTheOldSegments) {
    path = makeRoute(100, 100, {{.x = 10, .y = 10}});
    ASSERT_EQ(splPathBuildDisplay(path, 0, 1.0, 0, 1.0), 0);
    // Comparing this pointer after the refused build shows that validation runs before the old
    // segments are dropped, so they were not rebuilt with equal contents.
    void* old = listFirst(&path->segments);
    addNode(path, {.type = SPL_NODE_CONTROL, .x = 20, .y = 20});
    EXPECT_EQ(splPathBuildDisplay(path, 0, 1.0, 0, 1.0), -1);
    EXPECT_EQ(listFirst(&path->segments), old);
    EXPECT_EQ(listCount(&path->segments), 1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{221});
}

}  // namespace
