// The picture editor run as a user meets it: an event script of pointer
// presses, moves and button clicks on the stand-in's screen, checked by what
// the element holds afterwards and by golden screenshots.
//
// Goldens: the screenshot reduced 4 x 4 (box average in format 1), written
// as PNG; both it and the golden are compared after the same trip through
// PNG's RGB. Text edges depend on the font rasteriser and the preview on the
// turning's arithmetic, so at most 1 % of the reduced pixels may differ by
// more than 6 in a byte, none by more than 40. LUMORIA2_UPDATE_GOLDEN=1
// writes the goldens anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/picture_editor/horizon_line.h"
#include "gui/picture_editor/picture_editor.h"
#include "host_gui.h"
#include "host_imagefile.h"
#include "host_res.h"
#include "list_free.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/show_settings.h"
#include "standin/standin.h"
#include "support/collage_elements.h"
#include "support/pixels.h"

namespace fs = std::filesystem;

namespace {

std::u16string angleText(double angle, size_t size = 32) {
    xchar text[32] = {};
    horizonAngleText(angle, text, size);
    return reinterpret_cast<const char16_t*>(text);
}

TEST(HorizonAngleText, IntegerPartPointTwoTruncatedHundredthsAndDegreeSign) {
    const struct {
        double angle;
        const char16_t* shown;
    } cases[] = {
        {0.0, u"0.00°"},          {1.05, u"1.05°"},       {1.4321, u"1.43°"},   {1.999, u"1.99°"},
        {-0.5, u"-0.50°"},        {-0.999, u"-0.99°"},    {-1.0, u"-1.00°"},    {-178.5679, u"-178.56°"},
        {45.0, u"45.00°"},        {-0.004, u"0.00°"},     {0.29, u"0.29°"},     {-12.3456, u"-12.34°"},
    };
    for (const auto& c : cases) EXPECT_EQ(angleText(c.angle), c.shown) << c.angle;
    // Cut to the buffer with its end mark.
    EXPECT_EQ(angleText(-178.5679, 5), u"-178");
}

TEST(HorizonAngle, FromTheLeftEndWhicheverWayTheLineWasDrawn) {
    // Rising to the right is a positive angle; screen y grows downwards.
    EXPECT_NEAR(horizonAngle({200, 370}, {600, 360}), 1.4321, 1e-4);
    EXPECT_DOUBLE_EQ(horizonAngle({600, 360}, {200, 370}), horizonAngle({200, 370}, {600, 360}));
    EXPECT_DOUBLE_EQ(horizonAngle({600, 360}, {200, 350}), horizonAngle({200, 350}, {600, 360}));
    EXPECT_EQ(horizonAngle({600, 360}, {200, 360}), 0.0);
    EXPECT_NEAR(horizonAngle({100, 345}, {1180, 375}), -std::atan2(30.0, 1080.0) * 180 / 3.141592653589793, 1e-12);
}

class PictureEditor : public ::testing::Test {
protected:
    void SetUp() override {
        stillCacheFree();
        standinReset();
        standinSetLogLevel(0);
        listInit(&ElementList);
        ASSERT_EQ(takeOutputFormat(), 0);
        stringCatalogue = resLoadStrings("lumoria2");
        imageCatalogue = resLoadImages("lumoria2");
        ASSERT_NE(stringCatalogue, nullptr);
        ASSERT_NE(imageCatalogue, nullptr);
        resetSettings();
        // The middle third of the 1280 x 720 screen's centre line, as a new project has it.
        const int16_t line[4] = {426, 360, 852, 360};
        std::copy(line, line + 4, showSettings.lastEditRect);
        folder = fs::path(::testing::TempDir()) /
                 ("picture-editor-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        element = photoOf(landscape(), "landscape");
    }
    void TearDown() override {
        common::listFreeAll(&ElementList, [](void* node) { opFreeImage(static_cast<Element*>(node)->stamp); });
        stillCacheFree();
        resFreeStrings(stringCatalogue);
        resFreeImages(imageCatalogue);
        stringCatalogue = imageCatalogue = nullptr;
        standinReset();  // frees the toolkit's own icons
        EXPECT_EQ(standinLiveImageCount(), 0);
        fs::remove_all(folder);
    }

    // 640 x 360: sky over land, the horizon falling from y 170 at the left to
    // 190 at the right, and a sun; on the screen it is shown twice as large.
    static Image* landscape() {
        Image* p = opAllocImage(640, 360, IMAGE_FORMAT_YUVA, 0);
        p->pixelAspect = 1000;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool sky = y * 640 < 170 * 640 + 20 * x;
                const int dx = x - 480, dy = y - 80;
                uint32_t rgb = sky ? ((90u + y / 3) << 24) | ((150u + y / 4) << 16) | (230u << 8)
                                   : ((60u + x / 8) << 24) | ((140u - (y - 180) / 3) << 16) | (60u << 8);
                if (dx * dx + dy * dy < 30 * 30) rgb = 0xFFE040u << 8;
                at(p, x, y) = vgRGB2YUV(rgb | 0xFF);
            }
        return p;
    }

    int32_t run(const std::string& script) {
        standinSetScript(script);
        const int32_t result = pictureEditor(element);
        EXPECT_EQ(standinScriptErrors(), 0) << script;
        return result;
    }

    std::string shot(const std::string& name) const { return (folder / name).string(); }
    // A PNG written by a screenshot or here, read back in format 1; null when unreadable.
    static Image* readPng(const std::string& path) {
        ImageFileRef ref = {};
        return standinImageFileRef(path, 255, &ref) ? txGetOpImage(&ref, IMAGE_FORMAT_YUVA, 0) : nullptr;
    }

    // The screenshot reduced 4 x 4 against the golden of that name.
    void compareGolden(const std::string& screenshot, const std::string& name) {
        Image* screen = readPng(screenshot);
        ASSERT_NE(screen, nullptr) << screenshot;
        Image* small = opAllocImage(screen->width / 4, screen->height / 4, IMAGE_FORMAT_YUVA, 0);
        for (int y = 0; y < small->height; ++y)
            for (int x = 0; x < small->width; ++x) {
                uint32_t word = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 0;
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 4; ++dx) sum += (at(screen, 4 * x + dx, 4 * y + dy) >> shift) & 0xFF;
                    word |= ((sum + 8) / 16) << shift;
                }
                at(small, x, y) = word;
            }
        opFreeImage(screen);
        std::string golden = LUMORIA2_FIXTURE_DIR;  // appended, not chained: see the toolkit demo's golden test
        golden += "/picture_editor/";
        golden += name;
        if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
            ASSERT_TRUE(standinWritePng(small, golden));
        }
        const std::string written = shot("small_" + name), copy = shot("golden_" + name);
        ASSERT_TRUE(standinWritePng(small, written));
        opFreeImage(small);
        fs::copy_file(golden, copy);
        Image* expected = readPng(copy);
        Image* actual = readPng(written);
        ASSERT_NE(expected, nullptr) << golden;
        ASSERT_NE(actual, nullptr);
        ASSERT_EQ(expected->width, actual->width);
        ASSERT_EQ(expected->height, actual->height);
        int off = 0, worst = 0;
        for (int y = 0; y < actual->height; ++y)
            for (int x = 0; x < actual->width; ++x) {
                int most = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(int((at(actual, x, y) >> shift) & 0xFF) -
                                                   int((at(expected, x, y) >> shift) & 0xFF)));
                off += most > 6;
                worst = std::max(worst, most);
            }
        EXPECT_LE(off, actual->width * actual->height / 100) << name;
        EXPECT_LE(worst, 40) << name;
        opFreeImage(expected);
        opFreeImage(actual);
    }

    void setLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        element->editRect[0] = x1;
        element->editRect[1] = y1;
        element->editRect[2] = x2;
        element->editRect[3] = y2;
    }
    void expectLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) const {
        EXPECT_EQ(element->editRect[0], x1);
        EXPECT_EQ(element->editRect[1], y1);
        EXPECT_EQ(element->editRect[2], x2);
        EXPECT_EQ(element->editRect[3], y2);
    }

    Element* element = nullptr;
    fs::path folder;
};

// Both handles dragged onto the horizon, previewed and stored; the line
// starts as the one stored last, since the element has none yet.
TEST_F(PictureEditor, DragBothHandlesPreviewAndStore) {
    ASSERT_EQ(element->editRect[0], -1);
    const std::string edit = shot("edit.png"), preview = shot("preview.png");
    EXPECT_EQ(run("press 426 360\nmove 100 345\npress 100 345\n"
                  "press 852 360\nmove 1180 375\npress 1180 375\n"
                  "screenshot " + edit + "\nclick \"Preview\"\nscreenshot " + preview + "\nclick \"Store\"\n"),
              1);
    expectLine(100, 345, 1180, 375);
    EXPECT_EQ(std::vector<int16_t>(showSettings.lastEditRect, showSettings.lastEditRect + 4),
              (std::vector<int16_t>{100, 345, 1180, 375}));
    EXPECT_NEAR(element->fineAngle, -std::atan2(30.0, 1080.0) * 180 / 3.141592653589793, 1e-12);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
    EXPECT_TRUE(standinLogCodes().empty());
    EXPECT_EQ(standinRefreshDisabled(), 0);
    compareGolden(edit, "edit_1280x720.png");
    compareGolden(preview, "preview_1280x720.png");
}

// Presses out of a handle's reach (more than 10 pixels from its centre in
// either direction) grab nothing; within it they grab the handle.
TEST_F(PictureEditor, PressesGrabAHandleOnlyWithinReach) {
    setLine(400, 360, 880, 360);
    EXPECT_EQ(run("press 640 360\npress 411 360\npress 400 371\n"  // between, then just out of reach
                  "press 410 350\nmove 300 300\npress 300 300\n"    // just within reach: A goes
                  "click \"Preview\"\nclick \"Store\"\n"),
              1);
    expectLine(300, 300, 880, 360);
}

TEST_F(PictureEditor, LineDrawnRightToLeftGivesTheAngleOfLeftToRight) {
    setLine(600, 360, 200, 370);
    EXPECT_EQ(run("click \"Preview\"\nclick \"Store\"\n"), 1);
    EXPECT_NEAR(element->fineAngle, 1.4321, 1e-4);
    expectLine(600, 360, 200, 370);
}

// Level puts the right end at the left end's height (the ends change places
// when B is left of A); the angle is 0 and Preview stays disabled until a
// handle moves again.
TEST_F(PictureEditor, LevelThenTiltAgain) {
    setLine(600, 360, 200, 370);
    EXPECT_EQ(run("click \"Level the line\"\nclick \"Preview\"\n"  // disabled: nothing happens
                  "press 600 360\nmove 600 350\npress 600 350\nclick \"Preview\"\nclick \"Store\"\n"),
              1);
    expectLine(200, 360, 600, 350);
    EXPECT_NEAR(element->fineAngle, std::atan2(10.0, 400.0) * 180 / 3.141592653589793, 1e-12);
}

TEST_F(PictureEditor, LevelledLineCannotBePreviewed) {
    setLine(600, 360, 200, 370);
    element->fineAngle = 3.0;
    // With Preview disabled there is no Store to click; Cancel is still there.
    EXPECT_EQ(run("click \"Level the line\"\nkey 't'\nclick \"Preview\"\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(element->fineAngle, 3.0);
    expectLine(600, 360, 200, 370);
}

TEST_F(PictureEditor, CancelAndCloseChangeNothing) {
    setLine(400, 360, 880, 360);
    element->fineAngle = 2.0;
    const int16_t last[4] = {1, 2, 3, 4};
    std::copy(last, last + 4, showSettings.lastEditRect);
    for (const char* script : {"press 400 360\nmove 500 300\npress 500 300\nclick \"Cancel\"\n",
                               "press 400 360\nmove 500 300\npress 500 300\nkey 0xE011\n",
                               // a close request while dragging undoes the drag, the next closes
                               "press 400 360\nmove 500 300\nclose\nclose\n",
                               "press 880 360\nmove 500 300\npress 500 300\nclose-window\n",
                               // previewing, a close request goes back to editing
                               "press 880 360\nmove 900 300\npress 900 300\nclick \"Preview\"\nclose\nclick \"Cancel\"\n",
                               "press 880 360\nmove 900 300\npress 900 300\nclick \"Preview\"\nclick \"Back\"\nclose\n"}) {
        EXPECT_EQ(run(script), 0) << script;
        expectLine(400, 360, 880, 360);
        EXPECT_EQ(element->fineAngle, 2.0);
        EXPECT_EQ(std::vector<int16_t>(showSettings.lastEditRect, showSettings.lastEditRect + 4),
                  (std::vector<int16_t>{1, 2, 3, 4}));
    }
}

// A close request while dragging puts the handles and the pointer back; the
// edit view is then as it was before the drag.
TEST_F(PictureEditor, UndoneDragLeavesTheScreenAsBefore) {
    setLine(400, 360, 880, 360);
    const std::string before = shot("before.png"), after = shot("after.png");
    EXPECT_EQ(run("move 20 30\nscreenshot " + before + "\npress 400 360\nmove 500 200\nmove 700 600\nclose\n"
                  "screenshot " + after + "\nclose\n"),
              0);
    Image* first = readPng(before);
    Image* second = readPng(after);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(samePixels(first, second));
    opFreeImage(first);
    opFreeImage(second);
    int32_t x = 0, y = 0;
    vgGetPointerPos(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
}

TEST_F(PictureEditor, ResetClearsTheAngleAndKeepsTheLine) {
    setLine(400, 350, 880, 370);
    element->fineAngle = 2.5;
    EXPECT_EQ(run("press 400 350\nmove 300 300\npress 300 300\nclick \"Reset the angle\"\n"), 1);
    EXPECT_EQ(element->fineAngle, 0.0);
    expectLine(400, 350, 880, 370);
    // Nothing to reset: the angle does not change.
    EXPECT_EQ(run("key 'r'\n"), 0);
}

// Handles at the screen's corners and dragged past its edge: the area kept
// under the line stays on the screen, and so does the handle.
TEST_F(PictureEditor, HandlesAtTheEdgeStayOnTheScreen) {
    setLine(0, 0, 1279, 719);
    EXPECT_EQ(run("press 0 0\nmove -50 -40\nmove -80 300\npress -80 300\n"
                  "press 1279 719\nmove 1400 800\npress 1400 800\nclick \"Preview\"\nclick \"Store\"\n"),
              1);
    expectLine(0, 300, 1279, 719);
    EXPECT_EQ(standinScreenReadsOutside(), 0);
}

// The panel's move button sends it to the top edge and back, in both panels.
TEST_F(PictureEditor, PanelMovesBetweenBottomAndTop) {
    setLine(400, 360, 880, 350);
    const std::string bottom = shot("bottom.png"), top = shot("top.png"), previewTop = shot("preview_top.png");
    const auto panelRows = [](const std::string& path, int& first, int& last) {
        Image* s = readPng(path);
        ASSERT_NE(s, nullptr);
        // The panel's rows: the toolkit's panel colour at the screen's centre column.
        const uint32_t panel = vgRGB2YUV(0x4A5058FF);
        first = last = -1;
        for (int y = 0; y < s->height; ++y)
            if ((at(s, 640, y) >> 8) == (panel >> 8) || (at(s, 641, y) >> 8) == (panel >> 8)) {
                if (first < 0) first = y;
                last = y;
            }
        opFreeImage(s);
    };
    EXPECT_EQ(run("move 500 500\nscreenshot " + bottom + "\nkey 'y'\nscreenshot " + top +
                  "\nclick \"Preview\"\nscreenshot " + previewTop + "\nkey 'y'\nkey 'y'\nclick \"Back\"\nclose\n"),
              0);
    int first = 0, last = 0;
    panelRows(bottom, first, last);
    EXPECT_GT(first, 360);
    panelRows(top, first, last);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 360);
    panelRows(previewTop, first, last);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 360);
}

TEST_F(PictureEditor, NothingToEditReturnsAtOnce) {
    EXPECT_EQ(pictureEditor(nullptr), 0);
    Element* empty = newElement(ELEM_PHOTO);  // no scene: no picture
    standinSetScript("close\n");
    EXPECT_EQ(pictureEditor(empty), 0);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{21481});
    EXPECT_TRUE(standinRequesterCalls().empty());
}

}  // namespace

#if STANDIN_TESTS_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

// The editor in the desktop window: a handle dragged with the mouse, then
// Preview by its key and Store by Return. Runs where a display is (CI runs it
// under Xvfb, where it must not be skipped).
TEST_F(PictureEditor, RealWindowDragPreviewAndStore) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    setLine(400, 360, 880, 350);
    // In window pixels: the window shows the 1280 x 720 screen at half size.
    SDL_Event grab = {};
    grab.type = SDL_MOUSEBUTTONDOWN;
    grab.button.button = SDL_BUTTON_LEFT;
    grab.button.x = 200;
    grab.button.y = 180;
    grab.button.clicks = 1;
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 150;
    motion.motion.y = 150;
    SDL_Event drop = grab;
    drop.button.x = 150;
    drop.button.y = 150;
    SDL_Event preview = {};
    preview.type = SDL_KEYDOWN;
    preview.key.keysym.sym = SDLK_t;
    SDL_Event store = {};
    store.type = SDL_KEYDOWN;
    store.key.keysym.sym = SDLK_RETURN;
    for (SDL_Event* e : {&grab, &motion, &drop, &preview, &store}) ASSERT_EQ(SDL_PushEvent(e), 1);
    EXPECT_EQ(pictureEditor(element), 1);
    expectLine(300, 300, 880, 350);
    EXPECT_NEAR(element->fineAngle, horizonAngle({300, 300}, {880, 350}), 1e-12);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);  // closed by Store, not by the end of the events
    standinCloseWindow();
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

}  // namespace
