// Golden pictures of the toolkit demo window in two screen sizes. Text edges
// depend on the font rasteriser, so the comparison is made on the screenshot
// reduced 4 x 4 (box average) and allows a difference above 8 per channel in
// at most 0.2% of the reduced pixels, none above 32. LUMORIA2_UPDATE_GOLDEN=1 writes
// the pictures anew.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/golden_png.h"
#include "support/gui_fixture.h"

namespace {

using namespace guitest;
using namespace golden;

class DemoGolden : public Gui, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DemoGolden, MatchesItsPicture) {
    const auto [width, height] = GetParam();
    standinSetScreenSize(width, height);
    // One name per process, so builds running side by side do not share it.
    std::string name = "gui_demo_" + std::to_string(getpid());
    name += "_" + std::to_string(width) + ".png";
    const std::string shot = (std::filesystem::temp_directory_path() / name).string();
    // a few changes of state, so the picture shows toggles, a selection and a second tab
    standinSetScript("click \"Check box\"\nslide \"Level\" 150\nchoose \"Popup\" 2\nclick \"Second page\"\n"
                     "key 'l'\nscreenshot " + shot + "\n");
    ASSERT_GE(standinRunToolkitDemo(nullptr), 4);
    EXPECT_EQ(standinScriptErrors(), 0);
    Rgb screen;
    ASSERT_TRUE(readPng(shot, screen));
    std::filesystem::remove(shot);
    ASSERT_EQ(screen.width, width);
    const Rgb small = reduce(screen, 4);
    // Appended piece by piece: GCC 12 warns falsely on a long chain of string additions.
    std::string golden = LUMORIA2_FIXTURE_DIR;
    golden += "/gui/toolkit_demo_";
    golden += std::to_string(width);
    golden += "x";
    golden += std::to_string(height);
    golden += ".png";
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writePng(golden, small));
    }
    Rgb expected;
    ASSERT_TRUE(readPng(golden, expected)) << golden;
    ASSERT_EQ(expected.width, small.width);
    ASSERT_EQ(expected.height, small.height);
    int off = 0, worst = 0;
    for (size_t i = 0; i < small.bytes.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(small.bytes[i + c]) - int(expected.bytes[i + c])));
        off += d > 8;
        worst = std::max(worst, d);
    }
    EXPECT_LE(off, small.width * small.height / 500);
    EXPECT_LE(worst, 32);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, DemoGolden,
                         ::testing::Values(std::make_pair(1024, 576), std::make_pair(1920, 1080)));

}  // namespace
