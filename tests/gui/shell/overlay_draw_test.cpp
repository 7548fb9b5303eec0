// Overlay marks: squares, dashes that carry across lines, keyed icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/startup.h"
#include "project_records.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        canvas = opAllocImage(40, 30, 1, 0);
        gxSetImage(canvas, IMAGE_BLACK, 0);  // every test starts from black
        overlayStyle = {};
        overlayStyle.dashColour = kA;
        overlayStyle.dashOtherColour = kB;
    }
    void TearDown() override {
        opFreeImage(canvas);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
    uint32_t at(int x, int y) const { return ::at(canvas, x, y); }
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
    gxSetImage(big, IMAGE_BLACK, 0);
    overlayStyle.dashCount = 99;
    drawCameraFrame(big, 100, 75, 100, 60, 1.0);
    const auto* p = reinterpret_cast<uint32_t*>(big->pixels);
    const uint32_t white = vgRGB2YUV(0xFFFFFFFF), blue = vgRGB2YUV(0x0000FFFF);
    EXPECT_EQ(p[45 * 200 + 52], white);  // first dash along the top, from the top-left corner
    EXPECT_EQ(p[45 * 200 + 80], blue);   // the second dash starts after 20 squares
    EXPECT_EQ(p[75 * 200 + 100], IMAGE_BLACK);  // inside stays untouched
    opFreeImage(big);
}

// The selection of a collage item: a 100 x 60 box from (40, 50) to (140, 110)
// drawn with squares of 2 and dashes of 5, handles 2 x 6 + 8 = 20 high.
class CollageSelection : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        imageCatalogue = resLoadImages("lumoria2");
        ASSERT_NE(imageCatalogue, nullptr);
        findHostEntries();
        ASSERT_NE(scaledResImageHook, nullptr);
        standinClearLog();
        live = standinLiveImageCount();
        canvas = opAllocImage(200, 160, 1, 0);
        gxSetImage(canvas, IMAGE_BLACK, 0);  // the outline and icons are drawn on black
        overlayStyle = {};
        overlayStyle.lineThickness = 2;
        overlayStyle.dashLength = 5;
        overlayStyle.dashCount = 99;  // reset by the drawing
        item.itemKind = ITEM_PICTURE;
        const int16_t corners[8] = {40, 50, 140, 50, 140, 110, 40, 110};
        for (int i = 0; i < 8; ++i) item.screenCorners[i] = corners[i];
    }
    void TearDown() override {
        opFreeImage(canvas);
        EXPECT_EQ(standinLiveImageCount(), live);  // the icons are freed
        resFreeImages(imageCatalogue);
        imageCatalogue = nullptr;
        scaledResImageHook = nullptr;
    }
    uint32_t at(int x, int y) const { return ::at(canvas, x, y); }
    // The colour of the k-th square of the outline, counted from the first
    // corner: five white, then six blue, six white, and so on.
    static uint32_t dash(int k) {
        const uint32_t white = vgRGB2YUV(0xFFFFFFFF), blue = vgRGB2YUV(0x0000FFFF);
        return k < 5 ? white : ((k - 5) / 6) % 2 == 0 ? blue : white;
    }
    static bool inside(const OverlayRect& r, int x, int y) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    }
    bool onHandle(int x, int y) const {
        for (const OverlayRect& r : overlayStyle.handleRects)
            if (inside(r, x, y)) return true;
        return false;
    }
    // Every opaque pixel of the icon is on the canvas centred on (x, y), and
    // its rectangle is the one recorded.
    void expectIcon(int number, int x, int y, const OverlayRect& recorded) {
        Image* icon = vgGetScaledResImage2(imageCatalogue, number, 20, 0, 4);
        ASSERT_NE(icon, nullptr);
        const int w = icon->width, h = icon->height;
        EXPECT_EQ(h, 20);
        EXPECT_EQ(recorded.left, x - w / 2) << number;
        EXPECT_EQ(recorded.top, y - h / 2) << number;
        EXPECT_EQ(recorded.right, x + w / 2) << number;
        EXPECT_EQ(recorded.bottom, y + h / 2) << number;
        const auto* p = reinterpret_cast<const uint32_t*>(icon->pixels);
        int opaque = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if ((p[r * w + c] & 0xFF) > 230) {
                    ++opaque;
                    EXPECT_EQ(at(x - w / 2 + c, y - h / 2 + r), p[r * w + c]) << number << " at " << c << "," << r;
                }
        EXPECT_GT(opaque, 20) << number;
        opFreeImage(icon);
    }
    int live = 0;
    Image* canvas = nullptr;
    CollageItem item = {};
};

TEST_F(CollageSelection, OutlineDashesRunOnAroundTheBoxUnderTheHandles) {
    drawCollageSelection(canvas, &item);
    expectIcon(89, 40, 50, overlayStyle.handleRects[0]);
    expectIcon(90, 140, 110, overlayStyle.handleRects[1]);
    expectIcon(88, 90, 26, overlayStyle.handleRects[2]);  // above the middle of the top side, 12 x 2 up
    // Squares of 2 cover the point and the pixel before it on both axes, so a
    // pixel shows the later of the two squares over it. The dash count runs on
    // from side to side: the top has squares 0 to 100, the right side 101 to
    // 161, the bottom 162 to 262, the left 263 to 323.
    for (int x = 41; x < 140; ++x) {
        if (onHandle(x, 50) || onHandle(x, 110)) continue;
        for (int y : {49, 50}) ASSERT_EQ(at(x, y), dash(x - 39)) << x << "," << y;        // top, rightwards
        for (int y : {109, 110}) ASSERT_EQ(at(x, y), dash(302 - x)) << x << "," << y;     // bottom, leftwards
        for (int y : {48, 51, 108, 111}) ASSERT_EQ(at(x, y), IMAGE_BLACK) << x << "," << y;
    }
    for (int y = 51; y < 110; ++y) {
        if (onHandle(140, y) || onHandle(40, y)) continue;
        for (int x : {139, 140}) ASSERT_EQ(at(x, y), dash(y + 52)) << x << "," << y;      // right, downwards
        for (int x : {39, 40}) ASSERT_EQ(at(x, y), dash(373 - y)) << x << "," << y;       // left, upwards
        for (int x : {38, 41, 138, 141}) ASSERT_EQ(at(x, y), IMAGE_BLACK) << x << "," << y;
    }
    EXPECT_EQ(at(90, 80), IMAGE_BLACK);  // the inside stays as it was
    EXPECT_EQ(overlayStyle.dashCount, (323 - 5) % 6);  // squares since the last change, for the next line
}

TEST_F(CollageSelection, TextItemsHaveNoSecondCornerHandle) {
    item.itemKind = ITEM_TEXT;
    drawCollageSelection(canvas, &item);
    expectIcon(89, 40, 50, overlayStyle.handleRects[0]);
    expectIcon(88, 90, 26, overlayStyle.handleRects[2]);
    const OverlayRect& none = overlayStyle.handleRects[1];
    EXPECT_EQ(none.left, -32000);
    EXPECT_EQ(none.top, -32000);
    EXPECT_EQ(none.right, -32000);
    EXPECT_EQ(none.bottom, -32000);
    for (int y = -32768; y <= 32767; y += 97) EXPECT_FALSE(inside(none, y, y));
    // Around the bottom-right corner only the outline: rows 109 and 110, columns 139 and 140.
    for (int y = 100; y <= 120; ++y)
        for (int x = 130; x <= 150; ++x) {
            const bool outline = ((y == 109 || y == 110) && x <= 140) || ((x == 139 || x == 140) && y <= 110);
            if (!outline) {
                ASSERT_EQ(at(x, y), IMAGE_BLACK) << x << "," << y;
            }
        }
}

TEST_F(CollageSelection, WithoutTheHostScalerOrIconsTheHandlesStayUsable) {
    // No scaler found by name: the catalogue's icons at their own 16 x 16.
    scaledResImageHook = nullptr;
    drawCollageSelection(canvas, &item);
    const OverlayRect& corner = overlayStyle.handleRects[0];
    EXPECT_EQ(corner.left, 32);
    EXPECT_EQ(corner.right, 48);
    const Image* own = resGetImage(imageCatalogue, 89);
    ASSERT_NE(own, nullptr);
    const auto* p = reinterpret_cast<const uint32_t*>(own->pixels);
    for (int i = 0; i < 256; ++i)
        if ((p[i] & 0xFF) > 230) {
            ASSERT_EQ(at(32 + i % 16, 42 + i / 16), p[i]) << i;
        }
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
    // No catalogue: each icon logged, the outline drawn, the handles their nominal 20 x 20.
    ResCatalogue* catalogue = imageCatalogue;
    imageCatalogue = nullptr;
    gxSetImage(canvas, IMAGE_BLACK, 0);
    drawCollageSelection(canvas, &item);
    imageCatalogue = catalogue;
    EXPECT_EQ(standinLogCodes(), (std::vector<int>{3980, 3980, 3980}));
    EXPECT_EQ(at(70, 50), dash(31));
    const OverlayRect& turn = overlayStyle.handleRects[2];
    EXPECT_EQ(turn.left, 80);
    EXPECT_EQ(turn.top, 16);
    EXPECT_EQ(turn.right, 100);
    EXPECT_EQ(turn.bottom, 36);
    EXPECT_EQ(at(90, 26), IMAGE_BLACK);
}

}  // namespace
