// The stand-in's image services: scaling, format conversion, size fitting,
// frames and fields, and the pad filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <array>
#include <vector>
#include <cstring>
#include <random>
#include <string>

#include "host_gui.h"
#include "host_image.h"
#include "row_split.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

class ImageServices : public ::testing::Test {
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override {
        common::setRowSplitThreads(0);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
};


Image* filled(int w, int h, uint32_t colour, int format = 1) {
    Image* image = opAllocImage(w, h, format, 0);
    gxSetImage(image, colour, 0);
    return image;
}

Image* noise(int w, int h, unsigned seed, bool opaque = true) {
    Image* image = opAllocImage(w, h, 1, 0);
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i) words(image)[i] = opaque ? (rng() | 0xFF) : rng();
    return image;
}

int channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

TEST_F(ImageServices, SameSizeScaleIsExact) {
    Image* source = noise(37, 23, 1);
    Image* target = opAllocImage(37, 23, 1, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    for (int i = 0; i < 37 * 23; ++i) ASSERT_EQ(words(target)[i], words(source)[i]) << i;
    opFreeImage(source);
    opFreeImage(target);
}

TEST_F(ImageServices, UniformColourStaysExactAtAnySize) {
    Image* source = filled(50, 30, 0x7A3CC8FF);
    for (auto [w, h] : {std::pair{17, 9}, {50, 31}, {173, 101}, {1, 1}}) {
        Image* target = opAllocImage(w, h, 1, 0);
        ASSERT_EQ(opScaleImage(source, target, 0), 0);
        for (int i = 0; i < w * h; ++i) ASSERT_EQ(words(target)[i], 0x7A3CC8FFu) << w << "x" << h << " at " << i;
        opFreeImage(target);
    }
    opFreeImage(source);
}

TEST_F(ImageServices, ShrinkingAveragesAreas) {
    // 4 x 2 -> 2 x 1: each output pixel is the mean of a 2 x 2 block.
    Image* source = opAllocImage(4, 2, 1, 0);
    const uint32_t values[8] = {0x10808000 | 0xFF, 0x30808000 | 0xFF, 0xC0808000 | 0xFF, 0xC0808000 | 0xFF,
                                0x50808000 | 0xFF, 0x70808000 | 0xFF, 0x20808000 | 0xFF, 0x40808000 | 0xFF};
    for (int i = 0; i < 8; ++i) words(source)[i] = values[i];
    Image* target = opAllocImage(2, 1, 1, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    EXPECT_EQ(at(target, 0, 0), 0x408080FFu);  // (0x10 + 0x30 + 0x50 + 0x70) / 4
    EXPECT_EQ(at(target, 1, 0), 0x788080FFu);  // (0xC0 + 0xC0 + 0x20 + 0x40) / 4
    opFreeImage(source);
    opFreeImage(target);
}

TEST_F(ImageServices, TransparentPixelsLendNoColour) {
    Image* source = opAllocImage(2, 1, 1, 0);
    words(source)[0] = 0x515AF0FF;  // opaque red
    words(source)[1] = 0x91362200;  // fully transparent green
    Image* target = opAllocImage(1, 1, 1, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    EXPECT_EQ(at(target, 0, 0) & 0xFFFFFF00u, 0x515AF000u);
    EXPECT_EQ(channel(at(target, 0, 0), 0), 128);
    // Enlarging keeps it too: no green fringe between the two.
    Image* big = opAllocImage(8, 1, 1, 0);
    ASSERT_EQ(opScaleImage(source, big, 0), 0);
    for (int x = 0; x < 8; ++x)
        if (channel(at(big, x, 0), 0) > 8) {
            EXPECT_NEAR(channel(at(big, x, 0), 24), 0x51, 1) << x;
            EXPECT_NEAR(channel(at(big, x, 0), 8), 0xF0, 1) << x;
        }
    opFreeImage(source);
    opFreeImage(target);
    opFreeImage(big);
}

TEST_F(ImageServices, EnlargingARampStaysCloseToTheRamp) {
    // A luma ramp enlarged 4x: bicubic reproduces a linear ramp inside the picture.
    Image* source = opAllocImage(16, 4, 1, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) words(source)[y * 16 + x] = (uint32_t(16 + 12 * x) << 24) | 0x008080FF;
    Image* target = opAllocImage(64, 16, 1, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    for (int x = 8; x < 56; ++x) {
        const double expected = 16 + 12 * ((x + 0.5) / 4.0 - 0.5);
        EXPECT_NEAR(channel(at(target, x, 7), 24), expected, 1.0) << x;
    }
    opFreeImage(source);
    opFreeImage(target);
}

TEST_F(ImageServices, ThreadedScaleEqualsOneThread) {
    Image* source = noise(1500, 1000, 7, false);
    Image* one = opAllocImage(700, 500, 1, 0);
    Image* many = opAllocImage(700, 500, 1, 0);
    common::setRowSplitThreads(1);
    ASSERT_EQ(opScaleImage(source, one, 0), 0);
    common::setRowSplitThreads(8);
    ASSERT_EQ(opScaleImage(source, many, 0), 0);
    EXPECT_EQ(std::memcmp(one->pixels, many->pixels, 700 * 500 * 4), 0);
    // The fallback scaler is the same scaler.
    Image* fallback = opAllocImage(700, 500, 1, 0);
    ASSERT_EQ(txOpScale(source, fallback, 0), 0);
    EXPECT_EQ(std::memcmp(one->pixels, fallback->pixels, 700 * 500 * 4), 0);
    for (Image* i : {source, one, many, fallback}) opFreeImage(i);
}

// The scaler written plainly: every source row of the rectangle filtered
// across into a whole intermediate picture, then down, sample by sample in
// premultiplied alpha (areas averaged when shrinking, Keys cubic when
// enlarging). The resampler's bands, kept rows and four-at-a-time lanes
// must give exactly these bits.
struct ReferenceAxis {
    int taps = 0;
    std::vector<int> index;
    std::vector<float> weight;
};

float keys(float x) {
    x = std::fabs(x);
    if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

ReferenceAxis referenceAxis(int offset, int from, int to) {
    ReferenceAxis axis;
    const double scale = static_cast<double>(from) / to;
    if (from == to) {
        axis.taps = 1;
        for (int x = 0; x < to; ++x) axis.index.push_back(offset + x), axis.weight.push_back(1.0f);
    } else if (from > to) {
        axis.taps = static_cast<int>(std::ceil(scale)) + 1;
        for (int x = 0; x < to; ++x) {
            const double begin = x * scale, end = std::min<double>((x + 1) * scale, from);
            for (int t = 0, i = static_cast<int>(std::floor(begin)); t < axis.taps; ++t, ++i) {
                const double overlap = i < from ? std::min<double>(i + 1, end) - std::max<double>(i, begin) : 0;
                axis.index.push_back(offset + std::min(i, from - 1));
                axis.weight.push_back(overlap > 0 ? static_cast<float>(overlap / scale) : 0.0f);
            }
        }
    } else {
        axis.taps = 4;
        for (int x = 0; x < to; ++x) {
            const double centre = (x + 0.5) * scale - 0.5;
            const int base = static_cast<int>(std::floor(centre));
            const float f = static_cast<float>(centre - base);
            float sum = 0;
            for (int t = -1; t <= 2; ++t) sum += keys(t - f);
            for (int t = -1; t <= 2; ++t) {
                axis.index.push_back(offset + std::clamp(base + t, 0, from - 1));
                axis.weight.push_back(keys(t - f) / sum);
            }
        }
    }
    return axis;
}

std::vector<uint32_t> referenceScale(Image* source, int x0, int y0, int w, int h, int tw, int th) {
    struct Sum {
        float y = 0, cb = 0, cr = 0, a = 0;
    };
    const ReferenceAxis across = referenceAxis(x0, w, tw), down = referenceAxis(y0, h, th);
    std::vector<Sum> rows(static_cast<size_t>(h) * tw);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < tw; ++x) {
            Sum& sum = rows[static_cast<size_t>(r) * tw + x];
            for (int t = 0; t < across.taps; ++t) {
                const float wt = across.weight[static_cast<size_t>(x) * across.taps + t];
                if (wt == 0.0f) continue;
                const uint32_t p = at(source, across.index[static_cast<size_t>(x) * across.taps + t], y0 + r);
                const float a = static_cast<float>(p & 0xFF) * wt;
                sum.y += static_cast<float>(p >> 24) * a;
                sum.cb += (static_cast<float>((p >> 16) & 0xFF) - 128.0f) * a;
                sum.cr += (static_cast<float>((p >> 8) & 0xFF) - 128.0f) * a;
                sum.a += a;
            }
        }
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    std::vector<uint32_t> out(static_cast<size_t>(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            Sum sum;
            for (int t = 0; t < down.taps; ++t) {
                const float wt = down.weight[static_cast<size_t>(y) * down.taps + t];
                if (wt == 0.0f) continue;
                const Sum& line = rows[static_cast<size_t>(down.index[static_cast<size_t>(y) * down.taps + t] - y0) * tw + x];
                sum.y += line.y * wt, sum.cb += line.cb * wt, sum.cr += line.cr * wt, sum.a += line.a * wt;
            }
            if (sum.a <= 0.5f) {
                out[static_cast<size_t>(y) * tw + x] = 0x10808000u;
                continue;
            }
            const float inverse = 1.0f / sum.a;
            out[static_cast<size_t>(y) * tw + x] = byte(sum.y * inverse) << 24 | byte(128.0f + sum.cb * inverse) << 16 |
                                                    byte(128.0f + sum.cr * inverse) << 8 | byte(sum.a);
        }
    return out;
}

TEST_F(ImageServices, ScaleGivesTheBitsOfThePlainTwoPassFilter) {
    // Where float sums keep extra precision (x87) the bits may differ by rounding.
    const int tolerance = FLT_EVAL_METHOD == 0 ? 0 : 1;
    struct Case {
        int sw, sh, x, y, w, h, tw, th;
    };
    const Case cases[] = {
        {1203, 901, 0, 0, 1203, 901, 301, 77},  // both shrink, threaded, a width of no multiple of 4
        {1000, 750, 0, 0, 1000, 750, 720, 288},  // a camera window into a field
        {50, 40, 0, 0, 50, 40, 203, 150},        // both enlarge
        {640, 480, 0, 0, 640, 480, 640, 97},      // the same width, shrinking down
        {90, 700, 0, 0, 90, 700, 333, 70},        // enlarging across, shrinking down
        {800, 600, 123, 45, 401, 333, 117, 530},  // a part of the picture, shrinking across, enlarging down
    };
    for (const Case& c : cases) {
        // With transparency the premultiplied float filter runs, bit for bit; opaque
        // pictures take the fixed-point path, within one step and with alpha kept at 255.
        for (const bool opaque : {false, true}) {
            Image* source = noise(c.sw, c.sh, static_cast<unsigned>(c.tw * 7 + c.th), opaque);
            if (!opaque)
                for (int i = 0; i < c.sw * c.sh; i += 11) words(source)[i] &= 0xFFFFFF00u;  // some fully transparent pixels
            Image* target = opAllocImage(c.tw, c.th, 1, 0);
            const bool whole = c.w == c.sw && c.h == c.sh;
            ASSERT_EQ(whole ? opScaleImage(source, target, 0) : fastPartScale(source, c.x, c.y, c.w, c.h, target, 0), 0);
            const std::vector<uint32_t> expected = referenceScale(source, c.x, c.y, c.w, c.h, c.tw, c.th);
            size_t differing = 0, translucent = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                for (int shift : {0, 8, 16, 24})
                    differing += std::abs(channel(words(target)[i], shift) - channel(expected[i], shift)) >
                                 (opaque ? 1 : tolerance);
                translucent += opaque && channel(words(target)[i], 0) != 255;
            }
            EXPECT_EQ(differing, 0u) << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << (opaque ? " opaque" : "");
            EXPECT_EQ(translucent, 0u);
            opFreeImage(source);
            opFreeImage(target);
        }
    }
}

TEST_F(ImageServices, ScalingAcrossFormatsAndFailures) {
    Image* source = filled(20, 10, 0x5A6B7CFF, 7);
    Image* target = opAllocImage(10, 6, 2, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    EXPECT_EQ(target->pixels[0], 0x6B);  // Cb of the first pair
    EXPECT_EQ(target->pixels[1], 0x5A);  // luma
    EXPECT_EQ(target->pixels[2], 0x7C);  // Cr
    EXPECT_EQ(opScaleImage(nullptr, target, 0), -1);
    EXPECT_EQ(opScaleImage(source, nullptr, 0), -1);
    opFreeImage(source);
    opFreeImage(target);
}

TEST_F(ImageServices, PartScaleTakesTheClippedRectangle) {
    Image* source = noise(30, 20, 3);
    Image* part = opAllocImage(10, 5, 1, 0);
    ASSERT_EQ(fastPartScale(source, 12, 4, 10, 5, part, 0), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(at(part, x, y), at(source, 12 + x, 4 + y));
    // Clipped at the right and bottom edges: the 5 x 3 inside part fills the target.
    Image* edge = opAllocImage(5, 3, 1, 0);
    ASSERT_EQ(fastPartScale(source, 25, 17, 40, 40, edge, 0), 0);
    EXPECT_EQ(at(edge, 4, 2), at(source, 29, 19));
    EXPECT_EQ(fastPartScale(source, 30, 0, 5, 5, edge, 0), -1);
    EXPECT_EQ(fastPartScale(source, -10, 0, 5, 5, edge, 0), -1);
    for (Image* i : {source, part, edge}) opFreeImage(i);
}

struct FormatCase {
    int format;
    int width, height;
};

class Conversions : public ImageServices, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Conversions, ThroughFormatOneAndBackIsExact) {
    const auto [format, w, h] = GetParam();
    Image* original = opAllocImage(w, h, format, 0);
    std::mt19937 rng(format * 100 + w);
    const auto sizes = std::array<size_t, 3>{format == 2 ? size_t(2 * w * h) : size_t(w * h),
                                             format == 0   ? size_t(w * h)
                                             : format == 7 ? size_t(((w + 1) / 2) * ((h + 1) / 2))
                                                           : 0,
                                             format == 7 ? size_t(((w + 1) / 2) * ((h + 1) / 2)) : 0};
    uint8_t* planes[3] = {original->pixels, original->plane2, original->plane3};
    for (int p = 0; p < 3; ++p)
        for (size_t i = 0; i < sizes[p]; ++i) planes[p][i] = rng();
    // Odd widths too: a lone last column keeps its own Cb and only borrows a Cr.
    Image* hub = opConvertImage(original, 1, 1);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->format, 1);
    EXPECT_EQ(at(hub, 0, 0) & 0xFF, 0xFFu);
    Image* back = opConvertImage(hub, format, 0);  // takes the hub over
    ASSERT_NE(back, nullptr);
    uint8_t* backPlanes[3] = {back->pixels, back->plane2, back->plane3};
    for (int p = 0; p < 3; ++p)
        for (size_t i = 0; i < sizes[p]; ++i) ASSERT_EQ(backPlanes[p][i], planes[p][i]) << "plane " << p << " byte " << i;
    opFreeImage(original);
    opFreeImage(back);
}

INSTANTIATE_TEST_SUITE_P(Formats, Conversions,
                         ::testing::Values(FormatCase{0, 6, 4}, FormatCase{0, 7, 3}, FormatCase{2, 8, 5},
                                           FormatCase{2, 5, 2}, FormatCase{7, 6, 4}, FormatCase{7, 7, 5}));

TEST_F(ImageServices, FormatOneToOthersKeepsSharedChromaExactly) {
    // 2 x 2 blocks of one colour survive format 7, pairs survive 0 and 2; alpha becomes opaque.
    Image* source = opAllocImage(4, 2, 1, 0);
    const uint32_t colours[2] = {0x20304050, 0xD0C0B0A0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) words(source)[y * 4 + x] = colours[x / 2];
    for (int format : {0, 2, 7}) {
        Image* other = opConvertImage(source, format, 1);
        ASSERT_NE(other, nullptr);
        Image* back = opConvertImage(other, 1, 0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(words(back)[i], (colours[(i % 4) / 2] & 0xFFFFFF00u) | 0xFF) << format;
        opFreeImage(back);
    }
    // Taking over a picture already in the format returns it.
    EXPECT_EQ(opConvertImage(source, 1, 0), source);
    EXPECT_EQ(opConvertImage(source, 5, 0), nullptr);  // unknown format: the source is freed
    EXPECT_EQ(opConvertImage(nullptr, 1, 1), nullptr);
}

TEST_F(ImageServices, CalcDimsModes) {
    struct Case {
        int w, h, sourceAspect, tw, th, targetAspect, mode;
        int fw, fh;
    } cases[] = {
        {1000, 666, 1000, 720, 576, 1000, 4, 720, 480},   // wider: full width
        {666, 1000, 1000, 720, 576, 1000, 4, 384, 576},   // taller: full height
        {100, 50, 1000, 720, 576, 1000, 4, 720, 360},     // enlarged
        {720, 576, 1000, 720, 576, 1067, 4, 675, 576},    // square pixels into wide pixels
        {720, 576, 1067, 720, 576, 1067, 4, 720, 576},    // already fits
        {720, 576, 1000, 720, 10000, 1000, 4, 720, 576},  // width limited
        {100, 50, 1000, 720, 576, 1000, 2, 100, 50},      // mode 2 never enlarges
        {1440, 576, 1000, 720, 576, 1000, 2, 720, 288},
        {720, 576, 1067, 0, 0, 1000, 1, 768, 576},        // mode 1: only the aspect
    };
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h;
        EXPECT_EQ(opCalcDims(&w, &h, c.sourceAspect, c.tw, c.th, c.targetAspect, c.mode), 0);
        EXPECT_EQ(w, c.fw) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(h, c.fh) << c.w << "x" << c.h << " mode " << c.mode;
    }
    int32_t w = 10, h = 10;
    EXPECT_EQ(opCalcDims(&w, &h, 1000, 20, 20, 1000, 3), -1);
    EXPECT_EQ(opCalcDims(&w, &h, 0, 20, 20, 1000, 4), -1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(opCalcDims(nullptr, &h, 1000, 20, 20, 1000, 4), -1);
}

TEST_F(ImageServices, FramesWeaveFieldsAndSplitBack) {
    Image* even = noise(6, 3, 11);
    Image* odd = noise(6, 3, 12);
    even->pixelAspect = 1067;
    Image* frame = opMakeFrame(even, odd, 0, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->height, 6);
    EXPECT_EQ(frame->pixelAspect, 1067);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(at(frame, x, 0), at(even, x, 0));
        EXPECT_EQ(at(frame, x, 1), at(odd, x, 0));
        EXPECT_EQ(at(frame, x, 4), at(even, x, 2));
        EXPECT_EQ(at(frame, x, 5), at(odd, x, 2));
    }
    Image* fields[2] = {opMakeField(frame, 0, 0), opMakeField(frame, 0, 1)};
    ASSERT_NE(fields[0], nullptr);
    ASSERT_NE(fields[1], nullptr);
    EXPECT_EQ(std::memcmp(fields[0]->pixels, even->pixels, 6 * 3 * 4), 0);
    EXPECT_EQ(std::memcmp(fields[1]->pixels, odd->pixels, 6 * 3 * 4), 0);
    EXPECT_EQ(opMakeField(frame, 0, 2), nullptr);
    Image* other = noise(5, 3, 1);
    EXPECT_EQ(opMakeFrame(even, other, 0, 0), nullptr);
    for (Image* i : {even, odd, frame, fields[0], fields[1], other}) opFreeImage(i);
}

PadFilterSetup setup(int w, int h) { return {36, w, h, 1, 25, 1000, 1000, 0, 0}; }

TEST_F(ImageServices, PadFilterPlacesThePictureOnBlack) {
    for (auto [x, y] : {std::pair{2, 4}, {3, 1}}) {  // even and odd offsets
        Image* picture = filled(6, 4, 0xA05070FF, 7);
        const auto s = setup(6, 4);
        const std::string text = "pad=width=10:height=8:x=" + std::to_string(x) + ":y=" + std::to_string(y);
        ImpFilter* filter = imp_filter_create(&s, text.c_str());
        ASSERT_NE(filter, nullptr) << text;
        ASSERT_EQ(imp_filter_put_frame(filter, picture, 0), 0);
        Image* result = imp_filter_get_frame(filter, 0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(imp_filter_get_frame(filter, 0), nullptr);  // one result per picture
        imp_filter_destroy(filter);
        EXPECT_EQ(result->format, 7);
        Image* full = opConvertImage(result, 1, 0);
        ASSERT_EQ(full->width, 10);
        ASSERT_EQ(full->height, 8);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 10; ++c) {
                const bool inside = c >= x && c < x + 6 && r >= y && r < y + 4;
                EXPECT_EQ(at(full, c, r) >> 24, inside ? 0xA0u : 0x10u) << c << "," << r;
            }
        opFreeImage(full);
        opFreeImage(picture);
    }
}

TEST_F(ImageServices, PadFilterRefusesMalformedDescriptions) {
    const auto s = setup(6, 4);
    const char* bad[] = {
        "",
        "pad",
        "pad=",
        "scale=width=10:height=8:x=0:y=0",
        "pad=width=10:height=8:x=0",            // a key missing
        "pad=width=10:height=8:x=0:y=0:y=0",    // a key twice
        "pad=width=10:height=8:x=0:y=0:z=1",    // an unknown key
        "pad=width=10:height=8:x=-1:y=0",       // negative
        "pad=width=10:height=8:x=1e1:y=0",      // not a plain number
        "pad=width=10:height=8:x=0:y=0:",       // an empty option
        "pad=width=10:height=8:x=5:y=0",        // the picture would stick out
        "pad=width=3:height=8:x=0:y=0",         // canvas smaller than the picture
        "pad=width=99999999999:height=8:x=0:y=0",
        "pad=width=10;height=8:x=0:y=0",
    };
    for (const char* text : bad) EXPECT_EQ(imp_filter_create(&s, text), nullptr) << text;
    EXPECT_EQ(imp_filter_create(nullptr, "pad=width=10:height=8:x=0:y=0"), nullptr);
    auto wrongSize = s;
    wrongSize.size = 32;
    EXPECT_EQ(imp_filter_create(&wrongSize, "pad=width=10:height=8:x=0:y=0"), nullptr);
    // Keys may come in any order; a picture of another size is refused.
    ImpFilter* filter = imp_filter_create(&s, "pad=y=0:x=4:height=4:width=10");
    ASSERT_NE(filter, nullptr);
    Image* wrong = opAllocImage(5, 4, 7, 0);
    EXPECT_EQ(imp_filter_put_frame(filter, wrong, 0), -1);
    Image* right = opAllocImage(6, 4, 7, 0);
    EXPECT_EQ(imp_filter_put_frame(filter, right, 0), 0);
    imp_filter_destroy(filter);  // frees the result not taken
    opFreeImage(wrong);
    opFreeImage(right);
}

TEST_F(ImageServices, PixelAspectsAndFullRangeColours) {
    EXPECT_EQ(vgGetPixelAspect(1), 1000);
    EXPECT_EQ(vgGetPixelAspect(4), 1000);
    standinSetScreenPixelAspect(1093);
    EXPECT_EQ(vgGetPixelAspect(2), 1093);
    EXPECT_EQ(vgGetPixelAspect(1), 1000);
    EXPECT_EQ(vgYUV2ARGBExt(0xEB8080FF, 1), 0xFFFFFFFFu);
    EXPECT_EQ(vgYUV2ARGBExt(0xEB8080FF, 0), 0xFFEBEBEBu);
    EXPECT_EQ(vgYUV2ARGBExt(0x008080FF, 0), 0xFF000000u);
}

}  // namespace
