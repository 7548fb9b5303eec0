// Picture adjustments: exact pixels for crop, turns, mirror and levels, and
// the rotation engine's zoom and canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host_image.h"
#include "lumoria2/picture/picture_adjust.h"
#include "project_records.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

class Adjust : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override { EXPECT_EQ(standinLiveImageCount(), 0); }
};


// Every pixel distinct: (x, y) -> luma 16 + x + 10 y, chroma from y, opaque.
Image* numbered(int w, int h) {
    Image* image = opAllocImage(w, h, 1, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) words(image)[y * w + x] = (uint32_t(16 + x + 10 * y) << 24) | (uint32_t(100 + y) << 16) | 0x8000FF;
    return image;
}

TEST_F(Adjust, CropCopiesTheRectangle) {
    Image* picture = numbered(20, 10);
    Image* same = cropPicture(picture, 0, 0, 20, 10);
    EXPECT_EQ(same, picture);  // the very same image
    Image* reference = numbered(20, 10);
    Image* cut = cropPicture(picture, 3, 2, 5, 4);
    ASSERT_EQ(cut->width, 5);
    ASSERT_EQ(cut->height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(at(cut, x, y), at(reference, 3 + x, 2 + y));
    opFreeImage(cut);
    opFreeImage(reference);
}

TEST_F(Adjust, CropRectanglesAreClampedToThePicture) {
    struct Case {
        int16_t x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {25, 0, 10, 10, 0, 0, 10, 10},   // x past the width starts at 0
        {0, 12, 20, 4, 0, 0, 20, 4},     // y past the height starts at 0
        {15, 5, 10, 10, 15, 5, 5, 5},    // cut at the far edges
        {-4, -3, 6, 5, 0, 0, 6, 5},      // a negative origin is clamped, never read before the picture
        {-30, 0, 40, 10, 0, 0, 20, 10},
    };
    for (const Case& c : cases) {
        Image* reference = numbered(20, 10);
        Image* cut = cropPicture(numbered(20, 10), c.x, c.y, c.w, c.h);
        ASSERT_EQ(cut->width, c.ew) << c.x << "," << c.y;
        ASSERT_EQ(cut->height, c.eh) << c.x << "," << c.y;
        for (int y = 0; y < c.eh; ++y)
            for (int x = 0; x < c.ew; ++x) ASSERT_EQ(at(cut, x, y), at(reference, c.ex + x, c.ey + y));
        opFreeImage(cut);
        opFreeImage(reference);
    }
    // Nothing left to cut: the picture comes back.
    Image* picture = numbered(20, 10);
    EXPECT_EQ(cropPicture(picture, 5, 5, 0, 3), picture);
    opFreeImage(picture);
}

TEST_F(Adjust, QuarterTurnsMovePixelsClockwise) {
    Image* reference = numbered(4, 2);
    struct Case {
        int degrees, w, h;
    } cases[] = {{90, 2, 4}, {180, 4, 2}, {270, 2, 4}};
    for (const Case& c : cases) {
        Image* source = numbered(4, 2);
        source->pixelAspect = 1067;
        Image* turned = rotateQuarter(source, c.degrees);
        ASSERT_EQ(turned->width, c.w);
        ASSERT_EQ(turned->height, c.h);
        EXPECT_EQ(turned->pixelAspect, 1000);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const int tx = c.degrees == 90 ? 1 - y : c.degrees == 180 ? 3 - x : y;
                const int ty = c.degrees == 90 ? x : c.degrees == 180 ? 1 - y : 3 - x;
                EXPECT_EQ(at(turned, tx, ty), at(reference, x, y)) << c.degrees << " " << x << "," << y;
            }
        opFreeImage(turned);
    }
    // The top-left pixel ends top right after 90 degrees and bottom left after 270.
    Image* r90 = rotateQuarter(numbered(4, 2), 90);
    Image* r270 = rotateQuarter(numbered(4, 2), 270);
    EXPECT_EQ(at(r90, 1, 0), at(reference, 0, 0));
    EXPECT_EQ(at(r270, 0, 3), at(reference, 0, 0));
    Image* same = numbered(4, 2);
    EXPECT_EQ(rotateQuarter(same, 45), same);
    for (Image* i : {reference, r90, r270, same}) opFreeImage(i);
}

TEST_F(Adjust, MirrorKeepsTheMiddleOfOddWidths) {
    Image* picture = numbered(5, 3);
    Image* reference = numbered(5, 3);
    mirrorPicture(picture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(at(picture, x, y), at(reference, 4 - x, y));
    opFreeImage(picture);
    opFreeImage(reference);
}

// The level tables by their definition, for checking every format.
int lumaLevel(int i, int b, int c, int g) {
    if (g == 100) g = 99;
    int16_t a = static_cast<int16_t>(i * b / 100);
    int16_t y = static_cast<int16_t>((a - 128) * c / 100 + 128);
    if (y > 10 && g != 0) y = static_cast<int16_t>(std::trunc(255 * std::pow(y / 255.0, std::pow((100 - g) / 100.0, 3))));
    return std::clamp<int>(y, 16, 235);
}
int chromaLevel(int i, int s) { return std::clamp(s * (i - 128) / 100 + 128, 16, 240); }

TEST_F(Adjust, NeutralLevelsKeepLegalValues) {
    Image* picture = opAllocImage(225, 1, 1, 0);
    for (int i = 0; i < 225; ++i)
        words(picture)[i] = (uint32_t(16 + std::min(i, 219)) << 24) | (uint32_t(16 + i) << 16) | (uint32_t(240 - i) << 8) | (i & 0xFF);
    Image* reference = opCloneImage(picture, 0);
    applyLevels(picture, 100, 100, 100, 0);
    EXPECT_EQ(std::memcmp(picture->pixels, reference->pixels, 225 * 4), 0);
    opFreeImage(picture);
    opFreeImage(reference);
}

TEST_F(Adjust, LevelsPullTowardTheMiddleInEveryFormat) {
    struct Levels {
        int b, c, s, g;
    } settings[] = {{100, 30, 30, 0}, {150, 100, 200, 0}, {100, 100, 100, 100}, {80, 120, 50, -60}};
    for (const Levels& l : settings) {
        // Format 1: luma and both chroma bytes through their tables, alpha kept.
        Image* yuva = opAllocImage(256, 1, 1, 0);
        for (int i = 0; i < 256; ++i) words(yuva)[i] = (uint32_t(i) << 24) | (uint32_t(i) << 16) | (uint32_t(255 - i) << 8) | 0x37;
        applyLevels(yuva, l.b, l.c, l.s, l.g);
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = words(yuva)[i];
            ASSERT_EQ(int(p >> 24), lumaLevel(i, l.b, l.c, l.g)) << i;
            ASSERT_EQ(int(p >> 16 & 0xFF), chromaLevel(i, l.s)) << i;
            ASSERT_EQ(int(p >> 8 & 0xFF), chromaLevel(255 - i, l.s)) << i;
            ASSERT_EQ(p & 0xFF, 0x37u);
        }
        opFreeImage(yuva);
        // Format 0: a luma plane then a chroma plane.
        Image* planar = opAllocImage(16, 16, 0, 0);
        for (int i = 0; i < 256; ++i) planar->pixels[i] = planar->plane2[i] = static_cast<uint8_t>(i);
        applyLevels(planar, l.b, l.c, l.s, l.g);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(planar->pixels[i], lumaLevel(i, l.b, l.c, l.g));
            ASSERT_EQ(planar->plane2[i], chromaLevel(i, l.s));
        }
        opFreeImage(planar);
        // Format 2: chroma byte then luma byte per pixel.
        Image* packed = opAllocImage(256, 1, 2, 0);
        for (int i = 0; i < 256; ++i) packed->pixels[2 * i] = packed->pixels[2 * i + 1] = static_cast<uint8_t>(i);
        applyLevels(packed, l.b, l.c, l.s, l.g);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(packed->pixels[2 * i], chromaLevel(i, l.s));
            ASSERT_EQ(packed->pixels[2 * i + 1], lumaLevel(i, l.b, l.c, l.g));
        }
        opFreeImage(packed);
        // Format 7: the luma plane and both quarter chroma planes.
        Image* filter = opAllocImage(32, 8, 7, 0);
        for (int i = 0; i < 256; ++i) filter->pixels[i] = static_cast<uint8_t>(i);
        for (int i = 0; i < 64; ++i) filter->plane2[i] = filter->plane3[i] = static_cast<uint8_t>(4 * i);
        applyLevels(filter, l.b, l.c, l.s, l.g);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(filter->pixels[i], lumaLevel(i, l.b, l.c, l.g));
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(filter->plane2[i], chromaLevel(4 * i, l.s));
            ASSERT_EQ(filter->plane3[i], chromaLevel(4 * i, l.s));
        }
        opFreeImage(filter);
    }
    // 100/30/30/0 spelled out: luma 228 -> (100 * 30) / 100 + 128 = 158, chroma 28 -> 98.
    EXPECT_EQ(lumaLevel(228, 100, 30, 0), 158);
    EXPECT_EQ(chromaLevel(28, 30), 98);
    EXPECT_EQ(lumaLevel(200, 100, 100, 100), lumaLevel(200, 100, 100, 99));
    EXPECT_GT(lumaLevel(100, 100, 100, 50), 100);  // positive gamma brightens
    EXPECT_LT(lumaLevel(100, 100, 100, -50), 100);
}

TEST_F(Adjust, FineRotationZoomsToFillTheFrame) {
    // A white column 200 pixels right of the centre of a black 720 x 576 picture.
    Image* picture = opAllocImage(720, 576, 1, 0);
    gxSetImage(picture, IMAGE_BLACK, 0);
    for (int y = 0; y < 576; ++y) words(picture)[y * 720 + 560] = 0xEB8080FF;
    Image* turned = rotateFine(picture, 5.0);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width, 720);
    EXPECT_EQ(turned->height, 576);
    // Along the centre row the column appears at 200 t / cos 5 from the centre.
    const double r = 5.0 / 180 * 3.141592654, t = std::cos(r) + 360.0 / 288.0 * std::sin(r);
    EXPECT_NEAR(t, 1.1051, 0.0001);
    int brightest = 0;
    for (int x = 400; x < 720; ++x)
        if ((at(turned, x, 288) >> 24) > (at(turned, brightest, 288) >> 24)) brightest = x;
    EXPECT_NEAR(brightest, 360 + 200 * t / std::cos(r), 1.0);
    // Zoomed to fill: every corner is picture (its alpha, summed not divided,
    // only loses the share of neighbours past the edge).
    for (auto [x, y] : {std::pair{0, 0}, {719, 0}, {0, 575}, {719, 575}}) EXPECT_GT(at(turned, x, y) & 0xFF, 200u);
    opFreeImage(turned);
}

TEST_F(Adjust, GrownCanvasHasTransparentCorners) {
    Image* picture = opAllocImage(100, 60, 1, 0);
    gxSetImage(picture, 0x808080FF, 0);
    Image* turned = rotateImage(50, 30, picture, 2, 30.0);
    ASSERT_NE(turned, nullptr);
    EXPECT_NE(turned, picture);
    EXPECT_EQ(turned->width % 4, 0);
    EXPECT_EQ(turned->height % 4, 0);
    EXPECT_GT(turned->width, 100);
    EXPECT_GT(turned->height, 60);
    const int w = turned->width, h = turned->height;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(at(turned, x, y), 0x80808000u);
    EXPECT_EQ(at(turned, w / 2, h / 2), 0x808080FFu);
    EXPECT_EQ(rotateImage(50, 30, picture, 2, 0.0), picture);
    EXPECT_EQ(rotateImage(50, 30, nullptr, 1, 10.0), nullptr);
    opFreeImage(turned);
    opFreeImage(picture);
}

TEST_F(Adjust, GrowingByAnAngleThatIsNoNumberGivesNoPicture) {
    Image* picture = opAllocImage(100, 60, 1, 0);
    gxSetImage(picture, 0x808080FF, 0);
    const int live = standinLiveImageCount();
    for (double angle : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(rotateImage(50, 30, picture, 2, angle), nullptr) << angle;
        EXPECT_EQ(standinLiveImageCount(), live) << angle;
    }
    opFreeImage(picture);
}

TEST_F(Adjust, EngineCountsOnlyOpaqueNeighbours) {
    // Half a pixel between an opaque and a transparent pixel keeps the opaque
    // colour, with half its alpha.
    Image* picture = opAllocImage(4, 4, 1, 0);
    for (int i = 0; i < 16; ++i) words(picture)[i] = (i % 4 < 2) ? 0xC04060FF : 0x20A0A000;
    Image* turned = rotateImage(2, 2, picture, 1, 180.0);
    ASSERT_NE(turned, nullptr);
    // Turned half a turn about (2, 2): the opaque half lies on the right now.
    EXPECT_EQ(at(turned, 3, 1) & 0xFFFFFF00u, 0xC0406000u);
    EXPECT_GE(at(turned, 3, 1) & 0xFF, 254u);  // alpha is truncated, not rounded
    EXPECT_EQ(at(turned, 1, 1) & 0xFF, 0u);
    opFreeImage(turned);
    opFreeImage(picture);
}

TEST_F(Adjust, CropRectanglesFollowTheTurn) {
    // A 300 x 200 rectangle at (10, 20) of a 1000 x 600 source, and where it
    // lies in the source turned clockwise (600 x 1000 after a quarter turn).
    struct Case {
        int16_t rotation;
        int x, y, w, h;
    } cases[] = {
        {0, 10, 20, 300, 200},
        {90, 600 - 20 - 200, 10, 200, 300},                 // its left side is now on top
        {180, 1000 - 10 - 300, 600 - 20 - 200, 300, 200},  // its far corner is now near
        {270, 20, 1000 - 10 - 300, 200, 300},              // its top is now on the left
    };
    for (const Case& c : cases) {
        Element e = {};
        e.rotation = c.rotation;
        e.cropX = 10, e.cropY = 20, e.cropWidth = 300, e.cropHeight = 200;
        cropToRotated(&e, 1000, 600);
        EXPECT_EQ(e.cropX, c.x) << c.rotation;
        EXPECT_EQ(e.cropY, c.y) << c.rotation;
        EXPECT_EQ(e.cropWidth, c.w) << c.rotation;
        EXPECT_EQ(e.cropHeight, c.h) << c.rotation;
        cropFromRotated(&e, 1000, 600);
        EXPECT_EQ(e.cropX, 10) << c.rotation;
        EXPECT_EQ(e.cropY, 20) << c.rotation;
        EXPECT_EQ(e.cropWidth, 300) << c.rotation;
        EXPECT_EQ(e.cropHeight, 200) << c.rotation;
    }
    // In pixels: the rectangle turned with the picture cuts from the turned
    // picture exactly the pixels it cut before the turn, turned.
    for (int16_t rotation : {90, 180, 270}) {
        Element e = {};
        e.rotation = rotation;
        e.cropX = 3, e.cropY = 2, e.cropWidth = 5, e.cropHeight = 4;
        cropToRotated(&e, 20, 10);
        Image* turnedThenCut =
            cropPicture(rotateQuarter(numbered(20, 10), rotation), e.cropX, e.cropY, e.cropWidth, e.cropHeight);
        Image* cutThenTurned = rotateQuarter(cropPicture(numbered(20, 10), 3, 2, 5, 4), rotation);
        EXPECT_TRUE(samePixels(turnedThenCut, cutThenTurned)) << rotation;
        opFreeImage(turnedThenCut);
        opFreeImage(cutThenTurned);
    }
}

// A picture large enough that every adjustment works on it in bands of rows
// on several threads, odd in both sizes, every pixel different.
Image* large(int w, int h) {
    Image* image = opAllocImage(w, h, 1, 0);
    for (size_t i = 0; i < size_t(w) * h; ++i) words(image)[i] = static_cast<uint32_t>(i * 2654435761u);
    return image;
}

TEST_F(Adjust, LargePicturesGetTheSamePixelsInBands) {
    const int w = 1201, h = 703;
    Image* reference = large(w, h);
    for (int degrees : {90, 180, 270}) {
        Image* turned = rotateQuarter(large(w, h), degrees);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = degrees == 90 ? h - 1 - y : degrees == 180 ? w - 1 - x : y;
                const int ty = degrees == 90 ? x : degrees == 180 ? h - 1 - y : w - 1 - x;
                if (at(turned, tx, ty) != at(reference, x, y)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << degrees;
        opFreeImage(turned);
    }
    Image* cut = cropPicture(large(w, h), 7, 5, 1100, 690);
    ASSERT_EQ(cut->width, 1100);
    ASSERT_EQ(cut->height, 690);
    int wrongCut = 0;
    for (int y = 0; y < 690; ++y)
        for (int x = 0; x < 1100; ++x) wrongCut += at(cut, x, y) != at(reference, 7 + x, 5 + y);
    EXPECT_EQ(wrongCut, 0);
    opFreeImage(cut);
    Image* mirrored = large(w, h);
    mirrorPicture(mirrored);
    int wrongMirror = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrongMirror += at(mirrored, x, y) != at(reference, w - 1 - x, y);
    EXPECT_EQ(wrongMirror, 0);
    opFreeImage(mirrored);
    Image* levelled = large(w, h);
    applyLevels(levelled, 90, 120, 80, 30);
    int wrongLevels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = at(reference, x, y);
            const uint32_t expected = (uint32_t(lumaLevel(p >> 24, 90, 120, 30)) << 24) |
                                      (uint32_t(chromaLevel((p >> 16) & 0xFF, 80)) << 16) |
                                      (uint32_t(chromaLevel((p >> 8) & 0xFF, 80)) << 8) | (p & 0xFF);
            wrongLevels += at(levelled, x, y) != expected;
        }
    EXPECT_EQ(wrongLevels, 0);
    opFreeImage(levelled);
    opFreeImage(reference);
}

}  // namespace
