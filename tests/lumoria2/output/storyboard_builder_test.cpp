// The storyboard build: scenes in list order, transitions by the order and
// change index, their lengths, preferences and ids, the jingle, and the undo
// sequences around it all, checked in the stand-in's storyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host_nsl.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/storyboard_builder.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

class StoryboardBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        listInit(&ElementList);
        listInit(&DeletedElementList);
        resetSettings();
        stringCatalogue = resLoadStrings("lumoria2");
        ASSERT_NE(stringCatalogue, nullptr);
    }

    void TearDown() override {
        common::listFreeAll(&ElementList, [](void*) {});
        freeSettingsLists();
        freeJingle();
        resFreeStrings(stringCatalogue);
        stringCatalogue = nullptr;
        EXPECT_EQ(transitionOrder, nullptr);  // every build frees its order
    }

    // An element in the show (or not) whose rendered record is a clip of `frames`.
    AVRecord addElement(int frames, int inShow = 1) {
        Element* e = elementNew(ELEM_PHOTO);
        const AVRecord clip = standinNewAVRecord(("clip " + std::to_string(frames)).c_str(), StandinMedia::Video, frames);
        e->renderedRecord = clip;
        e->inShow = inShow;
        listAppend(&ElementList, e);
        return clip;
    }

    // A transition entry with optional preference bytes (little-endian int32 values).
    void addTransition(const char* name, std::vector<int32_t> values = {}) {
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        entry->operatorName = strdup(name);
        if (!values.empty()) {
            entry->prefsSize = static_cast<int32_t>(values.size() * 4);
            entry->prefs = std::malloc(values.size() * 4);
            std::memcpy(entry->prefs, values.data(), values.size() * 4);
        }
        listAppend(&showSettings.transitionList, entry);
    }

    void setJingle(const char* file, const std::string& title) {
        showSettings.jingleFile = strdup(file);
        const std::u16string text = standinToText(title);
        showSettings.jingleTitle = static_cast<xchar*>(std::calloc(text.size() + 1, sizeof(xchar)));
        std::memcpy(showSettings.jingleTitle, text.data(), text.size() * sizeof(xchar));
    }

    static std::vector<std::string> transitions() {
        std::vector<std::string> out;
        const auto board = standinStoryboard();
        for (size_t i = 0; i + 1 < board.size(); ++i) out.push_back(board[i].transition);
        return out;
    }

    static std::string text(int number) { return standinFromText(resGetString(stringCatalogue, number)); }
};

TEST_F(StoryboardBuilderTest, AllExcludedAddsNoSceneAndStillClosesTheUndoStep) {
    addElement(50, 0);
    addElement(50, 0);
    addTransition("transition/cross_fade.op");
    showSettings.useTransitions = 1;
    setJingle("/tmp/chime.wav", "Chime");
    EXPECT_EQ(buildStoryboard(0), 0);
    EXPECT_TRUE(standinStoryboard().empty());
    EXPECT_TRUE(standinCompletedRanges().empty());
    const auto undo = standinUndoSequences();
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].name, text(10));
    EXPECT_TRUE(undo[0].closed);
    EXPECT_EQ(standinOpenUndoSequences(), 0);
}

// A refused first add (no rendered record) leaves the next scene to start
// the transitions; excluded elements are left out; the scenes go after what
// the storyboard held, and the completed range starts at the first one added.
TEST_F(StoryboardBuilderTest, ScenesFollowTheListAfterTheStoryboardsOwn) {
    const AVRecord before = standinNewAVRecord("before", StandinMedia::Video, 30);
    SBScene* scene = nslSBAllocScene();
    ASSERT_EQ(nslSBAddScene(nullptr, before, scene), 0);
    nslSBFreeScene(scene);
    addElement(0);  // no clip: the host refuses it
    const AVRecord a = addElement(40);
    addElement(40, 0);
    const AVRecord b = addElement(60);
    addTransition("transition/cross_fade.op");
    showSettings.useTransitions = 1;
    showSettings.transitionDurationIndex = 2;  // 1 s = 25 frames

    ASSERT_EQ(buildStoryboard(0), 0);
    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].source, before);
    EXPECT_EQ(board[1].source, a);
    EXPECT_EQ(board[2].source, b);
    EXPECT_NE(board[1].record, a);  // the storyboard keeps copies
    // Only the scenes the build added are joined.
    EXPECT_EQ(board[0].transition, "");
    EXPECT_EQ(board[1].transition, "transition/cross_fade.op");
    EXPECT_EQ(board[1].transitionLength, 25);
    EXPECT_EQ(nslSBGetLength(0), 30 + 40 + 60 - 25);
    EXPECT_EQ(standinCompletedRanges(), (std::vector<std::pair<int, int>>{{30, 30 + 40 + 60 - 25 - 1}}));

    // Built again with clearing first: only the show is there.
    ASSERT_EQ(buildStoryboard(1), 0);
    const auto cleared = standinStoryboard();
    ASSERT_EQ(cleared.size(), 2u);
    EXPECT_EQ(cleared[0].source, a);
    EXPECT_EQ(cleared[1].source, b);
}

TEST_F(StoryboardBuilderTest, ThreeTransitionsEveryTwoScenesInListOrder) {
    for (int i = 0; i < 7; ++i) addElement(100);
    addTransition("transition/cross_fade.op");
    addTransition("transition/soft_wipe.op", {3, 40});  // direction 3, softness 40
    addTransition("transition/dip_colour.op");
    showSettings.useTransitions = 1;
    showSettings.transitionChangeIndex = 1;
    showSettings.randomTransitionOrder = 0;

    ASSERT_EQ(buildStoryboard(0), 0);
    const std::string fade = "transition/cross_fade.op", wipe = "transition/soft_wipe.op",
                      dip = "transition/dip_colour.op";
    EXPECT_EQ(transitions(), (std::vector<std::string>{fade, fade, wipe, wipe, dip, dip}));
    const auto board = standinStoryboard();
    std::set<int> ids;
    for (size_t i = 0; i + 1 < board.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(board[i].prefsUpdated);
        EXPECT_TRUE(board[i].audioCalculated);
        EXPECT_FALSE(board[i].loaded);
        EXPECT_NE(board[i].uniqueId, 0);
        ids.insert(board[i].uniqueId);
        // Only the operator that declares sound gets the audio flag.
        EXPECT_EQ(board[i].audio, board[i].transition == dip ? 1 : 0);
    }
    EXPECT_EQ(ids.size(), 6u);
    // The stored preferences reach the wipes; the others keep the operator's own.
    const std::vector<uint8_t> stored = {3, 0, 0, 0, 40, 0, 0, 0};
    EXPECT_EQ(board[2].prefs, stored);
    EXPECT_EQ(board[3].prefs, stored);
    EXPECT_EQ(board[0].prefs, (std::vector<uint8_t>{1, 0, 0, 0}));

    // One outer undo step, one inner per transition, all closed.
    const auto undo = standinUndoSequences();
    ASSERT_EQ(undo.size(), 7u);
    EXPECT_EQ(undo[0].name, text(10));
    EXPECT_EQ(undo[0].depth, 0);
    for (size_t i = 1; i < undo.size(); ++i) {
        EXPECT_EQ(undo[i].name, text(301));
        EXPECT_EQ(undo[i].depth, 1);
        EXPECT_TRUE(undo[i].closed);
    }
    EXPECT_EQ(standinOpenUndoSequences(), 0);
}

// Preferences the operator refuses (wrong size) leave its own in place.
TEST_F(StoryboardBuilderTest, ForeignPreferenceBytesKeepTheOperatorsOwn) {
    addElement(100);
    addElement(100);
    addTransition("transition/soft_wipe.op", {1});  // one value where the wipe has two
    showSettings.useTransitions = 1;
    ASSERT_EQ(buildStoryboard(0), 0);
    EXPECT_EQ(standinStoryboard()[0].prefs, (std::vector<uint8_t>{0, 0, 0, 0, 10, 0, 0, 0}));
}

// A wanted length that reaches the scene's maximum is halved only when every
// scene gets a new transition; shorter lengths are used as they are.
TEST_F(StoryboardBuilderTest, HalvingAtTheMaximumOnlyWithIndexZero) {
    struct Case {
        int changeIndex, sceneFrames, durationIndex, expected;
    } cases[] = {
        {0, 20, 2, 10},   // wants 25, maximum 20: halved
        {1, 20, 2, 20},   // every 2 scenes: at the maximum
        {4, 20, 2, 20},   // every 10 scenes
        {0, 25, 2, 12},   // wants exactly the maximum: halved
        {0, 100, 2, 25},  // below the maximum: as wanted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.changeIndex << ", scenes of " << c.sceneFrames);
        TearDown();  // each case on a fresh host and settings
        SetUp();
        addElement(c.sceneFrames);
        addElement(c.sceneFrames);
        addTransition("transition/cross_fade.op");
        showSettings.useTransitions = 1;
        showSettings.transitionChangeIndex = c.changeIndex;
        showSettings.transitionDurationIndex = c.durationIndex;
        ASSERT_EQ(buildStoryboard(0), 0);
        EXPECT_EQ(standinStoryboard()[0].transitionLength, c.expected);
    }
}

TEST_F(StoryboardBuilderTest, TheJingleGoesOnEveryTransitionOnlyWithTransitions) {
    for (int i = 0; i < 3; ++i) addElement(100);
    addTransition("transition/iris_round.op");
    setJingle("/tmp/chime.wav", "Chime");

    showSettings.useTransitions = 0;
    ASSERT_EQ(buildStoryboard(1), 0);
    for (const auto& scene : standinStoryboard()) {
        EXPECT_EQ(scene.transition, "");
        EXPECT_EQ(scene.jingleFile, "");
    }

    showSettings.useTransitions = 1;
    ASSERT_EQ(buildStoryboard(1), 0);
    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(board[i].jingleFile, "/tmp/chime.wav");
        EXPECT_EQ(board[i].jingleTitle, "Chime");
    }
    EXPECT_EQ(board[2].jingleFile, "");
}

TEST_F(StoryboardBuilderTest, TransitionOrderIsTheListOrderWithoutRandom) {
    EXPECT_EQ((makeTransitionOrder(), transitionOrder), nullptr);  // no list, no order
    for (const char* name : {"a.op", "b.op", "c.op", "d.op"}) addTransition(name);
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        makeTransitionOrderSeeded(seed);
        ASSERT_NE(transitionOrder, nullptr);
        EXPECT_EQ(std::vector<int32_t>(transitionOrder, transitionOrder + 5), (std::vector<int32_t>{1, 2, 3, 4, -1}));
    }
    freeTransitionOrder();
}

// The shuffle keeps every entry once and, with the 15-bit generator, does
// shuffle: over a few seeds the orders differ.
TEST_F(StoryboardBuilderTest, RandomOrderIsAPermutationThatChanges) {
    for (const char* name : {"a.op", "b.op", "c.op", "d.op", "e.op"}) addTransition(name);
    showSettings.randomTransitionOrder = 1;
    std::set<std::vector<int32_t>> orders;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        makeTransitionOrderSeeded(seed);
        ASSERT_NE(transitionOrder, nullptr);
        std::vector<int32_t> order(transitionOrder, transitionOrder + 5);
        EXPECT_EQ(transitionOrder[5], -1);
        std::vector<int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3, 4, 5}));
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 4u);
    freeTransitionOrder();
}

TEST(ShowRandom, IsTheRuntimesFifteenBitGenerator) {
    showRandomSeed(1);
    EXPECT_EQ(showRandom(), 41);
    EXPECT_EQ(showRandom(), 18467);
    EXPECT_EQ(showRandom(), 6334);
    for (int i = 0; i < 1000; ++i) {
        const int32_t r = showRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(ScenesPerTransition, FollowsTheChangeIndexTable) {
    const int32_t expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 10}, {5, 20}, {7, 7}};
    for (const auto& e : expected) EXPECT_EQ(scenesPerTransition(e[0]), e[1]) << e[0];
}

}  // namespace
