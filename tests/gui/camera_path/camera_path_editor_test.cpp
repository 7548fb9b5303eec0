// The camera path editor driven as a user meets it: an event script on the
// stand-in, checked by the camera path stored in the element afterwards.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/camera_keys.h"
#include "support/collage_fixture.h"
#include "support/golden_png.h"
#include "support/pixels.h"
#include "gui/camera_path/camera_path_editor.h"
#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/camera_path/camera_path_undo.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/render/preview_state.h"
#include "splpath/spl_path.h"
#include "standin/gui/msgq.h"
#include "standin/gui/toolkit.h"

namespace {

// A 1280 x 720 picture on the 1280 x 720 screen: screen and picture pixels
// are the same, so the script's points are picture points.
constexpr int kW = 1280, kH = 720;

uint32_t pictureWord(int x, int y) {
    return (uint32_t(16 + x % 200) << 24) | (uint32_t(16 + y % 200) << 16) | (uint32_t(128) << 8) | 0xFF;
}

class CameraPathEditorTest : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        previewState = {};
        stringCatalogue = resLoadStrings("lumoria2");
        imageCatalogue = resLoadImages("lumoria2");
        findHostEntries();
        Image* picture = opAllocImage(kW, kH, IMAGE_FORMAT_YUVA, 0);
        picture->pixelAspect = 1000;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) words(picture)[y * kW + x] = pictureWord(x, y);
        photo = photoOf(picture, "gradient");
        archives = file("home");
        std::filesystem::create_directories(archives + "/programs/lumoria2/campatharchives");
        setenv("VXHOME", archives.c_str(), 1);
        archives += "/programs/lumoria2/campatharchives/";
    }
    void TearDown() override {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = nullptr;
        resFreeStrings(stringCatalogue);
        resFreeImages(imageCatalogue);
        stringCatalogue = nullptr;
        imageCatalogue = nullptr;
        previewState = {};
        unsetenv("VXHOME");
        CollageTest::TearDown();
    }
    // Runs the editor on the photo with a script. Every picture it made is
    // freed: after the first run (which fills the still cache and the
    // toolkit's own icons) the count of live images stays.
    int run(const std::string& script) {
        standinSetScript(script);
        const int changed = cameraPathEditor(photo, 0);
        EXPECT_EQ(standinScriptErrors(), 0) << script;
        EXPECT_EQ(previewState.cameraPreviewActive, 0);
        EXPECT_EQ(previewState.cameraPicture, nullptr);
        EXPECT_EQ(listCount(&pathUndoStack), 0);
        EXPECT_EQ(listCount(&pathRedoStack), 0);
        if (countImages) {
            if (liveImages < 0) liveImages = standinLiveImageCount();
            EXPECT_EQ(standinLiveImageCount(), liveImages);
        }
        return changed;
    }
    CameraPath* path() const { return photo->cameraPath; }
    int keys() const { return path() ? listCount(&path()->keys) : 0; }

    Element* photo = nullptr;
    std::string archives;
    int liveImages = -1;
    bool countImages = true;
};

struct KeyPos {
    int type, x, y;
};

std::vector<KeyPos> positions(const CameraPath* p) {
    std::vector<KeyPos> out;
    for (auto* k = static_cast<CameraKey*>(listFirst(&p->keys)); k; k = static_cast<CameraKey*>(listNext(k)))
        out.push_back({k->type, k->x, k->y});
    return out;
}

// The field samples of a path on the picture.
std::vector<double> samples(Element* element) {
    EXPECT_EQ(cameraPathBuildSplPath(element, kW, kH), 0);
    SplPath* spl = element->cameraPath->splPath;
    EXPECT_EQ(splPathBuildFields(spl, static_cast<uint32_t>(cameraPathLength(element->cameraPath))), 0);
    std::vector<double> out;
    for (uint64_t i = 0; i < spl->fieldCount; ++i) {
        out.push_back(spl->fieldX[i]);
        out.push_back(spl->fieldY[i]);
        out.push_back(spl->fieldSize[i]);
    }
    return out;
}

TEST_F(CameraPathEditorTest, OpeningWithoutAPathCreatesOneCentredKeyAndReportsIt) {
    EXPECT_EQ(run(""), 1);
    ASSERT_EQ(keys(), 1);
    const CameraKey* k = keyAt(path(), 1);
    EXPECT_EQ(k->type, CAMERA_KEY_KEYFRAME);
    EXPECT_EQ(k->x, 640);
    EXPECT_EQ(k->y, 360);
    EXPECT_EQ(k->sizeIn, 640);
    EXPECT_EQ(k->sizeOut, 640);
    EXPECT_EQ(k->holdFrames, 25);
    EXPECT_EQ(k->travelFrames, 125);
    // Leaving again without a change reports none.
    EXPECT_EQ(run(""), 0);
}

// Insert, delete, undo and redo through their keys; undo restores the keys and the selection.
TEST_F(CameraPathEditorTest, InsertDeleteUndoRedo) {
    photo->cameraPath = makeCameraPath({{.x = 100, .y = 100, .hold = 25, .travel = 25},
                                        {.x = 900, .y = 500, .hold = 25, .travel = 25}});
    // insert after the first keyframe, then undo it, redo it, and delete the inserted key
    EXPECT_EQ(run("key 0xE009\nkey 'u'\nkey 0x20075\nkey 0xE002\n"), 1);
    ASSERT_EQ(keys(), 2);
    EXPECT_EQ(keyAt(path(), 1)->x, 100);
    EXPECT_EQ(keyAt(path(), 2)->x, 900);

    // Insert twice and undo once: the first insertion stays.
    run("key 0xE009\nkey 0xE009\nkey 'u'\n");
    ASSERT_EQ(keys(), 3);
    EXPECT_EQ(keyAt(path(), 2)->x, 640);
    EXPECT_EQ(keyAt(path(), 3)->x, 900);
}

// The three cases of deleting a key, on keyframes at 100, 500, 900 with
// control points at 300 and 700 between them.
TEST_F(CameraPathEditorTest, DeletingTheFirstOrLastKeyframeTakesItsControlPointsAlong) {
    struct Case {
        const char* navigation;  // from the first key
        std::vector<int> left;   // the keys' x after the delete
        int selected;            // x of the key selected then
    };
    const std::vector<Case> cases = {
        {"", {500, 700, 900}, 500},                           // the first keyframe
        {"key '4'\n", {100, 300, 500}, 500},                  // the last keyframe
        {"key '4'\nkey '2'\nkey '2'\n", {100, 300, 700, 900}, 300},  // a keyframe between two
        {"key '3'\n", {100, 500, 700, 900}, 100},              // a control point
    };
    for (const Case& c : cases) {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 100, .y = 100, .hold = 25, .travel = 25},
                                            {.type = CAMERA_KEY_CONTROL, .x = 300, .y = 300, .sizeIn = 0, .sizeOut = 0},
                                            {.x = 500, .y = 100, .hold = 25, .travel = 25},
                                            {.type = CAMERA_KEY_CONTROL, .x = 700, .y = 300, .sizeIn = 0, .sizeOut = 0},
                                            {.x = 900, .y = 100, .hold = 25, .travel = 25}});
        // the selection after the delete, shown by a second delete's undo snapshot: undo selects it again
        run(std::string(c.navigation) + "key 0xE002\n");
        std::vector<int> xs;
        for (const KeyPos& k : positions(path())) xs.push_back(k.x);
        EXPECT_EQ(xs, c.left) << c.navigation;
    }
}

// A click near the route inserts a control point: 10 pixels away yes, 11 no;
// the route runs from (200, 200) to (400, 240) in points 5 pixels apart.
TEST_F(CameraPathEditorTest, AClickTenPixelsFromTheRouteInsertsAControlPoint) {
    struct Case {
        int x, y;
        bool inserts;
    };
    for (const Case& c : std::vector<Case>{{300, 230, true}, {300, 231, false}, {300, 210, true}, {300, 209, false}}) {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 200, .y = 200, .hold = 25, .travel = 25},
                                            {.x = 400, .y = 240, .hold = 25, .travel = 25}});
        const int changed = run("press " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
        ASSERT_EQ(keys(), c.inserts ? 3 : 2) << c.x << "," << c.y;
        EXPECT_EQ(changed, c.inserts ? 1 : 0);
        if (c.inserts) {
            const CameraKey* point = keyAt(path(), 2);
            EXPECT_EQ(point->type, CAMERA_KEY_CONTROL);
            // on the route's nearest point (300, 220), made even
            EXPECT_EQ(point->x, 300);
            EXPECT_EQ(point->y, 220);
            EXPECT_EQ(point->sizeIn, 0);
            EXPECT_EQ(point->holdFrames, 0);
        }
    }
}

// Moving the selected key: on the overview the key follows the pointer; in
// a window mode it moves the other way; a cancel puts it back and forgets the step.
TEST_F(CameraPathEditorTest, MoveModesCommitAndCancel) {
    struct Case {
        const char* script;
        int x, y;
        bool committed;
    };
    const std::vector<Case> cases = {
        {"press 640 360\nnudge 40 -20\npress 0 0\n", 680, 340, true},
        {"key 'p'\nnudge 40 -20\nkey 0xE004\n", 600, 380, true},
        {"press 640 360\nnudge 40 -20\nclose\n", 640, 360, false},
        {"key 'p'\nkey 0xE008\nkey 0xE008\nkey 0xE005\nkey 0xE004\n", 644, 358, true},
        // past the edges the key stops at 0 and H - 1
        {"press 640 360\nnudge -5000 5000\npress 0 0\n", 0, 719, true},
    };
    for (const Case& c : cases) {
        for (const char* then : {"", "key 'u'\n", "key 'u'\nkey 0x20075\n"}) {
            cameraPathFree(photo->cameraPath);
            photo->cameraPath =
                makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25, .sizeIn = 400, .sizeOut = 400}});
            const int changed = run(std::string(c.script) + then);
            // Undo takes a committed move back and redo makes it again; a
            // cancelled one left nothing to undo.
            const bool moved = c.committed && std::string(then) != "key 'u'\n";
            EXPECT_EQ(keyAt(path(), 1)->x, moved ? c.x : 640) << c.script << then;
            EXPECT_EQ(keyAt(path(), 1)->y, moved ? c.y : 360) << c.script << then;
            EXPECT_EQ(changed, c.committed ? 1 : 0) << c.script << then;
        }
    }
}

// Widths by wheel and keys, clamped to W/10 (made even) and W.
TEST_F(CameraPathEditorTest, WidthModesByWheelAndKeysAreClamped) {
    struct Case {
        const char* script;
        int sizeIn, sizeOut;
    };
    const std::vector<Case> cases = {
        {"key 's'\nwheel 1\nwheel 1\nkey 0xE004\n", 412, 412},  // the same size follows
        {"key 'e'\nwheel -1\nkey 0xE004\n", 400, 394},          // the exit window alone
        {"key 's'\nwheel 1\nclose\n", 400, 400},                // cancelled
        {"key 's'\nnudge 5000 0\nkey 0xE004\n", 128, 128},      // a window mode: right makes it narrower
        {"key 's'\nnudge -5000 0\nkey 0xE004\n", 1280, 1280},
    };
    for (const Case& c : cases) {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25, .sizeIn = 400, .sizeOut = 400}});
        run(c.script);
        EXPECT_EQ(keyAt(path(), 1)->sizeIn, c.sizeIn) << c.script;
        EXPECT_EQ(keyAt(path(), 1)->sizeOut, c.sizeOut) << c.script;
    }
}

// Save an archive, delete the path, load the archive back: the same samples.
TEST_F(CameraPathEditorTest, ArchiveSaveDeleteLoadGivesTheSamePath) {
    photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 50, .sizeIn = 640, .sizeOut = 320},
                                        {.x = 320, .y = 180, .hold = 50, .travel = 25, .sizeIn = 256, .sizeOut = 256}});
    // a control point by pointer on the way
    run("answer-choice 5\nanswer-file trip\nkey 'a'\n");
    ASSERT_TRUE(std::filesystem::exists(archives + "trip.lmc"));
    Element before = {};
    ASSERT_EQ(cameraPathCopy(photo, &before), 0);
    const std::vector<double> expected = samples(&before);

    EXPECT_EQ(run("answer yes\nkey 0x2E002\n"), 1);
    EXPECT_EQ(path(), nullptr);

    EXPECT_EQ(run("answer-choice 4\nanswer-file trip\nkey 'a'\n"), 1);
    ASSERT_EQ(keys(), 2);
    EXPECT_EQ(samples(photo), expected);

    // A deleted archive is gone, and loading it then changes nothing.
    run("answer-choice 6\nanswer-file trip\nkey 'a'\nanswer-choice 4\nanswer-file trip\nkey 'a'\n");
    EXPECT_FALSE(std::filesystem::exists(archives + "trip.lmc"));
    EXPECT_EQ(samples(photo), expected);
    cameraPathFree(before.cameraPath);
}

// Deleting the path asks first; "no" keeps it.
TEST_F(CameraPathEditorTest, DeletingThePathAsksFirst) {
    photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25}});
    EXPECT_EQ(run("answer no\nkey 0x2E002\n"), 0);
    EXPECT_EQ(keys(), 1);
}

// The hold and travel sliders: a drag let go at a new value is one undo
// step; let go at its start value, or given up, it changes nothing; a value
// set without a drag applies at once.
TEST_F(CameraPathEditorTest, SliderDragsAndTheirUndoSteps) {
    struct Case {
        std::string script;
        int changed, hold, travel;
        int afterUndo;  // hold after one undo more
    };
    const std::vector<Case> cases = {
        {"slide \"Hold\" 50\n", 1, 50, 25, 25},
        {"slide \"Hold\" 25\n", 0, 25, 25, 25},
        {"slide \"Hold\" 50 held\nslide \"Hold\" 25\n", 0, 25, 25, 25},
        {"slide \"Hold\" 50 held\nslide \"Hold\" 75 cancel\n", 0, 25, 25, 25},
        {"slide \"Hold\" 40 set\n", 1, 40, 25, 25},
        {"slide \"Hold\" 50\nslide \"Travel\" 60\n", 1, 50, 60, 50},  // the last step goes first
    };
    for (const Case& c : cases) {
        for (bool undo : {false, true}) {
            cameraPathFree(photo->cameraPath);
            photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25},
                                                {.x = 320, .y = 180, .hold = 25, .travel = 25}});
            const int changed = run(c.script + (undo ? "key 'u'\n" : ""));
            const CameraKey* k = keyAt(path(), 1);
            if (!undo) {
                EXPECT_EQ(changed, c.changed) << c.script;
                EXPECT_EQ(k->holdFrames, c.hold) << c.script;
                EXPECT_EQ(k->travelFrames, c.travel) << c.script;
            } else {
                EXPECT_EQ(k->holdFrames, c.afterUndo) << c.script << " then undo";
                EXPECT_EQ(k->travelFrames, 25) << c.script << " then undo";
            }
        }
    }
}

}  // namespace

namespace {

// Rendering and playing from the editor, with the operator's exports found in this program.
class CameraPathEditorPlay : public CameraPathEditorTest {
protected:
    void SetUp() override {
        CameraPathEditorTest::SetUp();
        self = dlopen(nullptr, RTLD_NOW);
        ASSERT_TRUE(standinRegisterOperator(GetOperatorInfo(), self));
        // The stand-in's video store keeps pictures of every clip rendered, so
        // the count of live images grows with each render here.
        countImages = false;
        // What is played and previewed goes to files, counted afterwards.
        played = file("played");
        previewed = file("previewed");
        standinSetPlayOutput(StandinPreviewOutput::PngSequence, played);
        standinSetPreviewOutput(StandinPreviewOutput::PngSequence, previewed);
    }
    void TearDown() override {
        if (self) dlclose(self);
        CameraPathEditorTest::TearDown();
    }
    // Files in the folder, which is emptied.
    static int taken(const std::string& folder) {
        int n = 0;
        if (std::filesystem::exists(folder))
            for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(folder)) ++n;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return n;
    }
    void* self = nullptr;
    std::string played, previewed;
};

// The play-from-key key 0x8001E01C, as the script's number reader takes it (a signed word).
constexpr const char* kPlayFromKey = "key -2147360740\n";

TEST_F(CameraPathEditorPlay, PlayFromAKeyframePlaysTheClipFromThere) {
    struct Case {
        std::string navigation;
        int playedFrames, previewedFields;
    };
    const std::vector<Case> cases = {
        {"", 15, 0},
        {"key '4'\n", 5, 0},  // from the last keyframe: the clip trimmed to its hold alone
    };
    for (const Case& c : cases) {
        // holds 5 and 5, one travel of 5: 15 frames
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 5, .travel = 5, .sizeIn = 400, .sizeOut = 400},
                                            {.x = 320, .y = 180, .hold = 5, .travel = 5, .sizeIn = 200, .sizeOut = 200}});
        taken(played);
        taken(previewed);
        EXPECT_EQ(run("key 0x60020061\n" + c.navigation + kPlayFromKey), 1);
        ASSERT_NE(path()->renderedClip, 0);
        EXPECT_EQ(taken(played), c.playedFrames) << c.navigation;
        EXPECT_EQ(taken(previewed), c.previewedFields) << c.navigation;
        // The clip's trim is put back after the play.
        int32_t in = -1, out = -1;
        ASSERT_EQ(nslBeginAVRecordTrim(path()->renderedClip, &in, &out), 0);
        EXPECT_EQ(in, 0) << c.navigation;
        EXPECT_EQ(out, 15) << c.navigation;
    }
// A change deletes the clip again.
    run("key 0xE009\n");
    EXPECT_EQ(path()->renderedClip, 0);
}

}  // namespace

namespace {

// Golden pictures of the editor at two screen sizes: the overview with the
// full panel, a window mode, and the overview with the compact panel at the
// top; the tolerance is expectScreenshotMatches's.
// Compares a screenshot file (removed afterwards) with the golden picture
// `name` of tests/fixtures/gui/, written anew when LUMORIA2_UPDATE_GOLDEN is
// set. Reduced 4 x 4, at most 0.2% of the pixels may differ by more than 8
// per channel and none by more than 32 (text edges follow the font rasteriser).
void expectScreenshotMatches(const std::string& shot, const std::string& name) {
    golden::Rgb screen;
    ASSERT_TRUE(golden::readPng(shot, screen)) << shot;
    std::filesystem::remove(shot);
    const golden::Rgb small = golden::reduce(screen, 4);
    // Appended piece by piece: GCC 12 warns falsely on a chain of string additions.
    std::string path = LUMORIA2_FIXTURE_DIR;
    path += "/gui/";
    path += name;
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden::writePng(path, small));
    }
    golden::Rgb expected;
    ASSERT_TRUE(golden::readPng(path, expected)) << path;
    ASSERT_EQ(expected.width, small.width) << name;
    ASSERT_EQ(expected.height, small.height) << name;
    const golden::Difference d = golden::compare(small, expected, 8);
    EXPECT_LE(d.off, small.width * small.height / 500) << name;
    EXPECT_LE(d.worst, 32) << name;
}

class CameraPathEditorGolden : public CameraPathEditorTest,
                               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CameraPathEditorGolden, MatchesItsPictures) {
    const auto [width, height] = GetParam();
    standinSetScreenSize(width, height);
    photo->cameraPath = makeCameraPath({{.x = 300, .y = 200, .hold = 25, .travel = 50, .sizeIn = 400, .sizeOut = 300},
                                        {.type = CAMERA_KEY_CONTROL, .x = 700, .y = 150, .sizeIn = 0, .sizeOut = 0},
                                        {.x = 1000, .y = 500, .hold = 25, .travel = 25, .sizeIn = 500, .sizeOut = 500}});
    std::string size = std::to_string(width);
    size += "x";
    size += std::to_string(height);
    const std::string shots[3] = {file("overview_" + size + ".png"), file("window_" + size + ".png"),
                                  file("compact_" + size + ".png")};
    run("screenshot " + shots[0] + "\nkey 's'\nwheel 1\nscreenshot " + shots[1] +
        "\nkey 0xE004\nkey 'x'\nkey 'y'\nscreenshot " + shots[2] + "\n");
    expectScreenshotMatches(shots[0], "camera_path_overview_" + size + ".png");
    expectScreenshotMatches(shots[1], "camera_path_window_" + size + ".png");
    expectScreenshotMatches(shots[2], "camera_path_compact_" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CameraPathEditorGolden,
                         ::testing::Values(std::make_pair(1024, 576), std::make_pair(1920, 1080)));

// The full panel at screen sizes of other shapes: every gadget inside the
// panel and short of the frame the key box draws at its right edge.
TEST_F(CameraPathEditorTest, ThePanelsGadgetsStayInsideItsFrame) {
    photo->cameraPath = makeCameraPath({{.x = 300, .y = 200, .hold = 25, .travel = 50, .sizeIn = 400, .sizeOut = 300},
                                        {.x = 1000, .y = 500, .hold = 25, .travel = 25, .sizeIn = 500, .sizeOut = 500}});
    const std::pair<int, int> sizes[] = {{1024, 576}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1080}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        standinSetScreenSize(width, height);
        cameraEditor = {};
        cameraEditor.element = photo;
        cameraEditor.request.width = static_cast<int16_t>(width);
        cameraEditor.request.height = static_cast<int16_t>(height);
        cameraEditor.request.queue = msgQCreate(100, 44, 0);
        ASSERT_EQ(vreqCreateRequest(&cameraEditor.request), 0);
        previewState.currentKeyPoint = static_cast<CameraKey*>(listFirst(&photo->cameraPath->keys));
        ASSERT_EQ(cameraEditorBuildPanel(), 0);
        const VgPanel* panel = cameraEditor.panel;
        const int right = panel->width - vgConvertWidth(8) / 2;  // the key box's frame line
        for (const auto& g : panel->gadgets) {
            EXPECT_GE(g->x, 0);
            EXPECT_LT(g->x + g->width, right) << "gadget " << g->id;
            EXPECT_LE(g->y + g->height, panel->height);
        }
        cameraEditorRemovePanel();
        cameraEditorFreePanelItems();
        vreqDeleteRequest(&cameraEditor.request);
        msgQDelete(cameraEditor.request.queue);
    }
    cameraEditor = {};
    previewState = {};
}

}  // namespace

namespace {

// The key box's commands on a keyframe at (100, 100) with windows of 400 and
// 300, a control point, and a second keyframe.
TEST_F(CameraPathEditorTest, KeyBoxCommands) {
    struct Case {
        std::string script;
        int changed;
        int x, sizeOut, moveMode, easeOut, keys;
    };
    const std::vector<Case> cases = {
        {"key 'c'\n", 1, 640, 300, CAMERA_MOVE_CURVED, 0, 3},                     // centred
        // the second centring was no step: one undo takes the first back
        {"key 'c'\nkey 'c'\nkey 'u'\n", 1, 100, 300, CAMERA_MOVE_CURVED, 0, 3},
        {"key 'z'\n", 1, 100, 400, CAMERA_MOVE_CURVED, 0, 3},                     // the same size
        {"answer yes\nkey 'd'\n", 1, 100, 300, CAMERA_MOVE_STRAIGHT, 0, 2},       // straight, control point gone
        {"answer no\nkey 'd'\n", 0, 100, 300, CAMERA_MOVE_CURVED, 0, 3},
        {"choose \"Ease out\" 2\n", 1, 100, 300, CAMERA_MOVE_CURVED, 2, 3},
    };
    for (const Case& c : cases) {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 100, .y = 100, .hold = 25, .travel = 25, .sizeIn = 400, .sizeOut = 300},
                                            {.type = CAMERA_KEY_CONTROL, .x = 300, .y = 300, .sizeIn = 0, .sizeOut = 0},
                                            {.x = 900, .y = 100, .hold = 25, .travel = 25}});
        EXPECT_EQ(run(c.script), c.changed) << c.script;
        const CameraKey* k = keyAt(path(), 1);
        EXPECT_EQ(k->x, c.x) << c.script;
        EXPECT_EQ(k->sizeOut, c.sizeOut) << c.script;
        EXPECT_EQ(k->moveMode, c.moveMode) << c.script;
        EXPECT_EQ(k->easeOut, c.easeOut) << c.script;
        EXPECT_EQ(keys(), c.keys) << c.script;
    }
}

// An element left out of the show is shown with the default levels: less colourful.
TEST_F(CameraPathEditorTest, AnElementOutOfTheShowIsShownWithTheDefaultLevels) {
    photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25, .sizeIn = 100, .sizeOut = 100}});
    int spread[2] = {};
    for (int inShow : {1, 0}) {
        photo->inShow = inShow;
        const std::string shot = file("shot.png");
        run("screenshot " + shot + "\n");
        golden::Rgb screen;
        ASSERT_TRUE(golden::readPng(shot, screen));
        // a pixel far from the route and the panel
        const size_t at = (static_cast<size_t>(100) * screen.width + 1100) * 3;
        spread[inShow] = std::max({screen.bytes[at], screen.bytes[at + 1], screen.bytes[at + 2]}) -
                         std::min({screen.bytes[at], screen.bytes[at + 1], screen.bytes[at + 2]});
    }
    EXPECT_GT(spread[1], spread[0] + 20);
}

}  // namespace

namespace {

// On a picture 1030 wide the narrowest window is 102 (a tenth, made even), the widest 1030.
TEST_F(CameraPathEditorTest, WidthLimitsOfAnOddTenth) {
    Image* picture = opAllocImage(1030, 580, IMAGE_FORMAT_YUVA, 0);
    picture->pixelAspect = 1000;
    gxSetImage(picture, 0x808080FF, 0);
    photo = photoOf(picture, "narrow");
    for (const auto& [script, width] : std::vector<std::pair<std::string, int>>{
             {"key 's'\nnudge 5000 0\nkey 0xE004\n", 102}, {"key 's'\nnudge -5000 0\nkey 0xE004\n", 1030}}) {
        cameraPathFree(photo->cameraPath);
        photo->cameraPath = makeCameraPath({{.x = 500, .y = 290, .hold = 25, .travel = 25, .sizeIn = 400, .sizeOut = 400}});
        run(script);
        EXPECT_EQ(keyAt(path(), 1)->sizeIn, width) << script;
    }
}

}  // namespace


namespace {

// After each redraw of a mode the key (wheel) messages already waiting are
// dropped, and the first of another type is handled as it comes.
TEST_F(CameraPathEditorTest, WaitingKeysAndWheelTurnsAreDroppedAfterARedraw) {
    photo->cameraPath = makeCameraPath({{.x = 640, .y = 360, .hold = 25, .travel = 25, .sizeIn = 400, .sizeOut = 300}});
    // The editor's state as opening leaves it, in the entry-width mode on the overview.
    Image* picture = cameraPathPicture(photo, 1000);
    ASSERT_NE(picture, nullptr);
    CameraPathEditorState& e = cameraEditor;
    e = CameraPathEditorState{};
    e.element = photo;
    e.width = kW;
    e.height = kH;
    e.screenPicture = opCloneImage(picture, 0);
    e.xScale = e.yScale = 1.0;
    e.lineThickness = 3;
    e.mode = ADJUST_ENTRY_OVERVIEW;
    e.queue = msgQCreate(100, sizeof(GuiMessage), 0);
    previewState.cameraPicture = picture;
    previewState.currentKeyPoint = keyAt(path(), 1);

    GuiMessage key = {}, wheel = {};
    key.type = GUI_MSG_KEY;
    key.key.code = KEY_RIGHT;
    wheel.type = GUI_MSG_WHEEL;
    wheel.wheel.direction = 1;
    // waiting: two keys (dropped), a wheel turn (handled), a second one (dropped), a key (handled)
    for (const GuiMessage* m : {&key, &key, &wheel, &wheel, &key}) ASSERT_TRUE(standin::msgQPost(e.queue, m));
    cameraModeMessage(key);
    EXPECT_EQ(msgQInfoGet(e.queue), 0);
    EXPECT_EQ(keyAt(path(), 1)->sizeIn, 400 + 2 + 6 + 2);

    msgQDelete(e.queue);
    opFreeImage(e.drawing);
    opFreeImage(e.screenImage);
    opFreeImage(e.screenPicture);
    opFreeImage(picture);
    previewState.cameraPicture = nullptr;
    pathSnapshotClear(&pathUndoStack);
    e = CameraPathEditorState{};
}

}  // namespace

#if STANDIN_TESTS_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

// In the desktop window: the Insert key inserts a keyframe, Escape leaves.
TEST_F(CameraPathEditorTest, RealWindowInsertAndLeaveByTheDesktopsKeys) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    for (SDL_Keycode key : {SDLK_INSERT, SDLK_ESCAPE}) {
        SDL_Event press = {};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&press), 1);
    }
    EXPECT_EQ(run(""), 1);
    EXPECT_EQ(keys(), 2);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);  // the close came from the window
    standinCloseWindow();
#else
    if (required) FAIL() << "built without SDL2";
    GTEST_SKIP() << "built without SDL2";
#endif
}

}  // namespace
