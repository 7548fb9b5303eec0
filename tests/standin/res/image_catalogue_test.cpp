// Image catalogues: PNG icons by number decoded into format-1 pictures.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace fs = std::filesystem;

namespace {

void writePng(const fs::path& path, int width, int height, uint32_t format, const std::vector<uint8_t>& bytes) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = format;
    // A row stride of 0 tells libpng that rows are packed without padding, so `bytes` must hold
    // width * height * channels values, 16 for the 2 x 2 RGBA icon.
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr)) << png.message;
}

class ImageCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        liveBefore_ = standinLiveImageCount();
    }
    void TearDown() override {
        EXPECT_EQ(standinLiveImageCount(), liveBefore_);  // every icon freed with its catalogue
        // The folder name is empty in a test that never called makeResources, such as the one on
        // the bundled catalogue.
        if (!dir_.empty()) fs::remove_all(dir_);
        standinReset();
    }

    fs::path makeResources() {
        // The process id keeps test processes running side by side out of each other's folders; a
        // leftover folder under a reused id is cleared next.
        dir_ = fs::temp_directory_path() / ("lumoria2-icons-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "icons" / "test");
        standinSetResourceDir(dir_.string());
        return dir_ / "icons" / "test";
    }

private:
    fs::path dir_;
    int liveBefore_ = 0;
};

TEST_F(ImageCatalogue, DecodesPngIconsIntoColourWords) {
    const fs::path folder = makeResources();
    // 2 x 2 RGBA: red opaque, green half transparent, blue, transparent white
    writePng(folder / "7.png", 2, 2, PNG_FORMAT_RGBA,
             {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0});
    writePng(folder / "12.png", 1, 1, PNG_FORMAT_GRAY, {100});
    std::ofstream(folder / "5.png") << "not a picture";
    std::ofstream(folder / "notes.txt") << "ignored";
    writePng(folder / "x3.png", 1, 1, PNG_FORMAT_GRAY, {0});

    ResCatalogue* catalogue = resLoadImages("test");
    ASSERT_NE(catalogue, nullptr);
    const Image* icon = resGetImage(catalogue, 7);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->format, IMAGE_FORMAT_YUVA);
    EXPECT_EQ(icon->width, 2);
    EXPECT_EQ(icon->height, 2);
    EXPECT_EQ(icon->pixelAspect, 1000);
    EXPECT_EQ(at(icon, 0, 0), vgRGB2YUV(0xFF0000FF));
    EXPECT_EQ(at(icon, 1, 0), vgRGB2YUV(0x00FF0080));
    EXPECT_EQ(at(icon, 0, 1), vgRGB2YUV(0x0000FFFF));
    EXPECT_EQ(at(icon, 1, 1), vgRGB2YUV(0xFFFFFF00));

    const Image* grey = resGetImage(catalogue, 12);
    ASSERT_NE(grey, nullptr);
    // Grey 100 is 0x64, repeated in red, green and blue, and a PNG without alpha counts as opaque.
    EXPECT_EQ(at(grey, 0, 0), vgRGB2YUV(0x646464FF));

    EXPECT_EQ(resGetImage(catalogue, 5), nullptr);  // unreadable, logged
    EXPECT_EQ(resGetImage(catalogue, 3), nullptr);  // not named by a number
    // Only 5.png leaves a log code; notes.txt and x3.png are passed over silently.
    EXPECT_EQ(standinLogCodes(), std::vector<int>{7201});
    resFreeImages(catalogue);
}

TEST_F(ImageCatalogue, NamesOnlyNeverPaths) {
    const fs::path folder = makeResources();
    writePng(folder / "1.png", 1, 1, PNG_FORMAT_GRAY, {0});
    // Taken as paths, "../icons/test" and "test/" would reach the folder just filled, so a null
    // result shows that the name itself is refused.
    for (const char* name : {"", "../icons/test", "test/", "/tmp", "te st"}) EXPECT_EQ(resLoadImages(name), nullptr) << name;
    EXPECT_EQ(resLoadImages(nullptr), nullptr);
    EXPECT_EQ(resLoadImages("missing"), nullptr);
    EXPECT_EQ(resGetImage(nullptr, 1), nullptr);
    resFreeImages(nullptr);
}

// Every icon number the plug-in's editors show, in the bundled catalogue.
TEST_F(ImageCatalogue, BundledCatalogueHasEveryIconTheEditorsUse) {
    ResCatalogue* catalogue = resLoadImages("lumoria2");
    ASSERT_NE(catalogue, nullptr);
    for (int32_t number : {20, 21, 23, 28, 34, 35, 36, 38, 39, 43, 44, 45, 86, 87, 88, 89, 90, 91, 92, 93}) {
        const Image* icon = resGetImage(catalogue, number);
        ASSERT_NE(icon, nullptr) << number;
        EXPECT_EQ(icon->format, IMAGE_FORMAT_YUVA) << number;
        EXPECT_EQ(icon->width, 16) << number;
        // Alpha is the lowest byte of a word.
        EXPECT_EQ(at(icon, 0, 0) & 0xFF, 0u) << number << ": corners are transparent";
    }
    // The move handle is opaque at its centre, as keyed copies need.
    EXPECT_EQ(at(resGetImage(catalogue, 89), 8, 8), vgRGB2YUV(0xFFFFFFFF));
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
    resFreeImages(catalogue);
}

}  // namespace
