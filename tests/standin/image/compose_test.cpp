// Composition of pictures: alpha, overall opacity, clipping, fractional positions, modes.
#include <gtest/gtest.h>

#include "host_image.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

class Compose : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override { EXPECT_EQ(standinLiveImageCount(), 0); }

    static Image* filled(int w, int h, uint32_t word) {
        Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(image, word, 0);
        return image;
    }
};

// Luma 235 and 16 with both chroma bytes at the neutral 128, fully opaque, so blends of the two
// differ in luma alone.
constexpr uint32_t kWhite = 0xEB8080FFu;
constexpr uint32_t kBlack = 0x108080FFu;

TEST_F(Compose, OpaquePictureAtAWholePositionIsCopiedAndClipped) {
    Image* target = filled(6, 4, kBlack);
    Image* picture = filled(3, 3, kWhite);
    // At x = -1 this corner pixel lands in column -1 and must vanish; clipping that started
    // reading at the picture's own corner would show its colour in the target.
    at(picture, 0, 0) = 0x51F05AFFu;
    ASSERT_EQ(fxComposeSP(picture, target, -1.0, 2.0, 1.0, COMPOSE_OVER_OPAQUE), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Picture columns 1 and 2 land on target columns 0 and 1, rows 0 and 1 on rows 2 and
            // 3; row 2 falls below the edge.
            const bool inside = x <= 1 && y >= 2;
            EXPECT_EQ(at(target, x, y), inside ? kWhite : kBlack) << x << "," << y;
        }
    // Entirely outside: nothing, and no failure.
    EXPECT_EQ(fxComposeSP(picture, target, 6.0, 0.0, 1.0, COMPOSE_OVER_OPAQUE), 0);
    EXPECT_EQ(fxComposeSP(picture, target, -3.0, -3.0, 1.0, COMPOSE_OVER_OPAQUE), 0);
    EXPECT_EQ(at(target, 0, 0), kBlack);
    opFreeImage(picture);
    opFreeImage(target);
}

TEST_F(Compose, AlphaAndOpacityWeighTheColour) {
    struct Case {
        uint32_t picture;
        double opacity;
        uint32_t want;  // over opaque black (Y 16)
    };
    const Case cases[] = {
        {kWhite, 0.5, 0x7E8080FFu},                // 235 * 0.5 + 16 * 0.5 = 125.5 -> 126
        {(kWhite & 0xFFFFFF00u) | 0x80, 1.0, 0x7E8080FFu},  // alpha 128 weighs 0.502
        {(kWhite & 0xFFFFFF00u) | 0x00, 1.0, kBlack},        // transparent changes nothing
        {kWhite, 0.0, kBlack},
        {kWhite, 7.0, kWhite},                      // opacity beyond 1 counts as 1
    };
    for (const Case& k : cases) {
        Image* target = filled(2, 2, kBlack);
        Image* picture = filled(2, 2, k.picture);
        ASSERT_EQ(fxComposeSP(picture, target, 0.0, 0.0, k.opacity, COMPOSE_OVER_OPAQUE), 0);
        // Only luma is compared, within one step, so 125.5 may round either way.
        EXPECT_NEAR(static_cast<int>(at(target, 1, 1) >> 24), static_cast<int>(k.want >> 24), 1) << k.opacity;
        EXPECT_EQ(at(target, 1, 1) & 0xFF, 0xFFu);
        opFreeImage(picture);
        opFreeImage(target);
    }
}

TEST_F(Compose, ModeNineJoinsTheAlphaOfBoth) {
    Image* target = filled(2, 1, 0x10808000u);  // transparent
    Image* picture = filled(1, 1, 0x9040C080u);
    ASSERT_EQ(fxComposeSP(picture, target, 0.0, 0.0, 1.0, COMPOSE_OVER_ALPHA), 0);
    EXPECT_EQ(at(target, 0, 0), 0x9040C080u);  // the picture's own colour and alpha
    EXPECT_EQ(at(target, 1, 0), 0x10808000u);
    // The target still holds the first call's result, alpha 0x80; joining the alphas again would
    // raise it to about 0xC0.
    ASSERT_EQ(fxComposeSP(picture, target, 0.0, 0.0, 1.0, COMPOSE_OVER_OPAQUE), 0);
    EXPECT_EQ(at(target, 0, 0) & 0xFF, 0x80u);  // mode 1 keeps the target's alpha
    opFreeImage(picture);
    opFreeImage(target);
}

TEST_F(Compose, HalfPixelPositionSharesThePictureBetweenTwoColumns) {
    Image* target = filled(5, 1, kBlack);
    Image* picture = filled(1, 1, kWhite);
    // The one-pixel picture spans 2.5 to 3.5, covering half of columns 2 and 3: 235 * 0.5 + 16 *
    // 0.5 = 125.5 in each.
    ASSERT_EQ(fxComposeSP(picture, target, 2.5, 0.0, 1.0, COMPOSE_OVER_OPAQUE), 0);
    EXPECT_EQ(at(target, 1, 0), kBlack);
    EXPECT_NEAR(static_cast<int>(at(target, 2, 0) >> 24), 126, 1);
    EXPECT_NEAR(static_cast<int>(at(target, 3, 0) >> 24), 126, 1);
    EXPECT_EQ(at(target, 4, 0), kBlack);
    opFreeImage(picture);
    opFreeImage(target);
}

TEST_F(Compose, RefusesOtherFormatsAndModes) {
    Image* target = filled(2, 2, kBlack);
    Image* planar = opAllocImage(2, 2, IMAGE_FORMAT_PLANAR, 0);
    EXPECT_EQ(fxComposeSP(planar, target, 0, 0, 1.0, COMPOSE_OVER_OPAQUE), -1);
    EXPECT_EQ(fxComposeSP(target, planar, 0, 0, 1.0, COMPOSE_OVER_OPAQUE), -1);
    // Both arguments have an accepted format here, leaving the mode as the reason for refusal.
    EXPECT_EQ(fxComposeSP(target, target, 0, 0, 1.0, 3), -1);
    EXPECT_EQ(fxComposeSP(nullptr, target, 0, 0, 1.0, COMPOSE_OVER_OPAQUE), -1);
    opFreeImage(planar);
    opFreeImage(target);
}

}  // namespace
