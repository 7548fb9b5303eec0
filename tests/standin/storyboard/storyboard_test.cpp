// The stand-in's storyboard: handles, positions and the total length with
// overlaps, the transition limits, clearing; and the loaded operators'
// preference records.
#include <gtest/gtest.h>

#include <vector>

#include "host_image.h"
#include "host_main.h"
#include "host_nsl.h"
#include "standin/standin.h"

namespace {

class StoryboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        for (SBScene*& h : handles) h = nslSBAllocScene();
    }
    void TearDown() override {
        for (SBScene* h : handles) nslSBFreeScene(h);
    }
    // Appends scenes of these lengths; handles[i] names scene i.
    void addScenes(std::vector<int> lengths) {
        // Each scene is added after the handle filled just before it, so the handles follow
        // storyboard order. Four lengths at most, as there are four handles. A failed ASSERT
        // leaves only this helper, and the calling test runs on.
        for (size_t i = 0; i < lengths.size(); ++i) {
            const AVRecord record = standinNewAVRecord("scene", StandinMedia::Video, lengths[i]);
            ASSERT_EQ(nslSBAddScene(i ? handles[i - 1] : nullptr, record, handles[i]), 0);
        }
    }
    SBScene* handles[4] = {};
};

TEST_F(StoryboardTest, PositionsAndLengthLessTheOverlaps) {
    EXPECT_EQ(nslSBGetLastScene(handles[3]), -1);
    EXPECT_EQ(nslSBGetLength(0), 0);
    addScenes({50, 30, 40});
    EXPECT_EQ(nslSBGetLength(0), 120);
    ASSERT_EQ(nslSBAddTransition22(handles[0], "transition/cross_fade.op", 10, 0, nullptr), 0);
    SBSceneInfo info = {};
    ASSERT_EQ(nslSBAddTransition22(handles[1], "transition/soft_wipe.op", 15, 0, &info), 0);
    EXPECT_NE(info.transition, nullptr);
    // Scene 1 starts at 50 - 10 = 40, because the first transition pulls it back over the end of
    // scene 0. Its own length stays 30, as overlaps move scenes without shortening them.
    EXPECT_EQ(info.start, 40);
    EXPECT_EQ(info.length, 30);
    EXPECT_EQ(nslSBGetLength(0), 120 - 25);
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[0]), 0);
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[1]), 40);
    // 40 + 30 - 15 = 55; with the last scene's 40 frames the total is 95, the same as 120 - 25.
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[2]), 55);
    // The last handle, and walking to the end.
    ASSERT_EQ(nslSBGetLastScene(handles[3]), 0);
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[3]), 55);
    // Walking past the last scene fails and also empties the result handle, so a stale position
    // cannot be read from it afterwards.
    EXPECT_EQ(nslSBGetNextScene(handles[2], handles[3]), -1);
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[3]), -1);  // names none now
    ASSERT_EQ(nslSBSceneCopy(handles[0], handles[3]), 0);
    // The same handle may be both the start and the result of a step.
    EXPECT_EQ(nslSBGetNextScene(handles[3], handles[3]), 0);
    EXPECT_EQ(nslSBSceneGetAbsolutePos(handles[3]), 40);
    // Completing a range inside the storyboard only.
    EXPECT_EQ(nslSBCompleteRange(0, 94, 0), 0);
    // The end frame is inclusive: with a length of 95 the last frame is 94, so 95 is already
    // outside.
    EXPECT_EQ(nslSBCompleteRange(0, 95, 0), -1);
}

TEST_F(StoryboardTest, TransitionsStayWithinTheShorterNeighbour) {
    addScenes({50, 30, 40});
    EXPECT_EQ(nslSBSceneGetMaxTransitionLength(handles[0]), 30);
    EXPECT_EQ(nslSBSceneGetMaxTransitionLength(handles[2]), 0);  // the last has no next
    ASSERT_EQ(nslSBAddTransition22(handles[0], "transition/cross_fade.op", 20, 0, nullptr), 0);
    // What the incoming transition covers is not there for the next one.
    EXPECT_EQ(nslSBSceneGetMaxTransitionLength(handles[1]), 10);
    struct Case {
        int scene;
        const char* op;
        int length;
    } refused[] = {
        {1, "transition/cross_fade.op", 11},   // over the maximum
        {1, "transition/cross_fade.op", 0},    // empty
        {2, "transition/cross_fade.op", 5},    // no next scene
        {1, "transition/tidalmistfx.op", 5},   // not an operator of this host
        {1, nullptr, 5},
    };
    for (const Case& c : refused) EXPECT_EQ(nslSBAddTransition22(handles[c.scene], c.op, c.length, 0, nullptr), -1);
    // A refused call must leave nothing behind, so scene 1 still has no transition after all five
    // attempts.
    SBSceneInfo info = {};
    ASSERT_EQ(nslSBGetSceneInfo(handles[1], &info), 0);
    EXPECT_EQ(info.transition, nullptr);
}

TEST_F(StoryboardTest, ASceneCopyIsKeptAndClearingDeletesIt) {
    const int before = standinAVRecordCount();
    addScenes({20, 20});
    // Taken by value, so the record numbers can still be looked up after the storyboard has been
    // cleared.
    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_NE(board[0].record, board[0].source);
    EXPECT_TRUE(standinAVRecordExists(board[0].record));
    EXPECT_EQ(standinAVRecordCount(), before + 4);  // two scenes, two copies
    EXPECT_EQ(nslSBAddScene(nullptr, 0, nullptr), -1);
    EXPECT_EQ(nslSBAddScene(nullptr, 99999, nullptr), -1);
    EXPECT_EQ(mainClearStoryboard(0), 0);
    EXPECT_TRUE(standinStoryboard().empty());
    EXPECT_FALSE(standinAVRecordExists(board[0].record));
    // Clearing deletes the copies the storyboard made, while the record handed to nslSBAddScene
    // survives.
    EXPECT_TRUE(standinAVRecordExists(board[0].source));
}

// A scene put between two joined scenes ends their transition.
TEST_F(StoryboardTest, InsertingBetweenJoinedScenesEndsTheirTransition) {
    addScenes({20, 20});
    ASSERT_EQ(nslSBAddTransition22(handles[0], "transition/cross_fade.op", 5, 0, nullptr), 0);
    // The new scene goes in after scene 0 and is named by handles[2], since handles[1] still names
    // the scene that is now third.
    ASSERT_EQ(nslSBAddScene(handles[0], standinNewAVRecord("middle", StandinMedia::Video, 20), handles[2]), 0);
    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].transition, "");
    // 20 + 20 + 20 with no overlap; a transition left in place would give 55.
    EXPECT_EQ(nslSBGetLength(0), 60);
}

TEST_F(StoryboardTest, TransitionOperatorsLoadAndKeepTheirPreferences) {
    addScenes({40, 40});
    ASSERT_EQ(nslSBAddTransition22(handles[0], "transition/soft_wipe.op", 10, 0, nullptr), 0);
    SBSceneInfo info = {};
    ASSERT_EQ(nslSBGetSceneInfo(handles[0], &info), 0);
    // Adding a transition does not load its operator, so there is no operator to fetch and no
    // record to take over until nslSBTransitionLoad.
    EXPECT_EQ(nslSBTransitionGetOperator(info.transition), nullptr);  // not loaded
    EXPECT_EQ(nslSBTransitionUpdatePrefs(info.transition), -1);
    ASSERT_EQ(nslSBTransitionLoad(info.transition), 0);
    HostOperator* op = nslSBTransitionGetOperator(info.transition);
    ASSERT_NE(op, nullptr);
    const int32_t prefs[2] = {2, 60};
    EXPECT_EQ(opSetPrefs(op, prefs, 8), 0);
    EXPECT_EQ(opSetUniqueID(op, 77), 0);
    // Copies the loaded operator's record and unique ID back into the storyboard. This has to come
    // before the unload, since it fails when no operator is loaded.
    ASSERT_EQ(nslSBTransitionUpdatePrefs(info.transition), 0);
    ASSERT_EQ(nslSBTransitionUnload(info.transition), 0);
    const auto board = standinStoryboard();
    // The two 32-bit values 2 and 60 as little-endian bytes, four for each.
    EXPECT_EQ(board[0].prefs, (std::vector<uint8_t>{2, 0, 0, 0, 60, 0, 0, 0}));
    EXPECT_EQ(board[0].uniqueId, 77);
    EXPECT_FALSE(board[0].loaded);
}

TEST(HostOperators, PreferenceRecordsAreCheckedBySizeAndRange) {
    standinReset();
    EXPECT_EQ(mainLoadOperator("transition/page_curl.op", 0), nullptr);
    HostOperator* op = mainLoadOperator("transition/soft_wipe.op", 0);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(standinLoadedOperators(), 1);
    EXPECT_EQ(opGetPrefsSize(op), 8);
    int32_t read[2] = {};
    ASSERT_EQ(opGetPrefs(op, read, 8), 0);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 10);
    EXPECT_EQ(opGetPrefs(op, read, 4), -1);  // a smaller buffer is refused, not overrun
    const int32_t outOfRange[2] = {4, 10};   // directions are 0..3
    const int32_t wanted[2] = {1, 0};
    EXPECT_EQ(opSetPrefs(op, outOfRange, 8), -1);
    // The values are valid here, but half a record is refused: the size must be the full 8 bytes.
    EXPECT_EQ(opSetPrefs(op, wanted, 4), -1);
    ASSERT_EQ(opSetPrefs(op, wanted, 8), 0);
    ASSERT_EQ(opGetPrefs(op, read, 8), 0);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], 0);
    mainUnloadOperator(op);
    EXPECT_EQ(standinLoadedOperators(), 0);
    // Only the dip through a colour declares sound.
    EXPECT_EQ(mainGetOperatorFlags("transition/dip_colour.op", 0) & OPERATOR_FLAG_AUDIO, OPERATOR_FLAG_AUDIO);
    EXPECT_EQ(mainGetOperatorFlags("transition/cross_fade.op", 0), 0);
    // An unknown operator gives 0 as well, so the flags alone cannot tell it from a known operator
    // without sound.
    EXPECT_EQ(mainGetOperatorFlags("transition/unknown.op", 0), 0);
}

TEST(UndoSequences, NestAndCloseInOrder) {
    standinReset();
    const std::u16string outer = u"outer", inner = u"inner";
    nslProjectUndoExtSeqStart(reinterpret_cast<const xchar*>(outer.c_str()));
    nslProjectUndoExtSeqStart(reinterpret_cast<const xchar*>(inner.c_str()));
    EXPECT_EQ(standinOpenUndoSequences(), 2);
    EXPECT_EQ(nslProjectUndoExtSeqEnd(), 0);
    // Closed sequences stay in the list, in the order they were opened. The first End closes the
    // innermost one, so inner at depth 1 is closed while outer is still open.
    auto undo = standinUndoSequences();
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_FALSE(undo[0].closed);
    EXPECT_TRUE(undo[1].closed);
    EXPECT_EQ(undo[1].depth, 1);
    EXPECT_EQ(nslProjectUndoExtSeqEnd(), 0);
    EXPECT_EQ(nslProjectUndoExtSeqEnd(), -1);  // none open
    EXPECT_TRUE(standinUndoSequences()[0].closed);
}

}  // namespace
