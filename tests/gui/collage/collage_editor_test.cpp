// The collage editor driven as a user meets it: an event script on the
// stand-in, checked by the collage stored in the element afterwards.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_chooser.h"
#include "gui/collage/collage_editor.h"
#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_render.h"
#include "gui/element_list/list_view.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_res.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/render/preview_state.h"
#include "support/camera_keys.h"
#include "support/collage_fixture.h"
#include "support/golden_screen.h"
#include "support/pixels.h"

namespace {

constexpr int kScreenW = 720, kScreenH = 576;

class CollageEditorTest : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        standinSetScreenSize(kScreenW, kScreenH);
        useSquarePixels();
        previewState = {};
        stringCatalogue = resLoadStrings("lumoria2");
        imageCatalogue = resLoadImages("lumoria2");
        findHostEntries();
        collage = addCollage();
    }
    void TearDown() override {
        // The element chooser's grid keeps its status icons and sets the stamp size.
        releaseIconCache();
        listView = ListView{};
        resFreeStrings(stringCatalogue);
        resFreeImages(imageCatalogue);
        stringCatalogue = nullptr;
        imageCatalogue = nullptr;
        previewState = {};
        CollageTest::TearDown();
    }
    Collage* c() const { return collage->collage; }

    // A colour item of w x h centred at (x, y), placed.
    CollageItem* colourItem(int16_t x, int16_t y, int16_t w, int16_t h) {
        CollageItem* item = placeItem(c(), ITEM_COLOUR, x, y);
        item->itemWidth = w;
        item->itemHeight = h;
        return item;
    }

    // Runs the editor on the collage as the main editor opens it. Nothing of
    // the run is left behind.
    int run(const std::string& script) {
        standinSetScript(script);
        collageEditorOpenOn(c());
        const int changed = collageEditor(collage, 0);
        EXPECT_EQ(standinScriptErrors(), 0) << script;
        EXPECT_EQ(previewState.collagePreviewActive, 0);
        EXPECT_EQ(listCount(&collageUndoStack), 0);
        EXPECT_EQ(listCount(&collageRedoStack), 0);
        return changed;
    }

    // The screen rectangle of a handle of `item` as the editor draws it
    // (the preview fills the screen: collage and screen are 720 x 576).
    OverlayRect handle(CollageItem* item, int which) {
        const OverlaySizes sizes = overlaySizesFor(kScreenW);
        overlayStyle.lineThickness = static_cast<int16_t>(sizes.lineThickness);
        overlayStyle.dashLength = sizes.dashLength;
        Image* preview = collagePreview(c(), kScreenW, kScreenH, 1.0, 1.0, 0, 1, nullptr, item);
        EXPECT_NE(preview, nullptr);
        opFreeImage(preview);
        return overlayStyle.handleRects[which];
    }
    static std::string pressAt(const OverlayRect& r) {
        return "press " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + "\n";
    }

    // A photo element of a plain picture of w x h.
    static Element* photoScene(int w, int h) {
        Image* picture = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, 0x80C040FFu, 0);
        return photoOf(picture, "plain");
    }

    Element* collage = nullptr;
};

// The rules of resizing: a minimum of 10, even sides, a kept ratio that never
// lets the height drop below the minimum.
TEST(CollageEditorRules, ResizeClamps) {
    struct Case {
        int w, h, dw, dh;
        bool keep;
        double ratio;
        int width, height;
    };
    const std::vector<Case> cases = {
        {100, 80, 7, -3, false, 0, 106, 76},     // odd results lowered to even
        {100, 80, -500, -500, false, 0, 10, 10},  // the minimum on both sides
        {12, 12, -1, -1, false, 0, 10, 10},
        {200, 100, 20, 99, true, 2.0, 220, 110},  // the height follows the width
        {200, 100, -500, 0, true, 2.0, 20, 10},   // the width raised so the height keeps 10
        {200, 10, -500, 0, true, 20.0, 200, 10},  // a ratio above 10: the height would be 0
        {100, 300, -500, 0, true, 1.0 / 3, 10, 30},
        {16000, 8000, 5000, 0, true, 2.0, 16376, 8188},  // the longest side
    };
    for (const Case& t : cases) {
        const CollageItemSize s = collageResizeStep(t.w, t.h, t.dw, t.dh, t.keep, t.ratio);
        EXPECT_EQ(s.width, t.width) << t.w << "x" << t.h << " by " << t.dw << "," << t.dh;
        EXPECT_EQ(s.height, t.height) << t.w << "x" << t.h << " by " << t.dw << "," << t.dh;
        EXPECT_GE(std::min(s.width, s.height), 10);
    }
}

TEST(CollageEditorRules, RotationWrapsOnce) {
    struct Case {
        double angle, delta, result;
    };
    for (const Case& t : std::vector<Case>{{10, 2.5, 12.5}, {359.5, 1, 0.5}, {0, -0.5, 359.5}, {360, 0, 360}, {355, 5, 360}})
        EXPECT_DOUBLE_EQ(collageRotateStep(t.angle, t.delta), t.result) << t.angle << " + " << t.delta;
}

// Moving by the move handle or the move button: committed by button 1 or the
// confirm key, cancelled by a close request; the centre stays on the canvas.
TEST_F(CollageEditorTest, MoveCommitsCancelsAndClamps) {
    struct Case {
        std::string script;  // after the start of the move
        int x, y, changed;
    };
    const std::vector<Case> cases = {
        {"nudge 40 -20\npress 0 0\n", 400, 280, 1},
        {"key 0xE008\nkey 0xE008\nkey 0xE005\nkey 0xE004\n", 364, 298, 1},
        {"nudge 40 -20\nclose\n", 360, 300, 0},
        {"nudge -5000 5000\npress 0 0\n", 0, 575, 1},
        {"nudge 5000 -5000\nkey 0xE004\n", 719, 0, 1},
    };
    for (const char* start : {"key 'p'\n", "handle"}) {
        for (const Case& t : cases) {
            collageFree(c());
            collage->collage = nullptr;
            ASSERT_EQ(collageNew(collage), 0);
            CollageItem* item = colourItem(360, 300, 100, 80);
            const std::string begin = std::string(start) == "handle" ? pressAt(handle(item, HANDLE_MOVE)) : start;
            EXPECT_EQ(run(begin + t.script), t.changed) << begin << t.script;
            EXPECT_EQ(item->centreX, t.x) << begin << t.script;
            EXPECT_EQ(item->centreY, t.y) << begin << t.script;
        }
    }
}

// A cancelled mode takes exactly its own snapshot away: the undo after it
// takes back the move before it.
TEST_F(CollageEditorTest, CancelDropsExactlyOneSnapshot) {
    CollageItem* item = colourItem(360, 300, 100, 80);
    EXPECT_EQ(run("key 'p'\nnudge 10 0\nkey 0xE004\nkey 'p'\nnudge 30 0\nclose\nkey 'u'\n"), 1);
    ASSERT_EQ(listCount(&c()->items), 1);
    item = static_cast<CollageItem*>(listFirst(&c()->items));
    EXPECT_EQ(item->centreX, 360);
}

// Resizing by the handle, the keys and the wheel, with and without the kept ratio.
TEST_F(CollageEditorTest, ResizeWithAndWithoutTheKeptRatio) {
    struct Case {
        int fit;
        std::string script;
        int width, height;
    };
    const std::vector<Case> cases = {
        {FIT_STRETCH, "nudge 30 -11\npress 0 0\n", 230, 88},
        {FIT_KEEP, "nudge 30 -11\npress 0 0\n", 230, 114},
        {FIT_STRETCH, "wheel 1\nkey 0xE004\n", 220, 120},
        {FIT_KEEP, "wheel 1\nkey 0xE004\n", 220, 110},
        {FIT_KEEP, "key 0xE006\nkey 0xE004\n", 202, 100},  // down: the width grows too, the height follows
        {FIT_STRETCH, "key 0xE006\nkey 0xE004\n", 200, 102},
        {FIT_STRETCH, "nudge -5000 -5000\npress 0 0\n", 10, 10},
        {FIT_KEEP, "nudge -5000 0\npress 0 0\n", 20, 10},
        {FIT_KEEP, "wheel 1\nclose\n", 200, 100},
    };
    const int32_t photo = photoScene(64, 32)->uid;
    for (const Case& t : cases) {
        collageFree(c());
        collage->collage = nullptr;
        ASSERT_EQ(collageNew(collage), 0);
        CollageItem* item = addPictureItem(c(), photo);
        item->centreX = 360;
        item->centreY = 288;
        item->placed = 1;
        item->itemWidth = 200;
        item->itemHeight = 100;
        item->source.fit = t.fit;
        run(pressAt(handle(item, HANDLE_RESIZE)) + t.script);
        EXPECT_EQ(item->itemWidth, t.width) << t.fit << " " << t.script;
        EXPECT_EQ(item->itemHeight, t.height) << t.fit << " " << t.script;
    }
}

// Turning: a pointer offset of 25 to the right is 2.5 degrees; keys turn by
// one degree, the wheel by five; the angle wraps at 360.
TEST_F(CollageEditorTest, RotateWithWrap) {
    struct Case {
        double start;
        std::string script;
        double angle;
    };
    const std::vector<Case> cases = {
        {10, "nudge 25 40\npress 0 0\n", 12.5},
        {359.5, "key 0xE008\nkey 0xE004\n", 0.5},
        {0, "nudge -5 0\npress 0 0\n", 359.5},
        {0, "wheel -1\nkey 0xE004\n", 355},
        {30, "key 0xE005\nkey 0xE006\nkey 0xE004\n", 30},  // up and down do nothing
        {30, "wheel 1\nclose\n", 30},
    };
    for (const Case& t : cases) {
        collageFree(c());
        collage->collage = nullptr;
        ASSERT_EQ(collageNew(collage), 0);
        CollageItem* item = colourItem(360, 300, 100, 80);
        item->angle = t.start;
        run("key 'r'\n" + t.script);
        EXPECT_DOUBLE_EQ(item->angle, t.angle) << t.start << " " << t.script;
    }
}

// Picking: the front-most item under the pointer; a handle of the current
// item wins over any item under it; nothing without a current item.
TEST_F(CollageEditorTest, PickingByHandlePriorityAndFrontMost) {
    CollageItem* back = colourItem(300, 300, 200, 200);   // 200 .. 400
    CollageItem* front = colourItem(200, 220, 200, 200);  // 100 .. 300, 120 .. 320: over the back's corner
    ASSERT_EQ(listFirst(&c()->items), front);

    // A click on the overlap picks the front item; no change, no snapshot.
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    currentItem = back;
    standinSetScript("press 250 250\n");
    EXPECT_EQ(collageEditor(collage, 0), 0);
    EXPECT_EQ(currentItem, front);

    // A click on the back item's own part picks it.
    standinSetScript("press 350 350\n");
    EXPECT_EQ(collageEditor(collage, 0), 0);
    EXPECT_EQ(currentItem, back);

    // The back item's move handle lies over the front item: the move starts.
    const OverlayRect h = handle(back, HANDLE_MOVE);
    const int hx = (h.left + h.right) / 2, hy = (h.top + h.bottom) / 2;
    ASSERT_TRUE(hx > 100 && hx < 300 && hy > 120 && hy < 320) << hx << "," << hy;
    standinSetScript(pressAt(h) + "nudge 6 4\npress 0 0\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(currentItem, back);
    EXPECT_EQ(back->centreX, 306);
    EXPECT_EQ(back->centreY, 304);

    // Without a current item a click does nothing, even on an item.
    currentItem = nullptr;
    standinSetScript("press 250 250\n");
    EXPECT_EQ(collageEditor(collage, 0), 0);
    EXPECT_EQ(currentItem, nullptr);
}

// Undo and redo restore the collage as a new copy: the current item is the
// one at the same place, and the restored collage's id is the one edited last.
TEST_F(CollageEditorTest, UndoRedoKeepTheCurrentItem) {
    colourItem(300, 300, 100, 100);
    colourItem(500, 300, 100, 100);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    currentItem = static_cast<CollageItem*>(listNth(&c()->items, 2));  // the one behind
    standinSetScript("key 'p'\nnudge 10 0\nkey 0xE004\nkey 'u'\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    ASSERT_NE(currentItem, nullptr);
    EXPECT_EQ(currentItem, listNth(&c()->items, 2));
    EXPECT_EQ(currentItem->centreX, 300);
    EXPECT_EQ(lastEditedCollageId, c()->collageId);

    standinSetScript("key 'p'\nnudge 10 0\nkey 0xE004\nkey 'u'\nkey 0x20075\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(currentItem, listNth(&c()->items, 2));
    EXPECT_EQ(currentItem->centreX, 310);
    EXPECT_EQ(lastEditedCollageId, c()->collageId);
}

// The order buttons move the current item in the list; it stays current.
TEST_F(CollageEditorTest, OrderButtons) {
    CollageItem* a = colourItem(100, 100, 50, 50);
    CollageItem* b = colourItem(200, 100, 50, 50);
    CollageItem* d = colourItem(300, 100, 50, 50);  // list: d, b, a
    const auto order = [&] {
        std::vector<int> x;
        for (auto* i = static_cast<CollageItem*>(listFirst(&c()->items)); i; i = static_cast<CollageItem*>(listNext(i)))
            x.push_back(i->centreX);
        return x;
    };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    currentItem = a;
    standinSetScript("key '5'\n");  // to the front
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(order(), (std::vector<int>{100, 300, 200}));
    EXPECT_EQ(currentItem, a);
    standinSetScript("key '7'\n");  // one back
    collageEditor(collage, 0);
    EXPECT_EQ(order(), (std::vector<int>{300, 100, 200}));
    standinSetScript("key '8'\nkey '6'\n");  // to the back, one forward
    collageEditor(collage, 0);
    EXPECT_EQ(order(), (std::vector<int>{300, 100, 200}));
    EXPECT_EQ(currentItem, a);
    (void)b;
    (void)d;
}

// The background follows the pointer within the range it allows.
TEST_F(CollageEditorTest, BackgroundPosition) {
    // A picture twice as wide as the canvas, kept in proportion: it covers
    // the canvas and can move sideways.
    c()->background.fillKind = FILL_ELEMENT;
    c()->background.elementId = photoScene(1440, 576)->uid;
    c()->background.fit = FIT_KEEP;
    const OffsetRange range = collageOffsetRange(collage);
    ASSERT_LT(range.minimumX, range.maximumX);
    c()->background.offsetX = static_cast<int16_t>((range.minimumX + range.maximumX) / 2);
    c()->background.offsetY = static_cast<int16_t>((range.minimumY + range.maximumY) / 2);
    const int16_t x = c()->background.offsetX, y = c()->background.offsetY;
    EXPECT_EQ(run("key 'p'\nnudge 3 0\nkey 0xE008\nkey 0xE004\n"), 1);
    EXPECT_EQ(c()->background.offsetX, std::clamp(x - 3 + 2, range.minimumX, range.maximumX));
    EXPECT_EQ(c()->background.offsetY, y);
    EXPECT_EQ(run("key 'p'\nnudge -30000 -30000\nkey 0xE004\n"), 1);
    EXPECT_EQ(c()->background.offsetX, range.maximumX);
    EXPECT_EQ(c()->background.offsetY, range.maximumY);
}

}  // namespace

namespace {

// Adding from page 1: the choice (picture, file, colour), then for a picture
// the element chooser, which lists neither the collage nor other collages.
// The new item goes to the head and becomes current; a cancel adds nothing.
TEST_F(CollageEditorTest, AddingItemsThroughTheChoosers) {
    Element* first = photoScene(64, 32);
    Element* second = photoScene(32, 64);
    addCollage();  // another collage: not offered
    struct Case {
        std::string script;
        int kind;       // of the new item, 0 for none
        int32_t uid;    // its element
    };
    const std::vector<Case> cases = {
        {"key 0xE009\nclick \"OK\"\nclick \"OK\"\n", ITEM_PICTURE, first->uid},
        {"key 0xE009\nclick \"OK\"\nclick @360,250 1\nclick \"OK\"\n", ITEM_PICTURE, second->uid},
        {"key 0xE009\nkey '3'\nclick \"OK\"\n", ITEM_COLOUR, 0},
        {"key 0xE009\nclick \"OK\"\ndouble @360,250 1\n", ITEM_PICTURE, second->uid},
        {"key 0xE009\nclick \"Cancel\"\n", 0, 0},
        {"key 0xE009\nclick \"OK\"\nclick \"Cancel\"\n", 0, 0},
        {"key 0xE009\nclick \"OK\"\nclose\n", 0, 0},
    };
    for (const Case& t : cases) {
        collageFree(c());
        collage->collage = nullptr;
        ASSERT_EQ(collageNew(collage), 0);
        CollageItem* old = colourItem(100, 100, 50, 50);
        lastEditedCollageId = 0;
        editorMode = COLLAGE_PAGE_PICTURE;
        const int changed = run(t.script);
        editorMode = COLLAGE_PAGE_PICTURE;
        ASSERT_EQ(listCount(&c()->items), t.kind ? 2 : 1) << t.script;
        auto* head = static_cast<CollageItem*>(listFirst(&c()->items));
        EXPECT_EQ(changed, t.kind ? 1 : 0) << t.script;
        if (!t.kind) {
            EXPECT_EQ(head, old);
            continue;
        }
        EXPECT_EQ(currentItem, head) << t.script;
        EXPECT_EQ(head->itemKind, t.kind) << t.script;
        EXPECT_EQ(head->source.elementId, t.uid) << t.script;
    }
}

// The element chooser alone: the preselected element is selected first;
// with nothing to offer it gives 0 at once.
TEST_F(CollageEditorTest, ElementChooserPreselectsAndSkipsCollages) {
    EXPECT_EQ(chooseElement(collage, 0), 0);  // only the collage itself
    Element* a = photoScene(64, 32);
    Element* b = photoScene(64, 32);
    standinSetScript("click \"OK\"\n");
    EXPECT_EQ(chooseElement(collage, b->uid), b->uid);
    standinSetScript("click \"OK\"\n");
    EXPECT_EQ(chooseElement(collage, 0), a->uid);
    standinSetScript("click \"OK\"\n");
    EXPECT_EQ(chooseElement(a, 0), b->uid);  // the edited element is not offered
}

// A preview that cannot be made stops the start: logged, nothing changed.
TEST_F(CollageEditorTest, APreviewThatCannotBeMadeStopsTheStart) {
    colourItem(100, 100, 50, 50);
    standinFailAllocation(1);
    EXPECT_EQ(run("key 'p'\nnudge 10 0\nkey 0xE004\n"), 0);
    const std::vector<int> codes = standinLogCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), 11233), codes.end());
    EXPECT_EQ(static_cast<CollageItem*>(listFirst(&c()->items))->centreX, 100);
}

}  // namespace

namespace {

// Golden pictures at two screen sizes: the preview with the marked item and
// the full panel on the picture page; the move mode's overlay (no panel, the
// item moved); the compact panel at the top on the background page. The
// tolerance is expectScreenMatches's.
class CollageEditorGolden : public CollageEditorTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CollageEditorGolden, MatchesItsPictures) {
    const auto [width, height] = GetParam();
    standinSetScreenSize(width, height);
    c()->background.colour = vgRGB2YUV(0x304060FFu);
    CollageItem* back = colourItem(260, 300, 240, 160);
    back->source.colour = vgRGB2YUV(0xE0B030FFu);
    CollageItem* front = colourItem(430, 250, 200, 200);
    front->angle = 20;
    std::string size = std::to_string(width);
    size += "x";
    size += std::to_string(height);
    const std::string shots[3] = {file("idle_" + size + ".png"), file("move_" + size + ".png"),
                                  file("compact_" + size + ".png")};
    lastEditedCollageId = 0;
    run("screenshot " + shots[0] + "\nkey 'p'\nnudge 60 40\nscreenshot " + shots[1] +
        "\nkey 0xE004\nclick \"Background\"\nkey 'x'\nkey 'y'\nscreenshot " + shots[2] + "\n");
    EXPECT_EQ(front->centreX, 490);
    EXPECT_EQ(editorMode, COLLAGE_PAGE_BACKGROUND);
    golden::expectScreenMatches(shots[0], "collage_editor_idle_" + size + ".png");
    golden::expectScreenMatches(shots[1], "collage_editor_move_" + size + ".png");
    golden::expectScreenMatches(shots[2], "collage_editor_compact_" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CollageEditorGolden,
                         ::testing::Values(std::make_pair(1024, 576), std::make_pair(1920, 1080)));

}  // namespace

#if STANDIN_TESTS_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

// In the desktop window: 'p' starts the move, two right arrows move the item
// by 4, Return confirms and Escape leaves.
TEST_F(CollageEditorTest, RealWindowMoveByKeysAndLeave) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    CollageItem* item = colourItem(360, 300, 100, 80);
    ASSERT_TRUE(standinOpenWindow(640, 360));
    for (SDL_Keycode key : {SDLK_p, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN, SDLK_ESCAPE}) {
        SDL_Event press = {};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&press), 1);
    }
    const int closes = standinEmptyScriptCloses();
    EXPECT_EQ(run(""), 1);
    EXPECT_EQ(item->centreX, 364);
    EXPECT_EQ(standinEmptyScriptCloses(), closes);  // the close came from the window
    standinCloseWindow();
#else
    if (required) FAIL() << "built without SDL2";
    GTEST_SKIP() << "built without SDL2";
#endif
}

}  // namespace

namespace {

// The move mode shows only what changed from step to step: after three
// steps the screen is, pixel for pixel, the overlay shown whole at the start
// of a move of the item already in its place.
TEST_F(CollageEditorTest, StepsShowExactlyTheWholeOverlay) {
    c()->background.colour = vgRGB2YUV(0x304060FFu);
    colourItem(200, 200, 120, 90)->source.colour = vgRGB2YUV(0xE0B030FFu);
    CollageItem* item = colourItem(360, 300, 100, 80);
    item->angle = 30;
    const std::string stepped = file("stepped.png"), whole = file("whole.png");
    run("key 'p'\nnudge 200 0\nnudge 0 100\nkey 0xE008\nscreenshot " + stepped + "\nclose\n");
    EXPECT_EQ(item->centreX, 360);  // the move was cancelled
    item->centreX = 562;
    item->centreY = 400;
    run("key 'p'\nscreenshot " + whole + "\nclose\n");
    golden::Rgb a, b;
    ASSERT_TRUE(golden::readPng(stepped, a));
    ASSERT_TRUE(golden::readPng(whole, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(golden::compare(a, b, 0).off, 0);
}

}  // namespace

namespace {

// Rendering and playing from the editor, with the operator's exports found in this program.
class CollageEditorRender : public CollageEditorTest {
protected:
    void SetUp() override {
        CollageEditorTest::SetUp();
        self = dlopen(nullptr, RTLD_NOW);
        ASSERT_TRUE(standinRegisterOperator(GetOperatorInfo(), self));
        played = file("played");
        standinSetPlayOutput(StandinPreviewOutput::PngSequence, played);
        collage->duration = c()->duration = 6;
        colourItem(360, 300, 100, 80);
    }
    void TearDown() override {
        cameraPathFree(collage->cameraPath);
        collage->cameraPath = nullptr;
        if (self) dlclose(self);
        CollageEditorTest::TearDown();
    }
    int playedFrames() const {
        int n = 0;
        if (std::filesystem::exists(played))
            for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(played)) ++n;
        return n;
    }
    void* self = nullptr;
    std::string played;
};

// The render button renders the element as the main editor does: with a
// camera path its clip, of the path's length, else the collage's own record
// of the collage's length; play then plays what was rendered. A change after
// it deletes the render again.
TEST_F(CollageEditorRender, RenderAndPlayFollowTheRenderedStateRule) {
    EXPECT_EQ(run("key 0x60020061\nkey 0xE01C\n"), 1);
    EXPECT_NE(collage->renderedRecord, 0);
    EXPECT_EQ(playedFrames(), 6);

    EXPECT_EQ(run("key 'p'\nnudge 4 0\nkey 0xE004\n"), 1);
    EXPECT_EQ(collage->renderedRecord, 0);

    collage->cameraPath = makeCameraPath({{.x = 360, .y = 288, .hold = 4, .travel = 4, .sizeIn = 400, .sizeOut = 400},
                                          {.x = 300, .y = 250, .hold = 4, .travel = 4, .sizeIn = 300, .sizeOut = 300}});
    std::filesystem::remove_all(played);
    EXPECT_EQ(run("key 0x60020061\nkey 0xE01C\n"), 1);
    EXPECT_EQ(collage->renderedRecord, 0);
    EXPECT_NE(collage->cameraPath->renderedClip, 0);
    EXPECT_EQ(playedFrames(), cameraPathLength(collage->cameraPath));
}

}  // namespace

namespace {

// After a step the arrow keys (wheel turns) already waiting are dropped, and
// the first message of another type is handled as it comes.
TEST_F(CollageEditorTest, WaitingKeysAndWheelTurnsAreDroppedAfterAStep) {
    CollageItem* item = colourItem(360, 300, 100, 80);
    // Three keys at once: the first is applied, the other two dropped; then
    // two turns at once (resize mode), the first applied; then keys and a turn together.
    run("key 'p'\ntogether key 0xE008; key 0xE008; key 0xE008\nkey 0xE004\n");
    EXPECT_EQ(item->centreX, 362);
    run("key 's'\ntogether wheel 1; wheel 1\nkey 0xE004\n");
    EXPECT_EQ(item->itemWidth, 120);
    run("key 's'\ntogether key 0xE008; key 0xE008; wheel 1; wheel 1; key 0xE008\nkey 0xE004\n");
    EXPECT_EQ(item->itemWidth, 120 + 2 + 20 + 2);
}

// A text item is picked like any other but has no resize handle: a click
// there picks the item under it instead, and the text page is shown.
TEST_F(CollageEditorTest, TextItemsHaveNoResizeHandle) {
    CollageItem* picture = colourItem(360, 300, 600, 400);
    CollageItem* text = placeItem(c(), ITEM_TEXT, 360, 300);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(currentItem, text);
    EXPECT_EQ(editorMode, COLLAGE_PAGE_TEXT);
    const OverlayRect r = handle(text, HANDLE_RESIZE);
    EXPECT_LT(r.right, 0);
    // the bottom-right corner of the text's box, over the picture
    const int16_t* k = text->screenCorners;
    ASSERT_TRUE(text->screenBoxValid);
    ASSERT_GT(k[4], k[0]) << k[0] << "," << k[1] << " " << k[4] << "," << k[5];
    standinSetScript("press " + std::to_string(k[4]) + " " + std::to_string(k[5] + 1) + "\n");
    EXPECT_EQ(collageEditor(collage, 0), 0);
    EXPECT_EQ(currentItem, picture);
    EXPECT_EQ(editorMode, COLLAGE_PAGE_PICTURE);
    EXPECT_EQ(text->itemWidth, 0);
}

}  // namespace

namespace {

// Removing makes the item in front current, else the one behind; duplicating
// puts a copy in front and makes it current.
TEST_F(CollageEditorTest, RemoveAndDuplicate) {
    CollageItem* back = colourItem(100, 100, 50, 50);
    CollageItem* middle = colourItem(200, 100, 50, 50);
    CollageItem* front = colourItem(300, 100, 50, 50);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    currentItem = middle;
    standinSetScript("key 0xE002\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(listCount(&c()->items), 2);
    EXPECT_EQ(currentItem, front);
    standinSetScript("key 0xE002\n");
    collageEditor(collage, 0);
    EXPECT_EQ(currentItem, back);
    standinSetScript("key 'c'\n");
    collageEditor(collage, 0);
    ASSERT_EQ(listCount(&c()->items), 2);
    EXPECT_EQ(currentItem, listFirst(&c()->items));
    EXPECT_NE(currentItem, back);
    EXPECT_EQ(currentItem->centreX, 100);
    standinSetScript("key 0xE002\nkey 0xE002\nkey 'u'\n");  // both gone, one back
    collageEditor(collage, 0);
    EXPECT_EQ(listCount(&c()->items), 1);
}

// The canvas width on the collage page: the items follow a size change;
// undo and redo restore the sizes without rescaling the restored items
// again; with the frame's proportions kept the height follows the width; a
// cancelled drag leaves nothing to undo.
TEST_F(CollageEditorTest, CanvasSizeChangesAndTheirUndo) {
    colourItem(360, 288, 100, 80);
    c()->keepFrameProportions = 0;
    const auto centre = [&] { return static_cast<CollageItem*>(listFirst(&c()->items))->centreX; };
    editorMode = COLLAGE_PAGE_COLLAGE;
    collageEditorOpenOn(c());
    editorMode = COLLAGE_PAGE_COLLAGE;
    standinSetScript("slide \"Width\" 540\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(c()->width, 1080);
    EXPECT_EQ(c()->height, 576);
    EXPECT_EQ(centre(), 540);

    standinSetScript("slide \"Width\" 360\nkey 'u'\n");
    collageEditor(collage, 0);
    EXPECT_EQ(c()->width, 1080);
    EXPECT_EQ(centre(), 540);
    standinSetScript("slide \"Width\" 360\nkey 'u'\nkey 0x20075\n");
    collageEditor(collage, 0);
    EXPECT_EQ(c()->width, 720);
    EXPECT_EQ(centre(), 360);

    standinSetScript("key 0x10077\nslide \"Width\" 540\n");
    collageEditor(collage, 0);
    EXPECT_EQ(c()->keepFrameProportions, 1);
    EXPECT_EQ(c()->width, 1080);
    EXPECT_EQ(c()->height, 864);

    standinSetScript("slide \"Width\" 700 cancel\nkey 'u'\n");
    collageEditor(collage, 0);
    EXPECT_EQ(c()->width, 1080);
    EXPECT_EQ(c()->height, 864);
    editorMode = COLLAGE_PAGE_PICTURE;
}

}  // namespace

namespace {

// Removing the last video of a collage that follows its videos gives it its
// own duration back, and the other items' fades are rescaled from the video's
// length to that duration, so none lies past the end.
TEST_F(CollageEditorTest, RemovingTheLastVideoRescalesTheFadesToTheDuration) {
    Element* video = addVideo(250);
    CollageItem* faded = colourItem(100, 100, 50, 50);
    faded->fadeInStart = 200;
    faded->fadeInLength = 50;
    CollageItem* clip = addPictureItem(c(), video->uid);
    c()->duration = 125;
    c()->lengthMode = 1;
    const int32_t videoLength = collageVideoLength(c());
    ASSERT_GT(videoLength, 125);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(currentItem, clip);
    standinSetScript("key 0xE002\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(c()->lengthMode, 0);
    EXPECT_EQ(currentItem, faded);
    EXPECT_EQ(faded->fadeInStart, 200u * 125 / videoLength);
    EXPECT_EQ(faded->fadeInLength, 50u * 125 / videoLength);
}

}  // namespace

namespace {

// The fade rules in a 125-frame collage: each slider keeps its fade inside
// the collage and pushes or shortens the other fade.
TEST(CollageEditorRules, FadePushes) {
    struct Case {
        const char* what;
        CollageFades before;
        int slider;
        uint32_t value;
        CollageFades after;
    };
    const std::vector<Case> cases = {
        {"a later fade-in start shortens the fade-in", {0, 50, 125, 0}, FADE_IN_START, 100, {100, 25, 125, 0}},
        {"a longer fade-in moves its start back", {100, 10, 125, 0}, FADE_IN_LENGTH, 50, {75, 50, 125, 0}},
        {"a fade-in past the fade-out start pushes it, the end kept", {0, 10, 60, 40}, FADE_IN_LENGTH, 80,
         {0, 80, 80, 20}},
        {"pushed past the fade-out's end it ends at its start", {0, 10, 60, 10}, FADE_IN_LENGTH, 90, {0, 90, 90, 0}},
        {"a start without a length does nothing", {20, 0, 125, 0}, FADE_IN_START, 50, {20, 0, 125, 0}},
        {"a length of 0 moves nothing", {100, 10, 110, 5}, FADE_IN_LENGTH, 0, {100, 0, 110, 5}},
        {"an earlier fade-out start shortens the fade-in", {10, 50, 100, 10}, FADE_OUT_START, 30, {10, 20, 30, 10}},
        {"a fade-out start before the fade-in's start ends it", {40, 50, 100, 10}, FADE_OUT_START, 20, {40, 0, 20, 10}},
        {"a late fade-out start shortens the fade-out", {0, 0, 100, 40}, FADE_OUT_START, 110, {0, 0, 110, 15}},
        {"a long fade-out moves its start back and shortens the fade-in", {0, 60, 100, 0}, FADE_OUT_LENGTH, 75,
         {0, 50, 50, 75}},
        {"values beyond the collage count as its end", {0, 10, 125, 0}, FADE_IN_LENGTH, 500, {0, 125, 125, 0}},
    };
    for (const Case& t : cases) {
        const CollageFades f = collageFadeStep(t.before, t.slider, t.value, 125);
        EXPECT_EQ(f.inStart, t.after.inStart) << t.what;
        EXPECT_EQ(f.inLength, t.after.inLength) << t.what;
        EXPECT_EQ(f.outStart, t.after.outStart) << t.what;
        EXPECT_EQ(f.outLength, t.after.outLength) << t.what;
    }
}

// The time page: a drag of a fade slider is one undo step; a cancelled one
// puts the fades back and leaves nothing to undo.
TEST_F(CollageEditorTest, FadeSlidersOnTheTimePage) {
    CollageItem* item = colourItem(360, 300, 100, 80);
    c()->duration = 125;
    item->fadeInLength = 30;
    item->fadeOutStart = 100;
    // Read from the collage itself: an undo replaces it by a copy.
    const auto fades = [this] {
        const auto* i = static_cast<const CollageItem*>(listFirst(&c()->items));
        return std::vector<uint32_t>{i->fadeInStart, i->fadeInLength, i->fadeOutStart, i->fadeOutLength};
    };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    editorMode = COLLAGE_PAGE_TIME;
    // "Fade length" names the fade-out's length slider here (both lengths share the label).
    standinSetScript("slide \"Fade length\" 40\n");
    EXPECT_EQ(collageEditor(collage, 0), 1);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{0, 30, 85, 40}));
    EXPECT_EQ(editorMode, COLLAGE_PAGE_TIME);

    standinSetScript("slide \"Fade-in start\" 110\n");
    collageEditor(collage, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{110, 15, 125, 0}));

    standinSetScript("slide \"Fade-in start\" 20 cancel\nkey 'u'\n");
    collageEditor(collage, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{110, 15, 125, 0}));  // each run starts with empty stacks
    standinSetScript("slide \"Fade-in start\" 20 cancel\n");
    collageEditor(collage, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{110, 15, 125, 0}));
    standinSetScript("slide \"Fade-in start\" 20\nkey 'u'\n");
    collageEditor(collage, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{110, 15, 125, 0}));
    editorMode = COLLAGE_PAGE_PICTURE;
}

}  // namespace

namespace {

// The collage's length on the collage page: following a 250-frame video
// from a 125-frame duration doubles every fade and unticking halves them
// back; the duration slider is one undo step, a cancelled drag changes
// nothing, and a value set by a key applies at once.
TEST_F(CollageEditorTest, DurationAndFollowingTheVideos) {
    CollageItem* faded = colourItem(100, 100, 50, 50);
    faded->fadeInStart = 10;
    faded->fadeInLength = 20;
    faded->fadeOutStart = 100;
    faded->fadeOutLength = 25;
    c()->duration = 125;
    c()->lengthMode = 0;
    // Read from the collage itself: an undo replaces it by a copy.
    const auto fades = [this] {
        const auto* i = static_cast<const CollageItem*>(listLast(&c()->items));
        return std::vector<uint32_t>{i->fadeInStart, i->fadeInLength, i->fadeOutStart, i->fadeOutLength};
    };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    editorMode = COLLAGE_PAGE_COLLAGE;
    // Without a video the box is off.
    EXPECT_EQ(run("key 'm'\n"), 0);
    EXPECT_EQ(c()->lengthMode, 0);

    const int fps = framesPerSecond();
    ASSERT_GT(fps, 0);
    EXPECT_EQ(run("slide \"Length\" " + std::to_string(250) + "\n"), 1);
    EXPECT_EQ(c()->duration, 250);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{20, 40, 200, 50}));
    run("slide \"Length\" 125\nkey 'u'\n");
    EXPECT_EQ(c()->duration, 250);
    run("slide \"Length\" 125\n");
    EXPECT_EQ(fades(), (std::vector<uint32_t>{10, 20, 100, 25}));
    run("slide \"Length\" 500 cancel\n");
    EXPECT_EQ(c()->duration, 125);
    run("slide \"Length\" 0 set\n");  // below the slider's range: one second
    EXPECT_EQ(c()->duration, fps);
    run("slide \"Length\" 125 set\n");
    EXPECT_EQ(c()->duration, 125);

    Element* video = addVideo(250);
    addPictureItem(c(), video->uid);
    ASSERT_EQ(collageVideoLength(c()), 250);
    run("key 'm'\n");
    EXPECT_EQ(c()->lengthMode, 1);
    EXPECT_EQ(collageLength(c()), 250);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{20, 40, 200, 50}));
    run("slide \"Length\" 50\n");  // off while the collage follows its videos
    EXPECT_EQ(c()->duration, 125);
    run("key 'm'\n");
    EXPECT_EQ(c()->lengthMode, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{10, 20, 100, 25}));
    run("key 'm'\nkey 'u'\n");
    EXPECT_EQ(c()->lengthMode, 0);
    EXPECT_EQ(fades(), (std::vector<uint32_t>{10, 20, 100, 25}));
    editorMode = COLLAGE_PAGE_PICTURE;
}

}  // namespace

namespace {

// The opacity slider's percent is the opacity rounded half up; setting a
// shown percent gives an opacity that shows the same percent again.
TEST(CollageEditorRules, OpacityPercentBothWays) {
    for (int opacity = 0; opacity <= 255; ++opacity) {
        const int percent = collageOpacityPercent(opacity);
        EXPECT_LE(std::abs(2 * 255 * percent - 2 * 100 * opacity), 255) << opacity;  // within half a percent
        const int stored = collageOpacityFromPercent(percent);
        EXPECT_EQ(collageOpacityPercent(stored), percent) << opacity;
        EXPECT_EQ(collageOpacityFromPercent(collageOpacityPercent(stored)), stored) << opacity;
    }
    EXPECT_EQ(collageOpacityPercent(255), 100);
    EXPECT_EQ(collageOpacityFromPercent(100), 255);
    EXPECT_EQ(collageOpacityPercent(1), 0);  // 0.39 %
    EXPECT_EQ(collageOpacityPercent(2), 1);  // 0.78 %
}

// The picture page's look of a colour item: opacity (into the colour's
// alpha as well), frame and shadow with their colours, kinds and sizes;
// the frame's and shadow's settings are off until their box is ticked.
TEST_F(CollageEditorTest, OpacityFrameAndShadowOfAnItem) {
    colourItem(360, 288, 100, 80);
    const auto item = [this] { return static_cast<const CollageItem*>(listFirst(&c()->items)); };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(editorMode, COLLAGE_PAGE_PICTURE);

    EXPECT_EQ(run("slide \"Opacity\" 40\n"), 1);
    EXPECT_EQ(item()->opacity, 102);
    EXPECT_EQ(item()->source.colour & 0xFFu, 102u);
    run("slide \"Opacity\" 10 cancel\nslide \"Opacity\" 70\nkey 'u'\n");
    EXPECT_EQ(item()->opacity, 102);
    run("slide \"Opacity\" 100 set\n");
    EXPECT_EQ(item()->opacity, 255);

    run("slide \"Frame width\" 30\nkey 0x10062\n");  // both off without a frame
    EXPECT_EQ(item()->frameWidth, 10);
    EXPECT_EQ(item()->frameOn, 0);
    run("key 'b'\nslide \"Frame width\" 30\nanswer-colour 0xFF0000FF\nkey 0x10062\n");
    EXPECT_EQ(item()->frameOn, 1);
    EXPECT_EQ(item()->frameWidth, 30);
    EXPECT_EQ(item()->frame.colour, vgRGB2YUV(0xFF0000FFu));
    // A file frame without a file: a cancelled requester keeps the colour frame.
    run("answer-cancel\nkey 0x20062\n");
    EXPECT_EQ(item()->frame.fillKind, FILL_COLOUR);
    const std::string picture = file("frame.png");
    Image* p = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(p, 0x80C040FFu, 0);
    ASSERT_TRUE(standinWritePng(p, picture));
    opFreeImage(p);
    run("answer-file " + picture + "\nkey 0x20062\n");
    EXPECT_EQ(item()->frame.fillKind, FILL_IMAGE_FILE);
    EXPECT_EQ(item()->frame.imageFileChosen, 1);
    EXPECT_EQ(std::string(item()->frame.imageFile.path), picture);

    run("key 'z'\n");
    EXPECT_EQ(item()->shadowDirection, 1);
    run("key 'd'\nkey 'z'\nslide \"Shadow distance\" 45\nanswer-colour 0x00FF0080\nkey 0x10064\n");
    EXPECT_EQ(item()->shadowOn, 1);
    EXPECT_EQ(item()->shadowDirection, 2);
    EXPECT_EQ(item()->shadowDistance, 45);
    EXPECT_EQ(item()->shadowColour, vgRGB2YUV(0x00FF0080u));
    run("answer-cancel\nkey 0x10064\n");
    EXPECT_EQ(item()->shadowColour, vgRGB2YUV(0x00FF0080u));
    // Two undo steps: the box ticked again, then the colour before.
    run("answer-colour 0x0000FFFF\nkey 0x10064\nkey 'd'\nkey 'u'\nkey 'u'\n");
    EXPECT_EQ(item()->shadowOn, 1);
    EXPECT_EQ(item()->shadowColour, vgRGB2YUV(0x00FF0080u));
}

// Keeping the proportions gives a picture item its picture's shape at its
// width; letting go of them leaves the size alone. A colour item has none.
TEST_F(CollageEditorTest, KeepProportionsRefitsThePicture) {
    CollageItem* colour = colourItem(100, 100, 50, 50);
    CollageItem* picture = addPictureItem(c(), photoScene(400, 200)->uid);
    picture->itemWidth = 300;
    picture->itemHeight = 300;
    const auto front = [this] { return static_cast<const CollageItem*>(listFirst(&c()->items)); };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(currentItem, picture);
    run("key 0x10073\n");
    EXPECT_EQ(front()->source.fit, FIT_STRETCH);
    EXPECT_EQ(front()->itemHeight, 300);
    run("key 0x10073\n");
    EXPECT_EQ(front()->source.fit, FIT_KEEP);
    EXPECT_EQ(front()->itemWidth, 300);
    EXPECT_EQ(front()->itemHeight, 150);
    currentItem = colour;
    const int32_t fit = colour->source.fit;
    EXPECT_EQ(run("key 0x10073\n"), 0);
    EXPECT_EQ(colour->source.fit, fit);
}

// A picture file added through the collage choice and the image requester
// becomes the current item, showing that file with its opacity, fitted
// into a third of the canvas by its proportions.
TEST_F(CollageEditorTest, AddingAnItemFromAnImageFile) {
    const std::string picture = file("sun.png");
    Image* p = opAllocImage(200, 100, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(p, 0x80C040FFu, 0);
    p->pixelAspect = 1000;
    ASSERT_TRUE(standinWritePng(p, picture));
    opFreeImage(p);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    editorMode = COLLAGE_PAGE_PICTURE;
    EXPECT_EQ(run("answer-file " + picture + " 128\nkey 0xE009\nkey '2'\nclick \"OK\"\n"), 1);
    ASSERT_EQ(listCount(&c()->items), 1);
    const auto* item = static_cast<const CollageItem*>(listFirst(&c()->items));
    EXPECT_EQ(currentItem, item);
    EXPECT_EQ(item->itemKind, ITEM_IMAGE_FILE);
    EXPECT_EQ(item->source.fillKind, FILL_IMAGE_FILE);
    EXPECT_EQ(std::string(item->source.imageFile.path), picture);
    EXPECT_EQ(item->opacity, 128);
    EXPECT_EQ(item->itemWidth, 2 * item->itemHeight);
    EXPECT_LE(item->itemWidth, 240);
    EXPECT_EQ(run("answer-cancel\nkey 0xE009\nkey '2'\nclick \"OK\"\n"), 0);
    EXPECT_EQ(listCount(&c()->items), 1);
}

}  // namespace

namespace {

// The background page: a kind without its picture asks for one first (a
// cancel keeps the kind there is); the fit and the zoom are off for a
// colour, the zoom on only for tiles and kept within its range; the source
// button chooses anew; each change is one undo step.
TEST_F(CollageEditorTest, BackgroundKindSourceFitAndZoom) {
    CollageFill& b = c()->background;
    b.fillKind = FILL_COLOUR;
    b.fit = FIT_KEEP;
    b.zoom = 100;
    const std::string picture = file("tile.png");
    Image* p = opAllocImage(180, 144, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(p, 0x80C040FFu, 0);
    p->pixelAspect = 1000;
    ASSERT_TRUE(standinWritePng(p, picture));
    opFreeImage(p);
    Element* photo = photoScene(1440, 576);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(editorMode, COLLAGE_PAGE_BACKGROUND);

    EXPECT_EQ(run("choose \"Fit\" 2\n"), 0);  // off for a colour
    EXPECT_EQ(c()->background.fit, FIT_KEEP);
    EXPECT_EQ(run("answer-cancel\nchoose \"Kind\" 1\n"), 0);
    EXPECT_EQ(c()->background.fillKind, FILL_COLOUR);
    EXPECT_EQ(run("answer-file " + picture + "\nchoose \"Kind\" 1\n"), 1);
    EXPECT_EQ(c()->background.fillKind, FILL_IMAGE_FILE);
    EXPECT_EQ(c()->background.imageFileChosen, 1);
    EXPECT_EQ(std::string(c()->background.imageFile.path), picture);

    run("slide \"Zoom\" 150\n");  // off but for tiles
    EXPECT_EQ(c()->background.zoom, 100u);
    c()->background.offsetX = 30;
    run("choose \"Fit\" 2\nslide \"Zoom\" 150\n");
    EXPECT_EQ(c()->background.fit, FIT_TILE);
    EXPECT_EQ(c()->background.zoom, 150u);
    EXPECT_EQ(c()->background.offsetX, 0);  // centred: tiles start at the corner
    run("slide \"Zoom\" 300\nkey 'u'\n");
    EXPECT_EQ(c()->background.zoom, 150u);
    const ZoomRange range = collageZoomRange(collage, 0);
    ASSERT_LT(range.maximum, 100000);
    run("slide \"Zoom\" 100000\n");
    EXPECT_EQ(c()->background.zoom, static_cast<uint32_t>(range.maximum));

    // The picture kind asks for an element first; a second change of kind keeps it.
    run("choose \"Kind\" 0\nclick \"OK\"\n");
    EXPECT_EQ(c()->background.fillKind, FILL_ELEMENT);
    EXPECT_EQ(c()->background.elementId, photo->uid);
    run("choose \"Kind\" 2\nanswer-colour 0x102030FF\nkey 0x10074\n");
    EXPECT_EQ(c()->background.fillKind, FILL_COLOUR);
    EXPECT_EQ(c()->background.colour, vgRGB2YUV(0x102030FFu));
    run("choose \"Kind\" 0\n");
    EXPECT_EQ(c()->background.fillKind, FILL_ELEMENT);
    EXPECT_EQ(c()->background.elementId, photo->uid);
    run("choose \"Kind\" 1\nkey 'u'\n");
    EXPECT_EQ(c()->background.fillKind, FILL_ELEMENT);
}

}  // namespace

namespace {

// The picture page's kind popup and source button: a kind without its
// picture asks for one first and a cancel keeps the kind there is; a new
// picture refits an item that keeps its proportions within its box; a file
// brings its opacity, a colour its alpha.
TEST_F(CollageEditorTest, ItemKindAndSource) {
    CollageItem* first = colourItem(360, 288, 200, 200);
    first->source.fit = FIT_KEEP;
    const auto item = [this] { return static_cast<const CollageItem*>(listFirst(&c()->items)); };
    Element* photo = photoScene(400, 200);
    const std::string picture = file("square.png");
    Image* p = opAllocImage(100, 100, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(p, 0x80C040FFu, 0);
    p->pixelAspect = 1000;
    ASSERT_TRUE(standinWritePng(p, picture));
    opFreeImage(p);
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(editorMode, COLLAGE_PAGE_PICTURE);

    EXPECT_EQ(run("answer-cancel\nchoose \"Kind\" 1\n"), 0);
    EXPECT_EQ(item()->itemKind, ITEM_COLOUR);
    EXPECT_EQ(run("choose \"Kind\" 0\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(item()->itemKind, ITEM_COLOUR);

    EXPECT_EQ(run("choose \"Kind\" 0\nclick \"OK\"\n"), 1);
    EXPECT_EQ(item()->itemKind, ITEM_PICTURE);
    EXPECT_EQ(item()->source.fillKind, FILL_ELEMENT);
    EXPECT_EQ(item()->source.elementId, photo->uid);
    EXPECT_EQ(item()->itemWidth, 200);
    EXPECT_EQ(item()->itemHeight, 100);

    run("answer-file " + picture + " 128\nchoose \"Kind\" 1\n");
    EXPECT_EQ(item()->itemKind, ITEM_IMAGE_FILE);
    EXPECT_EQ(std::string(item()->source.imageFile.path), picture);
    EXPECT_EQ(item()->opacity, 128);
    EXPECT_EQ(item()->itemWidth, 100);
    EXPECT_EQ(item()->itemHeight, 100);

    run("choose \"Kind\" 2\nanswer-colour 0x11223380\nkey 0x10074\n");
    EXPECT_EQ(item()->itemKind, ITEM_COLOUR);
    EXPECT_EQ(item()->source.colour, vgRGB2YUV(0x11223380u));
    EXPECT_EQ(item()->opacity, static_cast<int32_t>(vgRGB2YUV(0x11223380u) & 0xFFu));
    // The picture and the file chosen before are kept: no requester this time.
    run("choose \"Kind\" 0\n");
    EXPECT_EQ(item()->itemKind, ITEM_PICTURE);
    EXPECT_EQ(item()->source.elementId, photo->uid);
    run("choose \"Kind\" 1\nkey 'u'\n");
    EXPECT_EQ(item()->itemKind, ITEM_PICTURE);
}

}  // namespace

namespace {

std::string ascii(const xchar* text) {
    std::string s;
    for (; *text; ++text) s += static_cast<char>(*text);
    return s;
}

// The text page: the text through the text requester, at most 499
// characters so the end mark stays inside its buffer; the font and its
// size through the font requester; the style through the style requester
// (a cancel keeps it); the size slider within 10 .. 500, one undo step.
TEST_F(CollageEditorTest, TextFontStyleAndSize) {
    CollageItem* text = placeItem(c(), ITEM_TEXT, 360, 288);
    const auto item = [this] { return static_cast<const CollageItem*>(listFirst(&c()->items)); };
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    ASSERT_EQ(currentItem, text);
    ASSERT_EQ(editorMode, COLLAGE_PAGE_TEXT);
    const std::string font = ascii(text->fontName);

    EXPECT_EQ(run("answer-text \"Hello\"\nkey 't'\n"), 1);
    EXPECT_EQ(ascii(item()->text), "Hello");
    EXPECT_EQ(run("answer-cancel\nkey 't'\n"), 0);
    EXPECT_EQ(ascii(item()->text), "Hello");
    run("answer-text \"" + std::string(600, 'a') + "\"\nkey 't'\n");
    EXPECT_EQ(ascii(item()->text), std::string(499, 'a'));
    EXPECT_EQ(ascii(item()->fontName), font);  // the next member untouched

    run("answer-font \"SERIF\" 120\nkey 'f'\n");
    EXPECT_EQ(ascii(item()->fontName), "SERIF");
    EXPECT_EQ(item()->fontSize, 120u);

    const SaveStyle before = item()->style;
    run("answer-cancel\nkey 's'\n");
    EXPECT_EQ(item()->style.faceColour, before.faceColour);
    run("answer-style face 0xFF0000FF outline-size 3\nkey 's'\n");
    EXPECT_EQ(item()->style.faceColour, vgRGB2YUV(0xFF0000FFu));
    EXPECT_EQ(item()->style.outlineSize, 3);
    run("answer-style face 0x00FF00FF\nkey 's'\nkey 'u'\n");
    EXPECT_EQ(item()->style.faceColour, vgRGB2YUV(0xFF0000FFu));

    run("slide \"Size\" 250\n");
    EXPECT_EQ(item()->fontSize, 250u);
    run("slide \"Size\" 1 set\n");
    EXPECT_EQ(item()->fontSize, 10u);
    run("slide \"Size\" 400\nslide \"Size\" 300 cancel\nkey 'u'\n");
    EXPECT_EQ(item()->fontSize, 10u);
}

}  // namespace

namespace {

// Golden pictures of each page after its main path, at the test screen's
// size: an item given opacity and a red frame; the kind popup set back by a
// cancelled requester; a text styled red with an outline and resized; the
// time page's fades; a background tiled and zoomed; the canvas widened with
// its frame proportions kept. The tolerance is expectScreenMatches's.
struct PageCase {
    const char* name;
    int32_t page;
    const char* script;
    int changed;
};

class CollageEditorPageGolden : public CollageEditorTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CollageEditorPageGolden, MatchesItsPicture) {
    const PageCase& p = GetParam();
    c()->background.colour = vgRGB2YUV(0x304060FFu);
    c()->keepFrameProportions = 0;
    c()->duration = 125;
    if (p.page == COLLAGE_PAGE_TEXT) {
        placeItem(c(), ITEM_TEXT, 360, 288);
    } else {
        CollageItem* item = colourItem(360, 288, 200, 140);
        item->source.colour = vgRGB2YUV(0xE0B030FFu);
        item->fadeInLength = 30;
        item->fadeOutStart = 100;
    }
    std::string script = p.script;
    if (p.page == COLLAGE_PAGE_BACKGROUND) {
        const std::string tile = file("tile.png");
        Image* picture = opAllocImage(90, 72, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, 0x80C040FFu, 0);
        // A darker quarter, so that the tiles show.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 45; ++x)
                *reinterpret_cast<uint32_t*>(picture->pixels + y * picture->rowStride + x * picture->pixelStride) =
                    vgRGB2YUV(0x204010FFu);
        picture->pixelAspect = 1000;
        ASSERT_TRUE(standinWritePng(picture, tile));
        opFreeImage(picture);
        script = "answer-file " + tile + "\n" + script;
    }
    const std::string shot = file(std::string("page_") + p.name + ".png");
    lastEditedCollageId = 0;
    collageEditorOpenOn(c());
    editorMode = p.page;
    standinSetScript(script + "screenshot " + shot + "\n");
    EXPECT_EQ(collageEditor(collage, 0), p.changed);
    EXPECT_EQ(standinScriptErrors(), 0);
    golden::expectScreenMatches(shot, std::string("collage_page_") + p.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CollageEditorPageGolden,
    ::testing::Values(
        PageCase{"picture", COLLAGE_PAGE_PICTURE,
                 "slide \"Opacity\" 60\nkey 'b'\nslide \"Frame width\" 30\nanswer-colour 0xFF0000FF\nkey 0x10062\n", 1},
        PageCase{"kind_cancelled", COLLAGE_PAGE_PICTURE, "answer-cancel\nchoose \"Kind\" 1\n", 0},
        PageCase{"text", COLLAGE_PAGE_TEXT,
                 "answer-text \"Hello\"\nkey 't'\nanswer-style face 0xFF0000FF outline-size 3\nkey 's'\n"
                 "slide \"Size\" 250\n",
                 1},
        PageCase{"time", COLLAGE_PAGE_TIME, "slide \"Fade length\" 40\n", 1},
        PageCase{"background", COLLAGE_PAGE_BACKGROUND, "choose \"Kind\" 1\nchoose \"Fit\" 2\nslide \"Zoom\" 150\n", 1},
        PageCase{"canvas", COLLAGE_PAGE_COLLAGE, "key 0x10077\nslide \"Width\" 540\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
