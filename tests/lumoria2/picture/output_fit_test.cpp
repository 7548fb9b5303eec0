// Fitting pictures into the output frame through the pad filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "host_image.h"
#include "lumoria2/picture/output_fit.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

class Fit : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override { EXPECT_EQ(standinLiveImageCount(), 0); }
};

Image* grey(int w, int h, int aspect) {
    Image* image = opAllocImage(w, h, 1, 0);
    gxSetImage(image, 0x908080FF, 0);
    image->pixelAspect = static_cast<uint16_t>(aspect);
    return image;
}

// Columns and rows that are picture (luma 0x90) rather than black bars.
std::pair<int, int> pictureColumns(Image* image, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < image->width; ++x)
        if ((at(image, x, row) >> 24) > 0x60) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST_F(Fit, APictureOfTheTargetsShapeComesBackAsItIs) {
    Image* picture = grey(720, 576, 1067);
    EXPECT_EQ(fitToFrame(picture, 720, 576, 1067), picture);
    EXPECT_TRUE(standinLogCodes().empty());
    opFreeImage(picture);
}

TEST_F(Fit, SameWidthIsStillScaledAndPadded) {
    Image* picture = grey(720, 400, 1067);
    Image* fitted = fitToFrame(picture, 720, 576, 1067);
    ASSERT_NE(fitted, picture);
    EXPECT_EQ(fitted->width, 720);
    EXPECT_EQ(fitted->height, 576);
    // The width was brought to 718 first, the fit then gives 720 x 401, padded above and below.
    EXPECT_EQ((at(fitted, 360, 10) >> 24), 0x10u);
    EXPECT_EQ((at(fitted, 360, 288) >> 24), 0x90u);
    opFreeImage(fitted);
}

TEST_F(Fit, FullHeightPicturesGetSideBars) {
    Image* fitted = fitToFrame(grey(300, 400, 1000), 720, 576, 1000);
    ASSERT_EQ(fitted->width, 720);  // 720 / 576 x 576
    ASSERT_EQ(fitted->height, 576);
    const auto [first, last] = pictureColumns(fitted, 288);
    EXPECT_EQ(first, 144);  // 432 wide, centred
    EXPECT_EQ(last, 144 + 432 - 1);
    EXPECT_EQ(fitted->format, 1);
    opFreeImage(fitted);
    // Full height with the target's own height already: the same rule after the 2-pixel step.
    Image* tall = fitToFrame(grey(400, 576, 1000), 720, 576, 1000);
    EXPECT_EQ(tall->width, 720);
    EXPECT_EQ(pictureColumns(tall, 100).first, 159);  // 401 wide: (720 - 401) / 2
    opFreeImage(tall);
}

TEST_F(Fit, SquarePixelsIntoWidePixelsNarrowThePicture) {
    // 720 x 576 square pixels shown on 1067 pixels: 675 wide, bars at the sides.
    Image* fitted = fitToFrame(grey(720, 576, 1000), 720, 576, 1067);
    ASSERT_EQ(fitted->width, 720);
    ASSERT_EQ(fitted->height, 576);
    const auto [first, last] = pictureColumns(fitted, 288);
    EXPECT_EQ(first, 22);
    EXPECT_EQ(last, 22 + 675 - 1);
    opFreeImage(fitted);
}

TEST_F(Fit, AFailedScaleGivesABlackPicture) {
    Image* broken = opAllocImage(300, 400, 1, 0);
    std::free(broken->pixels);  // a picture the scaler cannot read
    broken->pixels = nullptr;
    Image* fitted = fitToFrame(broken, 720, 576, 1000);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->width, 432);
    EXPECT_EQ(fitted->height, 576);
    EXPECT_EQ(at(fitted, 200, 200), IMAGE_BLACK);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{2856});
    opFreeImage(fitted);
}

// Scalers of the caller's that paint the target white, then fail or succeed.
int32_t writesThenFails(const Image*, Image* target, int32_t) {
    gxSetImage(target, 0xEB8080FF, 0);
    return -1;
}
int32_t whiteAndDone(const Image*, Image* target, int32_t) {
    gxSetImage(target, 0xEB8080FF, 0);
    return 0;
}

TEST_F(Fit, AScaleThatFailsLeavesOpaqueBlackEverywhere) {
    auto expectEvery = [](Image* image, uint32_t colour) {
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) ASSERT_EQ(at(image, x, y), colour) << x << "," << y;
    };
    Image* broken = opAllocImage(30, 40, 1, 0);
    std::free(broken->pixels);  // a picture the host's scaler cannot read
    broken->pixels = nullptr;
    Image* target = opAllocImage(64, 48, 1, 0);
    EXPECT_EQ(scaleOrBlack(broken, target), -1);
    expectEvery(target, IMAGE_BLACK);
    // A scaler that fails after writing: none of what it wrote stays.
    Image* source = grey(30, 40, 1000);
    Image* other = opAllocImage(64, 48, 1, 0);
    EXPECT_EQ(scaleOrBlack(source, other, writesThenFails), -1);
    expectEvery(other, IMAGE_BLACK);
    // What a scaler that succeeds wrote stays.
    EXPECT_EQ(scaleOrBlack(source, other, whiteAndDone), 0);
    expectEvery(other, 0xEB8080FFu);
    EXPECT_EQ(scaleOrBlack(source, target), 0);
    expectEvery(target, 0x908080FFu);
    EXPECT_TRUE(standinLogCodes().empty());  // the caller logs what the failure means to it
    opFreeImage(broken);
    opFreeImage(source);
    opFreeImage(target);
    opFreeImage(other);
}

TEST_F(Fit, OffsetsAndScaleFactorsAreReported) {
    Image* picture = grey(600, 800, 1000);
    FitPlacement placement = {};
    Image* fitted = fitToFrameWithOffsets(picture, 720, 576, 1000, &placement);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->width, 720);
    EXPECT_EQ(placement.left, (720 - 432) / 2);
    EXPECT_EQ(placement.top, 0);
    EXPECT_DOUBLE_EQ(placement.scaleX, 600.0 / 432);
    EXPECT_DOUBLE_EQ(placement.scaleY, 800.0 / 576);
    opFreeImage(fitted);
    // Already fitting: a copy, no offsets, factors 1.
    Image* same = grey(720, 576, 1000);
    Image* copy = fitToFrameWithOffsets(same, 720, 576, 1000, &placement);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, same);
    EXPECT_EQ(placement.left, 0);
    EXPECT_DOUBLE_EQ(placement.scaleX, 1.0);
    for (Image* i : {picture, same, copy}) opFreeImage(i);  // the inputs stayed with the caller
}

TEST_F(Fit, ScaledFitHasNoBars) {
    Image* fitted = fitScaled(grey(1000, 500, 1000), 200, 200, 1000);
    EXPECT_EQ(fitted->width, 200);
    EXPECT_EQ(fitted->height, 100);
    EXPECT_EQ(fitted->pixelAspect, 1000);
    EXPECT_EQ(at(fitted, 0, 0), 0x908080FFu);
    opFreeImage(fitted);
}

}  // namespace

namespace {

TEST_F(Fit, AnySizeAndAspectIsPaddedToTheTargetShape) {
    // Sizes from slivers to large pictures, four pixel aspects, two targets:
    // the pad filter never refuses what the fit asks of it.
    std::mt19937 rng(5);
    const int aspects[] = {1000, 1067, 1422, 889};
    const std::pair<int, int> targets[] = {{720, 576}, {400, 226}};
    for (int i = 0; i < 120; ++i) {
        const int w = 2 + rng() % 900, h = 2 + rng() % 900;
        const int A = aspects[rng() % 4], B = aspects[rng() % 2];
        const auto [W, H] = targets[rng() % 2];
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(A) + " -> " +
                                 std::to_string(W) + "x" + std::to_string(H) + " " + std::to_string(B);
        standinClearLog();
        Image* fitted = fitToFrame(grey(w, h, A), W, H, B);
        ASSERT_NE(fitted, nullptr);
        EXPECT_TRUE(standinLogCodes().empty()) << what;
        // Whatever comes back has the target's shape, the picture in its
        // middle: a fit that handed back its input would show here.
        EXPECT_NEAR(double(fitted->width) / fitted->height, double(W) / H, 2.0 / fitted->height) << what;
        EXPECT_LE(fitted->width, W + 1);
        EXPECT_LE(fitted->height, H + 1);
        const int fw = fitted->width, fh = fitted->height;
        auto picture = [&](int x, int y) { return at(fitted, x, y) == 0x908080FFu; };
        EXPECT_TRUE(picture(fw / 2, fh / 2)) << what;
        // Scaled to fill the width or the height: the picture reaches two opposite edges.
        EXPECT_TRUE((picture(1, fh / 2) && picture(fw - 2, fh / 2)) || (picture(fw / 2, 1) && picture(fw / 2, fh - 2)))
            << what;
        opFreeImage(fitted);
    }
}

}  // namespace

namespace {

TEST_F(Fit, TinyPicturesComeBackWithEveryPixelWritten) {
    // Slivers and single pixels through every fit: each pixel handed on is
    // the picture's grey or opaque black, never memory nothing wrote.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {5000, 1}, {1, 5000}};
    const int aspects[] = {1067, 1000};
    for (const auto& [w, h] : sizes)
        for (const int B : aspects) {
            const std::string what = std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(B);
            auto expectWritten = [&](const Image* image, const char* fit) {
                ASSERT_NE(image, nullptr) << what << " " << fit;
                int unwritten = 0, picture = 0;
                for (int i = 0; i < image->width * image->height; ++i) {
                    const uint32_t p = words(image)[i];
                    picture += p == 0x908080FFu;
                    unwritten += p != 0x908080FFu && p != IMAGE_BLACK;
                }
                EXPECT_EQ(unwritten, 0) << what << " " << fit;
                EXPECT_GT(picture, 0) << what << " " << fit;
            };
            Image* framed = fitToFrame(grey(w, h, 1000), 720, 576, B);
            expectWritten(framed, "frame");
            opFreeImage(framed);
            Image* source = grey(w, h, 1000);
            FitPlacement placement;
            Image* placed = fitToFrameWithOffsets(source, 720, 576, B, &placement);
            expectWritten(placed, "offsets");
            opFreeImage(placed);
            opFreeImage(source);
            Image* scaled = fitScaled(grey(w, h, 1000), 720, 576, B);
            expectWritten(scaled, "scaled");
            opFreeImage(scaled);
        }
}

}  // namespace
