// Failures of the picture pipeline: every one logs its code, loses no
// picture the caller still owns and leaks nothing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host_image.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "project_records.h"
#include "standin/standin.h"

namespace {

class PipelineFailures : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        takeOutputFormat();
    }
    void TearDown() override {
        stillCacheFree();
        standinReset();
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
};

Image* picture(int w, int h, int aspect = 1000) {
    Image* image = opAllocImage(w, h, 1, 0);
    image->pixelAspect = static_cast<uint16_t>(aspect);
    gxSetImage(image, 0x908080FF, 0);  // mid grey
    return image;
}

Element sceneElement(int kind, AVRecord record) {
    Element e = {};
    e.kind = kind;
    e.uid = 77;
    e.avRecord = record;
    return e;
}

TEST_F(PipelineFailures, TurnsAndCropsKeepThePicture) {
    for (auto [degrees, code] : {std::pair{90, 2505}, {180, 2530}, {270, 2553}}) {
        standinClearLog();
        Image* source = picture(8, 4);
        standinFailAllocation(1);
        EXPECT_EQ(rotateQuarter(source, degrees), source);
        EXPECT_EQ(standinLogCodes(), std::vector<int>{code});
        opFreeImage(source);
    }
    Image* source = picture(8, 4);
    standinFailAllocation(1);
    EXPECT_EQ(cropPicture(source, 1, 1, 4, 2), source);
    opFreeImage(source);
    // The rotation engine has nothing to give back: the source is freed, null returned.
    Image* turned = picture(8, 4);
    standinFailAllocation(1);
    EXPECT_EQ(rotateFine(turned, 3.0), nullptr);
}

TEST_F(PipelineFailures, FittingReturnsThePictureAtEveryStep) {
    // Allocations of a fit: the scaled picture, its filter copy, the padded canvas, the copy back.
    const std::pair<int, int> steps[] = {{1, 2849}, {2, 2917}, {3, 2924}, {4, 2934}};
    for (auto [nth, code] : steps) {
        standinClearLog();
        Image* source = picture(300, 400);
        standinFailAllocation(nth);
        EXPECT_EQ(fitToFrame(source, 720, 576, 1000), source) << nth;
        EXPECT_EQ(standinLogCodes(), std::vector<int>{code}) << nth;
        opFreeImage(source);
    }
    const std::pair<int, int> offsetSteps[] = {{1, 2976}, {2, 3045}, {3, 3052}, {4, 3062}};
    for (auto [nth, code] : offsetSteps) {
        standinClearLog();
        Image* source = picture(300, 400);
        FitPlacement placement;
        standinFailAllocation(nth);
        EXPECT_EQ(fitToFrameWithOffsets(source, 720, 576, 1000, &placement), nullptr) << nth;
        EXPECT_EQ(standinLogCodes(), std::vector<int>{code}) << nth;
        opFreeImage(source);  // still the caller's
    }
    standinClearLog();
    Image* source = picture(300, 400);
    standinFailAllocation(1);
    EXPECT_EQ(fitScaled(source, 100, 100, 1000), source);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{3091});
    opFreeImage(source);
}

TEST_F(PipelineFailures, EvenSizeCopiesLogTheirCase) {
    struct Case {
        int w, h;
        int still, field, camera;
    } cases[] = {{1001, 667, 1768, 1925, 2055}, {1001, 666, 1788, 1945, 2075}, {1000, 667, 1808, 1965, 2095}};
    for (const Case& c : cases) {
        Image* photo = picture(c.w, c.h);
        const Element e = sceneElement(ELEM_PHOTO, standinAddPictureScene("odd", photo));
        opFreeImage(photo);
        // The host's photo is the first allocation, its even copy the second.
        for (int which = 0; which < 3; ++which) {
            standinClearLog();
            stillCacheFree();
            standinFailAllocation(2);
            Image* result = which == 0   ? elementStillPicture(&e)
                            : which == 1 ? elementFieldPicture(&e, 0)
                                         : cameraSourcePicture(&e, 0, 1, 2, 0, 0);
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(standinLogCodes(), std::vector<int>{which == 0 ? c.still : which == 1 ? c.field : c.camera})
                << c.w << "x" << c.h << " " << which;
        }
    }
}

TEST_F(PipelineFailures, VideoSourcesWithoutFramesLogTheirCodes) {
    // A video scene that is not in the video store, and a photo asked for as a video.
    const AVRecord video = standinNewAVRecord("absent", StandinMedia::Video, 40);
    Image* photo = picture(8, 8);
    const AVRecord still = standinAddPictureScene("photo", photo);
    opFreeImage(photo);
    for (AVRecord record : {video, still}) {
        const Element asStill = sceneElement(ELEM_VIDEO_STILL, record);
        const Element asClip = sceneElement(ELEM_VIDEO, record);
        const struct {
            Image* (*fetch)(const Element&);
            const Element* element;
            int code;
        } cases[] = {
            {[](const Element& e) { return elementStillPicture(&e); }, &asStill, 1829},
            {[](const Element& e) { return elementFieldPicture(&e, 5); }, &asStill, 1980},
            {[](const Element& e) { return elementFieldPicture(&e, 5); }, &asClip, 1888},
            {[](const Element& e) { return cameraSourcePicture(&e, 5, 1, 1, 64, 32); }, &asClip, 2032},
            {[](const Element& e) { return cameraSourcePicture(&e, 5, 1, 1, 64, 32); }, &asStill, 2130},
        };
        for (const auto& c : cases) {
            standinClearLog();
            stillCacheFree();
            EXPECT_EQ(c.fetch(*c.element), nullptr);
            EXPECT_EQ(standinLogCodes(), std::vector<int>{c.code});
        }
    }
    // The stream has no such frame.
    standinClearLog();
    EXPECT_EQ(fetchVideoFrame(10, 64, 32), nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{136});
    standinClearLog();
    standinFailAllocation(1);
    EXPECT_EQ(fetchVideoFrame(10, 64, 32), nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{143});
    standinClearLog();
    EXPECT_EQ(fetchVideoField(10, 64, 32), nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{242});
}

}  // namespace
