// Values from a damaged project: the compositor paints what it can and
// neither hangs nor reads or writes outside its pictures (the sanitizer
// build checks the latter).
#include <cmath>
#include <limits>

#include "support/collage_fixture.h"
#include "gui/collage/collage_render.h"

namespace {

using CollageDamaged = CollageTest;

// Fills one collage with items holding extreme values and renders them together, so a single bad
// item must not stop the rest. The checks ask only for an image and for no image left over, not
// for how it looks.
TEST_F(CollageDamaged, AbsurdItemValuesAreSurvived) {
    Element* k = addCollage();
    Collage* c = k->collage;
    auto colour = [&] {
        CollageItem* a = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
        a->placed = 1;
        a->centreX = 360;
        a->centreY = 288;
        return a;
    };
    // The comma finishes colour() before item(c, 1) is looked up, so both settings land on the
    // item just added, which goes to the head of the list.
    colour()->frameOn = 1, item(c, 1)->frameWidth = std::numeric_limits<int32_t>::max();
    colour()->frameOn = 1, item(c, 1)->frameWidth = -50;
    colour()->shadowOn = 1, item(c, 1)->shadowDistance = std::numeric_limits<int32_t>::min();
    colour()->shadowOn = 1, item(c, 1)->shadowDirection = -3;
    colour()->itemWidth = -400;
    colour()->itemHeight = 0;
    colour()->angle = std::numeric_limits<double>::quiet_NaN();
    colour()->angle = std::numeric_limits<double>::infinity();
    colour()->opacity = -9;
    item(c, 1)->centreX = -32768, item(c, 1)->centreY = 32767;
    CollageItem* t = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    t->fontSize = 0xFFFFFFFFu;
    t->style.outlineSize = std::numeric_limits<int32_t>::max();
    CollageItem* t2 = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    for (xchar& ch : t2->text) ch = 'W';  // no terminator
    for (xchar& ch : t2->fontName) ch = 'Q';
    // Start and length added in 32 bits would wrap to 0xFFFFFFFE.
    t2->fadeInStart = 0xFFFFFFFFu;
    t2->fadeInLength = 0xFFFFFFFFu;
    CollageItem* kind = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    kind->itemKind = 77;

    // The largest field number leaves no room for adding even 1 in an int32_t.
    for (int32_t field : {0, 7, std::numeric_limits<int32_t>::max()}) {
        Image* picture = collageRender(c, 360, 288, field, 2, 2.0, 2.0);
        ASSERT_NE(picture, nullptr);
        opFreeImage(picture);
    }
    Image* still = collagePreview(c, 180, 144, 4.0, 4.0, 0, 1, nullptr, nullptr);
    ASSERT_NE(still, nullptr);
    opFreeImage(still);
    // Counts the pictures made along the way too, not just the results freed above.
    EXPECT_EQ(standinLiveImageCount(), 0);
}

TEST_F(CollageDamaged, AbsurdBackgroundsFallBackOrPaint) {
    Element* k = addCollage();
    Collage* c = k->collage;
    c->background.fit = 0;
    c->background.fillKind = 9;
    Image* picture = collageRender(c, 36, 28, 0, 0, 20.0, 20.0);
    ASSERT_NE(picture, nullptr);
    opFreeImage(picture);
    c->width = 0;
    c->height = -4;
    // Without a usable size there is no image, so nothing needs freeing here.
    EXPECT_EQ(collageRender(c, 0, 0, 0, 0, 1.0, 1.0), nullptr);
    EXPECT_EQ(collagePreview(c, 0, 10, 1.0, 1.0, 0, 1, nullptr, nullptr), nullptr);
    // A ratio over a size or length of 0 would divide by zero; these two calls only have to
    // return.
    collageRescaleItems(c, 0, 0, 720, 576);
    collageRescaleFades(k, 0, 100);
    EXPECT_EQ(standinLiveImageCount(), 0);
}

}  // namespace
