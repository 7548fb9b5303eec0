// Overlay marks: squares, dashes that carry across lines, keyed icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "gui/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "standin.h"

namespace {

class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        canvas = opAllocImage(40, 30, 1, 0);
        overlayStyle = {};
        overlayStyle.dashColour = kA;
        overlayStyle.dashOtherColour = kB;
    }
    void TearDown() override {
        opFreeImage(canvas);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
    uint32_t at(int x, int y) const { return reinterpret_cast<uint32_t*>(canvas->pixels)[y * 40 + x]; }
    static constexpr uint32_t kA = 0xEB8080FF, kB = 0x29F06EFF;
    Image* canvas = nullptr;
};

TEST_F(Overlay, SquaresCoverTheirSideAroundThePoint) {
    for (auto [side, first, last] : {std::tuple{4, 8, 11}, {5, 8, 12}, {1, 10, 10}}) {
        gxSetImage(canvas, IMAGE_BLACK, 0);
        drawSquare(canvas, 10, 10, side, kA);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= first && x <= last && y >= first && y <= last;
                ASSERT_EQ(at(x, y), inside ? kA : IMAGE_BLACK) << side << " at " << x << "," << y;
            }
    }
    // Clipped at the edges, nothing for a square wholly outside.
    gxSetImage(canvas, IMAGE_BLACK, 0);
    drawSquare(canvas, 0, 29, 6, kA);
    EXPECT_EQ(at(0, 29), kA);
    EXPECT_EQ(at(2, 27), kA);
    EXPECT_EQ(at(3, 27), IMAGE_BLACK);
    drawSquare(canvas, -20, -20, 6, kB);
    drawSquare(canvas, 100, 5, 6, kB);
    for (int x = 0; x < 40; ++x) EXPECT_NE(at(x, 0), kB);
}

TEST_F(Overlay, DashesChangeColourAfterTheirLengthAndCarryOn) {
    // D = 3: the first dash is 3 squares, every later one 4 (counting the square where it changes).
    drawDashedLineLen(canvas, 0, 5, 10, 5, 1, 3);
    const uint32_t expected[11] = {kA, kA, kA, kB, kB, kB, kB, kA, kA, kA, kA};
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(at(x, 5), expected[x]) << x;
    // The next line goes on with the same dash: the state is kept between lines.
    drawDashedLineLen(canvas, 11, 5, 14, 5, 1, 3);
    EXPECT_EQ(at(11, 5), kB);
    EXPECT_EQ(at(14, 5), kB);
    // A line that ends where it starts paints one square.
    gxSetImage(canvas, IMAGE_BLACK, 0);
    overlayStyle.dashLength = 50;
    drawDashedLine(canvas, 20, 20, 20, 20, 1);
    int painted = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) painted += at(x, y) != IMAGE_BLACK;
    EXPECT_EQ(painted, 1);
}

TEST_F(Overlay, SteepAndReversedLinesReachTheirEnds) {
    const std::tuple<int, int, int, int> lines[] = {{2, 2, 9, 27}, {30, 25, 3, 4}, {35, 1, 35, 20}, {20, 10, 2, 12}};
    for (auto [x0, y0, x1, y1] : lines) {
        gxSetImage(canvas, IMAGE_BLACK, 0);
        drawDashedLineLen(canvas, x0, y0, x1, y1, 1, 1000);
        EXPECT_NE(at(x0, y0), IMAGE_BLACK);
        EXPECT_NE(at(x1, y1), IMAGE_BLACK);
        int painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) painted += at(x, y) != IMAGE_BLACK;
        EXPECT_EQ(painted, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1);  // one square per step
    }
}

TEST_F(Overlay, KeyedIconsCopyOnlyOpaquePixels) {
    Image* icon = opAllocImage(3, 2, 1, 0);
    auto* p = reinterpret_cast<uint32_t*>(icon->pixels);
    const uint32_t pixels[6] = {0x515AF0FF, 0x515AF0E6, 0x515AF0E7, 0x91362200, 0x913622FF, 0x91362280};
    for (int i = 0; i < 6; ++i) p[i] = pixels[i];
    blitKeyed(icon, canvas, 38, 28);  // partly outside
    EXPECT_EQ(at(38, 28), 0x515AF0FFu);
    EXPECT_EQ(at(39, 28), IMAGE_BLACK);  // alpha 230 is not above 230
    EXPECT_EQ(at(39, 29), 0x913622FFu);
    EXPECT_EQ(at(38, 29), IMAGE_BLACK);
    opFreeImage(icon);
}

TEST_F(Overlay, CameraFramesStartWhiteWithScaledSquares) {
    Image* big = opAllocImage(200, 150, 1, 0);
    overlayStyle.dashCount = 99;
    drawCameraFrame(big, 100, 75, 100, 60, 1.0);
    const auto* p = reinterpret_cast<uint32_t*>(big->pixels);
    const uint32_t white = vgRGB2YUV(0xFFFFFFFF), blue = vgRGB2YUV(0x0000FFFF);
    EXPECT_EQ(p[45 * 200 + 52], white);  // first dash along the top, from the top-left corner
    EXPECT_EQ(p[45 * 200 + 80], blue);   // the second dash starts after 20 squares
    EXPECT_EQ(p[75 * 200 + 100], IMAGE_BLACK);  // inside stays untouched
    opFreeImage(big);
}

}  // namespace
