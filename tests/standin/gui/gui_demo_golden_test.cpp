// Golden pictures of the toolkit demo window in two screen sizes. Text edges
// depend on the font rasteriser, so the comparison is made on the screenshot
// reduced 4 x 4 (box average) and allows a difference above 8 per channel in
// at most 0.2% of the reduced pixels, none above 32. LUMORIA2_UPDATE_GOLDEN=1 writes
// the pictures anew.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/gui_fixture.h"

namespace {

using namespace guitest;

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

bool readPng(const std::string& path, Rgb& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    if (setjmp(png_jmpbuf(png))) {
        ok = false;
    } else {
        png_init_io(png, file);
        png_read_info(png, info);
        out.width = static_cast<int>(png_get_image_width(png, info));
        out.height = static_cast<int>(png_get_image_height(png, info));
        ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
        if (ok) {
            out.bytes.resize(static_cast<size_t>(out.width) * out.height * 3);
            for (int y = 0; y < out.height; ++y) png_read_row(png, &out.bytes[static_cast<size_t>(y) * out.width * 3], nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

bool writePng(const std::string& path, const Rgb& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, &picture.bytes[static_cast<size_t>(y) * picture.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

Rgb reduce(const Rgb& in, int factor) {
    Rgb out;
    out.width = in.width / factor;
    out.height = in.height / factor;
    out.bytes.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x0 = 0; x0 < out.width; ++x0)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += in.bytes[(static_cast<size_t>(y * factor + dy) * in.width + x0 * factor + dx) * 3 + c];
                out.bytes[(static_cast<size_t>(y) * out.width + x0) * 3 + c] =
                    static_cast<uint8_t>((sum + factor * factor / 2) / (factor * factor));
            }
    return out;
}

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
