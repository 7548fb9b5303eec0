// Camera path model: lengths, neighbouring keyframes, control point removal,
// new keys, rescaling, copying, freeing and the spline path builders.
#include <gtest/gtest.h>

#include <vector>

#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_nsl.h"
#include "lumoria2/entry/host_entries.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"

namespace {

// Exercises the camera path model on short key lists whose expected results can be worked out by
// hand. The fixture holds two elements: tests hang a path on `element`, and the copy test uses
// `other` as its target. Later tests turn the keys into a spline path and compare its nodes as
// plain rows of numbers, and the last one goes on to the per-field samples. Key positions passed
// to `keyAt` count from 1.
constexpr int C = CAMERA_KEY_CONTROL;

class CameraPathModelTest : public ::testing::Test {
protected:
    // The reset comes first so that hook calls, log codes and records left by an earlier test
    // don't enter this one's counts.
    void SetUp() override {
        standinReset();
        findSaveProjectHook();
    }
    // Frees whatever paths the elements still hold. Tests that leave one without a path pass null
    // here, which `cameraPathFree` answers with -1. A path detached from its element must be freed
    // by the test itself.
    void TearDown() override {
        cameraPathFree(element.cameraPath);
        cameraPathFree(other.cameraPath);
    }
    Element element = {};
    Element other = {};
};

// Holds 25 + 50 + 25 plus travels 10 + 20 give 130. The control point's 7 and 7 are ignored, and
// the final 30 leads to no further keyframe. Starting at key 3 leaves 50 + 20 + 25 = 95.
TEST_F(CameraPathModelTest, LengthCountsHoldsAndTheTravelsBetweenKeyframes) {
    element.cameraPath = makeCameraPath({{.hold = 25, .travel = 10},
                                         {.type = C, .hold = 7, .travel = 7},
                                         {.hold = 50, .travel = 20},
                                         {.hold = 25, .travel = 30}});
    EXPECT_EQ(cameraPathLength(element.cameraPath), 130);  // the last travel never counts
    EXPECT_EQ(cameraPathLengthFrom(keyAt(element.cameraPath, 3)), 95);
    EXPECT_EQ(cameraPathLengthFrom(keyAt(element.cameraPath, 4)), 25);
    EXPECT_EQ(cameraPathLength(nullptr), 0);
}

TEST_F(CameraPathModelTest, NeighbouringKeyframesSkipControlPoints) {
    element.cameraPath = makeCameraPath({{}, {.type = C}, {.type = C}, {}, {.type = C}});
    CameraPath* p = element.cameraPath;
    // Keyframes sit at positions 1 and 4. The search may also start from a control point, and a
    // trailing control point doesn't count as a next keyframe.
    EXPECT_EQ(cameraKeyNext(keyAt(p, 1)), keyAt(p, 4));
    EXPECT_EQ(cameraKeyNext(keyAt(p, 2)), keyAt(p, 4));
    EXPECT_EQ(cameraKeyNext(keyAt(p, 4)), nullptr);
    EXPECT_EQ(cameraKeyPrevious(keyAt(p, 4)), keyAt(p, 1));
    EXPECT_EQ(cameraKeyPrevious(keyAt(p, 5)), keyAt(p, 4));
    EXPECT_EQ(cameraKeyPrevious(keyAt(p, 1)), nullptr);
}

TEST_F(CameraPathModelTest, RemovingControlPointsKeepsKeyframes) {
    element.cameraPath = makeCameraPath({{.x = 1}, {.type = C}, {.x = 3}, {.type = C}, {.x = 5}, {.type = C}});
    CameraPath* p = element.cameraPath;
    // Removes the control points at 2 and 4, between the two given keys, so the old keys 3 and 5
    // move up to positions 2 and 3.
    cameraPathRemoveControlPoints(&p->keys, keyAt(p, 1), keyAt(p, 5));
    ASSERT_EQ(listCount(&p->keys), 4);
    EXPECT_EQ(keyAt(p, 2)->x, 3);
    EXPECT_EQ(keyAt(p, 4)->type, C);  // after `to`: kept
    cameraPathRemoveControlPoints(&p->keys, keyAt(p, 3), nullptr);  // to the end
    EXPECT_EQ(listCount(&p->keys), 3);
}

TEST_F(CameraPathModelTest, NewKeyIsCentredWithEvenValues) {
    standinSetFramesPerSecond(30);
    // 1001 / 2 truncates to 500, already even; 603 / 2 gives 301, lowered to 300. At 30 frames per
    // second the hold lasts one second and the travel five.
    CameraKey* k = cameraPathNewKey(1001, 603);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->type, CAMERA_KEY_KEYFRAME);
    EXPECT_EQ(k->x, 500);     // 500
    EXPECT_EQ(k->y, 300);     // 301 made even
    EXPECT_EQ(k->sizeIn, 500);
    EXPECT_EQ(k->sizeOut, 500);
    EXPECT_EQ(k->moveMode, CAMERA_MOVE_CURVED);
    EXPECT_EQ(k->holdFrames, 30);
    EXPECT_EQ(k->travelFrames, 150);
    EXPECT_EQ(k->easeIn + k->easeOut, 0);
    // The key was never linked into a path, so no path frees it.
    std::free(k);
}

TEST_F(CameraPathModelTest, RescaleKeepsSizesWithinATenthAndTheWholeWidth) {
    element.cameraPath = makeCameraPath({{.x = 999, .y = 301, .sizeIn = 90, .sizeOut = 1000}});
    element.cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    // Halves both axes: 999 becomes 499.5 and 301 becomes 150.5, both truncated. The smallest size
    // allowed is a tenth of the new width, 500 / 10 = 50, and the largest here is the whole width,
    // 500.
    ASSERT_EQ(cameraPathRescale(&element, 1000, 600, 500, 300), 0);
    const CameraKey* k = keyAt(element.cameraPath, 1);
    EXPECT_EQ(k->x, 499);
    EXPECT_EQ(k->y, 150);
    EXPECT_EQ(k->sizeIn, 50);  // 45, raised to the new tenth
    EXPECT_EQ(k->sizeOut, 500);
    EXPECT_EQ(element.cameraPath->renderedClip, 0);  // no longer current
    EXPECT_EQ(standinSaveHookCalls(), 1);
    // An old width of zero would leave no ratio to scale by, so the call is refused.
    EXPECT_EQ(cameraPathRescale(&element, 0, 600, 500, 300), -1);
}

TEST_F(CameraPathModelTest, CopyIsDeepWithANewIdAndItsOwnClip) {
    element.cameraPath = makeCameraPath({{.x = 4, .hold = 3}, {.type = C, .x = 8}, {.x = 12}});
    element.cameraPath->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    // Gives the source a built spline path, so that the null check on the copy shows it isn't
    // carried over.
    element.cameraPath->splPath = splPathNew(10, 10);
    ASSERT_EQ(cameraPathCopy(&element, &other), 0);
    CameraPath* copy = other.cameraPath;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pathId, element.cameraPath->pathId);
    EXPECT_EQ(copy->splPath, nullptr);
    ASSERT_EQ(listCount(&copy->keys), 3);
    for (int i = 1; i <= 3; ++i) {
        // Different addresses with equal values: the keys are duplicated, not shared, so either
        // path can be freed alone.
        EXPECT_NE(keyAt(copy, i), keyAt(element.cameraPath, i));
        EXPECT_EQ(keyAt(copy, i)->x, keyAt(element.cameraPath, i)->x);
        EXPECT_EQ(keyAt(copy, i)->type, keyAt(element.cameraPath, i)->type);
    }
    EXPECT_NE(copy->renderedClip, element.cameraPath->renderedClip);
    EXPECT_TRUE(standinAVRecordExists(copy->renderedClip));
    EXPECT_EQ(standinSaveHookCalls(), 1);

    // No path to copy: the target gets none.
    Element empty = {};
    ASSERT_EQ(cameraPathCopy(&empty, &other), 0);
    EXPECT_EQ(other.cameraPath, nullptr);
    // `other` no longer points at the first copy, so TearDown can't reach it.
    cameraPathFree(copy);
}

TEST_F(CameraPathModelTest, FreeDeletesTheClipWithTheSaveHook) {
    CameraPath* p = makeCameraPath({{}, {}});
    p->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
    p->splPath = splPathNew(10, 10);
    // Keeps the record's handle, because `p` can't be read once it has been freed.
    const AVRecord clip = p->renderedClip;
    EXPECT_EQ(cameraPathFree(p), 0);
    EXPECT_FALSE(standinAVRecordExists(clip));
    EXPECT_EQ(standinSaveHookCalls(), 1);
    EXPECT_EQ(cameraPathFree(nullptr), -1);
}

// Flattens the nodes into rows so that a whole path compares in one expectation. Column order is
// type, x, y, move mode, hold, travel, ease out, ease in, size in, size out; note that ease out
// comes before ease in.
std::vector<std::vector<double>> nodes(const SplPath* spl) {
    std::vector<std::vector<double>> out;
    for (auto* n = static_cast<const SplPathNode*>(listFirst(&spl->nodes)); n;
         n = static_cast<const SplPathNode*>(listNext(n)))
        out.push_back({double(n->type), n->x, n->y, double(n->moveMode), double(n->holdFrames),
                       double(n->travelFrames), double(n->easeOut), double(n->easeIn), double(n->sizeIn),
                       double(n->sizeOut)});
    return out;
}

TEST_F(CameraPathModelTest, BuilderCopiesTheKeysAndDropsTheLastTravel) {
    element.cameraPath = makeCameraPath({{.x = 10, .y = 20, .moveMode = CAMERA_MOVE_STRAIGHT, .hold = 1, .travel = 2,
                                          .easeOut = 3, .easeIn = 1, .sizeIn = 40, .sizeOut = 60},
                                         {.x = 30, .y = 40, .hold = 5, .travel = 9, .sizeIn = 80, .sizeOut = 70}});
    element.cameraPath->splPath = splPathNew(1, 1);  // replaced
    ASSERT_EQ(cameraPathBuildSplPath(&element, 200, 100), 0);
    const SplPath* spl = element.cameraPath->splPath;
    EXPECT_EQ(spl->width, 200);
    EXPECT_EQ(spl->height, 100);
    // The second row's travel is 0 although its key says 9, since nothing follows the last
    // keyframe. Its move mode 1 is the key helper's default; the first row's 2 is the straight
    // mode set above.
    EXPECT_EQ(nodes(spl), (std::vector<std::vector<double>>{{1, 10, 20, 2, 1, 2, 3, 1, 40, 60},
                                                            {1, 30, 40, 1, 5, 0, 0, 0, 80, 70}}));
    EXPECT_EQ(cameraPathBuildSplPath(&other, 200, 100), -1);  // no camera path
    // The list holds exactly one code, so the successful build before it logged nothing.
    EXPECT_EQ(standinLogCodes(), std::vector<int>{6084});
}

TEST_F(CameraPathModelTest, ScaledBuilderTruncatesAndStaysInThePicture) {
    element.cameraPath = makeCameraPath({{.x = 1000, .y = 301, .sizeIn = 301, .sizeOut = 100}});
    // At 1/2, x 1000 becomes 500 and y 301 becomes 150, each one past the last pixel of a 500 x
    // 150 picture, hence 499 and 149. Sizes 301 and 100 become 150 and 50.
    ASSERT_EQ(cameraPathBuildSplPathScaled(&element, 500, 150, 1, 2), 0);
    EXPECT_EQ(nodes(element.cameraPath->splPath)[0], (std::vector<double>{1, 499, 149, 1, 0, 0, 0, 0, 150, 50}));
    // Scales from the untouched keys, not from the previous result: 301 * 3 / 4 = 225.75,
    // truncated to 225.
    ASSERT_EQ(cameraPathBuildSplPathScaled(&element, 2000, 1000, 3, 4), 0);
    EXPECT_EQ(nodes(element.cameraPath->splPath)[0], (std::vector<double>{1, 750, 225, 1, 0, 0, 0, 0, 225, 75}));
}

TEST_F(CameraPathModelTest, FittedBuilderMapsFromTheNominalSize) {
    element.cameraPath = makeCameraPath({{.x = 719, .y = 575, .sizeIn = 360, .sizeOut = 101}});
    ASSERT_EQ(cameraPathBuildSplPathFitted(&element, 480, 384, 720, 576), 0);
    // fx = fy = 1.5: 479.33 -> 479, 383.33 -> 383, 240, 67.33 -> 67.
    EXPECT_EQ(nodes(element.cameraPath->splPath)[0], (std::vector<double>{1, 479, 383, 1, 0, 0, 0, 0, 240, 67}));
    ASSERT_EQ(cameraPathBuildSplPathFitted(&element, 360, 288, 720, 576), 0);
    EXPECT_EQ(nodes(element.cameraPath->splPath)[0][1], 359);  // 359.5 truncated, within the width
}

TEST_F(CameraPathModelTest, BuiltPathOfOneKeyframeHoldsForItsLength) {
    element.cameraPath = makeCameraPath({{.x = 40, .y = 30, .hold = 25, .travel = 99, .sizeIn = 20, .sizeOut = 70}});
    ASSERT_EQ(cameraPathLength(element.cameraPath), 25);
    ASSERT_EQ(cameraPathBuildSplPath(&element, 100, 100), 0);
    SplPath* spl = element.cameraPath->splPath;
    // The fields are computed from the nodes, so the spline path has to be built first. The length
    // is passed in frames and yields two fields per frame: 25 frames make 50.
    ASSERT_EQ(splPathBuildFields(spl, cameraPathLength(element.cameraPath)), 0);
    ASSERT_EQ(spl->fieldCount, 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(spl->fieldX[i], 40);
        EXPECT_EQ(spl->fieldY[i], 30);
        // The size grows by (70 - 20) / 50 = 1 per field, from 20 to 69; the end size 70 itself
        // isn't reached within the hold.
        EXPECT_EQ(spl->fieldSize[i], 20 + i);
    }
}

}  // namespace
