// Automatic camera paths: archives dealt out over the show in order or
// shuffled, steps passed over, existing paths kept or replaced or deleted
// first, an archive that cannot be read passed by, and the meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/camera_keys.h"
#include "support/collage_fixture.h"
#include "gui/automatic/automatic_camera_paths.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"

namespace {

class AutomaticCameraPaths : public CollageTest {
protected:
    void TearDown() override {
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
            cameraPathFree(e->cameraPath);
            e->cameraPath = nullptr;
        }
        CollageTest::TearDown();
    }

    // `count` photos of 100 x 50.
    void photos(int count) {
        for (int i = 0; i < count; ++i) {
            Image* picture = opAllocImage(100, 50, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, 0x808080FFu, 0);
            photoOf(picture, "photo");
        }
    }
    // An archive whose path has `keys` keyframes (what tells the archives
    // apart below); its base name.
    std::string archive(const std::string& name, int keys) {
        CameraPath* path = makeCameraPath({});
        for (int i = 0; i < keys; ++i) appendKey(path, {.x = 50, .y = 25, .hold = 25, .travel = 25});
        const std::string base = file(name);
        EXPECT_EQ(cameraPathWriteArchive(path, base.c_str(), 100, 50), 0);
        cameraPathFree(path);
        return base;
    }
    // Per element in show order: the keys of its path, 0 without one.
    static std::vector<int> keyCounts() {
        std::vector<int> out;
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
            out.push_back(e->cameraPath ? listCount(&e->cameraPath->keys) : 0);
        return out;
    }
    static Element* nth(int n) { return static_cast<Element*>(listNth(&ElementList, n + 1)); }
    // A path of five keys with a rendered clip, given to element n.
    static CameraPath* givePath(int n) {
        CameraPath* path = makeCameraPath({{}, {}, {}, {}, {}});
        path->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 10);
        nth(n)->cameraPath = path;
        return path;
    }
};

struct DealCase {
    const char* name;
    int step;
    std::vector<int> expected;  // keys per element: archive a has 1, b has 2
};

class AutomaticCameraPathSteps : public AutomaticCameraPaths, public ::testing::WithParamInterface<DealCase> {};

TEST_P(AutomaticCameraPathSteps, DealsTheArchivesInTurn) {
    const DealCase& c = GetParam();
    photos(6);
    const std::vector<std::string> archives = {archive("a", 1), archive("b", 2)};
    dealCameraPaths(archives, {0, c.step, 0, 0}, 1);
    EXPECT_EQ(keyCounts(), c.expected);
    // The meter counts every element passed, up to the element count.
    ASSERT_EQ(standinMeters().size(), 1u);
    const StandinMeter m = standinMeters()[0];
    EXPECT_EQ(m.maximum, 6);
    EXPECT_EQ(m.positions, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(m.closed);
}

INSTANTIATE_TEST_SUITE_P(Steps, AutomaticCameraPathSteps,
                         ::testing::Values(DealCase{"EveryElement", 0, {1, 2, 1, 2, 1, 2}},
                                           DealCase{"EverySecond", 1, {1, 0, 2, 0, 1, 0}},
                                           DealCase{"EveryFifth", 4, {1, 0, 0, 0, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomaticCameraPaths, TheShuffleExchangesAndKeepsEveryName) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back(std::to_string(i));
    for (uint32_t seed : {1u, 2u, 12345u}) {
        std::vector<std::string> shuffled = names;
        ShuffleRandom random{seed};
        shuffleArchiveNames(shuffled, &random);
        EXPECT_NE(shuffled, names) << "seed " << seed;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, names) << "seed " << seed;
    }
}

// Shuffled, three archives over three elements give each archive once.
TEST_F(AutomaticCameraPaths, AShuffledDealIsAPermutation) {
    photos(3);
    const std::vector<std::string> archives = {archive("a", 1), archive("b", 2), archive("c", 3)};
    for (uint32_t seed : {1u, 7u}) {
        dealCameraPaths(archives, {1, 0, 1, 0}, seed);
        std::vector<int> keys = keyCounts();
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<int>{1, 2, 3})) << "seed " << seed;
    }
}

TEST_F(AutomaticCameraPaths, WithoutReplaceAnElementWithAPathKeepsItAndUsesNoArchive) {
    photos(3);
    CameraPath* kept = givePath(1);
    dealCameraPaths({archive("a", 1), archive("b", 2)}, {0, 0, 0, 0}, 1);
    EXPECT_EQ(nth(1)->cameraPath, kept);
    EXPECT_EQ(keyCounts(), (std::vector<int>{1, 5, 2}));
    EXPECT_TRUE(standinAVRecordExists(kept->renderedClip));
}

TEST_F(AutomaticCameraPaths, WithReplaceAnElementWithAPathGetsTheNextArchive) {
    photos(3);
    givePath(1);
    const int hooks = standinSaveHookCalls();
    dealCameraPaths({archive("a", 1), archive("b", 2)}, {0, 0, 1, 0}, 1);
    EXPECT_EQ(keyCounts(), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(standinSaveHookCalls() - hooks, 1);
}

// Deleting first takes every path with its clip, one save hook call each
// (the clip is deleted once), and then every element gets a new path.
TEST_F(AutomaticCameraPaths, DeletingFirstGivesEveryElementANewPath) {
    photos(3);
    const AVRecord clips[] = {givePath(0)->renderedClip, givePath(2)->renderedClip};
    const int hooks = standinSaveHookCalls();
    dealCameraPaths({archive("a", 1)}, {0, 0, 0, 1}, 1);
    EXPECT_EQ(keyCounts(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(standinSaveHookCalls() - hooks, 2);
    for (AVRecord clip : clips) EXPECT_FALSE(standinAVRecordExists(clip));
}

TEST_F(AutomaticCameraPaths, DeletingAPathCallsTheSaveHookOnce) {
    photos(1);
    const AVRecord clip = givePath(0)->renderedClip;
    const int hooks = standinSaveHookCalls();
    deleteElementCameraPath(nth(0));
    EXPECT_EQ(nth(0)->cameraPath, nullptr);
    EXPECT_FALSE(standinAVRecordExists(clip));
    EXPECT_EQ(standinSaveHookCalls() - hooks, 1);
    deleteElementCameraPath(nth(0));  // nothing left to delete
    EXPECT_EQ(standinSaveHookCalls() - hooks, 1);
}

// An archive that cannot be read leaves its element without a path and
// still takes its turn.
TEST_F(AutomaticCameraPaths, AnArchiveThatCannotBeReadIsPassedBy) {
    photos(3);
    dealCameraPaths({file("missing"), archive("a", 1)}, {0, 0, 0, 0}, 1);
    EXPECT_EQ(keyCounts(), (std::vector<int>{0, 1, 0}));
}

TEST_F(AutomaticCameraPaths, WithoutAMeterTheDealStillHappens) {
    photos(2);
    standinFailMeters(true);
    dealCameraPaths({archive("a", 1)}, {0, 0, 0, 0}, 1);
    standinFailMeters(false);
    EXPECT_EQ(keyCounts(), (std::vector<int>{1, 1}));
}

TEST_F(AutomaticCameraPaths, NoArchivesChangeNothing) {
    photos(2);
    CameraPath* kept = givePath(0);
    dealCameraPaths({}, {0, 0, 1, 1}, 1);
    EXPECT_EQ(nth(0)->cameraPath, kept);
    EXPECT_TRUE(standinMeters().empty());
}

}  // namespace
