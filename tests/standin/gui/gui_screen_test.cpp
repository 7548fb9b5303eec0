// The toolkit's screen: size, host units, drawing calls, text and PNG output.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/gui_fixture.h"
#include "support/test_folder.h"
#include "host_image.h"

namespace {

using namespace guitest;

using Screen = Gui;

TEST_F(Screen, SizeAndVisibleAreaFollowTheConfiguration) {
    EXPECT_EQ(vgGetScreenWidth(), 1280);
    EXPECT_EQ(vgGetScreenHeight(), 720);
    standinSetScreenSize(1920, 1080);
    // Starting from -1 shows that the zeros checked below were really written.
    int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    EXPECT_EQ(vgGetVisibleArea(&x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    // The far corner is the last visible pixel, not one past it: 1920 - 1 = 1919.
    EXPECT_EQ(x1, 1919);
    EXPECT_EQ(y1, 1079);
    standinReset();
    EXPECT_EQ(vgGetScreenWidth(), 1280);
}

// The table takes 1024 by 576 as scale 1. At 1280 the scale is 1.25, so 20 becomes 25; at 1920 it
// is 1.875, so 37.5 rounds to 38. Gadget widths come out 2 above the scaled value: 32 * 1.25 + 2 =
// 42.
TEST_F(Screen, HostUnitsScaleWithTheScreen) {
    struct Case {
        int width, height, cw20, gadget32, font0;
    };
    const Case cases[] = {
        {1024, 576, 20, 34, 14},
        {1280, 720, 25, 42, 18},
        {1920, 1080, 38, 62, 26},
        {1280, 1024, 25, 42, 18},  // the narrower side sets the scale
    };
    for (const Case& c : cases) {
        standinSetScreenSize(c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(vgConvertWidth(20), c.cw20);
        EXPECT_EQ(vgConvertHeight(20), c.cw20);
        EXPECT_EQ(vgConvertGadgetWidth(32), c.gadget32);
        EXPECT_EQ(vgGetFontHeight(0), c.font0);
        EXPECT_GT(vgGetAddHeight(), 0);
        EXPECT_LT(vgGetFontHeight(4), vgGetFontHeight(0));
    }
}

TEST_F(Screen, RectFillIsExactAndClipped) {
    const uint32_t red = vgRGB2YUV(0xFF0000FF);
    // The colour passes through YUV and may not return as exactly the red that went in, so the
    // expected value takes the same way back, with alpha forced to opaque.
    const uint32_t shown = vgYUV2ARGB(red) | 0xFF000000u;
    vgRectFill(10, 20, 3, 2, red);
    EXPECT_EQ(standinScreenPixel(10, 20), shown);
    EXPECT_EQ(standinScreenPixel(12, 21), shown);
    // Three columns from 10 and two rows from 20 end at 12 and 21, so 13 and 22 are the first
    // pixels that must stay black.
    EXPECT_EQ(standinScreenPixel(13, 20), 0xFF000000u);
    EXPECT_EQ(standinScreenPixel(10, 22), 0xFF000000u);
    vgRectFill(1270, 710, 100, 100, red);  // runs over the corner
    // Clipping must cut the part off the screen, not shift the rectangle: 60 pixels from -50 end
    // at 9, and pixel 10 stays black.
    vgRectFill(-50, -50, 60, 60, red);
    EXPECT_EQ(standinScreenPixel(1279, 719), shown);
    EXPECT_EQ(standinScreenPixel(9, 9), shown);
    EXPECT_EQ(standinScreenPixel(10, 10), 0xFF000000u);
    vgRectFillColorMonitor(0, 100, 1, 1, red);
    EXPECT_EQ(standinScreenPixel(0, 100), vgYUV2ARGB_ColorBoost(red) | 0xFF000000u);
}

TEST_F(Screen, PicturesRoundTripThroughTheScreen) {
    Image* picture = vgAllocImage(4, 3, 0x4000);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format, VG_IMAGE_ARGB);
    auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
    // Each pixel gets its own colour, so a swapped row or column shows up; p[5], for example, is
    // 0xFF050A0F.
    for (int i = 0; i < 12; ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    EXPECT_EQ(vgWriteImage(picture, 100, 50), 0);
    // Index 5 in a picture 4 wide is column 1 of row 1, hence 101, 51 on the screen.
    EXPECT_EQ(standinScreenPixel(101, 51), p[5]);
    Image* back = vgReadImage(nullptr, 100, 50, 4, 3, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back->pixels, picture->pixels, 48), 0);
    // partly off the screen: only the visible part is written, the rest reads black
    EXPECT_EQ(vgWriteImage(picture, 1278, 718), 0);
    // Only columns 0 and 1 and rows 0 and 1 fit here, so pixel 5 lands on the screen's last
    // corner.
    EXPECT_EQ(standinScreenPixel(1279, 719), p[5]);
    Image* edge = vgReadImage(nullptr, 1278, 718, 4, 3, 2);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(edge->pixels)[5], p[5]);
    // Index 2 is column 2 of row 0, which would be x 1280, one past the right edge.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(edge->pixels)[2], 0xFF000000u);
    // a format-1 picture is not a screen picture
    Image* yuv = opAllocImage(2, 2, IMAGE_FORMAT_YUVA, 0);
    EXPECT_EQ(vgWriteImage(yuv, 0, 0), -1);
    EXPECT_EQ(vgWriteImage(nullptr, 0, 0), -1);
    EXPECT_EQ(vgAllocImage(0, 5, 0x4000), nullptr);
    // The test owns all four pictures, whether allocated or read back from the screen, and
    // opFreeImage takes each kind.
    for (Image* i : {picture, back, edge, yuv}) opFreeImage(i);
}

TEST_F(Screen, PenFillsAndPalette) {
    // Pen colours are RGBA words: -1 sets all bits, which is opaque white, and 255 below sets only
    // alpha, which is opaque black.
    vgSetColorRGB(static_cast<uint32_t>(-1));
    vgSetPixel(5, 5);
    EXPECT_EQ(standinScreenPixel(5, 5), 0xFFFFFFFFu);
    vgSetColorRGB(255);
    vgFillBackground(0, 0, 20, 20, 2);
    // The pen must still be black after the fill, which also covered the white pixel at 5, 5.
    vgSetPixel(6, 6);
    EXPECT_EQ(standinScreenPixel(6, 6), 0xFF000000u);
    EXPECT_NE(standinScreenPixel(5, 5), 0xFF000000u);  // the window background
    vgSetPixel(-1, 4000);                               // off the screen: nothing
    vgFillBackground(0, 0, 20, 20, 1);
    EXPECT_EQ(standinScreenPixel(5, 5), 0xFF000000u);
    EXPECT_NE(vgGetNewGuiColorYUV(19), vgGetNewGuiColorYUV(0));
    // An index outside the palette on either side gives opaque black instead of reading past the
    // table.
    EXPECT_EQ(vgGetNewGuiColorYUV(-1), vgRGB2YUV(0x000000FF));
    EXPECT_EQ(vgGetNewGuiColorYUV(1000), vgRGB2YUV(0x000000FF));
}

// Grey carries no chroma, so boosting has nothing to raise and the result must be identical; a
// reddish tone must move further from grey.
TEST_F(Screen, ColourBoostKeepsGreyAndRaisesChroma) {
    const uint32_t grey = vgRGB2YUV(0x808080FF);
    EXPECT_EQ(vgYUV2ARGB_ColorBoost(grey), vgYUV2ARGB(grey));
    const uint32_t reddish = vgRGB2YUV(0xC06060FF);
    const uint32_t plain = vgYUV2ARGB(reddish), boosted = vgYUV2ARGB_ColorBoost(reddish);
    // Red minus blue of an ARGB word serves as the measure of chroma: about 0xC0 - 0x60 = 96
    // before the boost.
    auto spread = [](uint32_t argb) { return int((argb >> 16) & 0xFF) - int(argb & 0xFF); };
    EXPECT_GT(spread(boosted), spread(plain));
    EXPECT_EQ(boosted >> 24, 0xFFu);  // alpha passes through
}

// Disabling is counted, so refresh returns only after as many enables. The count stops at 0,
// because a negative one would swallow the next disable.
TEST_F(Screen, RefreshNests) {
    vgDisableRefresh();
    vgDisableRefresh();
    EXPECT_EQ(standinRefreshDisabled(), 2);
    vgEnableRefresh();
    vgEnableRefresh();
    vgEnableRefresh();  // one too many is ignored
    EXPECT_EQ(standinRefreshDisabled(), 0);
}

TEST_F(Screen, TextIsDrawnInsideItsBox) {
    const xchar* hello = x(u"Hello");
    const int width = vgGetTextWidth(hello, 0);
    EXPECT_GT(width, 20);
    EXPECT_GT(vgGetTextWidth(x(u"Hello, world"), 0), width);
    EXPECT_LT(vgGetTextWidth(hello, 4), width);
    vgDrawText(100, 100, hello, 0, vgRGB2YUV(0xFFFFFFFF));
    int lit = 0, outside = 0;
    // The scan reaches 10 pixels left of and above the text, and beyond the box on the other
    // sides, so stray pixels are caught. The box allows 2 pixels more than the measured width.
    for (int yy = 90; yy < 140; ++yy)
        for (int xx = 90; xx < 100 + width + 20; ++xx) {
            const bool on = standinScreenPixel(xx, yy) != 0xFF000000u;
            const bool inBox = xx >= 100 && xx < 100 + width + 2 && yy >= 100 && yy < 100 + vgGetFontHeight(0);
            lit += on && inBox;
            outside += on && !inBox;
        }
    // Without this check a blank screen would pass, since nothing would be lit outside the box
    // either.
    EXPECT_GT(lit, 40);
    EXPECT_EQ(outside, 0);
    vgDrawText(1275, 715, hello, 0, vgRGB2YUV(0xFFFFFFFF));  // clipped at the corner
}

TEST_F(Screen, ScreenshotHoldsTheExactPixels) {
    vgRectFill(0, 0, 1280, 720, vgRGB2YUV(0x204060FF));
    vgRectFill(7, 3, 2, 2, vgRGB2YUV(0xFFFFFFFF));
    const std::filesystem::path folder = freshTestFolder("gui_screen_test");
    const std::string path = (folder / "screen.png").string();
    ASSERT_TRUE(standinSaveScreen(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    EXPECT_EQ(png_get_image_width(png, info), 1280u);
    EXPECT_EQ(png_get_image_height(png, info), 720u);
    // The saved file has three bytes a pixel, red, green and blue, without alpha.
    std::vector<png_byte> row(1280 * 3);
    // libpng hands out rows in order, so four reads into the same buffer leave row 3, the first
    // row of the white patch.
    for (int yy = 0; yy < 4; ++yy) png_read_row(png, row.data(), nullptr);  // row 3
    const uint32_t expected = standinScreenPixel(7, 3);
    // The screen word is ARGB, so red sits in bits 16 to 23, while the file has it first: pixel 7
    // starts at byte 21.
    EXPECT_EQ(row[7 * 3], (expected >> 16) & 0xFF);
    EXPECT_EQ(row[7 * 3 + 1], (expected >> 8) & 0xFF);
    EXPECT_EQ(row[7 * 3 + 2], expected & 0xFF);
    const uint32_t background = standinScreenPixel(0, 3);
    EXPECT_EQ(row[0], (background >> 16) & 0xFF);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    std::filesystem::remove_all(folder);
    // A folder that does not exist must be reported as false, not end the program.
    EXPECT_FALSE(standinSaveScreen("/nonexistent-folder/x.png"));
}

}  // namespace
