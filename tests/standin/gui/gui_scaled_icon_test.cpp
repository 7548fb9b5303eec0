// Catalogue icons scaled to a height: the shape is kept, a flat colour stays
// exact, the caller owns the result, and the host finds the entry by name.
#include <png.h>

#include <filesystem>

#include "support/gui_fixture.h"
#include "support/test_folder.h"
#include "host_image.h"
#include "host_res.h"

namespace {

using namespace guitest;

using ScaledIcon = Gui;

// The icon on disk is 8 by 4 pixels in one opaque colour, so each height asked for has a single
// right width and each scaled pixel a single right value.
TEST_F(ScaledIcon, KeepsShapeAndColour) {
    const auto dir = freshTestFolder("gui_scaled_icon_test");
    std::filesystem::create_directories(dir / "icons" / "test");
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 0x20;
        rgba[i + 1] = 0xA0;
        rgba[i + 2] = 0x60;
        rgba[i + 3] = 0xFF;
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = 8;
    png.height = 4;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from width and format: 8 pixels of 4 bytes make 32
    // bytes a row, and the vector holds four such rows.
    ASSERT_TRUE(png_image_write_to_file(&png, (dir / "icons" / "test" / "5.png").c_str(), 0, rgba.data(), 0, nullptr));
    standinSetResourceDir(dir.string());
    ResCatalogue* icons = resLoadImages("test");
    ASSERT_NE(icons, nullptr);
    // Counted after the catalogue is loaded, so its own pictures belong to the baseline and only a
    // scaled copy left behind could raise the number.
    const int live = standinLiveImageCount();
    struct Case {
        int height, width;
    };
    // The width follows the 2:1 shape: height 12 gives 12 * 8 / 4 = 24. The heights cover
    // shrinking, the icon's own size and enlarging.
    for (const Case& c : {Case{2, 4}, Case{4, 8}, Case{12, 24}, Case{1, 2}}) {
        Image* scaled = vgGetScaledResImage2(icons, 5, c.height, 0, 4);
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->format, IMAGE_FORMAT_YUVA);
        EXPECT_EQ(scaled->width, c.width);
        EXPECT_EQ(scaled->height, c.height);
        const auto* words = reinterpret_cast<const uint32_t*>(scaled->pixels);
        // The reference is the loaded icon's first pixel rather than the bytes written above,
        // because loading has already changed the colour format.
        const uint32_t flat = reinterpret_cast<const uint32_t*>(resGetImage(icons, 5)->pixels)[0];
        for (int i = 0; i < c.width * c.height; ++i) ASSERT_EQ(words[i], flat) << i;
        opFreeImage(scaled);
    }
    EXPECT_EQ(standinLiveImageCount(), live);
    EXPECT_EQ(vgGetScaledResImage2(icons, 6, 10, 0, 4), nullptr);  // no such icon
    EXPECT_EQ(vgGetScaledResImage2(icons, 5, 0, 0, 4), nullptr);
    EXPECT_EQ(vgGetScaledResImage2(nullptr, 5, 10, 0, 4), nullptr);
    EXPECT_EQ(zrsSymFind(0, "vgGetScaledResImage2"), reinterpret_cast<void*>(&vgGetScaledResImage2));
    resFreeImages(icons);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

using namespace guitest;

using GuiIcon = Gui;

// Expected size on the default 1280 by 720 screen: vgConvertGadgetWidth(32) is 42, less 8 gives 34
// pixels a side.
TEST_F(GuiIcon, ToolkitIconsAreShapesOfButtonSize) {
    const int live = standinLiveImageCount();
    const int size = vgConvertGadgetWidth(32) - 8;
    auto alpha = [](const Image* icon, int x0, int y0) {
        return static_cast<int>(reinterpret_cast<const uint32_t*>(icon->pixels)[y0 * icon->width + x0] & 0xFF);
    };
    for (int number : {2, 3, 20, 43, 45, 46, 669}) {
        SCOPED_TRACE(number);
        Image* icon = vgGetGuiResource(number);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        // The same pointer comes back on a second call, so the test must not free it; standinReset
        // gives the pictures back at the end.
        EXPECT_EQ(vgGetGuiResource(number), icon);  // kept by the toolkit
        int opaque = 0, clear = 0;
        for (int yy = 0; yy < size; ++yy)
            for (int xx = 0; xx < size; ++xx) {
                // Partly transparent pixels count as neither opaque nor clear.
                opaque += alpha(icon, xx, yy) == 255;
                clear += alpha(icon, xx, yy) == 0;
            }
        // At 34 by 34 there are 1156 pixels: more than 57 must be opaque and more than 289 clear,
        // which rules out both an empty picture and a filled square.
        EXPECT_GT(opaque, size * size / 20);
        EXPECT_GT(clear, size * size / 4);
    }
    // next is previous mirrored, last is first mirrored
    for (auto [left, right] : {std::pair{2, 3}, std::pair{45, 46}}) {
        const Image* a = vgGetGuiResource(left);
        const Image* b = vgGetGuiResource(right);
        // Column 0 is compared with column 33 of the other icon, and so on inwards; a difference
        // of up to 16 in alpha is accepted.
        for (int yy = 0; yy < size; ++yy)
            for (int xx = 0; xx < size; ++xx) ASSERT_NEAR(alpha(a, xx, yy), alpha(b, size - 1 - xx, yy), 16);
    }
    EXPECT_EQ(vgGetGuiResource(7), nullptr);
    standinReset();
    EXPECT_EQ(standinLiveImageCount(), live);
}

}  // namespace
