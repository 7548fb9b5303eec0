// The collage editor's selection marker: outline and handles around the
// current item's screen box, with the handle rectangles the editor hit-tests.
#include <cstring>

#include "support/collage_fixture.h"
#include "gui/collage/collage_render.h"
#include "gui/shell/overlay_draw.h"
#include "gui/shell/overlay_draw.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "support/pixels.h"

namespace {

// Draws the marker with drawCollageSelection and checks two results: the pixels it leaves on a
// black picture and the handle rectangles it writes to overlayStyle. SetUp fills the shared
// imageCatalogue and overlayStyle before a test draws, and gives the item a box of 100 x 70
// pixels. The last test reaches the same marker through collagePreview instead and takes the box
// corners from a collage item.
class CollageEditorSelection : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        imageCatalogue = resLoadImages("lumoria2");
        ASSERT_NE(imageCatalogue, nullptr);
        findHostEntries();
        // The handle sizes follow from this thickness: 2 gives icons of 6 x 2 + 8 = 20 pixels.
        overlayStyle.lineThickness = 2;
        overlayStyle.dashLength = 20;
        picture = opAllocImage(200, 150, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, IMAGE_BLACK, 0);  // the marker is drawn on black
        item.itemKind = ITEM_COLOUR;
        const int16_t corners[8] = {50, 40, 150, 40, 150, 110, 50, 110};
        std::memcpy(item.screenCorners, corners, sizeof corners);
    }
    void TearDown() override {
        opFreeImage(picture);
        resFreeImages(imageCatalogue);
        imageCatalogue = nullptr;
        CollageTest::TearDown();
    }
    Image* picture = nullptr;
    CollageItem item = {};
};

// An empty rectangle fails before its centre is looked at. Halves round towards zero, so edges 40
// and 61 also give 50.
bool centredOn(const OverlayRect& r, int x, int y) {
    return r.right > r.left && r.bottom > r.top && (r.left + r.right) / 2 == x && (r.top + r.bottom) / 2 == y;
}

TEST_F(CollageEditorSelection, OutlineAndHandlesSurroundTheBox) {
    drawCollageSelection(picture, &item);
    const OverlayRect* r = overlayStyle.handleRects;
    EXPECT_TRUE(centredOn(r[0], 50, 40));
    EXPECT_TRUE(centredOn(r[1], 150, 110));
    EXPECT_TRUE(centredOn(r[2], 100, 40 - 2 * 12));
    EXPECT_EQ(r[0].bottom - r[0].top, 20);  // icons at 6 x 2 + 8 pixels
    EXPECT_NE(at(picture, 100, 40), IMAGE_BLACK);  // the outline's top side
    EXPECT_NE(at(picture, 150, 75), IMAGE_BLACK);  // its right side
    EXPECT_EQ(at(picture, 100, 75), IMAGE_BLACK);  // the box's inside is left alone
    EXPECT_EQ(at(picture, 5, 140), IMAGE_BLACK);
}

TEST_F(CollageEditorSelection, TextHasNoSecondCornerHandle) {
    item.itemKind = ITEM_TEXT;
    drawCollageSelection(picture, &item);
    const OverlayRect& r = overlayStyle.handleRects[1];
    // Equal edges far off the picture make an empty rectangle, so no point of the picture lies in
    // it.
    EXPECT_EQ(r.left, -32000);
    EXPECT_EQ(r.top, -32000);
    EXPECT_EQ(r.right, -32000);
    EXPECT_EQ(r.bottom, -32000);
    EXPECT_TRUE(centredOn(overlayStyle.handleRects[0], 50, 40));
}

TEST_F(CollageEditorSelection, EditorPreviewMarksTheCurrentItem) {
    Element* k = addCollage();
    CollageItem* a = collageItemNew(k->collage, ITEM_COLOUR, 0, nullptr);
    currentItem = a;
    Image* marked = collagePreview(k->collage, 360, 288, 2.0, 2.0, 0, 1, nullptr, currentItem);
    Image* plain = collagePreview(k->collage, 360, 288, 2.0, 2.0, 0, 1, nullptr, nullptr);
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(plain, nullptr);
    // Read after the unmarked preview as well, so that call must leave the first handle where the
    // marked one put it.
    EXPECT_TRUE(centredOn(overlayStyle.handleRects[0], a->screenCorners[0], a->screenCorners[1]));
    EXPECT_NE(std::memcmp(marked->pixels, plain->pixels, 360 * 288 * 4), 0);
    opFreeImage(marked);
    opFreeImage(plain);
}

}  // namespace
