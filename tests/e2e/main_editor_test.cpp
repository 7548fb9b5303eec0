// The main editor as a user meets it: ACTION_GUI on a host project, driven by
// an event script, judged by what it stores (the element list and the
// settings) and what the host saw.
#include <cmath>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "project_records.h"
#include "support/golden_png.h"
#include "support/plugin_host.h"

#if STANDIN_TESTS_HAVE_SDL2
#include "support/sdl_events.h"
#endif

namespace fs = std::filesystem;

namespace {

class MainEditor : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        base = fs::path(::testing::TempDir()) /
               ("main-editor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base);
        standinSetBasePath((base.string() + "/").c_str());
        standinSetLogLevel(0);
        standinSetMeterStream(nullptr);
    }
    void TearDown() override {
        PluginHost::TearDown();
        standinReset();
        fs::remove_all(base);
    }
    fs::path projectDir() const { return base / "lumoria2" / "project1"; }

    // A video scene of 10 blue frames, "clip"; false when the clip cannot be written.
    bool addClip() {
        std::vector<Image*> frames;
        for (int i = 0; i < 10; ++i) {
            frames.push_back(opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0));
            gxSetImage(frames.back(), 0x50F05AFFu, 0);
        }
        const bool written = standinWriteVideo((base / "clip.mkv").string(), frames, 25);
        for (Image* f : frames) opFreeImage(f);
        return written && standinAddSceneFile((base / "clip.mkv").string()) != 0;
    }

    // Photo scenes of plain colours, 64 x 48, named a, b, c ...
    void addPhotos(int count) {
        for (int i = 0; i < count; ++i) {
            Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, 0x406040FFu + static_cast<uint32_t>(i) * 0x30101000u, 0);
            const std::string name(1, static_cast<char>('a' + i));
            names.push_back(standinToText(name));
            standinAddPictureScene(name.c_str(), picture);
            opFreeImage(picture);
        }
    }

    // Runs the editor on a script; the result of the action.
    int32_t edit(const std::string& script) {
        standinSetScript(script);
        return action(ACTION_GUI);
    }
    // Imports every scene at the first opening (yes, then OK in the video-options box).
    void importAll() {
        standinQueueAnswer(1);
        ASSERT_EQ(edit("click \"OK\"\n"), 0);
        ASSERT_EQ(standinScriptErrors(), 0);
    }

    // The stored elements' scene names, in show order.
    std::vector<std::u16string> storedOrder() {
        HostList list = {};
        listInit(&list);
        EXPECT_EQ(nslReadLumoria2Project(projectDir().string().c_str(), &list), 0);
        std::vector<std::u16string> order;
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
            order.push_back(e->avRecord ? reinterpret_cast<const char16_t*>(nslGetAVRecordName(e->avRecord)) : u"?");
        nslFreeLumoria2Project(projectDir().string().c_str(), &list, 0);
        return order;
    }
    std::vector<std::u16string> order(std::initializer_list<int> indices) {
        std::vector<std::u16string> out;
        for (int i : indices) out.push_back(names[i]);
        return out;
    }

    fs::path base;
    std::vector<std::u16string> names;
};

// A point inside the grid of stamps at the bottom of a 1280 x 720 screen.
constexpr const char* kGrid = "@640,620";

TEST_F(MainEditor, EmptyProjectAsksAndDecliningLeavesTheChoosersDisabled) {
    addPhotos(2);
    // The choosers beep (disabled); add scenes opens the scene chooser, which is cancelled.
    // The information box counts the empty project.
    EXPECT_EQ(edit("click \"Automatic...\"\nclick \"Finish\"\nkey 0xE002\nclick \"Project information\"\n"), 0);
    const auto requests = standinTextRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].style, 67);
    EXPECT_NE(requests[0].text.find(u"Make an element of every scene"), std::u16string::npos);
    EXPECT_EQ(requests[1].style, TEXT_REQUEST_NOTICE);
    EXPECT_NE(requests[1].text.find(u"Elements in the project: 0"), std::u16string::npos);
    EXPECT_EQ(standinBeepCount(), 2);
    EXPECT_TRUE(storedOrder().empty());
    EXPECT_TRUE(fs::exists(projectDir() / "lmset.dat"));
    EXPECT_FALSE(standinLogged(2400));
}

TEST_F(MainEditor, AcceptingImportsEverySceneWithItsStamp) {
    addPhotos(3);
    importAll();
    EXPECT_EQ(storedOrder(), order({0, 1, 2}));
    int stamps = 0;
    for (const auto& entry : fs::directory_iterator(projectDir()))
        if (entry.path().filename().string().rfind("stamp-", 0) == 0) ++stamps;
    EXPECT_EQ(stamps, 3);
    ASSERT_EQ(standinMeters().size(), 2u);  // the import, then the stamps
    EXPECT_EQ(standinMeters()[1].maximum, 3);
}

TEST_F(MainEditor, CancellingTheVideoOptionsImportsNothing) {
    addPhotos(2);
    standinQueueAnswer(1);
    EXPECT_EQ(edit("click \"Cancel\"\n"), 0);
    EXPECT_TRUE(storedOrder().empty());
}

struct ListCase {
    const char* name;
    std::string script;
    std::vector<int> expected;
    int beeps;
};

class MainEditorLists : public MainEditor, public ::testing::WithParamInterface<ListCase> {};

TEST_P(MainEditorLists, StoresTheNewOrder) {
    const ListCase& c = GetParam();
    addPhotos(3);
    importAll();
    const int beeps = standinBeepCount();
    std::string script = c.script;
    for (size_t at; (at = script.find("GRID")) != std::string::npos;) script.replace(at, 4, kGrid);
    EXPECT_EQ(edit(script), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::vector<std::u16string> expected;
    for (int i : c.expected) expected.push_back(names[i]);
    EXPECT_EQ(storedOrder(), expected);
    EXPECT_EQ(standinBeepCount() - beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MainEditorLists,
    ::testing::Values(
        ListCase{"CutTheLast", "click GRID 2\nkey 0xE002\n", {0, 1}, 0},
        ListCase{"CutTheLastPasteItBack", "click GRID 2\nkey 0xE002\nkey 0xE009\n", {0, 1, 2}, 0},
        ListCase{"TwoCutsTwoPastes", "click GRID 0\nkey 0xE002\nkey 0xE002\nkey 0xE009\nkey 0xE009\n", {2, 1, 0}, 0},
        ListCase{"PasteWithNothingCutBeeps", "key 0xE009\n", {0, 1, 2}, 1},
        ListCase{"CutAllThenNothingToCut", "click GRID 0\nkey 0xE002\nkey 0xE002\nkey 0xE002\nclick \"Finish\"\n",
                 {}, 1},
        ListCase{"DuplicateTheFirst", "click GRID 0\nkey 'w'\n", {0, 0, 1, 2}, 0},
        ListCase{"DropOntoItsOwnPlace", "drag GRID 0 0\n", {0, 1, 2}, 0},
        ListCase{"DropIntoTheGapAfterIt", "drag GRID 0 1\n", {0, 1, 2}, 0},
        ListCase{"DropPastTheEnd", "drag GRID 0 3\n", {1, 2, 0}, 0},
        ListCase{"DropTheLastFirst", "drag GRID 2 0\n", {2, 0, 1}, 0},
        ListCase{"DropForward", "drag GRID 0 2\n", {1, 0, 2}, 0},
        // The cut button's place at 1280 x 720: the drop cuts the dragged item.
        ListCase{"DropOntoTheCutButton", "click GRID 0\ndrag GRID 1 0 @866,67\n", {0, 2}, 0},
        // The paste goes after the selection, which the cut left on c.
        ListCase{"DropOntoTheCutButtonPasteAfterIt", "drag GRID 1 0 @866,67\nkey 0xE009\n", {0, 2, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Scenes a, b (photos), a video clip, and a photo whose file is gone.
class MainEditorAddScenes : public MainEditor, public ::testing::WithParamInterface<bool> {};

TEST_P(MainEditorAddScenes, AddsThePickedScenesInOrder) {
    const bool videosAllowed = GetParam();
    if (!standinHasVideo()) GTEST_SKIP() << "built without video decoding";
    addPhotos(2);
    ASSERT_TRUE(addClip());
    const std::string gone = (base / "gone.jpg").string();
    Image* photo = opAllocImage(32, 24, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(photo, 0x808080FFu, 0);
    ASSERT_TRUE(standinWriteJpeg(photo, gone, 90, 0));
    opFreeImage(photo);
    ASSERT_NE(standinAddSceneFile(gone), 0);
    fs::remove(gone);
    EXPECT_EQ(edit(""), 0);  // the import question is declined
    const std::string box = videosAllowed ? "click \"Skip video scenes\"\nclick \"OK\"\n" : "click \"OK\"\n";
    EXPECT_EQ(edit("answer-choice 0 1 2 3\nkey 'p'\n" + box), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    std::vector<std::u16string> expected = order({0, 1});
    if (videosAllowed) expected.push_back(u"clip");
    EXPECT_EQ(storedOrder(), expected);
    EXPECT_TRUE(standinLogged(8293));  // the photo without its file
}

INSTANTIATE_TEST_SUITE_P(Videos, MainEditorAddScenes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Allowed" : "Skipped"; });

// The picture editor button (key h) opens the picture editor on the
// selected photo; a line laid at a slant and stored straightens the picture,
// which the stored list keeps. A cancelled picture editor changes nothing.
TEST_F(MainEditor, ThePictureEditorStraightensTheSelectedPicture) {
    addPhotos(2);
    importAll();
    const auto storedAngles = [&] {
        HostList list = {};
        listInit(&list);
        EXPECT_EQ(nslReadLumoria2Project(projectDir().string().c_str(), &list), 0);
        std::vector<double> angles;
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
            angles.push_back(e->fineAngle);
        nslFreeLumoria2Project(projectDir().string().c_str(), &list, 0);
        return angles;
    };
    EXPECT_EQ(edit(std::string("click ") + kGrid + " 1\nkey 'h'\npress 426 360\nmove 100 345\npress 100 345\n"
                   "click \"Cancel\"\nkey 0xE011\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedAngles(), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(edit(std::string("click ") + kGrid + " 1\nkey 'h'\npress 426 360\nmove 100 345\npress 100 345\n"
                   "click \"Preview\"\nclick \"Store\"\nkey 0xE011\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    const std::vector<double> angles = storedAngles();
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_EQ(angles[0], 0.0);
    EXPECT_GT(std::abs(angles[1]), 0.5);
}

// The camera path button (key d) opens the camera path editor on the
// selected photo: a new path with one key, a second inserted, and the stored
// list keeps the path with both keys (and none on the other photo).
TEST_F(MainEditor, TheCameraPathEditorGivesTheSelectedPictureAPath) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit(std::string("click ") + kGrid + " 1\nkey 'd'\nkey 0xE009\nclose\nkey 0xE011\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    HostList list = {};
    listInit(&list);
    ASSERT_EQ(nslReadLumoria2Project(projectDir().string().c_str(), &list), 0);
    std::vector<int32_t> keys;
    for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
        keys.push_back(e->cameraPath ? listCount(&e->cameraPath->keys) : 0);
    nslFreeLumoria2Project(projectDir().string().c_str(), &list, 0);
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 2}));
}

TEST_F(MainEditor, TheSelectionIsKeptForTheNextOpening) {
    addPhotos(3);
    importAll();
    EXPECT_EQ(edit("click " + std::string(kGrid) + " 1\n"), 0);
    // The kept selection is what the cut takes at the next opening.
    EXPECT_EQ(edit("key 0xE002\n"), 0);
    EXPECT_EQ(storedOrder(), order({0, 2}));
}

TEST_F(MainEditor, AScreenSizeChangeRebuildsEveryStamp) {
    addPhotos(3);
    importAll();
    const int deletions = standinStampDeletions();
    EXPECT_EQ(edit(""), 0);
    EXPECT_EQ(standinStampDeletions(), deletions);  // same screen: the stored stamps serve
    standinSetScreenSize(1024, 768);
    EXPECT_EQ(edit(""), 0);
    EXPECT_EQ(standinStampDeletions(), deletions + 3);
    ASSERT_FALSE(standinMeters().empty());
    EXPECT_EQ(standinMeters().back().maximum, 3);
}

TEST_F(MainEditor, InformationOfAStampOrOfThePreviewNamesItsScene) {
    addPhotos(2);
    importAll();
    // The second stamp's info, then the preview's (its middle at 1280 x 720) after selecting the first.
    EXPECT_EQ(edit("info " + std::string(kGrid) + " 1\nclick " + std::string(kGrid) + " 0\ninfo @360,130\n"), 0);
    const auto shown = standinHelpShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind(u"Photo\nName: b\nSize: 64 x 48\nLength: ", 0), 0u);
    EXPECT_EQ(shown[1].rfind(u"Photo\nName: a\n", 0), 0u);
}

TEST_F(MainEditor, ANewCollageJoinsTheShow) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 0x20020063\n"), 0);
    EXPECT_EQ(storedOrder(), (std::vector<std::u16string>{names[0], u"?"}));
}

// The editor in the desktop window: a click on the second stamp selects it,
// Escape leaves; the selection is what the next opening cuts. Runs where a
// display is (CI runs it under Xvfb, where it must not be skipped).
using MainEditorWindow = MainEditor;

TEST_F(MainEditorWindow, AClickOnAStampSelectsItAndEscapeLeaves) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    addPhotos(3);
    importAll();
    ASSERT_TRUE(standinOpenWindow(640, 360));
    // The second stamp's middle, in window pixels (the window shows the screen at half size).
    ASSERT_TRUE(sdltest::pushClick(127, 170));
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    const int closes = standinEmptyScriptCloses();
    EXPECT_EQ(edit(""), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), closes);  // the close came from the window
    standinCloseWindow();
    EXPECT_EQ(edit("key 0xE002\n"), 0);
    EXPECT_EQ(storedOrder(), order({0, 2}));
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

// Golden screenshots of the window on a project of two photos, a video and a
// collage, the video selected. Compared reduced 4 x 4 (box average): at most
// 0.2% of the reduced pixels may differ by more than 8 in a channel, none by
// more than 32. LUMORIA2_UPDATE_GOLDEN=1 writes the pictures anew.
class MainEditorGolden : public MainEditor, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MainEditorGolden, ShowsTheStampsInOrder) {
    if (!standinHasVideo()) GTEST_SKIP() << "built without video decoding";
    const auto [width, height] = GetParam();
    standinSetScreenSize(width, height);
    addPhotos(2);
    ASSERT_TRUE(addClip());
    const std::string shot = (base / "shot.png").string();
    standinQueueAnswer(1);
    // Import with videos as moving video, add a collage after the first photo
    // (leaving the collage editor it opens), then select the video.
    const std::string grid = "@" + std::to_string(width / 2) + "," + std::to_string(height - 150);
    EXPECT_EQ(edit("click \"Skip video scenes\"\nclick \"Use video scenes as moving video\"\nclick \"OK\"\n"
                   "key 0x20020063\nclose\nclick " + grid + " 3\nscreenshot " + shot + "\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedOrder(), (std::vector<std::u16string>{names[0], u"?", names[1], u"clip"}));
    golden::Rgb screen;
    ASSERT_TRUE(golden::readPng(shot, screen));
    ASSERT_EQ(screen.width, width);
    const golden::Rgb small = golden::reduce(screen, 4);
    std::string path = LUMORIA2_FIXTURE_DIR;
    path += "/gui/main_editor_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden::writePng(path, small));
    }
    golden::Rgb expected;
    ASSERT_TRUE(golden::readPng(path, expected)) << path;
    ASSERT_EQ(expected.width, small.width);
    ASSERT_EQ(expected.height, small.height);
    const golden::Difference d = golden::compare(small, expected, 8);
    EXPECT_LE(d.off, small.width * small.height / 500);
    EXPECT_LE(d.worst, 32);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MainEditorGolden,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)));

}  // namespace

namespace {

// The stored project's collage element and its first item, read back.
struct StoredCollage {
    HostList list = {};
    std::string dir;
    Element* element = nullptr;
    explicit StoredCollage(const fs::path& project) : dir(project.string()) {
        listInit(&list);
        EXPECT_EQ(nslReadLumoria2Project(dir.c_str(), &list), 0);
        for (auto* e = static_cast<Element*>(listFirst(&list)); e; e = static_cast<Element*>(listNext(e)))
            if (e->kind == ELEM_COLLAGE) element = e;
    }
    ~StoredCollage() { nslFreeLumoria2Project(dir.c_str(), &list, 0); }
    CollageItem* first() const {
        return element && element->collage ? static_cast<CollageItem*>(listFirst(&element->collage->items)) : nullptr;
    }
};

// A new collage opens the collage editor on its background page: a colour
// area added from the picture page and moved is stored, and the collage
// rendered through the exports shows it where it was moved to.
TEST_F(MainEditor, ANewCollageIsEditedStoredAndRenderedWithItsEdits) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 0x20020063\nclick \"Picture\"\nkey 0xE009\nkey '3'\nclick \"OK\"\n"
                   "key 'p'\nnudge 300 -40\nkey 0xE004\nclose\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    StoredCollage stored(projectDir());
    ASSERT_NE(stored.element, nullptr);
    const CollageItem* item = stored.first();
    ASSERT_NE(item, nullptr);
    const Collage* c = stored.element->collage;
    EXPECT_EQ(item->itemKind, ITEM_COLOUR);
    EXPECT_EQ(item->centreX, c->width / 2 + 300);
    EXPECT_EQ(item->centreY, c->height / 2 - 40);

    ASSERT_NE(plugin.getFinalCollage, nullptr);
    Image* field = plugin.getFinalCollage(stored.element, 0, 0, 0);
    ASSERT_NE(field, nullptr);
    const auto word = [field](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(field->pixels + y * field->rowStride + x * field->pixelStride);
    };
    // The item's place is white; the canvas centre, where it was added, shows the background again.
    const int x = item->centreX * field->width / c->width, y = item->centreY * field->height / c->height;
    EXPECT_EQ(word(x, y), vgRGB2YUV(0xFFFFFFFFu));
    EXPECT_EQ(word(field->width / 2 - item->itemWidth * field->width / c->width / 2, field->height / 2),
              vgRGB2YUV(255));
    opFreeImage(field);
}

// The editor's current item does not outlive a reload of the project: the
// next opening starts from the reloaded collage's first item (under the
// sanitizers a kept item would be a read of freed memory).
TEST_F(MainEditor, ReopeningTheCollageEditorAfterAReloadStartsFromItsFirstItem) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 0x20020063\nclick \"Picture\"\nkey 0xE009\nkey '3'\nclick \"OK\"\nclose\n"), 0);
    // The collage is the second element: select it and open the editor again.
    EXPECT_EQ(edit("click " + std::string(kGrid) + " 1\nkey 'c'\nkey 'p'\nkey 0xE008\nkey 0xE004\nclose\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    StoredCollage stored(projectDir());
    ASSERT_NE(stored.first(), nullptr);
    EXPECT_EQ(stored.first()->centreX, stored.element->collage->width / 2 + 2);
}

}  // namespace
