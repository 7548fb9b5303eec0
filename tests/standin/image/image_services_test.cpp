// The stand-in's image services: scaling, format conversion, size fitting,
// frames and fields, and the pad filter.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(ImageServices, ShrinkingWeighsTheStretchedCubic) {
    // 4 x 2 -> 2 x 1. Down, the two rows weigh a half each. Across, the cubic
    // stretched twice at offsets 0.25, 0.75, 1.25 and 1.75 from the centre
    // (weights 0.87890625, 0.26171875, -0.10546875, -0.03515625, over 2), the
    // edge pixel repeated: 0.5, 0.439453125, 0.130859375 and -0.0703125 for
    // the pixels from the near edge. Column means 48, 80, 112, 128 give 64.8 and
    // 120.3; an area average would give 64 and 120.
    Image* source = opAllocImage(4, 2, 1, 0);
    const uint32_t values[8] = {0x10808000 | 0xFF, 0x30808000 | 0xFF, 0xC0808000 | 0xFF, 0xC0808000 | 0xFF,
                                0x50808000 | 0xFF, 0x70808000 | 0xFF, 0x20808000 | 0xFF, 0x40808000 | 0xFF};
    for (int i = 0; i < 8; ++i) words(source)[i] = values[i];
    Image* target = opAllocImage(2, 1, 1, 0);
    ASSERT_EQ(opScaleImage(source, target, 0), 0);
    EXPECT_EQ(at(target, 0, 0), 0x418080FFu);
    EXPECT_EQ(at(target, 1, 0), 0x788080FFu);
    opFreeImage(source);
    opFreeImage(target);
}

// A luma wave along one axis shrunk by several factors (the larger ones
// through blocks added up first), opaque (the integer path) and at alpha 254
// (the premultiplied path): a wave at a fifth of a cycle per output pixel
// comes out as the wave sampled at the output centres, within 2 steps of 60
// (an area average damps it by about 4); one at three quarters of a cycle,
// just above what the output can hold, comes out damped to within 6 steps of
// flat instead of folding back as a false wave (an area average lets about 22
// through). Pixels near the ends, where the edge is repeated, are left out.
TEST_F(ImageServices, ShrinkingKeepsLowFrequenciesAndStopsHighOnes) {
    struct Shrink {
        int from, to;
    };
    const Shrink shrinks[] = {{400, 200}, {300, 100}, {400, 90}, {556, 100}, {1000, 80}};
    for (const Shrink& s : shrinks)
        for (const bool down : {false, true})
            for (const uint32_t alpha : {0xFFu, 0xFEu})
                for (const double cycles : {0.2, 0.75}) {
                    const double scale = static_cast<double>(s.from) / s.to;
                    const double f = cycles / scale;  // cycles per source pixel
                    const int w = down ? 8 : s.from, h = down ? s.from : 8;
                    Image* source = opAllocImage(w, h, 1, 0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const double v = 128 + 60 * std::sin(2 * M_PI * f * (down ? y : x) + 0.4);
                            at(source, x, y) = uint32_t(std::lround(v)) << 24 | 0x808000u | alpha;
                        }
                    Image* target = opAllocImage(down ? 8 : s.to, down ? s.to : 8, 1, 0);
                    ASSERT_EQ(opScaleImage(source, target, 0), 0);
                    double worst = 0;
                    for (int i = 4; i < s.to - 4; ++i) {
                        const double centre = (i + 0.5) * scale - 0.5;
                        const double want = cycles < 0.5 ? 128 + 60 * std::sin(2 * M_PI * f * centre + 0.4) : 128;
                        for (int j = 0; j < 8; ++j) {
                            const uint32_t p = down ? at(target, j, i) : at(target, i, j);
                            worst = std::max(worst, std::abs(channel(p, 24) - want));
                            ASSERT_EQ(channel(p, 0), static_cast<int>(alpha));
                            ASSERT_EQ(p & 0x00FFFF00u, 0x00808000u);
                        }
                    }
                    EXPECT_LE(worst, cycles < 0.5 ? 2.0 : 6.0)
                        << s.from << " -> " << s.to << (down ? " down" : " across") << ", alpha " << alpha << ", "
                        << cycles << " cycles per output pixel";
                    opFreeImage(source);
                    opFreeImage(target);
                }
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

// The resampler's cases: both sides shrinking on several threads with a
// width of no multiple of 4, a camera window into a field, both sides
// enlarging, the same width shrinking down, enlarging across while shrinking
// down, a part of the picture shrinking across and enlarging down, and a
// shrink big enough for blocks of 8 x 8 pixels.
struct ScaleCase {
    int sw, sh, x, y, w, h, tw, th;
};
constexpr ScaleCase kScaleCases[] = {
    {1203, 901, 0, 0, 1203, 901, 301, 77},
    {1000, 750, 0, 0, 1000, 750, 720, 288},
    {50, 40, 0, 0, 50, 40, 203, 150},
    {640, 480, 0, 0, 640, 480, 640, 97},
    {90, 700, 0, 0, 90, 700, 333, 70},
    {800, 600, 123, 45, 401, 333, 117, 530},
    {1700, 900, 0, 0, 1700, 900, 50, 40},
};

std::string describe(const ScaleCase& c) {
    return std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x) + "," +
           std::to_string(c.y) + " of " + std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " +
           std::to_string(c.tw) + "x" + std::to_string(c.th);
}

// The case's rectangle of the source scaled into a new picture.
Image* scaleCase(Image* source, const ScaleCase& c) {
    Image* target = opAllocImage(c.tw, c.th, 1, 0);
    const bool whole = c.w == source->width && c.h == source->height;
    EXPECT_EQ(whole ? opScaleImage(source, target, 0) : fastPartScale(source, c.x, c.y, c.w, c.h, target, 0), 0)
        << describe(c);
    return target;
}

// Noise with every eleventh pixel fully transparent, or opaque noise.
Image* caseNoise(const ScaleCase& c, bool opaque) {
    Image* source = noise(c.sw, c.sh, static_cast<unsigned>(c.tw * 7 + c.th), opaque);
    if (!opaque)
        for (int i = 0; i < c.sw * c.sh; i += 11) words(source)[i] &= 0xFFFFFF00u;
    return source;
}

TEST_F(ImageServices, FlatPicturesStayFlatInEveryCase) {
    for (const ScaleCase& c : kScaleCases) {
        // Opaque (the integer path) and translucent (the premultiplied path): exact.
        for (const uint32_t colour : {0x7A3CC8FFu, 0x5AC0409Cu}) {
            Image* source = filled(c.sw, c.sh, colour);
            Image* target = scaleCase(source, c);
            int wrong = 0;
            for (int i = 0; i < c.tw * c.th; ++i) wrong += words(target)[i] != colour;
            EXPECT_EQ(wrong, 0) << describe(c) << " of " << std::hex << colour;
            opFreeImage(source);
            opFreeImage(target);
        }
        // Fully transparent pixels of another colour among them lend no colour:
        // whatever shows is the flat colour.
        Image* source = filled(c.sw, c.sh, 0x7A3CC8FFu);
        for (int i = 0; i < c.sw * c.sh; i += 11) words(source)[i] = 0x91362200u;
        Image* target = scaleCase(source, c);
        int tinted = 0;
        for (int i = 0; i < c.tw * c.th; ++i)
            tinted += (words(target)[i] & 0xFF) != 0 && (words(target)[i] & 0xFFFFFF00u) != 0x7A3CC800u;
        EXPECT_EQ(tinted, 0) << describe(c) << " with transparent pixels";
        opFreeImage(source);
        opFreeImage(target);
    }
}

TEST_F(ImageServices, OneThreadEqualsManyInEveryCase) {
    // Opaque noise, noise with transparent pixels, and opaque noise with a
    // translucent stripe across its middle: rows above and below it opaque,
    // whichever band of rows they fall in.
    const char* const kinds[] = {"opaque", "transparent pixels", "translucent stripe"};
    for (const ScaleCase& c : kScaleCases)
        for (int kind = 0; kind < 3; ++kind) {
            Image* source = caseNoise(c, kind != 1);
            if (kind == 2)
                for (int y = c.sh / 2 - 2; y < c.sh / 2 + 2; ++y)
                    for (int x = 0; x < c.sw; ++x) at(source, x, y) = (at(source, x, y) & 0xFFFFFF00u) | 0x80;
            common::setRowSplitThreads(1);
            Image* one = scaleCase(source, c);
            common::setRowSplitThreads(8);
            Image* many = scaleCase(source, c);
            EXPECT_TRUE(samePixels(one, many)) << describe(c) << ", " << kinds[kind];
            for (Image* i : {source, one, many}) opFreeImage(i);
        }
}

TEST_F(ImageServices, OpaquePicturesScaleWithinAStepOfTranslucentOnes) {
    // Alpha 254 everywhere takes the premultiplied path, 255 the integer one;
    // the colours agree within one step and each keeps its alpha.
    for (const ScaleCase& c : kScaleCases) {
        Image* opaque = caseNoise(c, true);
        Image* translucent = opCloneImage(opaque, 0);
        for (int i = 0; i < c.sw * c.sh; ++i) words(translucent)[i] &= 0xFFFFFFFEu;
        Image* a = scaleCase(opaque, c);
        Image* b = scaleCase(translucent, c);
        int far = 0, alphas = 0;
        for (int i = 0; i < c.tw * c.th; ++i) {
            for (int shift : {8, 16, 24}) far += std::abs(channel(words(a)[i], shift) - channel(words(b)[i], shift)) > 1;
            alphas += channel(words(a)[i], 0) != 255 || channel(words(b)[i], 0) != 254;
        }
        EXPECT_EQ(far, 0) << describe(c);
        EXPECT_EQ(alphas, 0) << describe(c);
        for (Image* i : {opaque, translucent, a, b}) opFreeImage(i);
    }
}

TEST_F(ImageServices, PartsScaleAsTheRectangleCutOutFirst) {
    for (const ScaleCase& c : kScaleCases) {
        if (c.w == c.sw && c.h == c.sh) continue;
        for (const bool opaque : {false, true}) {
            Image* source = caseNoise(c, opaque);
            Image* cut = opAllocImage(c.w, c.h, 1, 0);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) at(cut, x, y) = at(source, c.x + x, c.y + y);
            Image* part = scaleCase(source, c);
            Image* whole = opAllocImage(c.tw, c.th, 1, 0);
            ASSERT_EQ(opScaleImage(cut, whole, 0), 0);
            EXPECT_TRUE(samePixels(part, whole)) << describe(c) << (opaque ? " opaque" : "");
            for (Image* i : {source, cut, part, whole}) opFreeImage(i);
        }
    }
}

TEST_F(ImageServices, ShrinkingKeepsTheMeanOfEveryChannel) {
    // Averaged areas cover every source pixel with the same total weight.
    for (const ScaleCase& c : kScaleCases) {
        if (c.tw > c.w || c.th > c.h) continue;
        Image* source = caseNoise(c, true);
        Image* target = scaleCase(source, c);
        for (int shift : {8, 16, 24}) {
            double in = 0, out = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) in += channel(at(source, c.x + x, c.y + y), shift);
            for (int i = 0; i < c.tw * c.th; ++i) out += channel(words(target)[i], shift);
            EXPECT_NEAR(out / (c.tw * c.th), in / (c.w * c.h), 0.25) << describe(c) << " channel " << shift;
        }
        opFreeImage(source);
        opFreeImage(target);
    }
}

TEST_F(ImageServices, SmallScalesWorkedByHand) {
    struct Case {
        const char* what;
        int sw, sh;
        std::vector<uint32_t> source;
        int tw, th;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        // The cubic stretched 1.5 times, centred at 0.25: taps at -2 to 3 weigh
        // -0.09375, 0.16088, 0.94329, 0.59375, -0.08681 and -0.01736 (over 1.5),
        // the edge pixels repeated: 0.67361 a + 0.39583 b - 0.06944 c, so 37.7
        // for 30, 60, 90, and 82.3 for the mirror image.
        {"3 -> 2 across", 3, 1, {0x1E8080FF, 0x3C8080FF, 0x5A8080FF}, 2, 1, {0x268080FF, 0x528080FF}},
        {"3 -> 2 down", 1, 3, {0x1E8080FF, 0x3C8080FF, 0x5A8080FF}, 1, 2, {0x268080FF, 0x528080FF}},
        // Catmull-Rom at sample centres -0.25, 0.25, 0.75 and 1.25, the edge
        // pixel repeated: 1.0703125 a - 0.0703125 b, 0.796875 a + 0.203125 b
        // and the mirror images; for 40 and 168 that is 31, 66, 142 and 177,
        // beyond the two values at the ends.
        {"2 -> 4 across", 2, 1, {0x288080FF, 0xA88080FF}, 4, 1, {0x1F8080FF, 0x428080FF, 0x8E8080FF, 0xB18080FF}},
        {"2 -> 4 down", 1, 2, {0x288080FF, 0xA88080FF}, 1, 4, {0x1F8080FF, 0x428080FF, 0x8E8080FF, 0xB18080FF}},
        {"2 -> 4 translucent", 2, 1, {0x28808080, 0xA8808080}, 4, 1, {0x1F808080, 0x42808080, 0x8E808080, 0xB1808080}},
        // Alpha weighs the colour: alpha (255 + 85) / 2 = 170, luma
        // (40 x 255 + 200 x 85) / 340 = 80, Cb (96 x 255 + 192 x 85) / 340 = 120.
        {"2 -> 1 by alpha", 2, 1, {0x286080FF, 0xC8C08055}, 1, 1, {0x507880AA}},
    };
    for (const Case& c : cases) {
        Image* source = opAllocImage(c.sw, c.sh, 1, 0);
        std::copy(c.source.begin(), c.source.end(), words(source));
        Image* target = opAllocImage(c.tw, c.th, 1, 0);
        ASSERT_EQ(opScaleImage(source, target, 0), 0) << c.what;
        EXPECT_EQ(std::vector<uint32_t>(words(target), words(target) + c.tw * c.th), c.want) << c.what;
        opFreeImage(source);
        opFreeImage(target);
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
        // Mode 1 fits inside the box as mode 4 does: wider, taller and the same shape.
        {2000, 1000, 1000, 720, 576, 1000, 1, 720, 360},
        {1000, 2000, 1000, 720, 576, 1000, 1, 288, 576},
        {360, 288, 1000, 720, 576, 1000, 1, 720, 576},
        {720, 576, 1067, 720, 576, 1000, 1, 720, 540},
    };
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h;
        EXPECT_EQ(opCalcDims(&w, &h, c.sourceAspect, c.tw, c.th, c.targetAspect, c.mode), 0);
        EXPECT_EQ(w, c.fw) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(h, c.fh) << c.w << "x" << c.h << " mode " << c.mode;
    }
    int32_t w = 10, h = 10;
    EXPECT_EQ(opCalcDims(&w, &h, 1000, 20, 20, 1000, 3), -1);
    EXPECT_EQ(opCalcDims(&w, &h, 1000, 0, 0, 1000, 1), -1);  // mode 1 needs a box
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
    // The output display has the output format's pixels, the screen its own.
    EXPECT_EQ(vgGetPixelAspect(1), 1067);
    EXPECT_EQ(vgGetPixelAspect(4), 1000);
    standinSetScreenPixelAspect(1093);
    EXPECT_EQ(vgGetPixelAspect(2), 1093);
    EXPECT_EQ(vgGetPixelAspect(1), 1067);
    for (const StandinOutputFormat format : {StandinOutputFormat{720, 576, 1067}, StandinOutputFormat{720, 480, 889},
                                             StandinOutputFormat{1920, 1080, 1000}}) {
        standinSetOutputFormat(format);
        EXPECT_EQ(vgGetPixelAspect(1), format.pixelAspect) << format.width << "x" << format.frameHeight;
        EXPECT_EQ(vgGetPixelAspect(4), 1093);
    }
    EXPECT_EQ(vgYUV2ARGBExt(0xEB8080FF, 1), 0xFFFFFFFFu);
    EXPECT_EQ(vgYUV2ARGBExt(0xEB8080FF, 0), 0xFFEBEBEBu);
    EXPECT_EQ(vgYUV2ARGBExt(0x008080FF, 0), 0xFF000000u);
}

}  // namespace
