// Image records and colour words of the stand-in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"

namespace {

class ImageRecords : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
};

TEST_F(ImageRecords, DefaultSizeIsTheProjectField) {
    // Both sizes have to be -1 or 0 to get the default. A zero or negative width beside a real
    // height is refused, as InvalidRequestsGiveNoImage checks.
    for (int size : {-1, 0}) {
        Image* field = opAllocImage(size, size, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->width, 720);
        EXPECT_EQ(field->height, 288);
        EXPECT_EQ(field->pixelAspect, 1067);
        EXPECT_EQ(field->rowStride, 720 * 4);
        EXPECT_EQ(field->pixelStride, 4);
        opFreeImage(field);
    }
    // The default follows the output format set at the time of the call. A field has half the
    // lines of the frame, so 1080 gives 540, and the third number comes back as the pixel aspect.
    standinSetOutputFormat({1920, 1080, 1000});
    Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 4);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->width, 1920);
    EXPECT_EQ(field->height, 540);
    EXPECT_EQ(field->pixelAspect, 1000);
    EXPECT_EQ(field->rowStride, 1920 * 4);
    opFreeImage(field);
    EXPECT_EQ(standinLiveImageCount(), 0);
}

TEST_F(ImageRecords, PlanesOfEveryFormat) {
    // `second` and `third` tell whether plane2 and plane3 exist. `pixelStride` is the step in
    // bytes within the first plane, so a row of 6 pixels takes 6, 24, 12 and 6 bytes for the four
    // formats.
    struct Case {
        int format;
        bool second, third;
        int pixelStride;
    } cases[] = {{0, true, false, 1}, {1, false, false, 4}, {2, false, false, 2}, {7, true, true, 1}};
    for (const Case& c : cases) {
        Image* image = opAllocImage(6, 4, c.format, 0);
        ASSERT_NE(image, nullptr) << c.format;
        EXPECT_EQ(image->format, c.format);
        EXPECT_EQ(image->plane2 != nullptr, c.second) << c.format;
        EXPECT_EQ(image->plane3 != nullptr, c.third) << c.format;
        EXPECT_EQ(image->pixelStride, c.pixelStride);
        EXPECT_EQ(image->rowStride, 6 * c.pixelStride);
        // The word holds luma 0x51, Cb 0xF0, Cr 0x5A and alpha 0xFF. The four bytes differ, so a
        // swapped plane or byte order shows up below.
        ASSERT_EQ(gxSetImage(image, 0x51F05AFF, 0), 0);
        // The checks read the clone, so they fail if either the fill or the copy goes wrong.
        Image* copy = opCloneImage(image, 0);
        ASSERT_NE(copy, nullptr);
        // Where the first pixel's luma byte sits: the top byte of a little-endian word, after the chroma byte, or first.
        const size_t luma = c.format == 1 ? 3 : c.format == 2 ? 1 : 0;
        EXPECT_EQ(copy->pixels[luma], 0x51) << c.format;
        if (c.third) {
            // A 6 x 4 picture has 3 x 2 chroma samples in this format. Index 5 is the last one, so
            // the fill and the copy must reach the end of both planes.
            EXPECT_EQ(copy->plane2[5], 0xF0);
            EXPECT_EQ(copy->plane3[5], 0x5A);
        }
        opFreeImage(copy);
        opFreeImage(image);
    }
    EXPECT_EQ(standinLiveImageCount(), 0);
}

// A new picture's pixels are unspecified. Debug builds paint them all in one
// conspicuous colour (luma 0xA0, Cb 0xC0, Cr 0x33, alpha 0x77), so whatever
// reads pixels it never wrote, or counts on black, fails the same way each run.
TEST_F(ImageRecords, DebugBuildsPaintNewPicturesInOneConspicuousColour) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds leave new pixels as the memory had them";
#else
    for (int format : {0, 1, 2, 7}) {
        Image* image = opAllocImage(6, 4, format, 0);
        ASSERT_NE(image, nullptr) << format;
        // The 24 steps are the 6 x 4 pixels, one luma value each in all four formats.
        for (int i = 0; i < 24; ++i) {
            const bool even = i % 2 == 0;
            switch (format) {
                case 0:
                    ASSERT_EQ(image->pixels[i], 0xA0) << i;
                    // plane2 interleaves the two chroma values here: Cb at even indexes, Cr at odd
                    // ones.
                    ASSERT_EQ(image->plane2[i], even ? 0xC0 : 0x33) << i;
                    break;
                case 1: ASSERT_EQ(reinterpret_cast<uint32_t*>(image->pixels)[i], 0xA0C03377u) << i; break;
                case 2:
                    // Chroma comes before luma in each two-byte pixel, and neighbours share a
                    // pair: pixel 0 is C0 A0, pixel 1 is 33 A0.
                    ASSERT_EQ(image->pixels[2 * i], even ? 0xC0 : 0x33) << i;
                    ASSERT_EQ(image->pixels[2 * i + 1], 0xA0) << i;
                    break;
                case 7:
                    ASSERT_EQ(image->pixels[i], 0xA0) << i;
                    if (i < 6) {  // 3 x 2 chroma samples
                        ASSERT_EQ(image->plane2[i], 0xC0) << i;
                        ASSERT_EQ(image->plane3[i], 0x33) << i;
                    }
                    break;
            }
        }
        opFreeImage(image);
    }
    // A big picture too, the second time in the block the first one handed back painted black.
    for (int round = 0; round < 2; ++round) {
        Image* frame = opAllocImage(1920, 1080, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(frame, nullptr);
        const auto* p = reinterpret_cast<const uint32_t*>(frame->pixels);
        EXPECT_EQ(p[0], 0xA0C03377u) << round;
        EXPECT_EQ(p[1920 * 1080 - 1], 0xA0C03377u) << round;
        // Leaves black in the block before it goes back. If the second round gets the same block,
        // only fresh painting can make the two checks above pass.
        gxSetImage(frame, IMAGE_BLACK, 0);
        opFreeImage(frame);
    }
    EXPECT_EQ(standinLiveImageCount(), 0);
#endif
}

TEST_F(ImageRecords, InvalidRequestsGiveNoImage) {
    EXPECT_EQ(opAllocImage(0, 10, 1, 0), nullptr);
    EXPECT_EQ(opAllocImage(-5, 10, 1, 0), nullptr);
    EXPECT_EQ(opAllocImage(40000, 10, 1, 0), nullptr);
    EXPECT_EQ(opAllocImage(10, 10, 3, 0), nullptr);
    EXPECT_EQ(opCloneImage(nullptr, 0), nullptr);
    // Calls that return a status answer a null image with -1, calls that return an image answer
    // with null, and opFreeImage accepts null and does nothing to the live count.
    EXPECT_EQ(gxSetImage(nullptr, 0, 0), -1);
    EXPECT_EQ(opPutField(nullptr), -1);
    opFreeImage(nullptr);
    EXPECT_EQ(standinLiveImageCount(), 0);
}

TEST_F(ImageRecords, FieldsPutAreKeptInOrder) {
    Image* a = opAllocImage(2, 2, 1, 0);
    Image* b = opAllocImage(4, 4, 1, 0);
    EXPECT_EQ(opPutField(a), 0);
    EXPECT_EQ(opPutField(b), 0);
    EXPECT_EQ(opSetLength(250, 0), 0);
    EXPECT_EQ(standinLastLength(), 250);
    // Taking the fields empties the queue and hands over the very images that were put, so the
    // caller has to free them.
    auto fields = standinTakeFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], a);
    EXPECT_EQ(fields[1], b);
    EXPECT_TRUE(standinTakeFields().empty());
    for (Image* f : fields) opFreeImage(f);
}

TEST_F(ImageRecords, PixelRangeIsStudioRange) {
    uint8_t range[4] = {};
    // The four bytes are the lowest and highest luma, then the lowest and highest chroma.
    EXPECT_EQ(opGetPixelRange(range, 0), 0);
    EXPECT_EQ(range[0], 16);
    EXPECT_EQ(range[1], 235);
    EXPECT_EQ(range[2], 16);
    EXPECT_EQ(range[3], 240);
}

TEST(ColourWords, KnownColours) {
    // Each pair is an RGBA word and its YUVA word, with alpha in the lowest byte of both. White,
    // for example, gives luma 0xEB (235) and the neutral chroma 0x80 twice.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x000000FF, 0x108080FF},  // black
        {0xFFFFFFFF, 0xEB8080FF},  // white
        {0xFF000080, 0x515AF080},  // red, alpha passes through
        {0x00FF0000, 0x91362200},  // green
        {0x0000FFFF, 0x29F06EFF},  // blue
    };
    for (const auto& [rgba, yuva] : cases) EXPECT_EQ(vgRGB2YUV(rgba), yuva) << std::hex << rgba;
    EXPECT_EQ(vgYUV2ARGB(0x108080FF), 0xFF000000u);
    // The way back yields ARGB, not RGBA, so the alpha 0x40 moves from the lowest byte to the
    // highest.
    EXPECT_EQ(vgYUV2ARGB(0xEB808040), 0x40FFFFFFu);
}

TEST(ColourWords, RoundTripWithinTwoSteps) {
    // Steps of 15 give 17 values that include both 0 and 255, so 17 x 17 x 17 = 4913 colours are
    // tried, the corners of the cube among them.
    for (uint32_t r = 0; r < 256; r += 15)
        for (uint32_t g = 0; g < 256; g += 15)
            for (uint32_t b = 0; b < 256; b += 15) {
                const uint32_t argb = vgYUV2ARGB(vgRGB2YUV((r << 24) | (g << 16) | (b << 8) | 0x7F));
                EXPECT_EQ(argb >> 24, 0x7Fu);
                // 8-bit studio range keeps 219 luma and 225 chroma steps, so a
                // full round trip may be off by up to two in one channel.
                EXPECT_LE(std::abs(int((argb >> 16) & 0xFF) - int(r)), 2);
                EXPECT_LE(std::abs(int((argb >> 8) & 0xFF) - int(g)), 2);
                EXPECT_LE(std::abs(int(argb & 0xFF) - int(b)), 2);
            }
}

}  // namespace
