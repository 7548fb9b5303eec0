// The main window's commands on one element, run as a user runs them (keys
// and clicks of an event script in ACTION_GUI) and judged by the element list
// the editor stores.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_session.h"

namespace {

using ElementCommands = EditorSession;

struct TurnCase {
    const char* name;
    const char* keys;  // i: left, j: right, u: mirror
    int16_t rotation;
    int32_t mirror;
};

class ElementTurns : public EditorSession, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ElementTurns, StoreTheQuarterTurn) {
    const TurnCase& c = GetParam();
    addPhotos(1);
    importAll();
    std::string script;
    for (const char* k = c.keys; *k; ++k) script += std::string("key '") + *k + "'\n";
    EXPECT_EQ(edit(script), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    const Element e = firstStored();
    EXPECT_EQ(e.rotation, c.rotation);
    EXPECT_EQ(e.mirror, c.mirror);
}

INSTANTIATE_TEST_SUITE_P(Keys, ElementTurns,
                         ::testing::Values(TurnCase{"Left", "i", 270, 0}, TurnCase{"Right", "j", 90, 0},
                                           TurnCase{"LeftWhenMirrored", "ui", 90, 1},
                                           TurnCase{"RightWhenMirrored", "uj", 270, 1},
                                           TurnCase{"FourLeft", "iiii", 0, 0}, TurnCase{"FourRight", "jjjj", 0, 0},
                                           TurnCase{"LeftThenRight", "ij", 0, 0},
                                           TurnCase{"MirroredLeftTwice", "uii", 180, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementCommands, MirrorNegatesTheFineAngleAndSwapsTheFrameAndTwiceRestoresThem) {
    addPhotos(1);
    importAll();
    changeStored([](Element& e) {
        e.fineAngle = 3.5;
        e.editRect[0] = 10, e.editRect[1] = 20, e.editRect[2] = 50, e.editRect[3] = 40;
    });
    EXPECT_EQ(edit("key 'u'\n"), 0);
    Element e = firstStored();
    EXPECT_EQ(e.mirror, 1);
    EXPECT_EQ(e.fineAngle, -3.5);
    EXPECT_EQ((std::vector<int16_t>(e.editRect, e.editRect + 4)), (std::vector<int16_t>{50, 20, 10, 40}));
    EXPECT_EQ(e.rotation, 0);
    EXPECT_EQ(edit("key 'u'\n"), 0);
    e = firstStored();
    EXPECT_EQ(e.mirror, 0);
    EXPECT_EQ(e.fineAngle, 3.5);
    EXPECT_EQ((std::vector<int16_t>(e.editRect, e.editRect + 4)), (std::vector<int16_t>{10, 20, 50, 40}));
}

TEST_F(ElementCommands, ExcludeTwiceRemakesTheStampOnceAndIncludeBringsItBack) {
    addPhotos(2);
    importAll();
    const int before = standinStampDeletions();
    EXPECT_EQ(edit("key 'n'\nkey 'n'\n"), 0);
    EXPECT_EQ(firstStored().inShow, 0);
    EXPECT_EQ(standinStampDeletions(), before + 1);
    EXPECT_EQ(edit("key 'y'\nkey 'y'\n"), 0);
    EXPECT_EQ(firstStored().inShow, 1);
    EXPECT_EQ(standinStampDeletions(), before + 2);
}

// Render (its key), then a duration from the popup: the element's own
// duration keeps the rendered scene, another one drops it.
TEST_F(ElementCommands, ChoosingTheCurrentDurationKeepsTheRenderedScene) {
    addPhotos(1);
    importAll();
    const int32_t frames = firstStored().duration;
    EXPECT_EQ(edit("key 0x40020061\n"), 0);
    ASSERT_NE(firstStored().renderedRecord, 0);
    const int hooks = standinSaveHookCalls();
    // The popup's entry 4 is the default duration the import gave.
    EXPECT_EQ(edit("choose \"Duration\" 4\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_NE(firstStored().renderedRecord, 0);
    EXPECT_EQ(firstStored().duration, frames);
    EXPECT_EQ(edit("choose \"Duration\" 1\n"), 0);
    const Element e = firstStored();
    EXPECT_EQ(e.renderedRecord, 0);
    EXPECT_EQ(e.duration, 2 * frames / 5);
    EXPECT_GT(standinSaveHookCalls(), hooks);
}

// A turn drops the rendered scene; a cancelled crop leaves the element and its stamp.
TEST_F(ElementCommands, ATurnDropsTheRenderedSceneAndACancelledCropChangesNothing) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 0x40020061\n"), 0);
    ASSERT_NE(firstStored().renderedRecord, 0);
    const int stamps = standinStampDeletions();
    EXPECT_EQ(edit("answer-cancel\nkey 'k'\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    Element e = firstStored();
    EXPECT_NE(e.renderedRecord, 0);
    EXPECT_EQ(standinStampDeletions(), stamps);
    EXPECT_EQ((std::vector<int16_t>{e.cropX, e.cropY, e.cropWidth, e.cropHeight}),
              (std::vector<int16_t>{0, 0, 64, 48}));
    EXPECT_EQ(edit("key 'j'\n"), 0);
    EXPECT_EQ(firstStored().renderedRecord, 0);
}

// A camera path made on the 64 x 48 picture follows a quarter turn onto 48 x 64.
TEST_F(ElementCommands, ATurnRescalesTheCameraPath) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 'd'\nclose\nkey 0xE011\n"), 0);
    std::vector<int32_t> before;
    forEachStored([&](const Element& e) {
        ASSERT_NE(e.cameraPath, nullptr);
        const auto* k = static_cast<const CameraKey*>(listFirst(&e.cameraPath->keys));
        ASSERT_NE(k, nullptr);
        before = {k->x, k->y, k->sizeIn};
    });
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(edit("key 'j'\n"), 0);
    forEachStored([&](const Element& e) {
        ASSERT_NE(e.cameraPath, nullptr);
        const auto* k = static_cast<const CameraKey*>(listFirst(&e.cameraPath->keys));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->x, before[0] * 48 / 64);
        EXPECT_EQ(k->y, before[1] * 64 / 48);
        EXPECT_LE(k->sizeIn, 48);
        EXPECT_GE(k->sizeIn, 4);
    });
}

}  // namespace

namespace {

// The archive button (key z) loads a camera path archive saved by the camera
// path editor; over an existing path it asks first, and "no" keeps that path.
class ArchiveLoad : public EditorSession {
protected:
    void SetUp() override {
        EditorSession::SetUp();
        const std::filesystem::path home = base / "home";
        std::filesystem::create_directories(home / "programs/lumoria2/campatharchives");
        setenv("VXHOME", home.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VXHOME");
        EditorSession::TearDown();
    }
};

int32_t keyCount(const Element& e) { return e.cameraPath ? listCount(&e.cameraPath->keys) : -1; }

TEST_F(ArchiveLoad, LoadsIntoTheSelectedElementAndAsksBeforeReplacingAPath) {
    addPhotos(2);
    importAll();
    // The first photo's path of one key is kept as "trip", then given a second key.
    EXPECT_EQ(edit("key 'd'\nanswer-choice 5\nanswer-file trip\nkey 'a'\nkey 0xE009\nclose\nkey 0xE011\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    ASSERT_EQ(storedValues(keyCount), (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(edit("click @640,620 1\nanswer-file trip\nkey 'z'\n"), 0);
    EXPECT_EQ(storedValues(keyCount), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(edit("click @640,620 0\nanswer-file trip\nanswer no\nkey 'z'\n"), 0);
    EXPECT_EQ(storedValues(keyCount), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(edit("click @640,620 0\nanswer-file trip\nanswer yes\nkey 'z'\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues(keyCount), (std::vector<int32_t>{1, 1}));
    const auto asked = standinTextRequests();
    int questions = 0;
    for (const StandinTextRequest& r : asked) questions += r.text.find(u"camera path already") != std::u16string::npos;
    EXPECT_EQ(questions, 2);
}

}  // namespace

namespace {

// A video scene imported as moving video: the toggle (key v) makes it a still
// and back, and each switch drops the rendered scene of the other kind.
TEST_F(ElementCommands, TheVideoToggleSwitchesKindAndDropsTheRender) {
    if (!standinHasVideo()) GTEST_SKIP() << "built without video decoding";
    std::vector<Image*> frames;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0));
        gxSetImage(frames.back(), 0x50F05AFFu, 0);
    }
    const bool written = standinWriteVideo((base / "clip.mkv").string(), frames, 25);
    for (Image* f : frames) opFreeImage(f);
    ASSERT_TRUE(written);
    ASSERT_NE(standinAddSceneFile((base / "clip.mkv").string()), 0);
    standinQueueAnswer(1);
    ASSERT_EQ(edit("click \"Skip video scenes\"\nclick \"Use video scenes as moving video\"\nclick \"OK\"\n"), 0);
    ASSERT_EQ(firstStored().kind, ELEM_VIDEO);
    EXPECT_EQ(edit("key 0x40020061\n"), 0);
    ASSERT_NE(firstStored().renderedRecord, 0);
    EXPECT_EQ(edit("key 'v'\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(firstStored().kind, ELEM_VIDEO_STILL);
    EXPECT_EQ(firstStored().renderedRecord, 0);
    EXPECT_EQ(edit("key 'v'\n"), 0);
    EXPECT_EQ(firstStored().kind, ELEM_VIDEO);
}

}  // namespace
