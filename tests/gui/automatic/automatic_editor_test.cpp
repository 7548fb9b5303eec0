// The automatic collage and camera paths as a user meets them: the main
// editor's Automatic button (ACTION_GUI) driven by an event script, judged
// by the element list the host stores afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/camera_keys.h"
#include "support/golden_png.h"
#include "support/test_folder.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "support/pixels.h"
#include "project_records.h"
#include "standin/standin.h"

#if STANDIN_TESTS_HAVE_SDL2
#include "support/sdl_events.h"
#endif

namespace fs = std::filesystem;

namespace {

// A point inside the main window's grid of stamps on a 1280 x 720 screen.
const std::string kGrid = "@640,620";

class AutomaticEditor : public ::testing::Test {
protected:
    void SetUp() override {
        stillCacheFree();
        standinReset();
        base = freshTestFolder("automatic");
        standinSetBasePath((base.string() + "/").c_str());
        standinSetLogLevel(0);
        standinSetMeterStream(nullptr);
        archives = base / "home" / "programs" / "lumoria2" / "campatharchives";
        fs::create_directories(archives);
        setenv("VXHOME", (base / "home").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VXHOME");
        if (stored.first) nslFreeLumoria2Project(projectDir().c_str(), &stored, 0);
        stillCacheFree();
        standinReset();
        fs::remove_all(base);
    }
    std::string projectDir() const { return (base / "lumoria2" / "project1").string(); }

    // Photo scenes of plain colours, 64 x 48, imported at the first opening.
    void importPhotos(int count) {
        for (int i = 0; i < count; ++i) {
            Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, 0x406080FFu + static_cast<uint32_t>(i) * 0x10000000u, 0);
            standinAddPictureScene(std::string(1, static_cast<char>('a' + i)).c_str(), picture);
            opFreeImage(picture);
        }
        standinQueueAnswer(1);
        ASSERT_EQ(edit("click \"OK\"\n"), 0);
    }
    int32_t edit(const std::string& script) {
        standinSetScript(script);
        ActionRecord record = {};
        record.type = ACTION_GUI;
        const int32_t result = OperatorAction(&record);
        EXPECT_EQ(standinScriptErrors(), 0) << script;
        return result;
    }
    // An archive in the archive folder whose path has `keys` keyframes.
    void archive(const std::string& name, int keys) {
        CameraPath* path = makeCameraPath({});
        for (int i = 0; i < keys; ++i) appendKey(path, {.x = 32, .y = 24, .hold = 25, .travel = 25});
        ASSERT_EQ(cameraPathWriteArchive(path, (archives / name).c_str(), 64, 48), 0);
        cameraPathFree(path);
    }

    // The stored element list, read once.
    const HostList& list() {
        if (!stored.first) {
            listInit(&stored);
            EXPECT_EQ(nslReadLumoria2Project(projectDir().c_str(), &stored), 0);
        }
        return stored;
    }
    std::vector<Element*> elements() {
        std::vector<Element*> out;
        for (auto* e = static_cast<Element*>(listFirst(&list())); e; e = static_cast<Element*>(listNext(e)))
            out.push_back(e);
        return out;
    }
    std::vector<int> kinds() {
        std::vector<int> out;
        for (Element* e : elements()) out.push_back(e->kind);
        return out;
    }
    // Keys of each stored element's camera path, 0 without one.
    std::vector<int> pathKeys() {
        std::vector<int> out;
        for (Element* e : elements()) out.push_back(e->cameraPath ? listCount(&e->cameraPath->keys) : 0);
        return out;
    }
    // The uids the stored collage's items show, first picture first, and their centres.
    struct Shown {
        int32_t uid;
        int x, y;
        bool operator==(const Shown&) const = default;
    };
    static std::vector<Shown> shown(const Element* collage) {
        std::vector<Shown> out;
        for (auto* i = static_cast<CollageItem*>(listLast(&collage->collage->items)); i;
             i = static_cast<CollageItem*>(listPrevious(i)))
            out.push_back({i->source.elementId, i->centreX, i->centreY});
        return out;
    }
    bool noticeShown(const std::u16string& part) {
        for (const StandinTextRequest& r : standinTextRequests())
            if (r.text.find(part) != std::u16string::npos) return true;
        return false;
    }

    fs::path base, archives;
    HostList stored = {};
};

// The automatic chooser, then the collage dialog, with the selection on the first photo.
std::string collageDialog(const std::string& lines) {
    return "click " + kGrid + " 0\nkey 'a'\nclick \"Automatic collage...\"\n" + lines;
}
const std::string kChooseFirstAndThird =
    "click \"Pictures...\"\nclick \"Choose the pictures\" 0\nclick \"Choose the pictures\" 2 add\nclick \"OK\"\n";

TEST_F(AutomaticEditor, ACollageOfTheChosenPicturesGoesAfterTheSelection) {
    importPhotos(3);
    EXPECT_EQ(edit(collageDialog(kChooseFirstAndThird + "click \"OK\"\nkey 0xE011\n")), 0);
    ASSERT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_COLLAGE, ELEM_PHOTO, ELEM_PHOTO}));
    const std::vector<Element*> e = elements();
    const Element* collage = e[1];
    EXPECT_EQ(collage->collage->width, 720);
    EXPECT_EQ(collage->collage->height, 576);
    EXPECT_EQ(collage->duration, 125);
    // Two pictures: a row of two places on the middle line.
    EXPECT_EQ(shown(collage), (std::vector<Shown>{{e[0]->uid, 200, 288}, {e[3]->uid, 520, 288}}));
}

// The stored collage rendered as the host renders it (the collage export,
// field 0): each chosen photo shows at its place on the black background.
TEST_F(AutomaticEditor, TheStoredCollageRendersThePicturesInPlace) {
    importPhotos(3);
    EXPECT_EQ(edit(collageDialog(kChooseFirstAndThird + "click \"OK\"\nkey 0xE011\n")), 0);
    ASSERT_EQ(listCount(&ElementList), 0);  // the editor has gone
    ASSERT_EQ(nslReadLumoria2Project(projectDir().c_str(), &ElementList), 0);
    auto* collage = static_cast<Element*>(listNth(&ElementList, 2));
    ASSERT_NE(collage, nullptr);
    ASSERT_EQ(collage->kind, ELEM_COLLAGE);
    Image* frame = lumoria2GetFinalCollage(collage, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, 720);
    ASSERT_EQ(frame->height, 576);
    // Photos a and c (luma 0x40 and 0x60) at (200, 288) and (520, 288); black between and around.
    EXPECT_EQ(luma(frame, 200, 288), 0x40);
    EXPECT_EQ(luma(frame, 520, 288), 0x60);
    EXPECT_EQ(luma(frame, 360, 288), 16);
    EXPECT_EQ(luma(frame, 200, 100), 16);
    opFreeImage(frame);
    nslFreeLumoria2Project(projectDir().c_str(), &ElementList, 0);
    stillCacheFree();
}

struct SizeCase {
    const char* name;
    std::string lines;
    int width, height, duration;
};

class AutomaticEditorSizes : public AutomaticEditor, public ::testing::WithParamInterface<SizeCase> {};

// The size sliders hold half the sides; with the proportions box ticked the
// other side follows the output's proportions (720 x 576).
TEST_P(AutomaticEditorSizes, TheSlidersSetTheCollage) {
    const SizeCase& c = GetParam();
    importPhotos(1);
    EXPECT_EQ(edit(collageDialog(c.lines + "click \"OK\"\nkey 0xE011\n")), 0);
    ASSERT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_COLLAGE}));
    const Element* collage = elements()[1];
    EXPECT_EQ(collage->collage->width, c.width);
    EXPECT_EQ(collage->collage->height, c.height);
    EXPECT_EQ(collage->sourceWidth, c.width);
    EXPECT_EQ(collage->cropHeight, c.height);
    EXPECT_EQ(collage->duration, c.duration);
    EXPECT_EQ(collage->collage->duration, c.duration);
    EXPECT_EQ(listCount(&collage->collage->items), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, AutomaticEditorSizes,
    ::testing::Values(SizeCase{"Untouched", "", 720, 576, 125},
                      SizeCase{"WidthMovesTheHeight", "slide \"Width\" 600\n", 1200, 960, 125},
                      SizeCase{"HeightMovesTheWidth", "slide \"Height\" 432\n", 1080, 864, 125},
                      SizeCase{"FreeSides", "key '1'\nslide \"Width\" 600\nslide \"Height\" 300\n", 1200, 600, 125},
                      SizeCase{"TickingAgainFollowsTheWidth",
                               "key '1'\nslide \"Width\" 600\nkey '1'\n", 1200, 960, 125},
                      SizeCase{"ACancelledDragPutsBothBack", "slide \"Width\" 600 cancel\n", 720, 576, 125},
                      SizeCase{"Length", "slide \"Length\" 250\n", 720, 576, 250}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten pictures are refused with a notice and the chooser stays open for
// another choice.
TEST_F(AutomaticEditor, TenChosenPicturesShowTheNoticeAndKeepTheChooserOpen) {
    importPhotos(10);
    std::string choose = "click \"Pictures...\"\nclick \"Choose the pictures\" 0\n";
    for (int i = 1; i < 10; ++i) choose += "click \"Choose the pictures\" " + std::to_string(i) + " add\n";
    choose += "click \"OK\"\nclick \"Choose the pictures\" 4\nclick \"OK\"\n";
    EXPECT_EQ(edit(collageDialog(choose + "click \"OK\"\nkey 0xE011\n")), 0);
    EXPECT_TRUE(noticeShown(u"at most nine pictures"));
    const std::vector<Element*> e = elements();
    ASSERT_EQ(e.size(), 11u);
    ASSERT_EQ(e[1]->kind, ELEM_COLLAGE);
    EXPECT_EQ(shown(e[1]), (std::vector<Shown>{{e[5]->uid, 360, 288}}));
}

// A second choice replaces the first; a cancelled chooser keeps the choice made.
TEST_F(AutomaticEditor, TheLastPictureChoiceCounts) {
    importPhotos(3);
    const std::string second = "click \"Pictures...\"\nclick \"Choose the pictures\" 1\nclick \"OK\"\n";
    const std::string cancelled = "click \"Pictures...\"\nclick \"Choose the pictures\" 1\nclick \"Cancel\"\n";
    EXPECT_EQ(edit(collageDialog(kChooseFirstAndThird + second + "click \"OK\"\nkey 0xE011\n")), 0);
    EXPECT_EQ(edit(collageDialog(kChooseFirstAndThird + cancelled + "click \"OK\"\nkey 0xE011\n")), 0);
    const std::vector<Element*> e = elements();
    ASSERT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_COLLAGE, ELEM_COLLAGE, ELEM_PHOTO, ELEM_PHOTO}));
    // Each collage went after the first photo: the later one stands first.
    EXPECT_EQ(shown(e[1]).size(), 2u);
    ASSERT_EQ(shown(e[2]).size(), 1u);
    EXPECT_EQ(shown(e[2])[0].uid, e[3]->uid);
}

// The chooser offers the elements that are not collages: with a collage
// second in the show, its cells are photos a and b; with only collages
// there is nothing to choose and the new collage stays empty.
TEST_F(AutomaticEditor, ThePictureChooserLeavesCollagesOut) {
    importPhotos(2);
    EXPECT_EQ(edit("click " + kGrid + " 0\nkey 0x20020063\nkey 0xE011\n"), 0);
    EXPECT_EQ(edit(collageDialog("click \"Pictures...\"\nclick \"Choose the pictures\" 0\n"
                                 "click \"Choose the pictures\" 1 add\nclick \"OK\"\nclick \"OK\"\nkey 0xE011\n")),
              0);
    const std::vector<Element*> e = elements();
    ASSERT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_COLLAGE, ELEM_COLLAGE, ELEM_PHOTO}));
    const std::vector<Shown> pictures = shown(e[1]);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].uid, e[0]->uid);
    EXPECT_EQ(pictures[1].uid, e[3]->uid);
}

TEST_F(AutomaticEditor, WithOnlyCollagesThereIsNothingToChoose) {
    EXPECT_EQ(edit(""), 0);  // the import question is declined
    EXPECT_EQ(edit("key 0x20020063\nkey 0xE011\n"), 0);
    EXPECT_EQ(edit("key 'a'\nclick \"Automatic collage...\"\nclick \"Pictures...\"\nclick \"OK\"\nkey 0xE011\n"), 0);
    const std::vector<Element*> e = elements();
    ASSERT_EQ(kinds(), (std::vector<int>{ELEM_COLLAGE, ELEM_COLLAGE}));
    EXPECT_EQ(listCount(&e[0]->collage->items), 0);
    EXPECT_EQ(listCount(&e[1]->collage->items), 0);
}

TEST_F(AutomaticEditor, CancellingMakesNothing) {
    importPhotos(3);
    for (const std::string closing : {"click \"Cancel\"\n", "close\n"})
        EXPECT_EQ(edit(collageDialog(kChooseFirstAndThird + closing + "key 0xE011\n")), 0);
    EXPECT_EQ(edit("key 'a'\nclick \"Cancel\"\nkey 0xE011\n"), 0);
    EXPECT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_PHOTO, ELEM_PHOTO}));
}

// The camera paths dialog: archives added with the file requester, then dealt out.
std::string cameraPathsDialog(const std::string& lines) {
    return "key 'a'\nclick \"Automatic camera paths...\"\n" + lines;
}

struct DealCase {
    const char* name;
    std::string lines;
    std::vector<int> keys;  // per element: archive a has 1 key, b has 2
};

class AutomaticEditorDeals : public AutomaticEditor, public ::testing::WithParamInterface<DealCase> {};

TEST_P(AutomaticEditorDeals, StoresThePathsDealt) {
    const DealCase& c = GetParam();
    importPhotos(5);
    archive("a", 1);
    archive("b", 2);
    const std::string add = "answer-file a\nclick \"Add archive...\"\nanswer-file b\nclick \"Add archive...\"\n";
    EXPECT_EQ(edit(cameraPathsDialog(add + c.lines + "key 0xE011\n")), 0);
    EXPECT_EQ(pathKeys(), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, AutomaticEditorDeals,
    ::testing::Values(DealCase{"InTurn", "click \"OK\"\n", {1, 2, 1, 2, 1}},
                      DealCase{"EverySecondElement", "choose \"Step\" 1\nclick \"OK\"\n", {1, 0, 2, 0, 1}},
                      DealCase{"RemovedArchiveIsNotDealt",
                               "click \"Automatic camera paths...\" 0\nkey 0xE002\nclick \"OK\"\n", {2, 2, 2, 2, 2}},
                      DealCase{"Cancelled", "click \"Cancel\"\n", {0, 0, 0, 0, 0}},
                      DealCase{"Closed", "close\n", {0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shuffled, the two archives still alternate; which one comes first is the shuffle's.
TEST_F(AutomaticEditor, AShuffledDealAlternatesTheArchives) {
    importPhotos(4);
    archive("a", 1);
    archive("b", 2);
    EXPECT_EQ(edit(cameraPathsDialog("answer-file a\nclick \"Add archive...\"\nanswer-file b\nclick \"Add archive...\"\n"
                                     "choose \"Order\" 1\nclick \"OK\"\nkey 0xE011\n")),
              0);
    const std::vector<int> keys = pathKeys();
    EXPECT_TRUE(keys == (std::vector<int>{1, 2, 1, 2}) || keys == (std::vector<int>{2, 1, 2, 1}))
        << keys[0] << keys[1] << keys[2] << keys[3];
}

// A second deal without the replace box keeps the first deal's paths; with
// it they are replaced; with delete first every element gets a new path.
TEST_F(AutomaticEditor, ReplaceAndDeleteFirstDecideWhatHappensToExistingPaths) {
    importPhotos(4);
    archive("a", 1);
    archive("b", 2);
    EXPECT_EQ(edit(cameraPathsDialog("answer-file a\nclick \"Add archive...\"\nchoose \"Step\" 1\nclick \"OK\"\n"
                                     "key 0xE011\n")),
              0);
    const std::string addB = "answer-file b\nclick \"Add archive...\"\n";
    EXPECT_EQ(edit(cameraPathsDialog(addB + "click \"OK\"\nkey 0xE011\n")), 0);
    EXPECT_EQ(pathKeys(), (std::vector<int>{1, 2, 1, 2}));
    nslFreeLumoria2Project(projectDir().c_str(), &stored, 0);
    stored = {};
    EXPECT_EQ(edit(cameraPathsDialog(addB + "click \"Replace existing camera paths\"\nchoose \"Step\" 1\n"
                                     "click \"OK\"\nkey 0xE011\n")),
              0);
    EXPECT_EQ(pathKeys(), (std::vector<int>{2, 2, 2, 2}));
    nslFreeLumoria2Project(projectDir().c_str(), &stored, 0);
    stored = {};
    EXPECT_EQ(edit(cameraPathsDialog("answer-file a\nclick \"Add archive...\"\nclick \"Delete all camera paths\"\n"
                                     "choose \"Step\" 1\nclick \"OK\"\nkey 0xE011\n")),
              0);
    EXPECT_EQ(pathKeys(), (std::vector<int>{1, 0, 1, 0}));
}

// Golden screenshots of the dialogs over the main window of three photos,
// compared reduced 4 x 4 (box average): at most 0.2% of the reduced pixels
// may differ by more than 8 in a channel, none by more than 32.
// LUMORIA2_UPDATE_GOLDEN=1 writes the pictures anew.
struct GoldenCase {
    const char* name;
    std::string lines;  // from the main window to the dialog shown
};

class AutomaticEditorGolden : public AutomaticEditor, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(AutomaticEditorGolden, ShowsTheDialog) {
    const GoldenCase& c = GetParam();
    importPhotos(3);
    const std::string shot = (base / "shot.png").string();
    EXPECT_EQ(edit(c.lines + "screenshot " + shot + "\nclose\nclose\nclose\nkey 0xE011\n"), 0);
    golden::Rgb screen;
    ASSERT_TRUE(golden::readPng(shot, screen));
    const golden::Rgb small = golden::reduce(screen, 4);
    const std::string path = std::string(LUMORIA2_FIXTURE_DIR) + "/gui/automatic_" + c.name + ".png";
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

INSTANTIATE_TEST_SUITE_P(
    Dialogs, AutomaticEditorGolden,
    ::testing::Values(GoldenCase{"chooser", "key 'a'\n"},
                      GoldenCase{"collage", collageDialog("slide \"Width\" 600\n")},
                      GoldenCase{"pictures", collageDialog("click \"Pictures...\"\nclick \"Choose the pictures\" 2 add\n")},
                      GoldenCase{"camera_paths", cameraPathsDialog("choose \"Step\" 2\nclick \"Replace existing camera paths\"\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// In the desktop window: the Automatic button's key, the collage choice's
// key, a click on the dialog's OK (its place at half size), Escape to leave
// the collage editor that opens on the new collage, Escape to leave.
// Runs where a display is (CI runs it under Xvfb, where it must not be skipped).
TEST_F(AutomaticEditor, RealWindowMakesACollageByKeysAndAClick) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    importPhotos(2);
    ASSERT_TRUE(standinOpenWindow(640, 360));
    ASSERT_TRUE(sdltest::pushKey(SDLK_a));
    ASSERT_TRUE(sdltest::pushKey(SDLK_1));
    ASSERT_TRUE(sdltest::pushClick(220, 232));
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    const int closes = standinEmptyScriptCloses();
    EXPECT_EQ(edit(""), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), closes);  // every close came from the window
    standinCloseWindow();
    EXPECT_EQ(kinds(), (std::vector<int>{ELEM_PHOTO, ELEM_COLLAGE, ELEM_PHOTO}));
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

}  // namespace
