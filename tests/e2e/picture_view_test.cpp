// The picture view opened from the main window (key m): its buttons edit the
// element it shows, and previous and next step over collages.
#include <string>
#include <vector>

#include "editor_session.h"

namespace {

using PictureView = EditorSession;

constexpr const char* kTurnRight = "key 0x8000006A\n";
constexpr const char* kMirror = "key 0x40000075\n";
constexpr const char* kLevels = "key 0x40000065\n";
constexpr const char* kExclude = "key 0x4000006E\n";
constexpr const char* kPrevious = "key 0x8000E007\n";
constexpr const char* kNext = "key 0x4000E008\n";

// The lines of a script, one after the other.
std::string script(std::initializer_list<std::string> lines) {
    std::string all;
    for (const std::string& l : lines) all += l;
    return all;
}

int32_t inShow(const Element& e) { return e.inShow; }
int32_t rotation(const Element& e) { return e.rotation; }
int32_t kind(const Element& e) { return e.kind; }

// Photos a, b with a collage between them: next from a shows b, and next
// again stays there at the end; previous twice comes back to a.
TEST_F(PictureView, StepsOverCollagesAndStopsAtTheEnds) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("key 0x20020063\n"), 0);  // a collage after a
    ASSERT_EQ(storedValues(kind), (std::vector<int32_t>{ELEM_PHOTO, ELEM_COLLAGE, ELEM_PHOTO}));
    const std::string shot = (base / "view.png").string();
    EXPECT_EQ(edit(script({"click @640,620 0\nkey 'm'\n", kNext, kNext, kExclude, "screenshot " + shot + "\n", kPrevious,
                           kPrevious, kTurnRight, "click \"Close\"\n"})),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues(inShow), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(storedValues(rotation), (std::vector<int32_t>{90, 0, 0}));
    expectGolden(shot, "dialog_picture_view");
}

// Mirroring in the picture view mirrors as the main window does: the fine
// angle follows, so a straightened picture stays straight.
TEST_F(PictureView, MirrorNegatesTheFineAngle) {
    addPhotos(1);
    importAll();
    changeStored([](Element& e) { e.fineAngle = 2.0; });
    EXPECT_EQ(edit(script({"key 'm'\n", kMirror, "close \"Picture view\"\n"})), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    const Element e = firstStored();
    EXPECT_EQ(e.mirror, 1);
    EXPECT_EQ(e.fineAngle, -2.0);
}

// The levels dialog opened from the picture view stores into the element the
// view shows, here the second photo while the first is selected in the grid.
TEST_F(PictureView, LevelsStoreIntoTheElementShown) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit(script({"click @640,620 0\nkey 'm'\n", kNext, kLevels,
                           "slide \"Brightness\" 60\nclick \"OK\"\nclick \"Close\"\n"})),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues([](const Element& e) { return e.brightness; }), (std::vector<int32_t>{100, 60}));
}

}  // namespace

namespace {

// The picture view shows the first photo while the levels dialog is opened
// from the main window for the second: OK stores into the second.
TEST_F(PictureView, LevelsOpenedForAnotherElementStoreIntoThatElement) {
    addPhotos(2);
    importAll();
    EXPECT_EQ(edit("click @640,620 0\nkey 'm'\nclick @640,620 1\nkey 'e'\nslide \"Brightness\" 40\nclick \"OK\"\n"
                   "click \"Close\"\n"),
              0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues([](const Element& e) { return e.brightness; }), (std::vector<int32_t>{100, 40}));
}

}  // namespace

namespace {

int32_t itemCount(const Element& e) {
    if (e.kind != ELEM_COLLAGE || !e.collage) return -1;
    int32_t n = 0;
    for (const void* i = listFirst(&e.collage->items); i; i = listNext(i)) ++n;
    return n;
}

// A click on the preview of a collage opens the collage editor on it, not the
// picture view: the colour area added there is stored with the collage.
TEST_F(PictureView, APreviewClickOnACollageOpensTheCollageEditor) {
    addPhotos(1);
    importAll();
    EXPECT_EQ(edit("key 0x20020063\nclose\n"), 0);  // a new collage, left at once, stays selected
    ASSERT_EQ(storedValues(itemCount), (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(edit("click @360,130 0\nclick \"Picture\"\nkey 0xE009\nkey '3'\nclick \"OK\"\nclose\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(storedValues(itemCount), (std::vector<int32_t>{-1, 1}));
}

}  // namespace
