// Frame-size calculations of the video field reader.
#include <gtest/gtest.h>

#include "host_video.h"

namespace {

struct Dims {
    int width;
    int height;
    bool operator==(const Dims&) const = default;
};

Dims calc(int sw, int sh, int sa, int tw, int th, int ta, int mode) {
    const int32_t r = cmCalcDims(0, sw, sh, sa, tw, th, ta, mode);
    return {static_cast<int>(static_cast<uint32_t>(r) >> 16), r & 0xFFFF};
}

TEST(CmCalcDims, WindowHeightFollowsTheOutputFrameShape) {
    // 720 x 576 with pixel aspect 1067 shows as 4:3; a 400-wide window on a
    // square-pixel picture is then 300 high, on a picture of aspect 1067 it is 320.
    EXPECT_EQ(calc(720, 576, 1067, 400, 30000, 1000, 3), (Dims{400, 300}));
    EXPECT_EQ(calc(720, 576, 1067, 400, 30000, 1067, 3), (Dims{400, 320}));
    // 302 * 576 / 768.24 = 226.4 rounds to 226.
    EXPECT_EQ(calc(720, 576, 1067, 302, 30000, 1000, 3), (Dims{302, 226}));
    EXPECT_EQ(calc(1920, 1080, 1000, 1000, 30000, 1000, 3), (Dims{1000, 563}));
    EXPECT_EQ(calc(1920, 1080, 1000, 1000, 200, 1000, 3), (Dims{1000, 200}));  // at most the target height
}

TEST(CmCalcDims, FittingModesGiveTheLargestSizeInsideTheBox) {
    for (int mode : {2, 6}) {
        SCOPED_TRACE(mode);
        // A 4:3 square-pixel picture into a 1920 x 1080 screen: full height.
        EXPECT_EQ(calc(800, 600, 1000, 1920, 1080, 1000, mode), (Dims{1440, 1080}));
        // A wide one: full width.
        EXPECT_EQ(calc(2000, 500, 1000, 1920, 1080, 1000, mode), (Dims{1920, 480}));
        // The output frame into twice its own size keeps its pixel aspect.
        EXPECT_EQ(calc(720, 576, 1067, 1000, 1152, 1067, mode), (Dims{1000, 800}));
        EXPECT_EQ(calc(720, 576, 1067, 1440, 700, 1067, mode), (Dims{875, 700}));
    }
}

TEST(CmCalcDims, InvalidRequestsGiveZero) {
    EXPECT_EQ(cmCalcDims(0, 0, 576, 1067, 400, 30000, 1000, 3), 0);
    EXPECT_EQ(cmCalcDims(0, 720, 576, 0, 400, 30000, 1000, 3), 0);
    EXPECT_EQ(cmCalcDims(0, 720, 576, 1067, 0, 30000, 1000, 3), 0);
    EXPECT_EQ(cmCalcDims(0, 720, 576, 1067, 400, 30000, 1000, 9), 0);
}

}  // namespace
