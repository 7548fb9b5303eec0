// The toolkit's eight direction arrows (GUI images 21 to 28): up first, then
// clockwise an eighth of a turn each, told apart by where their ink lies.
#include <cmath>

#include "support/gui_fixture.h"
#include "host_image.h"

namespace {

using namespace guitest;

using DirectionIcons = Gui;

TEST_F(DirectionIcons, PointUpThenClockwise) {
    for (int k = 0; k < 8; ++k) {
        const Image* icon = vgGetGuiResource(21 + k);
        ASSERT_NE(icon, nullptr) << 21 + k;
        ASSERT_EQ(icon->width, icon->height);
        // The ink's centre of weight against the icon's centre.
        const auto* words = reinterpret_cast<const uint32_t*>(icon->pixels);
        double sum = 0, sx = 0, sy = 0;
        const double half = icon->width / 2.0;
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                const double a = words[y * icon->width + x] & 0xFFu;
                sum += a;
                sx += a * (x + 0.5 - half);
                sy += a * (y + 0.5 - half);
            }
        ASSERT_GT(sum, 0) << 21 + k;
        // Degrees clockwise from up, 0 .. 360.
        double angle = std::atan2(sx, -sy) * 180 / 3.141592653589793;
        if (angle < -1) angle += 360;
        EXPECT_NEAR(angle, 45.0 * k, 3.0) << 21 + k;
    }
}

}  // namespace
