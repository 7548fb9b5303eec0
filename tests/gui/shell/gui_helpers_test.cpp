// Shared GUI helpers: overlay sizes by screen width, pictures shown centred
// on the screen.
#include <gtest/gtest.h>

#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"

namespace {

TEST(GuiHelpers, OverlaySizesFollowTheScreenWidth) {
    // The neighbouring widths 1024 and 1025 pin the step from thickness 2 to 3; the other widths
    // only sample their ranges.
    const std::pair<int, int> cases[] = {{800, 2}, {1024, 2}, {1025, 3}, {1280, 3}, {1920, 4}, {2560, 7}};
    for (const auto& [width, thickness] : cases) {
        EXPECT_EQ(overlaySizesFor(width).lineThickness, thickness) << width;
        EXPECT_EQ(overlaySizesFor(width).dashLength, 20) << width;
    }
}

TEST(GuiHelpers, APictureIsShownCentredInItsArea) {
    standinReset();
    // Width 21 in an area of 60 makes the halved margin odd, so the lowering to an even x is
    // exercised.
    Image* picture = opAllocImage(21, 10, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(picture, vgRGB2YUV(0xFF0000FFu), 0);
    vgRectFill(0, 0, 200, 200, vgRGB2YUV(0x000000FFu));
    const ScreenPoint at = showScreenPicture(picture, 100, 50, 60, 30);
    // (60 - 21) / 2 = 19 lowered to 18; (30 - 10) / 2 = 10.
    EXPECT_EQ(at.x, 118);
    EXPECT_EQ(at.y, 60);
    // The picture covers columns 118 to 138, so 117 and 139 are the first ones beside it and must
    // still show the black backdrop.
    const uint32_t inside = standinScreenPixel(118, 60), outside = standinScreenPixel(117, 60);
    EXPECT_GT((inside >> 16) & 0xFF, 200u);
    EXPECT_LT((outside >> 16) & 0xFF, 20u);
    EXPECT_LT((standinScreenPixel(118 + 21, 60) >> 16) & 0xFF, 20u);
    opFreeImage(picture);
    // Counted once the picture is freed, so an image left over from showing it would fail here.
    EXPECT_EQ(standinLiveImageCount(), 0);
    standinReset();
}

}  // namespace
