// Smooth camera windows: their size and shape, where they sample the
// picture (fractional centre and width, each field on its own lines), black
// beyond the picture, low-pass when shrinking, and the pyramid made once
// giving the same windows as one made per window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_smooth_view.h"
#include "host_gui.h"
#include "lumoria2/entry/output_format.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "support/camera_keys.h"
#include "support/pixels.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;

// Luma 20 + x + y and Cb 100 + x - y at each pixel's centre: both linear, so
// a resampled window tells where it sampled; both vary on both axes, so the
// rounding to bytes averages out over a window.
uint32_t rampWord(int x, int y) { return (uint32_t(20 + x + y) << 24) | (uint32_t(100 + x - y) << 16) | 0x80FFu; }

struct Placement {
    double left, top, width, height;  // in picture pixels
};

class SmoothWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        output(64, 48, 1000);
        path = makeCameraPath({{}});
        path->splPath = splPathNew(kWidth, kHeight);
        picture = opAllocImage(kWidth, kHeight, IMAGE_FORMAT_YUVA, 0);
        picture->pixelAspect = 1000;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) words(picture)[y * kWidth + x] = rampWord(x, y);
    }
    void TearDown() override {
        opFreeImage(picture);
        cameraPathFree(path);
    }
    static void output(int w, int h, int aspect) {
        standinSetOutputFormat({w, h, aspect});
        ASSERT_EQ(takeOutputFormat(), 0);
    }
    void sample(double x, double y, double size) {
        SplPath* spl = path->splPath;
        std::free(spl->fieldX);
        std::free(spl->fieldY);
        std::free(spl->fieldSize);
        spl->fieldX = static_cast<double*>(std::calloc(1, sizeof(double)));
        spl->fieldY = static_cast<double*>(std::calloc(1, sizeof(double)));
        spl->fieldSize = static_cast<double*>(std::calloc(1, sizeof(double)));
        spl->fieldCount = 1;
        spl->fieldX[0] = x;
        spl->fieldY[0] = y;
        spl->fieldSize[0] = size;
    }

    // Least squares of v = a + b (i + 0.5) over i (every `every`-th i from
    // `first`); the place [a, a + b n).
    static void fit(const double* v, int n, double& start, double& length, int first = 0, int every = 1) {
        double si = 0, sv = 0, sii = 0, siv = 0;
        int used = 0;
        for (int i = first; i < n; i += every, ++used) {
            const double c = i + 0.5;
            si += c;
            sv += v[i];
            sii += c * c;
            siv += c * v[i];
        }
        const double b = (used * siv - si * sv) / (used * sii - si * si);
        start = (sv - b * si) / used;
        length = b * n;
    }

    // Where a window of the ramp picture sampled it: each pixel's place
    // (u, v) from its luma 19 + u + v and Cb 100 + u - v, averaged by column
    // and by row, then fitted; down, over the rows of parity `line` only
    // when it is 0 or 1 (the lines a host taking them line by line uses).
    static Placement placementOf(const Image* w, int line = -1) {
        std::vector<double> across(w->width, 0.0), down(w->height, 0.0);
        for (int y = 0; y < w->height; ++y)
            for (int x = 0; x < w->width; ++x) {
                const uint32_t p = words(w)[y * w->width + x];
                const double sum = (p >> 24) - 19.0, difference = ((p >> 16) & 0xFF) - 100.0;
                across[x] += (sum + difference) / 2 / w->height;
                down[y] += (sum - difference) / 2 / w->width;
            }
        Placement place = {};
        fit(across.data(), w->width, place.left, place.width);
        fit(down.data(), w->height, place.top, place.height, line < 0 ? 0 : line, line < 0 ? 1 : 2);
        return place;
    }

    CameraPath* path = nullptr;
    Image* picture = nullptr;
};

TEST_F(SmoothWindowTest, TheOutputsWidthInTheWindowsShapeWithThePicturesPixelAspect) {
    struct Case {
        int outW, outH, outAspect, pictureAspect;
        int width, height;
    };
    for (const Case c : {Case{720, 576, 1067, 1000, 720, 540}, Case{720, 576, 1067, 1067, 720, 576},
                         Case{1920, 1080, 1000, 1000, 1920, 1080}, Case{64, 48, 1000, 1500, 64, 72}}) {
        SCOPED_TRACE(c.outW);
        output(c.outW, c.outH, c.outAspect);
        picture->pixelAspect = static_cast<uint16_t>(c.pictureAspect);
        for (const double size : {3.0, 57.3, 150.0}) {
            sample(60, 40, size);
            Image* w = cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false});
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->width, c.width);
            EXPECT_EQ(w->height, c.height);
            EXPECT_EQ(w->pixelAspect, c.pictureAspect);
            opFreeImage(w);
        }
    }
}

// The window sits at its exact centre and width, never rounded to whole
// pixels; a field scaled into its lines sits half a frame line above (first
// line) or below the middle of its line pairs, and a frame-sized window
// taken line by line needs no shift.
TEST_F(SmoothWindowTest, SamplesTheExactWindowWithEachFieldOnItsOwnLines) {
    struct Case {
        double x, y, size;
        FieldLines lines;
        double shiftInLines;
    };
    for (const Case c : {Case{60.3, 40.6, 60.5, {-1, false}, 0.0}, Case{59.75, 39.1, 61.25, {-1, false}, 0.0},
                         Case{60.3, 40.6, 60.5, {0, false}, -0.5}, Case{60.3, 40.6, 60.5, {1, false}, 0.5},
                         Case{60.3, 40.6, 60.5, {1, true}, 0.0}, Case{70.1, 35.2, 33.3, {0, true}, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.size << " line " << c.lines.line);
        sample(c.x, c.y, c.size);
        Image* w = cameraPathSmoothWindow(picture, nullptr, path, 0, c.lines);
        ASSERT_NE(w, nullptr);
        const Placement got = placementOf(w, c.lines.frameSizeTakenByLines ? c.lines.line : -1);
        const double height = c.size * 48 / 64;  // the 4:3 frame on square pixels
        EXPECT_NEAR(got.left, c.x - c.size / 2, 0.05);
        EXPECT_NEAR(got.width, c.size, 0.05);
        EXPECT_NEAR(got.top, c.y - height / 2 + c.shiftInLines * height / 48, 0.05);
        EXPECT_NEAR(got.height, height, 0.05);
        opFreeImage(w);
    }
}

TEST_F(SmoothWindowTest, BlackWhereThePictureDoesNotReach) {
    const uint32_t black = vgRGB2YUV(0x000000FF);
    sample(60, 40, 60);  // inside: luma 19 + u + v is at least 19 + 30 + 17.5 everywhere
    Image* inside = cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false});
    ASSERT_NE(inside, nullptr);
    for (int i = 0; i < inside->width * inside->height; ++i) ASSERT_GE(words(inside)[i] >> 24, 66u) << i;
    opFreeImage(inside);
    sample(0, 40, 60);  // the left half lies beyond the picture's edge
    Image* edge = cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false});
    ASSERT_NE(edge, nullptr);
    for (int y = 0; y < edge->height; ++y) {
        EXPECT_EQ(words(edge)[y * 64 + 10], black) << y;
        EXPECT_GE(words(edge)[y * 64 + 63] >> 24, 19u + 29u + 17u) << y;  // picture column 29, the window's last
    }
    opFreeImage(edge);
}

// A pattern finer than the output's pixels averages to its mean grey: the
// window low-passes as it shrinks, at any depth of the pyramid.
TEST_F(SmoothWindowTest, ShrinkingFiltersOutDetailFinerThanTheOutput) {
    Image* checks = opAllocImage(1600, 1200, IMAGE_FORMAT_YUVA, 0);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x) words(checks)[y * 1600 + x] = (x + y) % 2 ? 0xEB8080FFu : 0x108080FFu;
    for (const double size : {200.0, 573.7, 1500.0}) {
        SCOPED_TRACE(size);
        sample(800.4, 600.2, size);
        Image* w = cameraPathSmoothWindow(checks, nullptr, path, 0, {0, false});
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->width * w->height; ++i) {
            const int luma = static_cast<int>(words(w)[i] >> 24);
            ASSERT_NEAR(luma, (0xEB + 0x10) / 2, 3) << i;
        }
        opFreeImage(w);
    }
    opFreeImage(checks);
}

TEST_F(SmoothWindowTest, APyramidMadeOnceGivesTheWindowsOfOneMadePerWindow) {
    Image* big = opAllocImage(900, 700, IMAGE_FORMAT_YUVA, 0);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 900; ++x)
            words(big)[y * 900 + x] = (uint32_t(16 + (x * 7 + y * 3) % 220) << 24) | (uint32_t(16 + y % 200) << 16) |
                                      0x8000u | (x % 5 == 0 ? 0x40u : 0xFFu);
    sample(450, 350, 850);
    CameraPyramid pyramid = {};
    ASSERT_EQ(cameraPyramidBuild(big, cameraPyramidDeepestFor(big, path), pyramid), 0);
    EXPECT_EQ(pyramid.count, 4);  // 850 / 64 shrinks by 13: level 3 shrinks by less than two
    for (const double size : {850.0, 300.0, 90.0, 20.0}) {
        SCOPED_TRACE(size);
        sample(450.7, 350.2, size);
        Image* once = cameraPathSmoothWindow(big, &pyramid, path, 0, {1, true});
        Image* each = cameraPathSmoothWindow(big, nullptr, path, 0, {1, true});
        ASSERT_NE(once, nullptr);
        ASSERT_NE(each, nullptr);
        ASSERT_EQ(once->width * once->height, each->width * each->height);
        EXPECT_EQ(std::memcmp(once->pixels, each->pixels, size_t(once->width) * once->height * 4), 0);
        opFreeImage(once);
        opFreeImage(each);
    }
    const int live = standinLiveImageCount();
    cameraPyramidFree(pyramid);
    EXPECT_EQ(standinLiveImageCount(), live - 3);
    EXPECT_EQ(pyramid.count, 0);
    opFreeImage(big);
}

// Opaque pictures go through fixed-point filters, with the processor's
// vector instructions where it has them: those must give the plain filters'
// bytes exactly, and both must agree with the float filters of pictures with
// transparency to within rounding. The table spans growing and shrinking,
// windows reaching past every edge, and output widths that leave the vector
// loops a remainder.
TEST_F(SmoothWindowTest, OpaqueFixedPointWindowsMatchThePlainAndTheFloatFilters) {
    constexpr int kW = 333, kH = 251;
    Image* opaque = opAllocImage(kW, kH, IMAGE_FORMAT_YUVA, 0);
    opaque->pixelAspect = 1000;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            words(opaque)[y * kW + x] = (uint32_t(16 + (x * 37 + y * 11) % 220) << 24) |
                                        (uint32_t(16 + (x * x + 3 * y) % 224) << 16) |
                                        (uint32_t(16 + (y * 5 + x / 3) % 224) << 8) | 0xFFu;
    Image* translucent = opCloneImage(opaque, 0);
    ASSERT_NE(translucent, nullptr);
    words(translucent)[0] = (words(translucent)[0] & ~0xFFu) | 0xFEu;  // far from every window below
    struct Case {
        int outW, outH;
        double x, y, size;
    };
    const Case cases[] = {
        {64, 48, 166.3, 125.7, 40.2},   // growing
        {64, 48, 166.3, 125.7, 101.9},  // shrinking by 1.6
        {61, 45, 170.5, 120.25, 300.0}, // past the left and right edges, odd sizes
        {97, 31, 320.1, 240.9, 57.3},   // past the right and bottom edges
        {33, 77, 12.6, 8.4, 50.5},      // past the top and left edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH << " size " << c.size);
        output(c.outW, c.outH, 1000);
        sample(c.x, c.y, c.size);
        ASSERT_EQ(cameraSmoothKernels(0), 0);
        Image* plain = cameraPathSmoothWindow(opaque, nullptr, path, 0, {0, false});
        ASSERT_NE(plain, nullptr);
        const int n = plain->width * plain->height;
        // Each vector width the processor has.
        for (int widest = 1; widest <= 2 && cameraSmoothKernels(widest) == widest; ++widest) {
            Image* vector = cameraPathSmoothWindow(opaque, nullptr, path, 0, {0, false});
            ASSERT_NE(vector, nullptr);
            ASSERT_EQ(vector->width * vector->height, n);
            EXPECT_EQ(std::memcmp(vector->pixels, plain->pixels, size_t(n) * 4), 0) << "vector width " << widest;
            opFreeImage(vector);
        }
        cameraSmoothKernels(2);
        Image* floating = cameraPathSmoothWindow(translucent, nullptr, path, 0, {0, false});
        ASSERT_NE(floating, nullptr);
        ASSERT_EQ(floating->width * floating->height, n);
        int worst = 0;
        for (int i = 0; i < n; ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((words(plain)[i] >> shift) & 0xFF) -
                                                 int((words(floating)[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, 1);
        opFreeImage(plain);
        opFreeImage(floating);
    }
    opFreeImage(translucent);
    opFreeImage(opaque);
}

// Each level of an opaque picture is the one above low-passed with 1 3 3 1
// on both axes and halved, opaque black beyond its edges: checked against
// that sum written out here, on odd sizes so that the last column and row
// reach past the edge.
TEST_F(SmoothWindowTest, OpaqueLevelsAreTheBinomialHalvingsOfTheLevelAbove) {
    constexpr int kW = 67, kH = 45;
    Image* opaque = opAllocImage(kW, kH, IMAGE_FORMAT_YUVA, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            words(opaque)[y * kW + x] = (uint32_t(16 + (x * 53 + y * 29) % 220) << 24) |
                                        (uint32_t(16 + (x * y) % 224) << 16) | (uint32_t(16 + (7 * y) % 224) << 8) | 0xFFu;
    CameraPyramid pyramid = {};
    ASSERT_EQ(cameraPyramidBuild(opaque, 2, pyramid), 0);
    ASSERT_EQ(pyramid.count, 3);
    EXPECT_TRUE(pyramid.opaque);
    const uint32_t black = vgRGB2YUV(0x000000FF);
    for (int n = 1; n < pyramid.count; ++n) {
        SCOPED_TRACE(n);
        const Image* above = pyramid.levels[n - 1];
        const Image* level = pyramid.levels[n];
        ASSERT_EQ(level->width, (above->width + 1) / 2);
        ASSERT_EQ(level->height, (above->height + 1) / 2);
        const int taps[4] = {1, 3, 3, 1};
        int wrong = 0;
        for (int y = 0; y < level->height; ++y)
            for (int x = 0; x < level->width; ++x) {
                uint32_t expected = 0xFF;
                for (int shift = 8; shift < 32; shift += 8) {
                    uint32_t sum = 0;
                    for (int ty = 0; ty < 4; ++ty)
                        for (int tx = 0; tx < 4; ++tx) {
                            const int sx = 2 * x - 1 + tx, sy = 2 * y - 1 + ty;
                            const bool inside = sx >= 0 && sx < above->width && sy >= 0 && sy < above->height;
                            const uint32_t p = inside ? words(above)[sy * above->width + sx] : black;
                            sum += taps[ty] * taps[tx] * ((p >> shift) & 0xFF);
                        }
                    expected |= ((sum + 32) >> 6) << shift;
                }
                wrong += words(level)[y * level->width + x] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
    cameraPyramidFree(pyramid);
    opFreeImage(opaque);
}

// A window of the frame's size that the host takes line by line: the lines
// of the field are those of the whole window made (they sit at the same
// places), and every other line is a copy of the field line it pairs with.
TEST_F(SmoothWindowTest, AWindowTakenByLinesMakesTheFieldsLinesOnly) {
    sample(60.3, 40.6, 70.9);
    Image* whole = cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false});
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->height, 48);
    for (const int line : {0, 1}) {
        SCOPED_TRACE(line);
        Image* field = cameraPathSmoothWindow(picture, nullptr, path, 0, {line, true});
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->width, 64);
        ASSERT_EQ(field->height, 48);
        for (int y = 0; y < 48; ++y) {
            const int from = y % 2 == line ? y : y ^ 1;
            EXPECT_EQ(std::memcmp(&words(field)[y * 64], &words(whole)[from * 64], 64 * 4), 0) << "row " << y;
        }
        opFreeImage(field);
    }
    opFreeImage(whole);
}

TEST_F(SmoothWindowTest, NoFieldsOrSamplesNoImageCouldUseGiveNoImage) {
    const int live = standinLiveImageCount();
    EXPECT_EQ(cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false}), nullptr);  // not built
    sample(100, 50, 60);
    EXPECT_EQ(cameraPathSmoothWindow(picture, nullptr, path, 1, {-1, false}), nullptr);
    EXPECT_EQ(cameraPathSmoothWindow(picture, nullptr, nullptr, 0, {-1, false}), nullptr);
    for (const double bad : {double(NAN), 1e9}) {
        sample(bad, 50, 60);
        EXPECT_EQ(cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false}), nullptr);
        sample(100, 50, bad);
        EXPECT_EQ(cameraPathSmoothWindow(picture, nullptr, path, 0, {-1, false}), nullptr);
    }
    EXPECT_EQ(standinLiveImageCount(), live);
}

}  // namespace
