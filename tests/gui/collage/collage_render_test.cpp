// The collage compositor: fades, blits, geometry of items, frames, shadows,
// backgrounds and their offsets.
#include <cstring>
#include <vector>

#include "support/collage_fixture.h"
#include "gui/collage/collage_background.h"
#include "gui/collage/collage_render.h"
#include "support/pixels.h"

namespace {

// The lowest byte of a pixel word is its alpha and the highest its luma. Tests compare whole
// words, so an item with alpha 0xFF has to arrive in the field bit for bit.
constexpr uint32_t kRed = 0x515AF0FFu;
constexpr uint32_t kGreen = 0x91362280u;
constexpr uint32_t kBlue = 0x29F06EFFu;
constexpr uint32_t kShadow = 0x108080FFu;

Image* filled(int w, int h, uint32_t word) {
    // The caller owns the image and has to free it with opFreeImage, or the live image count in
    // the fixture's TearDown fails.
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(image, word, 0);
    return image;
}

// Gives each test one collage over a known opaque background, so a pixel that no item covers reads
// 0x3C8080FF.
class CollageRender : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        element = addCollage();
        collage = element->collage;
        collage->background.colour = 0x3C8080FFu;
    }
    void TearDown() override {
        // The base teardown goes first, so that images it releases are no longer counted. What is
        // left then is an image that the test or the compositor did not free.
        CollageTest::TearDown();
        EXPECT_EQ(standinLiveImageCount(), 0);
    }

    // A colour area centred at (cx, cy) collage units, w x h units.
    CollageItem* area(int16_t cx, int16_t cy, int16_t w, int16_t h, uint32_t colour) {
        CollageItem* a = placeItem(collage, ITEM_COLOUR, cx, cy);
        a->itemWidth = w;
        a->itemHeight = h;
        a->source.colour = colour;
        return a;
    }

    // Half size: 360 x 288 pixels, two collage units per pixel.
    Image* renderHalf(int32_t field = 0) { return collageRender(collage, 360, 288, field, 0, 2.0, 2.0); }

    // Both are set anew for each test, and collage points into element; tests use them without
    // freeing them.
    Element* element = nullptr;
    Collage* collage = nullptr;
};

// Fade times are kept in frames while fadeAlpha takes a field number, two to a frame. A start of
// 10 and a length of 5 therefore cover fields 20 to 30, and field 25 gives (25 - 20) / 10 = 0.5.
TEST(FadeAlpha, FollowsTheFadeInAndOut) {
    CollageItem item = {};
    item.fadeInStart = 10;
    item.fadeInLength = 5;
    struct Case {
        int field;
        double alpha;
    };
    for (Case k : {Case{0, 0.0}, Case{19, 0.0}, Case{20, 0.0}, Case{25, 0.5}, Case{30, 1.0}, Case{1000, 1.0}})
        EXPECT_DOUBLE_EQ(fadeAlpha(&item, k.field), k.alpha) << k.field;

    item.fadeInLength = 0;  // no fade-in: visible before its start
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 0), 1.0);

    // Fade-in 10..15, fade-out 12..22 frames: the overlap belongs to the fade-in.
    item.fadeInLength = 5;
    item.fadeOutStart = 12;
    item.fadeOutLength = 10;
    // Field 26 lies in both fades. The fade-in gives (26 - 20) / 10 = 0.6, where the fade-out
    // would have given (44 - 26) / 20 = 0.9.
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 26), 0.6);
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 34), 0.5);   // (44 - 34) / 20
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 44), 0.0);
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 45), 0.0);   // after the end: invisible
    EXPECT_DOUBLE_EQ(fadeAlpha(&item, 9999), 0.0);
}

TEST_F(CollageRender, BlendBlitMixesByAlpha) {
    struct Case {
        uint32_t source;
        uint32_t want;
    };
    const uint32_t target = 0x10202040u;
    // In mode 37 a nearly transparent source leaves the target alone and a nearly opaque one is
    // copied with its own alpha. In between, each channel is mixed with integer division, for the
    // luma (240 * 128 + 16 * 127) / 255 = 128, and the result becomes opaque whatever alpha the
    // target had.
    const Case cases[] = {
        {0xF0E0D003u, target},       // alpha 3: nothing
        {0xF0E0D0FCu, 0xF0E0D0FCu},  // alpha 252: replaced
        {0xF0E0D080u, (((0xF0u * 128 + 0x10u * 127) / 255) << 24) | (((0xE0u * 128 + 0x20u * 127) / 255) << 16) |
                          (((0xD0u * 128 + 0x20u * 127) / 255) << 8) | 0xFFu},
    };
    for (const Case& k : cases) {
        Image* t = filled(3, 3, target);
        Image* s = filled(1, 1, k.source);
        ASSERT_EQ(blendBlit(s, t, 1, 1, 37), 0);
        EXPECT_EQ(at(t, 1, 1), k.want) << std::hex << k.source;
        // The source is a single pixel placed at (1, 1), so its neighbours must keep their old
        // value.
        EXPECT_EQ(at(t, 0, 0), target);
        opFreeImage(s);
        opFreeImage(t);
    }
}

TEST_F(CollageRender, BlendBlitCopiesClippedAndChecksFormats) {
    Image* t = filled(4, 4, kBlue);
    Image* s = filled(3, 3, 0x80808000u);
    // This corner would land at (1, 4), one row below the 4 x 4 target, so the red pixel must be
    // clipped away.
    at(s, 2, 2) = kRed;
    // With the source one column off the left edge, its columns 1 and 2 land in target columns 0
    // and 1, and its rows 0 and 1 in target rows 2 and 3.
    ASSERT_EQ(blendBlit(s, t, -1, 2, 36), 0);  // mode 36 copies the alpha as it is
    EXPECT_EQ(at(t, 0, 2), 0x80808000u);
    EXPECT_EQ(at(t, 1, 3), 0x80808000u);
    EXPECT_EQ(at(t, 2, 2), kBlue);
    EXPECT_EQ(at(t, 0, 1), kBlue);
    ASSERT_EQ(blendBlit(s, t, 3, 3, 36), 0);
    EXPECT_EQ(at(t, 3, 3), 0x80808000u);
    // A source wholly outside the target is a success with nothing to copy, not an error.
    ASSERT_EQ(blendBlit(s, t, 9, 9, 36), 0);

    Image* planar = opAllocImage(3, 3, IMAGE_FORMAT_PLANAR, 0);
    standinClearLog();
    // A planar image is refused in either role and in both modes, with the same code logged once
    // for each call.
    EXPECT_EQ(blendBlit(planar, t, 0, 0, 36), -1);
    EXPECT_EQ(blendBlit(s, planar, 0, 0, 37), -1);
    EXPECT_EQ(standinLogCodes(), (std::vector<int>{5858, 5858}));
    opFreeImage(planar);
    opFreeImage(s);
    opFreeImage(t);
}

TEST_F(CollageRender, TileBlitClipsOnEverySide) {
    Image* tile = filled(3, 2, 0);
    // The six pixels are numbered 1 to 6, so that a copy from the wrong tile position shows up.
    // The one at (2, 1) is 0x6FF and the one at (0, 0) is 0x1FF.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) at(tile, x, y) = 0x100 * (y * 3 + x + 1) | 0xFF;
    Image* t = filled(4, 3, kBlue);
    tileBlit(tile, -2, -1, t);  // only the tile's (2, 1) lands, at (0, 0)
    tileBlit(tile, 3, 2, t);    // only the tile's (0, 0) lands, at (3, 2)
    EXPECT_EQ(at(t, 0, 0), at(tile, 2, 1));
    EXPECT_EQ(at(t, 3, 2), at(tile, 0, 0));
    EXPECT_EQ(at(t, 1, 0), kBlue);
    EXPECT_EQ(at(t, 0, 1), kBlue);
    EXPECT_EQ(at(t, 2, 2), kBlue);
    opFreeImage(tile);
    opFreeImage(t);
}

TEST_F(CollageRender, ScreenBoxSurroundsTheCentre) {
    CollageItem* a = area(300, 200, 10, 10, kRed);
    // The size is passed in pixels and the item's own 10 x 10 units play no part. The centre is
    // (300 / 2, 200 / 2) = (150, 100), and the halves 41 / 2 = 20 and 30 / 2 = 15 are cut to whole
    // pixels, so the box is 40 wide and not 41.
    itemScreenBox(a, 41, 30, 2.0, 2.0);
    EXPECT_EQ(a->screenBoxValid, 1);
    // The corners are stored as x, y pairs, clockwise from the top left.
    const int16_t want[8] = {130, 85, 170, 85, 170, 115, 130, 115};
    EXPECT_EQ(std::memcmp(a->screenCorners, want, sizeof want), 0);
}

TEST_F(CollageRender, TextSizeIsTheUnscaledStylesPictureInTargetPixels) {
    CollageItem* t = collageItemNew(collage, ITEM_TEXT, 0, nullptr);
    t->style.outlineSize = 10;  // measuring keeps the style's sizes as they are
    const ItemSize full = textItemSize(collage, t, 1.0, 1.0);
    const ItemSize half = textItemSize(collage, t, 2.0, 2.0);
    EXPECT_GT(full.width, 300);  // "Collage" at 100 pixels
    EXPECT_GT(full.height, 100);
    // The halves are exact, rounded down, because the text is measured at full size and only then
    // divided by the units per pixel. Measuring a smaller font instead could differ by some
    // pixels.
    EXPECT_EQ(half.width, full.width / 2);
    EXPECT_EQ(half.height, full.height / 2);
    t->style.outlineSize = 0;
    const ItemSize plain = textItemSize(collage, t, 1.0, 1.0);
    // An outline of 10 widens the picture by 10 on both the left and the right.
    EXPECT_EQ(plain.width, full.width - 20);
    collage->width = 1440;  // the font grows with the canvas
    // Twice the canvas width should give about twice the text width; the factor 1.9 leaves room
    // for rounding in the glyph sizes.
    EXPECT_GT(textItemSize(collage, t, 1.0, 1.0).width, plain.width * 19 / 10);
    CollageItem* a = area(10, 10, 10, 10, kRed);
    // An item that is not text has no text size: the width comes back as 0.
    EXPECT_EQ(textItemSize(collage, a, 1.0, 1.0).width, 0);
}

TEST_F(CollageRender, ColourItemLandsAtItsScaledBox) {
    area(360, 288, 200, 100, kRed);
    Image* field = renderHalf();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->width, 360);
    ASSERT_EQ(field->height, 288);
    // 100 x 50 pixels centred at (180, 144): columns 130..229, rows 119..168.
    EXPECT_EQ(at(field, 130, 119), kRed);
    EXPECT_EQ(at(field, 229, 168), kRed);
    // These three pixels lie just outside the box. The far edges are exclusive: 130 + 100 = 230 is
    // the first free column and 119 + 50 = 169 the first free row.
    EXPECT_EQ(at(field, 129, 119), 0x3C8080FFu);
    EXPECT_EQ(at(field, 230, 168), 0x3C8080FFu);
    EXPECT_EQ(at(field, 130, 169), 0x3C8080FFu);
    opFreeImage(field);
}

TEST_F(CollageRender, FirstItemIsInFront) {
    // Painting has to run from the tail of the item list to its head, or this larger area, added
    // first, would hide the one added after it.
    area(360, 288, 200, 100, kRed);
    area(360, 288, 100, 50, kBlue);  // inserted at the head: in front
    Image* field = renderHalf();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 180, 144), kBlue);
    // The small area covers only columns 155 to 204, so column 135 still shows the large one
    // behind it.
    EXPECT_EQ(at(field, 135, 144), kRed);
    opFreeImage(field);
}

TEST_F(CollageRender, FrameSurroundsThePicture) {
    CollageItem* a = area(360, 288, 200, 100, kRed);
    a->frameOn = 1;
    a->frameWidth = 10;  // 10 and 5 pixels, lowered to 10 and 4: a border of 4
    a->frame.colour = kBlue;
    Image* field = renderHalf();
    ASSERT_NE(field, nullptr);
    // 108 x 58 centred: columns 126..233, rows 115..172.
    EXPECT_EQ(at(field, 126, 115), kBlue);
    EXPECT_EQ(at(field, 129, 118), kBlue);
    // The border is added around the picture, which keeps its 100 x 50 pixels at (130, 119). The
    // framed width is 100 + 2 * 4 = 108, and centring it on 180 puts its left edge at 180 - 54 =
    // 126.
    EXPECT_EQ(at(field, 130, 119), kRed);
    EXPECT_EQ(at(field, 233, 172), kBlue);
    EXPECT_EQ(at(field, 125, 115), 0x3C8080FFu);
    opFreeImage(field);
}

TEST_F(CollageRender, ShadowFallsByDirectionAndUnknownDirectionsActAsUpLeft) {
    CollageItem* a = area(360, 288, 200, 100, kRed);
    a->shadowOn = 1;
    a->shadowColour = kShadow;
    a->shadowDistance = 10;  // (180 * 10 / 100) / 2 = 9 -> 10 and (144 * 10 / 100) / 2 = 7 -> 8 pixels
    a->shadowDirection = 3;  // down right
    Image* downRight = renderHalf();
    ASSERT_NE(downRight, nullptr);
    // The shadow is the item's box moved by (10, 8), so its last pixel goes from (229, 168) to
    // (239, 176).
    EXPECT_EQ(at(downRight, 239, 176), kShadow);
    EXPECT_EQ(at(downRight, 240, 177), 0x3C8080FFu);
    // The shadow does not push the item aside: its first pixel stays where it is without a shadow.
    EXPECT_EQ(at(downRight, 130, 119), kRed);

    a->shadowDirection = 7;
    Image* upLeft = renderHalf();
    a->shadowDirection = 9;
    Image* nine = renderHalf();
    ASSERT_NE(upLeft, nullptr);
    ASSERT_NE(nine, nullptr);
    // Up left the same distances are subtracted: (130 - 10, 119 - 8) = (120, 111).
    EXPECT_EQ(at(upLeft, 120, 111), kShadow);
    EXPECT_EQ(at(upLeft, 119, 111), 0x3C8080FFu);
    EXPECT_TRUE(samePixels(upLeft, nine));
    // Guards the comparison above, which would also hold if the direction had no effect at all.
    EXPECT_FALSE(samePixels(upLeft, downRight));
    for (Image* i : {downRight, upLeft, nine}) opFreeImage(i);
}

TEST_F(CollageRender, TextHasNoFrameOrShadowOfItsOwn) {
    CollageItem* t = placeItem(collage, ITEM_TEXT, 360, 288);
    Image* plain = renderHalf();
    ASSERT_NE(plain, nullptr);
    // The flags are set only after the plain rendering, so any pixel that differs in the second
    // one comes from them.
    t->frameOn = 1;
    t->frameWidth = 20;
    t->frame.fillKind = FILL_COLOUR;
    t->frame.colour = kBlue;
    t->shadowOn = 1;
    t->shadowDistance = 30;
    Image* flagged = renderHalf();
    ASSERT_NE(flagged, nullptr);
    EXPECT_TRUE(samePixels(plain, flagged));
    // The text itself is there: white ink around the centre.
    int white = 0;
    // Without this count the comparison above would also pass if no text were drawn in either
    // field. Only pure white pixels are counted, so blended glyph edges do not add to it.
    for (int y = 100; y < 190; ++y)
        for (int x = 60; x < 300; ++x) white += at(plain, x, y) == vgRGB2YUV(0xFFFFFFFFu);
    EXPECT_GT(white, 50);
    opFreeImage(plain);
    opFreeImage(flagged);
}

TEST_F(CollageRender, FadedItemIsComposedWithItsFadeAlpha) {
    CollageItem* a = area(360, 288, 200, 100, 0xEB8080FFu);
    a->fadeInStart = 0;
    a->fadeInLength = 10;  // fields 0..20
    Image* start = renderHalf(0);
    Image* middle = renderHalf(10);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(at(start, 180, 144), 0x3C8080FFu);
    // Field 10 of 20 gives alpha 0.5, so the luma is halfway between 235 and 60, about 147. One
    // step of tolerance covers the rounding of the alpha to a byte.
    EXPECT_NEAR(static_cast<int>(at(middle, 180, 144) >> 24), (0xEB + 0x3C) / 2, 1);
    opFreeImage(start);
    opFreeImage(middle);
}

TEST_F(CollageRender, PreviewPlacesItemsAndRecordsTheirBoxes) {
    // This item is created without a position. The preview has to place it in the middle of the
    // 720 x 576 canvas and write that back into the item.
    CollageItem* a = collageItemNew(collage, ITEM_COLOUR, 0, nullptr);
    a->source.colour = kRed;
    // At its first field this fade would make the item invisible; the red pixel checked below
    // proves it is ignored.
    a->fadeInLength = 100;  // previews show no fades
    CollageItem* skipped = area(100, 100, 40, 40, kBlue);
    Image* still = collagePreview(collage, 360, 288, 2.0, 2.0, 0, 1, skipped, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(a->placed, 1);
    EXPECT_EQ(a->centreX, 360);
    EXPECT_EQ(a->centreY, 288);
    EXPECT_EQ(a->screenBoxValid, 1);
    EXPECT_EQ(a->screenCorners[0], 180 - 60);  // 240 x 192 units: 120 x 96 pixels
    EXPECT_EQ(a->screenCorners[1], 144 - 48);
    EXPECT_EQ(at(still, 180, 144), kRed);
    EXPECT_EQ(at(still, 50, 50), 0x3C8080FFu);  // the skipped item is left out
    // The item left out gets no screen box either, so its corners must not be read.
    EXPECT_EQ(skipped->screenBoxValid, 0);
    // However the preview changes the pointer while it works, it has to leave the standard one
    // behind.
    EXPECT_EQ(standinPointer(), StandinPointer::Standard);
    opFreeImage(still);
}

// Backgrounds from a picture, with square pixels everywhere.
class CollageBackground : public CollageRender {
protected:
    void SetUp() override {
        CollageRender::SetUp();
        useSquarePixels();
    }

    // A picture whose every pixel tells its position.
    static Image* pattern(int w, int h) {
        Image* p = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        // Matches the square pixels of the canvas, so the sizes worked out in the tests need no
        // correction for the pixel shape.
        p->pixelAspect = 1000;
        // The column goes into the top byte and the row into the next, each counted from 16 and
        // starting over after 200. A shift by a multiple of 200 pixels would therefore go
        // unnoticed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(p, x, y) = (static_cast<uint32_t>(16 + x % 200) << 24) | ((16 + y % 200) << 16) | 0x80FF;
        return p;
    }

    // The call takes over p, so a test that still needs its picture passes a clone, and only the
    // result is left to free. A background that was painted must not also ask for the colour,
    // which is why the flag is checked here.
    Image* fromPicture(Image* p, int W, int H, double s, CollagePainter painter = CollagePainter::Render) {
        bool colour = false;
        Image* result = collageBackgroundFromPicture(collage, p, W, H, s, s, painter, &colour);
        EXPECT_FALSE(colour);
        return result;
    }
};

TEST_F(CollageBackground, TileOffsetBeyondATileIsClampedAndStored) {
    collage->background.fit = FIT_TILE;
    collage->background.offsetX = 250;
    collage->background.offsetY = -90;
    Image* bg = fromPicture(pattern(100, 80), 720, 576, 1.0);
    ASSERT_NE(bg, nullptr);
    // The clamp keeps the sign and works per axis: 250 is cut to the tile width 100, and -90 to
    // the tile height as -80. The collage itself is changed, so the next painting starts from the
    // clamped values.
    EXPECT_EQ(collage->background.offsetX, 100);
    EXPECT_EQ(collage->background.offsetY, -80);
    opFreeImage(bg);

    // With no offset one tile sits in the middle: x0 = 310 - 4 * 100, y0 = 248 - 4 * 80.
    collage->background.offsetX = 0;
    collage->background.offsetY = 0;
    Image* tile = pattern(100, 80);
    Image* centred = fromPicture(opCloneImage(tile, 0), 720, 576, 1.0);
    ASSERT_NE(centred, nullptr);
    // The first tile starts at 310 - 400 = -90 and 248 - 320 = -72, hence the 90 and 72 added
    // below. Column 310 gives (310 + 90) % 100 = 0 and row 248 gives (248 + 72) % 80 = 0, the top
    // left pixel of the middle tile.
    for (int y : {0, 79, 248, 575})
        for (int x : {0, 1, 310, 719}) EXPECT_EQ(at(centred, x, y), at(tile, (x + 90) % 100, (y + 72) % 80)) << x << "," << y;
    EXPECT_EQ(collage->background.offsetX, 0);
    opFreeImage(centred);
    opFreeImage(tile);
}

TEST_F(CollageBackground, TinyTilesAndZeroZoomStillCoverTheCanvas) {
    collage->background.fit = FIT_TILE;
    Image* bg = fromPicture(pattern(1, 1), 360, 288, 4.0);  // a 0 x 0 tile would never advance
    ASSERT_NE(bg, nullptr);
    opFreeImage(bg);
    collage->background.zoom = 0;
    bg = fromPicture(pattern(60, 40), 360, 288, 2.0);
    ASSERT_NE(bg, nullptr);
    // Only opacity is checked at two opposite corners; the tile size used for zoom 0 is left open.
    EXPECT_EQ(at(bg, 0, 0) & 0xFF, 0xFFu);
    EXPECT_EQ(at(bg, 359, 287) & 0xFF, 0xFFu);
    opFreeImage(bg);
}

TEST_F(CollageBackground, KeepOffsetBeyondTheExcessStoresTheExcess) {
    collage->background.fit = FIT_KEEP;
    // 700 x 300 units at 2 units a pixel: 350 x 150, fitted inside the canvas to 360 x 154, scaled by
    // 288 / 154 to 674 x 288 (raised to even); the excess is 314 pixels.
    collage->background.offsetX = 1000;
    collage->background.offsetY = 40;
    Image* bg = fromPicture(pattern(700, 300), 360, 288, 2.0);
    ASSERT_NE(bg, nullptr);
    // Offsets are stored in collage units, not pixels. The 1000 units are 500 pixels, more than
    // the 314 to spare, so 314 * 2 = 628 units remain.
    EXPECT_EQ(collage->background.offsetX, 628);
    EXPECT_EQ(collage->background.offsetY, 0);  // no excess in height
    opFreeImage(bg);
    collage->background.offsetX = -30;
    bg = fromPicture(pattern(700, 300), 360, 288, 2.0);
    ASSERT_NE(bg, nullptr);
    // Here an offset counts from the picture's left or top edge, so its range starts at 0, whereas
    // a tile offset may be negative.
    EXPECT_EQ(collage->background.offsetX, 0);
    opFreeImage(bg);
}

TEST_F(CollageBackground, KeepCoversTheCanvasAndItsOffsetsMoveThePicture) {
    collage->background.fit = FIT_KEEP;
    // A wider, a taller and a same-shape picture on a 720 x 576 canvas: the
    // scaled picture covers the canvas, and an offset within the excess
    // shows it that many pixels further on; beyond the excess it is clamped.
    struct Case {
        // The stored values are what the collage must hold after painting. At a scale of 1.0 units
        // and pixels are the same, so they also serve as the pixel shift in the comparison below.
        int w, h;
        int offsetX, offsetY;
        int storedX, storedY;
    } cases[] = {
        {1000, 600, 100, 0, 100, 0},   // 960 x 576: 240 to spare across
        {600, 1000, 0, 100, 0, 100},   // 720 x 1200: 624 to spare down
        {360, 288, 50, 40, 0, 0},      // 720 x 576: nothing to spare
        {1000, 600, 400, 30, 240, 0},  // clamped to the excess
    };
    for (const Case& c : cases) {
        collage->background.offsetX = 0;
        collage->background.offsetY = 0;
        // Painted with offset 0 as the reference. A fresh pattern is made for each call because
        // the call uses its picture up.
        Image* plain = fromPicture(pattern(c.w, c.h), 720, 576, 1.0);
        collage->background.offsetX = c.offsetX;
        collage->background.offsetY = c.offsetY;
        Image* moved = fromPicture(pattern(c.w, c.h), 720, 576, 1.0);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(collage->background.offsetX, c.storedX) << c.w << "x" << c.h;
        EXPECT_EQ(collage->background.offsetY, c.storedY) << c.w << "x" << c.h;
        for (const Image* bg : {plain, moved})
            for (const auto& [x, y] : {std::pair{0, 0}, {719, 0}, {0, 575}, {719, 575}, {360, 288}})
                EXPECT_NE(at(bg, x, y), IMAGE_BLACK) << c.w << "x" << c.h << " at " << x << "," << y;
        int differing = 0;
        // The plain background has no pixels past its right and bottom edges, so the loops stop
        // short by the offset. With 240 stored, only columns 0 to 479 have a partner to compare
        // with.
        for (int y = 0; y + c.storedY < 576; y += 7)
            for (int x = 0; x + c.storedX < 720; x += 5)
                differing += at(moved, x, y) != at(plain, x + c.storedX, y + c.storedY);
        EXPECT_EQ(differing, 0) << c.w << "x" << c.h;
        opFreeImage(plain);
        opFreeImage(moved);
    }
}

TEST_F(CollageBackground, PreviewKeepCoversTheCanvas) {
    collage->background.fit = FIT_KEEP;
    Image* bg = fromPicture(pattern(1000, 600), 720, 576, 1.0, CollagePainter::Preview);
    ASSERT_NE(bg, nullptr);
    // Merely fitted inside the canvas, the picture would be 720 x 432 and leave 72 empty rows at
    // the top and at the bottom. Rows 10 and 570 lie in those bands, so they show that the picture
    // was enlarged to cover them.
    EXPECT_NE(at(bg, 10, 10), IMAGE_BLACK);
    EXPECT_NE(at(bg, 710, 570), IMAGE_BLACK);
    opFreeImage(bg);
}

TEST_F(CollageBackground, StretchFillsTheCanvas) {
    collage->background.fit = FIT_STRETCH;
    // The picture is ten times as high as it is wide, so filling a 360 x 288 canvas means giving
    // up its proportions.
    Image* bg = fromPicture(pattern(50, 500), 360, 288, 2.0);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->width, 360);
    EXPECT_EQ(bg->height, 288);
    EXPECT_EQ(bg->pixelAspect, 1000);
    EXPECT_NE(at(bg, 359, 287), IMAGE_BLACK);
    opFreeImage(bg);
}

// Each allocation of a painter failing in turn: the code of that step is
// logged, the picture handed in is freed with everything made from it, and
// the colour is asked for where the painter falls back to it.
TEST_F(CollageBackground, FailedStepsLogTheirCodeAndFreeThePicture) {
    const struct {
        int fit;
        // With tiles a zoom of 50 takes one more allocation than 100, so the step that logs 9381
        // or 9783 is the third at 100 and the fourth at 50.
        uint32_t zoom;
        int nth;  // the canvas or first scaled copy, the next picture, ...
        int render, preview;
        bool paintColour;
    } cases[] = {
        {FIT_KEEP, 100, 1, 9078, 9490, true},     {FIT_KEEP, 100, 2, 9124, 9533, true},
        {FIT_KEEP, 100, 3, 9199, 9599, false},    {FIT_STRETCH, 100, 1, 9213, 9614, false},
        {FIT_STRETCH, 100, 2, 9223, 9624, false}, {FIT_TILE, 100, 1, 9237, 9639, true},
        {FIT_TILE, 100, 2, 9264, 9666, true},     {FIT_TILE, 50, 3, 9293, 9695, true},
        {FIT_TILE, 100, 3, 9381, 9783, false},    {FIT_TILE, 50, 4, 9381, 9783, false},
    };
    findScaleCallback();  // logs which scaler it found: before the codes are read
    for (const auto& c : cases)
        for (CollagePainter painter : {CollagePainter::Render, CollagePainter::Preview}) {
            const bool render = painter == CollagePainter::Render;
            collage->background.fit = c.fit;
            collage->background.zoom = c.zoom;
            // Counted before the picture is made, so an equal count afterwards proves that the
            // picture itself was freed too.
            const int live = standinLiveImageCount();
            Image* p = pattern(100, 80);
            standinClearLog();
            // Armed only after the pattern exists, so that the pattern's own allocation is not the
            // one that fails.
            standinFailAllocation(c.nth);
            // Starts as the opposite of the expected answer, so the painter has to write the flag
            // in both cases, clearing it as well as setting it.
            bool colour = !c.paintColour;
            EXPECT_EQ(collageBackgroundFromPicture(collage, p, 360, 288, 2.0, 2.0, painter, &colour), nullptr);
            // Disarmed at once, so that a failure not yet used up cannot hit a later allocation.
            standinFailAllocation(0);
            EXPECT_EQ(standinLogCodes(), std::vector<int>{render ? c.render : c.preview}) << c.fit << " " << c.nth;
            EXPECT_EQ(colour, c.paintColour) << c.fit << " " << c.nth << " " << render;
            EXPECT_EQ(standinLiveImageCount(), live) << c.fit << " " << c.nth << " " << render;
        }
    // A fit this system does not know: the picture is freed, the colour asked for.
    collage->background.fit = 77;
    bool colour = false;
    EXPECT_EQ(collageBackgroundFromPicture(collage, pattern(100, 80), 360, 288, 2.0, 2.0, CollagePainter::Render, &colour),
              nullptr);
    EXPECT_TRUE(colour);
    EXPECT_EQ(standinLiveImageCount(), 0);
}

TEST_F(CollageBackground, ElementNoLongerInTheProjectPaintsTheColour) {
    collage->background.fillKind = FILL_ELEMENT;
    // No element has this uid. Rendering must still succeed and fall back to the background colour
    // from SetUp, over the whole canvas as the two opposite corners show.
    collage->background.elementId = 987654;
    Image* field = renderHalf();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 0, 0), 0x3C8080FFu);
    EXPECT_EQ(at(field, 359, 287), 0x3C8080FFu);
    opFreeImage(field);
}

}  // namespace
