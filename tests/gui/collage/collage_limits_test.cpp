// The collage's limits that the editor and the show files share: canvas
// size and duration ranges, and item sizes with one side keeping the
// proportions.
#include "support/collage_fixture.h"

namespace {

using CollageLimits = CollageTest;

TEST_F(CollageLimits, CanvasRangeFollowsTheOutputFormat) {
    struct Case {
        StandinOutputFormat format;
        CanvasRange want;
    } cases[] = {
        {{720, 576, 1067}, {720, 1440, 576, 1152}},
        {{1920, 1080, 1000}, {1920, 3840, 1080, 2160}},
        {{5000, 400, 1000}, {5000, 8188, 400, 800}},  // the width stops at twice 4094
    };
    for (const Case& c : cases) {
        standinSetOutputFormat(c.format);
        ASSERT_EQ(takeOutputFormat(), 0);
        const CanvasRange r = collageCanvasRange();
        EXPECT_EQ(r.minimumWidth, c.want.minimumWidth) << c.format.width;
        EXPECT_EQ(r.maximumWidth, c.want.maximumWidth) << c.format.width;
        EXPECT_EQ(r.minimumHeight, c.want.minimumHeight) << c.format.width;
        EXPECT_EQ(r.maximumHeight, c.want.maximumHeight) << c.format.width;
    }
}

TEST_F(CollageLimits, DurationRangeIsOneTo300SecondsOfHostFrames) {
    for (const int fps : {25, 30, 60}) {
        standinSetFramesPerSecond(fps);
        const DurationRange r = collageDurationRange();
        EXPECT_EQ(r.minimum, fps);
        EXPECT_EQ(r.maximum, 300 * fps);
    }
}

TEST_F(CollageLimits, ItemSideIsEvenAndBetween2AndTwiceTheWidestCanvas) {
    const struct {
        int32_t side, want;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {3, 2}, {301, 300}, {16376, 16376}, {16377, 16376}, {40000, 16376}};
    for (const auto& c : cases) EXPECT_EQ(collageItemSide(c.side), c.want) << c.side;
    EXPECT_EQ(kCollageItemSideMaximum, 2 * 2 * 4094);
}

TEST_F(CollageLimits, OneSideAloneKeepsTheProportionsOfAnItemThatKeepsThem) {
    Collage* c = addCollage()->collage;
    CollageItem* item = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    ASSERT_NE(item, nullptr);
    struct Case {
        int32_t kind, fit;
        int16_t presentWidth, presentHeight;
        int32_t width, height;
        int16_t wantWidth, wantHeight;
    } cases[] = {
        {ITEM_PICTURE, FIT_KEEP, 300, 200, 150, -1, 150, 100},
        {ITEM_IMAGE_FILE, FIT_KEEP, 300, 200, -1, 101, 150, 100},  // 151.5 x 101, each lowered to even
        {ITEM_PICTURE, FIT_KEEP, 300, 200, 400, 50, 400, 50},      // both sides given: both taken
        {ITEM_PICTURE, FIT_KEEP, 301, 201, -1, -1, 300, 200},      // none given: the present size, made even
        {ITEM_PICTURE, FIT_STRETCH, 300, 200, 150, -1, 150, 200},
        {ITEM_COLOUR, FIT_KEEP, 300, 200, 150, -1, 150, 200},      // a colour area never keeps them
        {ITEM_PICTURE, FIT_KEEP, 300, 0, -1, 80, 300, 80},         // no proportion to keep
        {ITEM_PICTURE, FIT_KEEP, 400, 300, -1, 16376, 16376, 16376},  // the derived side is clamped too
        {ITEM_PICTURE, FIT_KEEP, 300, 200, 1, -1, 2, 2},
    };
    for (const Case& k : cases) {
        item->itemKind = k.kind;
        item->source.fit = k.fit;
        item->itemWidth = k.presentWidth;
        item->itemHeight = k.presentHeight;
        collageSetItemSize(item, k.width, k.height);
        EXPECT_EQ(item->itemWidth, k.wantWidth) << k.kind << " " << k.width << " x " << k.height;
        EXPECT_EQ(item->itemHeight, k.wantHeight) << k.kind << " " << k.width << " x " << k.height;
    }
}

}  // namespace
