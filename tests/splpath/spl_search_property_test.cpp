// The fast arc-length point search gives the literal walk's samples, bit for
// bit, on random valid routes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support/spl_route.h"
#include "standin/standin.h"

namespace {

// Draws random but valid routes from a seeded generator, computes their samples once with the
// literal arc search and once with the fast one, and compares the results byte for byte. A second
// test uses long eased travels over a short arc, where neighbouring samples coincide. Both
// searches run on the same path, and a build replaces its field arrays, so the literal samples
// must be copied out before the fast build starts.
SplPath* randomRoute(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int width = pick(64, 2000), height = pick(64, 2000);
    SplPath* path = splPathNew(width, height);
    double lastX = pick(0, width - 1), lastY = pick(0, height - 1);
    auto position = [&](double& x, double& y) {
        // One position in five repeats the previous one. lastX and lastY start at a random point
        // inside the area, so the first node can take this branch too.
        if (pick(0, 4) == 0) {  // coincident with the node before
            x = lastX;
            y = lastY;
        } else {
            // Positions fall on quarter pixels, which doubles hold exactly. For a width of 64 the
            // draw is 0 to 252, giving 0 to 63, so the right edge itself is reached but never
            // passed.
            x = pick(0, (width - 1) * 4) / 4.0;
            y = pick(0, (height - 1) * 4) / 4.0;
        }
        lastX = x;
        lastY = y;
    };
    const int keyframes = pick(1, 4);
    for (int k = 0; k < keyframes; ++k) {
        const bool last = k == keyframes - 1;
        // A route may not end on a control point, so the last keyframe gets none.
        const int controls = last ? 0 : pick(0, 3);
        RouteNode key;
        position(key.x, key.y);
        // Straight mode before a control point fails validation, so it is drawn only when no
        // control points follow, and then one time in three.
        key.moveMode = controls == 0 && pick(0, 2) == 0 ? SPL_MOVE_STRAIGHT : SPL_MOVE_CURVED;
        key.hold = pick(0, 3);
        key.travel = last ? 0 : pick(0, 8) == 0 ? 0 : pick(1, 12);
        key.easeOut = pick(0, 3);
        key.easeIn = pick(0, 3);
        key.sizeIn = pick(10, 2000);
        key.sizeOut = pick(10, 2000);
        addNode(path, key);
        for (int c = 0; c < controls; ++c) {
            RouteNode control{.type = SPL_NODE_CONTROL};
            position(control.x, control.y);
            addNode(path, control);
        }
    }
    return path;
}

// Comparing bytes is stricter than == on doubles: it tells 0.0 from -0.0, and it also works for
// NaN.
bool sameBits(const double* a, const double* b, uint64_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

TEST(SplSearchProperty, FastSearchGivesTheLiteralSamplesBitForBit) {
    standinReset();
    // The fixed seed makes a failing round repeatable. The standard fixes the engine's numbers but
    // not the distribution's, so another standard library may draw other routes.
    std::mt19937 rng(20261218);
    int curved = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        SplPath* path = randomRoute(rng);
        const uint32_t frames = routeFrames(path);
        // A single keyframe with a hold of 0 needs no frames, and the field builder refuses a
        // count of 0.
        if (frames == 0) {
            splPathFree(path);
            continue;
        }
        ASSERT_EQ(splPathValidate(path), 0);
        ASSERT_EQ(splPathBuildFieldsWith(path, frames, SplArcSearch::Literal), 0);
        const uint64_t n = path->fieldCount;
        std::vector<double> x(path->fieldX, path->fieldX + n), y(path->fieldY, path->fieldY + n),
            size(path->fieldSize, path->fieldSize + n);
        ASSERT_EQ(splPathBuildFieldsWith(path, frames, SplArcSearch::Fast), 0);
        ASSERT_EQ(path->fieldCount, n);
        EXPECT_TRUE(sameBits(x.data(), path->fieldX, n));
        EXPECT_TRUE(sameBits(y.data(), path->fieldY, n));
        EXPECT_TRUE(sameBits(size.data(), path->fieldSize, n));
        // Two nodes travel straight whatever their mode, so only longer routes can contain a
        // curve.
        if (listCount(&path->nodes) > 2) ++curved;
        splPathFree(path);
    }
    EXPECT_GT(curved, 20);  // the seed gives enough routes with curves to mean something
    EXPECT_TRUE(standinLogCodes().empty());
}

TEST(SplSearchProperty, LongEasedTravelsRevisitPointsAndStillMatch) {
    // Thousands of samples over a short arc: near the ramps' slow ends several
    // samples fall on the same walk point, which the fast search must return again.
    standinReset();
    for (int ease = 1; ease <= 3; ++ease) {
        SCOPED_TRACE(ease);
        SplPath* path = makeRoute(1000, 1000,
                                  {{.x = 100, .y = 100, .travel = 1500, .easeOut = ease},
                                   {.type = SPL_NODE_CONTROL, .x = 160, .y = 130},
                                   {.x = 220, .y = 100, .hold = 1, .easeIn = ease}});
        const uint32_t frames = routeFrames(path);
        ASSERT_EQ(splPathBuildFieldsWith(path, frames, SplArcSearch::Literal), 0);
        const uint64_t n = path->fieldCount;
        std::vector<double> x(path->fieldX, path->fieldX + n), y(path->fieldY, path->fieldY + n);
        int repeats = 0;
        // 1500 travel frames at two samples each fill indices 0 to 2999. A repeat counts only if
        // both coordinates are exactly equal.
        for (uint64_t i = 1; i < 3000; ++i) repeats += x[i] == x[i - 1] && y[i] == y[i - 1];
        // Without enough repeats the comparison below could pass without testing the case it is
        // meant for.
        EXPECT_GT(repeats, 10);
        ASSERT_EQ(splPathBuildFieldsWith(path, frames, SplArcSearch::Fast), 0);
        EXPECT_TRUE(sameBits(x.data(), path->fieldX, n));
        EXPECT_TRUE(sameBits(y.data(), path->fieldY, n));
        splPathFree(path);
    }
}

}  // namespace
