// The photo decoders pixel for pixel: a JPEG's words against libjpeg-turbo's
// own RGB samples of it turned into words one by one, and every EXIF
// orientation against the stored picture turned by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "support/host_folder_fixture.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

class PhotoDecode : public HostFolderTest {
protected:
    PhotoDecode() : HostFolderTest("decode-") {}
};


// The file as libjpeg-turbo decodes it to RGB, each pixel made a word with vgRGB2YUV.
std::vector<uint32_t> referenceWords(const std::string& path, int& width, int& height) {
    std::vector<uint32_t> out;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return out;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < width; ++x)
            out.push_back(vgRGB2YUV((uint32_t{row[3 * x]} << 24) | (uint32_t{row[3 * x + 1]} << 16) |
                                    (uint32_t{row[3 * x + 2]} << 8) | 0xFF));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    return out;
}

// A one-component (grey) JPEG of the picture's luma bytes.
bool writeGreyJpeg(const Image* image, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = image->width;
    info.image_height = image->height;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(image->width);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < image->width; ++x) row[x] = words(image)[size_t(info.next_scanline) * image->width + x] >> 24;
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

void expectDecodedAsReference(const std::string& path, const char* what) {
    int w = 0, h = 0;
    const std::vector<uint32_t> reference = referenceWords(path, w, h);
    ASSERT_EQ(reference.size(), size_t(w) * h) << what;
    Image* photo = nslGetLumoria(standinAddSceneFile(path));
    ASSERT_NE(photo, nullptr) << what << ": " << standinLastSceneError();
    ASSERT_EQ(photo->width, w) << what;
    ASSERT_EQ(photo->height, h) << what;
    size_t differing = 0, first = reference.size();
    for (size_t i = 0; i < reference.size(); ++i)
        if (words(photo)[i] != reference[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << what << ": first at pixel " << first;
    opFreeImage(photo);
}

TEST_F(PhotoDecode, JpegWordsAreItsRgbSamplesConverted) {
    // Small and odd; large enough that its rows are converted in bands on several threads.
    for (const auto& [w, h] : {std::pair{67, 45}, {1203, 901}}) {
        Image* picture = colourfulPicture(w, h);
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        ASSERT_TRUE(standinWriteJpeg(picture, file(name + ".jpg"), 90, 0));
        expectDecodedAsReference(file(name + ".jpg"), name.c_str());
        ASSERT_TRUE(writeGreyJpeg(picture, file(name + "-grey.jpg")));
        expectDecodedAsReference(file(name + "-grey.jpg"), (name + " grey").c_str());
        opFreeImage(picture);
    }
}

TEST_F(PhotoDecode, EachOrientationIsTheStoredPictureTurned) {
    // Large enough that the turned rows are written in bands on several threads.
    const int w = 1001, h = 701;
    Image* picture = colourfulPicture(w, h);
    // The same pixels are stored whatever the tag says, so orientation 1 is the stored picture.
    ASSERT_TRUE(standinWriteJpeg(picture, file("o1.jpg"), 90, 1));
    Image* stored = nslGetLumoria(standinAddSceneFile(file("o1.jpg")));
    ASSERT_NE(stored, nullptr);
    for (int orientation = 2; orientation <= 8; ++orientation) {
        const std::string path = file("o" + std::to_string(orientation) + ".jpg");
        ASSERT_TRUE(standinWriteJpeg(picture, path, 90, orientation));
        Image* photo = nslGetLumoria(standinAddSceneFile(path));
        ASSERT_NE(photo, nullptr) << orientation;
        const bool swap = orientation >= 5;
        ASSERT_EQ(photo->width, swap ? h : w) << orientation;
        ASSERT_EQ(photo->height, swap ? w : h) << orientation;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Where stored pixel (x, y) is shown.
                int dx = x, dy = y;
                switch (orientation) {
                    case 2: dx = w - 1 - x; break;
                    case 3: dx = w - 1 - x, dy = h - 1 - y; break;
                    case 4: dy = h - 1 - y; break;
                    case 5: dx = y, dy = x; break;
                    case 6: dx = h - 1 - y, dy = x; break;
                    case 7: dx = h - 1 - y, dy = w - 1 - x; break;
                    case 8: dx = y, dy = w - 1 - x; break;
                }
                if (words(photo)[size_t(dy) * photo->width + dx] != words(stored)[size_t(y) * w + x]) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "orientation " << orientation;
        opFreeImage(photo);
    }
    opFreeImage(stored);
    opFreeImage(picture);
}

// A picture asked for small is decoded at the decoder's reduced size first,
// one that leaves the scaler a shrink of at least 2. Tolerance against the
// whole decode scaled down by the scaler: a mean difference below one step per
// byte, at most 1% of the bytes more than 8 steps off and none more than 32
// (the worst are fine one-pixel patterns, where the decoder's reduced
// transform and the scaler's low-pass part ways). A size above a quarter
// decodes the whole photo, exactly as before.
TEST_F(PhotoDecode, SmallPicturesDecodeAtAReducedSize) {
    Image* picture = colourfulPicture(1600, 1200);
    ASSERT_TRUE(standinWriteJpeg(picture, file("big.jpg"), 95, 0));
    ASSERT_TRUE(standinWriteJpeg(picture, file("turned.jpg"), 95, 6));
    opFreeImage(picture);
    struct Case {
        const char* name;
        int width, height, scale;
    };
    const Case cases[] = {
        {"big.jpg", 800, 600, 1},  {"big.jpg", 400, 300, 2},  {"big.jpg", 200, 150, 4},   {"big.jpg", 92, 69, 8},
        {"big.jpg", 201, 150, 2},  {"big.jpg", 401, 300, 1},  {"big.jpg", 1600, 1200, 1}, {"turned.jpg", 150, 200, 4},
        {"turned.jpg", 300, 100, 2},  // stretched: the wider side decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const AVRecord scene = standinAddSceneFile(file(c.name));
        int32_t w = 0, h = 0;
        ASSERT_EQ(nslGetLumoriaSize(scene, &w, &h), 0);
        EXPECT_EQ(w, std::string(c.name) == "big.jpg" ? 1600 : 1200);
        EXPECT_EQ(h, std::string(c.name) == "big.jpg" ? 1200 : 1600);
        Image* small = nslGetLumoriaScaled(scene, c.width, c.height);
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(standinLastPhotoDecodeScale(), c.scale);
        ASSERT_EQ(small->width, c.width);
        ASSERT_EQ(small->height, c.height);
        Image* whole = nslGetLumoria(scene);
        Image* reference = opAllocImage(c.width, c.height, IMAGE_FORMAT_YUVA, 0);
        ASSERT_EQ(opScaleImage(whole, reference, 0), 0);
        const auto [worst, far, sum, bytes] = pictureDifference(small, reference);
        EXPECT_LE(worst, 32);
        EXPECT_LT(sum, bytes) << "mean difference " << double(sum) / bytes;
        EXPECT_LE(far * 100, bytes) << far << " of " << bytes << " more than 8 steps off";
        if (c.scale == 1) {
            EXPECT_EQ(worst, 0);
        }
        opFreeImage(small);
        opFreeImage(whole);
        opFreeImage(reference);
    }
    // Sizes below one and records that are no photo give nothing.
    const AVRecord scene = standinAddSceneFile(file("big.jpg"));
    EXPECT_EQ(nslGetLumoriaScaled(scene, 0, 10), nullptr);
    EXPECT_EQ(nslGetLumoriaScaled(0, 10, 10), nullptr);
    EXPECT_EQ(nslGetLumoriaSize(0, nullptr, nullptr), -1);
}

}  // namespace
