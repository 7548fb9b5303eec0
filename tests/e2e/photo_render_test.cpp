// A real photo rendered through the exports, as the host does when it renders
// an element into a scene: a JPEG taken with the camera turned, upright in
// the finished fields.
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host_image.h"
#include "host_nsl.h"
#include "support/plugin_host.h"
#include "project_records.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

class PhotoRender : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // Stored 64 x 32 with a dark left half (luma 40) and a bright right
        // half (200); the tag says the camera was turned: show it 90 degrees clockwise.
        Image* stored = opAllocImage(64, 32, 1, 0);
        auto* p = reinterpret_cast<uint32_t*>(stored->pixels);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) p[y * 64 + x] = (uint32_t(x < 32 ? 40 : 200) << 24) | 0x008080FF;
        path = (fs::path(::testing::TempDir()) / ("turned-" + std::to_string(::getpid()) + ".jpg")).string();
        ASSERT_TRUE(standinWriteJpeg(stored, path, 95, 6));
        opFreeImage(stored);
        scene = standinAddSceneFile(path);
        ASSERT_NE(scene, 0);
        element.kind = ELEM_PHOTO;
        element.uid = 5;
        element.avRecord = scene;
        element.cropWidth = 32;  // the upright picture is 32 x 64
        element.cropHeight = 64;
        element.brightness = element.contrast = element.saturation = 100;
    }
    void TearDown() override {
        fs::remove(path);
        PluginHost::TearDown();
    }
    std::string path;
    AVRecord scene = 0;
    Element element = {};
};

TEST_F(PhotoRender, FinalFieldsShowThePhotoUpright) {
    Image* field = plugin.getFinalField(&element, 1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->width, 720);
    EXPECT_EQ(field->height, 288);
    // Upright, the dark half is on top and the bright half below, centred
    // between black bars.
    EXPECT_NEAR(luma(field, 360, 40), 40, 6);
    EXPECT_NEAR(luma(field, 360, 250), 200, 6);
    EXPECT_EQ(luma(field, 20, 140), 16);
    EXPECT_EQ(luma(field, 700, 140), 16);
    opFreeImage(field);
    Image* second = plugin.getFinalField(&element, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->height, 288);
    opFreeImage(second);
}

TEST_F(PhotoRender, FieldOrderFollowsTheHost) {
    // A picture whose even and odd lines differ shows which field comes back.
    Image* lines = opAllocImage(720, 576, 1, 0);
    auto* p = reinterpret_cast<uint32_t*>(lines->pixels);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) p[y * 720 + x] = (uint32_t(y % 2 ? 180 : 60) << 24) | 0x008080FF;
    lines->pixelAspect = 1000;
    Element e = {};
    e.kind = ELEM_PHOTO;
    e.uid = 9;
    e.avRecord = standinAddPictureScene("lines", lines);
    opFreeImage(lines);
    e.cropWidth = 720, e.cropHeight = 576;
    e.brightness = e.contrast = e.saturation = 100;
    for (int status : {0, 1}) {
        standinSetFirstFieldStatus(status);
        Image* first = plugin.getFinalField(&e, 1);
        Image* second = plugin.getFinalField(&e, 2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(luma(first, 360, 100), status == 0 ? 60 : 180, 3) << status;
        EXPECT_NEAR(luma(second, 360, 100), status == 0 ? 180 : 60, 3) << status;
        opFreeImage(first);
        opFreeImage(second);
    }
}

TEST_F(PhotoRender, ImageNewIsFittedToTheOutputFrame) {
    element.rotation = 90;  // now lying: the dark half on the right
    element.brightness = 50;
    Image* frame = plugin.getImageNew(&element, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 720);
    EXPECT_EQ(frame->height, 576);
    EXPECT_NEAR(luma(frame, 520, 288), 16, 6);                     // dark half at half brightness
    EXPECT_NEAR(luma(frame, 200, 288), 100, 6);
    opFreeImage(frame);
}

// A host that renders without ever opening the editor gets its own project's
// frame: the first render takes it; when the host gives no default image the
// render keeps the built-in 720 x 576 (logged) and the next render tries again.
TEST_F(PhotoRender, RendersOutsideTheEditorTakeTheHostsFormat) {
    standinSetOutputFormat({1280, 720, 1000});
    standinFailAllocation(1);
    Image* field = plugin.getFinalField(&element, 1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->width, 720);
    EXPECT_EQ(field->height, 288);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{2390});
    opFreeImage(field);
    field = plugin.getFinalField(&element, 1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->width, 1280);
    EXPECT_EQ(field->height, 360);
    opFreeImage(field);
    // Taken once, it holds for the rest of the session.
    standinSetOutputFormat({720, 576, 1067});
    Image* frame = plugin.getImageNew(&element, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 1280);
    EXPECT_EQ(frame->height, 720);
    opFreeImage(frame);
}

TEST_F(PhotoRender, DoPhotoAdjustsWithoutFineRotationOrFit) {
    Image* photo = nslGetLumoria(scene);
    ASSERT_NE(photo, nullptr);
    element.rotation = 270;
    element.mirror = 1;
    element.fineAngle = 12.0;  // ignored here
    element.cropX = 0, element.cropY = 0, element.cropWidth = 32, element.cropHeight = 32;  // the dark top half
    Image* result = plugin.doPhoto(&element, photo);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, 32);
    EXPECT_EQ(result->height, 32);
    EXPECT_NEAR(luma(result, 16, 16), 40, 6);
    opFreeImage(result);

    // A 32 x 24 crop of grey 100 inside a frame of 30, with a 4 x 3 mark of
    // 220 at its top left: a quarter turn back (the top left goes bottom left,
    // 24 x 32) then the mirror put the mark, 3 x 4 now, at the bottom right.
    // Every other pixel is the crop's grey, exactly: no fine turn, no fit.
    Image* marked = opAllocImage(48, 40, 1, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inCrop = x >= 8 && x < 40 && y >= 4 && y < 28, inMark = x >= 8 && x < 12 && y >= 4 && y < 7;
            at(marked, x, y) = (uint32_t(inMark ? 220 : inCrop ? 100 : 30) << 24) | 0x008080FF;
        }
    element.cropX = 8, element.cropY = 4, element.cropWidth = 32, element.cropHeight = 24;
    result = plugin.doPhoto(&element, marked);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->width, 24);
    ASSERT_EQ(result->height, 32);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x) wrong += at(result, x, y) != ((uint32_t(x >= 21 && y >= 28 ? 220 : 100) << 24) | 0x008080FF);
    EXPECT_EQ(wrong, 0);
    opFreeImage(result);
}

#if STANDIN_HAVE_FFMPEG

TEST_F(PhotoRender, PlayedVideosRenderTheFrameOfTheField) {
    std::vector<Image*> frames;
    for (int i = 0; i < 10; ++i) {
        Image* f = opAllocImage(64, 32, 1, 0);
        gxSetImage(f, (uint32_t(30 + 15 * i) << 24) | 0x008080FF, 0);
        frames.push_back(f);
    }
    const std::string clip = (fs::path(::testing::TempDir()) / ("played-" + std::to_string(::getpid()) + ".mkv")).string();
    ASSERT_TRUE(standinWriteVideo(clip, frames, 25));
    for (Image* f : frames) opFreeImage(f);
    Element video = {};
    video.kind = ELEM_VIDEO;
    video.uid = 11;
    video.avRecord = standinAddSceneFile(clip);
    ASSERT_NE(video.avRecord, 0);
    video.cropWidth = 720, video.cropHeight = 540;  // the frame in square pixels
    video.brightness = video.contrast = video.saturation = 100;
    for (int field : {0, 7, 19, 20 + 9}) {  // the clip repeats after 20 fields
        Image* picture = plugin.getImageNew(&video, field);
        ASSERT_NE(picture, nullptr) << field;
        EXPECT_EQ(picture->width, 720);
        EXPECT_EQ(picture->height, 576);
        EXPECT_NEAR(luma(picture, 360, 288), 30 + 15 * ((field % 20) / 2), 2) << field;
        opFreeImage(picture);
    }
    fs::remove(clip);
}

#endif

}  // namespace
