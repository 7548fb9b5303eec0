// The window image of one field: its size, fill and the clipped copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "lumoria2/entry/output_format.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

// Checks the image that cameraPathFieldWindow cuts out of a picture for one field of a camera
// path. SetUp fixes the output frame and builds a path and a 100 x 80 picture whose pixels each
// carry their own position. A test stores a centre and a width with sample(), asks for the window
// and compares it pixel by pixel through expectWindow(). Each window returned belongs to the test,
// which frees it; TearDown frees the picture and the path.
class CameraPathWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();  // output frame 720 x 576, pixel aspect 1067: a 4:3 frame
        ASSERT_EQ(takeOutputFormat(), 0);
        path = makeCameraPath({{}});
        path->splPath = splPathNew(100, 80);
        picture = opAllocImage(100, 80, IMAGE_FORMAT_YUVA, 0);
        picture->pixelAspect = 1000;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) words(picture)[y * 100 + x] = pictureWord(x, y);
    }
    void TearDown() override {
        opFreeImage(picture);
        cameraPathFree(path);
    }
    // x and y each fit in one byte (at most 99 and 79), so no two pixels are equal and a copy
    // shifted by even one column or row is noticed.
    static uint32_t pictureWord(int x, int y) { return 0x01000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0xFF; }

    // One field sample at index 0 (and fieldCount entries in all).
    void sample(double x, double y, double size, uint64_t count = 1) {
        SplPath* spl = path->splPath;
        std::free(spl->fieldX);
        std::free(spl->fieldY);
        std::free(spl->fieldSize);
        // Zeroed memory matters: only entry 0 is filled below, so with a count of 4 the entries 1
        // to 3 have a width of 0, which the narrowest-window check relies on.
        spl->fieldX = static_cast<double*>(std::calloc(count, sizeof(double)));
        spl->fieldY = static_cast<double*>(std::calloc(count, sizeof(double)));
        spl->fieldSize = static_cast<double*>(std::calloc(count, sizeof(double)));
        spl->fieldCount = count;
        spl->fieldX[0] = x;
        spl->fieldY[0] = y;
        spl->fieldSize[0] = size;
    }

    // Every window pixel is the picture pixel the unclipped window puts there,
    // or opaque black outside the picture (and in a last row the halves leave out).
    void expectWindow(const Image* w, int left, int top) {
        const uint32_t black = vgRGB2YUV(0x000000FF);
        for (int y = 0; y < w->height; ++y)
            for (int x = 0; x < w->width; ++x) {
                const int px = left + x, py = top + y;
                // An odd height loses its last row: for 15 rows, 15 / 2 * 2 = 14, so rows 0 to 13
                // come from the picture and row 14 must be black.
                const bool inside = px >= 0 && px < 100 && py >= 0 && py < 80 && y < (w->height / 2) * 2;
                ASSERT_EQ(words(w)[y * w->width + x], inside ? pictureWord(px, py) : black)
                    << "window pixel " << x << ", " << y;
            }
    }

    // Null until SetUp assigns them, because TearDown runs even when an assertion in SetUp fails.
    CameraPath* path = nullptr;
    Image* picture = nullptr;
};

TEST_F(CameraPathWindowTest, WidthIsRoundedHalfUpAndMadeEven) {
    struct Case {
        double size;
        int width;
        int height;  // the 4:3 frame's shape on square pixels
    };
    // Rounding comes before evening: 301.2 becomes 301 and then 302, while 300.49 becomes 300 and
    // stays. The frame is about 768 x 576 in square pixels, so 302 wide gives 226.4 rows, expected
    // as 226.
    for (const Case c : {Case{301.5, 302, 226}, Case{300.49, 300, 225}, Case{301.2, 302, 226}, Case{300.5, 302, 226},
                         Case{299.0, 300, 225}, Case{20.0, 20, 15}}) {
        SCOPED_TRACE(c.size);
        sample(50, 40, c.size);
        Image* w = cameraPathFieldWindow(picture, path, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->height, c.height);
        EXPECT_EQ(w->pixelAspect, 1000);
        opFreeImage(w);
    }
}

TEST_F(CameraPathWindowTest, HeightFollowsThePicturesPixelAspect) {
    picture->pixelAspect = 1067;
    sample(50, 40, 20);
    Image* w = cameraPathFieldWindow(picture, path, 0);
    ASSERT_NE(w, nullptr);
    // The picture now has the frame's own pixel aspect, so the aspects cancel out: 20 * 576 / 720
    // = 16 rows, not the 15 of square pixels.
    EXPECT_EQ(w->height, 16);
    EXPECT_EQ(w->pixelAspect, 1067);
    opFreeImage(w);
}

TEST_F(CameraPathWindowTest, InsideThePictureTheWindowIsACopy) {
    sample(50.9, 40.7, 20);  // centre truncated to 50, 40; 20 x 15: rows 33 .. 46
    Image* w = cameraPathFieldWindow(picture, path, 0);
    ASSERT_NE(w, nullptr);
    // Half the size is taken off the truncated centre: 50 - 10 = 40 and 40 - 15 / 2 = 33. A
    // rounded centre would give 41 and 34.
    expectWindow(w, 40, 33);
    opFreeImage(w);
}

TEST_F(CameraPathWindowTest, ClippedWindowsKeepThePictureWhereItBelongs) {
    struct Case {
        double x, y;
        int left, top;
    };
    // The corners follow the same sum even when negative: 2 - 7 = -5. The window at 99, 79 starts
    // at column 89, so only its first 11 columns show the picture; the one at 300 misses the
    // picture and must be all black.
    for (const Case c : {Case{0, 40, -10, 33}, Case{50, 2, 40, -5}, Case{99, 79, 89, 72}, Case{-3, -2, -13, -9},
                         Case{300, 40, 290, 33}}) {
        SCOPED_TRACE(c.x);
        sample(c.x, c.y, 20);
        Image* w = cameraPathFieldWindow(picture, path, 0);
        ASSERT_NE(w, nullptr);
        expectWindow(w, c.left, c.top);
        opFreeImage(w);
    }
}

TEST_F(CameraPathWindowTest, AWindowLargerThanThePictureFramesItInBlack) {
    sample(50, 40, 120);  // 120 x 90: ten columns and five rows of black on each side
    Image* w = cameraPathFieldWindow(picture, path, 0);
    ASSERT_NE(w, nullptr);
    // expectWindow() takes its bounds from the window itself, so a wrong size has to be caught
    // here.
    ASSERT_EQ(w->width, 120);
    ASSERT_EQ(w->height, 90);
    expectWindow(w, -10, -5);
    opFreeImage(w);
}

TEST_F(CameraPathWindowTest, AWindowAtTheLeftEdgeKeepsItsLeftHalfBlack) {
    sample(0, 40, 20);
    Image* w = cameraPathFieldWindow(picture, path, 0);
    ASSERT_NE(w, nullptr);
    // Only 14 of the 15 rows are compared, as the last one is black throughout. Column 10 is the
    // centre, where picture column 0 begins.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 10; ++x) EXPECT_EQ(words(w)[y * 20 + x], IMAGE_BLACK);
        EXPECT_EQ(words(w)[y * 20 + 10], pictureWord(0, 33 + y));
    }
    opFreeImage(w);
}

TEST_F(CameraPathWindowTest, NoFieldsOrAnIndexBeyondThemGiveNoImage) {
    EXPECT_EQ(cameraPathFieldWindow(picture, path, 0), nullptr);  // not built
    sample(50, 40, 20, 4);
    // With four entries the last valid index is 3, so 4 is the first one beyond.
    EXPECT_EQ(cameraPathFieldWindow(picture, path, 4), nullptr);
    EXPECT_EQ(cameraPathFieldWindow(picture, path, -1), nullptr);
    const int live = standinLiveImageCount();
    // A zero width gives the narrowest window, never the host's default image nor none.
    Image* narrow = cameraPathFieldWindow(picture, path, 3);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->width, kNarrowestWindow);
    EXPECT_GT(narrow->height, 0);
    opFreeImage(narrow);
    EXPECT_EQ(cameraPathFieldWindow(picture, nullptr, 0), nullptr);
    EXPECT_EQ(standinLiveImageCount(), live);
}

}  // namespace
