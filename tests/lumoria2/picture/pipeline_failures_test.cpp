// Failures of the picture pipeline: every one logs its code, loses no
// picture the caller still owns and leaks nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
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

// Whether the picture was made; it is freed. (Only the video cases use it.)
[[maybe_unused]] bool madeAndFreed(Image* picture) {
    const bool made = picture != nullptr;
    opFreeImage(picture);
    return made;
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

TEST_F(PipelineFailures, CameraPhotoFailuresFreeThePhoto) {
    Image* photo = picture(8, 6);
    const Element e = sceneElement(ELEM_PHOTO, standinAddPictureScene("even", photo));
    opFreeImage(photo);
    // No scale to work with, and no scaled copy (the host's photo is the first allocation).
    EXPECT_EQ(cameraSourcePicture(&e, 0, 1, 0, 0, 0), nullptr);
    standinFailAllocation(2);
    EXPECT_EQ(cameraSourcePicture(&e, 0, 1, 2, 0, 0), nullptr);
    EXPECT_EQ(standinLiveImageCount(), 0);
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

#if STANDIN_HAVE_FFMPEG

// Every allocation on a video picture's way fails in turn, until the picture
// is made: each failure logs the caller's code last and leaves nothing behind,
// and the codes of the steps of our own all show up.
TEST_F(PipelineFailures, VideoPicturesFreeWhatTheyHoldAtEveryStep) {
    standinSetOutputFormat({64, 32, 1000});
    takeOutputFormat();
    std::vector<Image*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(picture(32, 16));
    const std::string path = ::testing::TempDir() + "pipeline-failures-" + std::to_string(::getpid()) + ".mkv";
    struct Removed {
        const std::string& path;
        ~Removed() { std::remove(path.c_str()); }
    } removed{path};
    ASSERT_TRUE(standinWriteVideo(path, frames, 25));
    for (Image* f : frames) opFreeImage(f);
    const AVRecord scene = standinAddSceneFile(path);
    ASSERT_NE(scene, 0) << standinLastSceneError();
    const Element clip = sceneElement(ELEM_VIDEO, scene), still = sceneElement(ELEM_VIDEO_STILL, scene);

    const struct {
        const char* name;
        const Element* element;
        bool (*make)(const Element&);
        std::set<int> codes;
        int last[2];  // the caller's codes: one of them comes last
    } cases[] = {
        {"clip field", &clip, [](const Element& e) { return madeAndFreed(elementFieldPicture(&e, 3)); },
         {143, 160, 1896, 1905}, {1896, 1905}},
        {"still field", &still, [](const Element& e) { return madeAndFreed(elementFieldPicture(&e, 3)); },
         {143, 160, 1988, 1997}, {1988, 1997}},
        {"still", &still,
         [](const Element& e) {
             const bool made = elementStillPictureInPlace(&e) != nullptr;
             stillCacheFree();
             return made;
         },
         {143, 160, 1837, 1846}, {1837, 1846}},
        {"camera field", &clip, [](const Element& e) { return madeAndFreed(cameraSourcePicture(&e, 3, 1, 1, 64, 32)); },
         {2040}, {2040, 2040}},
    };
    for (const auto& c : cases) {
        // The video store keeps decoded frames: they are made before counting.
        ASSERT_TRUE(c.make(*c.element)) << c.name;
        const int live = standinLiveImageCount();
        std::set<int> seen;
        for (int nth = 1;; ++nth) {
            ASSERT_LT(nth, 50) << c.name;
            standinClearLog();
            standinFailAllocation(nth);
            const bool ok = c.make(*c.element);
            standinFailAllocation(0);
            if (ok) break;
            EXPECT_EQ(standinLiveImageCount(), live) << c.name << ", allocation " << nth;
            const std::vector<int> codes = standinLogCodes();
            ASSERT_FALSE(codes.empty()) << c.name << ", allocation " << nth;
            EXPECT_TRUE(codes.back() == c.last[0] || codes.back() == c.last[1]) << c.name << ", allocation " << nth;
            seen.insert(codes.begin(), codes.end());
        }
        for (int code : c.codes) EXPECT_EQ(seen.count(code), 1u) << c.name << " never logged " << code;
    }
    // The last field of the store has no second field to weave with.
    standinClearLog();
    EXPECT_EQ(fetchVideoFrame(7, 64, 32), nullptr);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{152});
}

#endif

}  // namespace
