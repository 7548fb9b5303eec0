// Spline path field samples: holds, straight and curved travels, speed ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/spl_route.h"
#include "standin/standin.h"

namespace {

class SplFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override {
        if (path) splPathFree(path);
    }
    void build() {
        ASSERT_EQ(splPathBuildFields(path, routeFrames(path)), 0);
        ASSERT_EQ(path->fieldCount, 2u * routeFrames(path));
    }
    SplPath* path = nullptr;
};

TEST_F(SplFieldsTest, OneKeyframeHoldsItsPositionAndMovesItsWidth) {
    path = makeRoute(1000, 1000, {{.x = 300, .y = 200, .hold = 25, .sizeIn = 100, .sizeOut = 200}});
    build();
    for (int j = 0; j < 50; ++j) {
        EXPECT_EQ(path->fieldX[j], 300);
        EXPECT_EQ(path->fieldY[j], 200);
        EXPECT_EQ(path->fieldSize[j], 100 + j * 2.0);  // one step short of 200 at the end
    }
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);
}

TEST_F(SplFieldsTest, ZeroFramesOrAnInvalidRouteBuildsNothing) {
    path = makeRoute(100, 100, {{.x = 10, .hold = 1}});
    EXPECT_EQ(splPathBuildFields(path, 0), -1);
    EXPECT_EQ(path->fieldX, nullptr);
    ASSERT_EQ(splPathBuildFields(path, 1), 0);
    double* old = path->fieldX;
    addNode(path, {.type = SPL_NODE_CONTROL});
    EXPECT_EQ(splPathBuildFields(path, 1), -1);
    EXPECT_EQ(path->fieldX, old);  // the previous build stays
    EXPECT_EQ(standinLogCodes(), std::vector<int>{221});
}

TEST_F(SplFieldsTest, StraightKeyframeBeforeAControlPointProducesNoSamples) {
    path = makeRoute(1000, 1000, {{.x = 0, .moveMode = SPL_MOVE_STRAIGHT, .hold = 1, .travel = 5},
                                  {.type = SPL_NODE_CONTROL, .x = 50},
                                  {.x = 100, .hold = 1}});
    EXPECT_EQ(splPathBuildFields(path, 12), -1);
    EXPECT_EQ(path->fieldX, nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{263});
}

TEST_F(SplFieldsTest, TwoKeyframesTravelStraightEvenInCurvedMode) {
    path = makeRoute(1000, 1000, {{.x = 100, .y = 100, .moveMode = SPL_MOVE_CURVED, .travel = 5,
                                   .sizeIn = 100, .sizeOut = 100},
                                  {.x = 600, .y = 350, .hold = 1, .sizeIn = 200, .sizeOut = 200}});
    build();
    // Ten samples at j x 500 / 10 along x, on the line y = x / 2 + 50.
    for (int j = 0; j < 10; ++j) {
        EXPECT_DOUBLE_EQ(path->fieldX[j], 100 + 50.0 * j);
        EXPECT_DOUBLE_EQ(path->fieldY[j], path->fieldX[j] / 2 + 50);
        EXPECT_DOUBLE_EQ(path->fieldSize[j], 100 + 10.0 * (j + 1));  // arrival width on the last
    }
    EXPECT_EQ(path->fieldX[10], 600);
    EXPECT_EQ(path->fieldSize[10], 200);
}

TEST_F(SplFieldsTest, SameXStraightTravelStillMovesInY) {
    path = makeRoute(1000, 1000, {{.x = 400, .y = 100, .travel = 10}, {.x = 400, .y = 900, .hold = 1}});
    build();
    for (int j = 0; j < 20; ++j) {
        EXPECT_GE(path->fieldX[j], 400);
        EXPECT_LE(path->fieldX[j], 400.01);
        EXPECT_NEAR(path->fieldY[j], 100 + 40.0 * j, 1e-6);
    }
}

TEST_F(SplFieldsTest, WithoutEasingTheTravelEndsOneStepShort) {
    path = makeRoute(1000, 1000, {{.x = 0, .travel = 10}, {.x = 200, .hold = 1}});
    build();
    EXPECT_DOUBLE_EQ(path->fieldX[19], 190);
    EXPECT_EQ(path->fieldX[20], 200);  // the hold supplies the end
}

TEST_F(SplFieldsTest, AnArrivalEaseEndsExactlyOnTheKeyframe) {
    for (int ease : {1, 2, 3}) {
        SCOPED_TRACE(ease);
        SplPath* p = makeRoute(1000, 1000, {{.x = 10, .y = 10, .travel = 10}, {.x = 810, .y = 410, .easeIn = ease}});
        ASSERT_EQ(splPathBuildFields(p, routeFrames(p)), 0);
        EXPECT_EQ(p->fieldX[19], 810);
        EXPECT_DOUBLE_EQ(p->fieldY[19], 410);
        splPathFree(p);
    }
}

// Index of the first sample from which the steps stay constant: the ramp length.
int startRampLength(const double* x, int n) {
    for (int i = 0; i + 2 < n; ++i)
        if (std::fabs((x[i + 2] - x[i + 1]) - (x[i + 1] - x[i])) < 1e-9) return i;
    return n;
}

TEST_F(SplFieldsTest, EaseLevelsGiveFixedRampShares) {
    struct Case {
        int ease;
        int ramp;
        double acceleration;  // (D / n) / c / (n / 500) for D = 1000, n = 100
    };
    for (const Case c : {Case{1, 27, 0.5}, Case{2, 11, 1.0}, Case{3, 5, 2.0}}) {
        SCOPED_TRACE(c.ease);
        SplPath* p = makeRoute(2000, 10, {{.x = 0, .travel = 50, .easeOut = c.ease}, {.x = 1000}});
        ASSERT_EQ(splPathBuildFields(p, 50), 0);
        EXPECT_EQ(startRampLength(p->fieldX, 100), c.ramp);
        for (int i = 0; i <= c.ramp; ++i) EXPECT_DOUBLE_EQ(p->fieldX[i], i * i * c.acceleration / 2);
        // The constant part then runs to the end: the last sample is one step short.
        const double step = (1000 - c.ramp * c.ramp * c.acceleration / 2) / (100 - c.ramp);
        EXPECT_NEAR(p->fieldX[99], 1000 - step, 1e-9);
        splPathFree(p);
    }
}

TEST_F(SplFieldsTest, BothRampsMeetTheMiddleWithoutJumps) {
    path = makeRoute(3000, 10, {{.x = 2000, .travel = 50, .easeOut = 1}, {.x = 1000, .easeIn = 3}});
    build();
    // A backwards travel: distances are negative, the shares are the same.
    EXPECT_EQ(startRampLength(path->fieldX, 100), 27);
    EXPECT_EQ(path->fieldX[99], 1000);
    for (int i = 1; i < 100; ++i) EXPECT_LT(path->fieldX[i], path->fieldX[i - 1]) << i;
    // End ramp: the last five samples at D - i^2 aE / 2, i = 4 .. 0, aE = -2.
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(path->fieldX[99 - i], 1000 + i * i * 1.0);
}

TEST_F(SplFieldsTest, CurvedTravelPassesThroughItsControlPoints) {
    path = makeRoute(1000, 1000, {{.x = 100, .y = 500, .travel = 100, .sizeOut = 100},
                                  {.type = SPL_NODE_CONTROL, .x = 500, .y = 100},
                                  {.x = 900, .y = 500, .hold = 1, .easeIn = 2, .sizeIn = 300}});
    build();
    // The first sample is the point at t = 0.0001, right beside the start.
    EXPECT_NEAR(path->fieldX[0], 100, 0.1);
    EXPECT_NEAR(path->fieldY[0], 500, 0.1);
    double highest = 1000;
    for (int i = 0; i < 200; ++i) highest = std::min(highest, path->fieldY[i]);
    EXPECT_NEAR(highest, 100, 0.5);
    // Eased arrival: the last sample's distance is the whole (coarser) arc, which
    // the finer walk reaches a hair before the keyframe.
    EXPECT_NEAR(path->fieldX[199], 900, 0.5);
    EXPECT_LT(path->fieldX[199], 900);
    EXPECT_EQ(path->fieldSize[199], 300);
    // Equal arc distances per sample in the middle: chords between samples stay equal.
    const double a = std::hypot(path->fieldX[80] - path->fieldX[79], path->fieldY[80] - path->fieldY[79]);
    const double b = std::hypot(path->fieldX[120] - path->fieldX[119], path->fieldY[120] - path->fieldY[119]);
    EXPECT_NEAR(a, b, 0.05);
}

TEST_F(SplFieldsTest, CoincidentControlPointsStayFinite) {
    for (int ease : {0, 1, 3}) {
        SCOPED_TRACE(ease);
        SplPath* p = makeRoute(1000, 1000, {{.x = 200, .y = 200, .travel = 8, .easeOut = ease},
                                            {.type = SPL_NODE_CONTROL, .x = 200, .y = 200},
                                            {.type = SPL_NODE_CONTROL, .x = 200, .y = 200},
                                            {.x = 200, .y = 200, .hold = 1, .easeIn = ease}});
        ASSERT_EQ(splPathBuildFields(p, routeFrames(p)), 0);
        for (int i = 0; i < 18; ++i) {
            EXPECT_EQ(p->fieldX[i], 200) << i;
            EXPECT_EQ(p->fieldY[i], 200) << i;
        }
        splPathFree(p);
    }
}

TEST_F(SplFieldsTest, AShortFrameCountNeverWritesPastTheArrays) {
    // The route needs 301 frames; only 7 are given (checked by the sanitizer build).
    path = makeRoute(1000, 1000, {{.x = 0, .hold = 50, .travel = 100},
                                  {.type = SPL_NODE_CONTROL, .x = 500, .y = 400},
                                  {.x = 900, .moveMode = SPL_MOVE_STRAIGHT, .hold = 50, .travel = 100},
                                  {.x = 10, .hold = 1}});
    ASSERT_EQ(splPathBuildFields(path, 7), 0);
    EXPECT_EQ(path->fieldCount, 14u);
    EXPECT_EQ(path->fieldX[13], 0);
    // A longer count leaves the rest at zero.
    ASSERT_EQ(splPathBuildFields(path, 400), 0);
    EXPECT_EQ(path->fieldX[601], 10);
    EXPECT_EQ(path->fieldX[602], 0);
    EXPECT_EQ(path->fieldSize[799], 0);
}

TEST_F(SplFieldsTest, UnsignedFrameCountsAreBoundedByTheArrays) {
    path = makeRoute(1000, 1000, {{.x = 5, .hold = -1, .sizeIn = 10, .sizeOut = 20}});
    ASSERT_EQ(splPathBuildFields(path, 3), 0);  // a hold of 2^32 - 1 frames, six fields written
    for (int i = 0; i < 6; ++i) EXPECT_EQ(path->fieldX[i], 5);
}

}  // namespace
