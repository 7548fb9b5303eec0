// A camera render stored behind the render: the host asks an operator of
// this program for each field, and the clip's frames come back in order and
// exact; a frame the clip cannot store fails the render at that frame's
// field, with the reason, and leaves no record, no file and no image behind.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_image.h"
#include "host_nsl.h"
#include "operator.h"
#include "project_records.h"
#include "standin/nsl/av_records.h"
#include "standin/render/clip_sink.h"
#include "standin/standin.h"
#include "standin/video/video_store.h"
#include "support/pixels.h"

namespace {

constexpr int kW = 40, kH = 24;

// The export's picture of field n: field-sized, every word telling the
// field, the line and the column apart, alpha too.
Image* fieldPicture(int n) {
    Image* field = opAllocImage(kW, kH / 2, IMAGE_FORMAT_YUVA, 0);
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW; ++x)
            at(field, x, y) = uint32_t(16 + n) << 24 | uint32_t(16 + y * 9) << 16 | uint32_t(16 + x * 5) << 8 |
                              uint32_t((n * 37 + x + y * 3) & 0xFF);
    return field;
}

int resizeAtField = -1;  // the field whose call makes later frames another size; -1: none

int32_t noAction(ActionRecord*) { return 0; }
const OperatorTag kOperator[] = {{OPTAG_ACTION_ENTRY, reinterpret_cast<uintptr_t>(&noAction)}, {OPTAG_END, 0}};

}  // namespace

// Found by name in this program by the host's render.
extern "C" __attribute__((visibility("default"))) Image* lumoria2GetFinalCameraPath(Element*, int32_t, int32_t n,
                                                                                       int32_t) {
    if (n == resizeAtField) standinSetOutputFormat({kW + 2, kH, 1000});
    return fieldPicture(n);
}

namespace {

class RenderClip : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        resizeAtField = -1;
        standinSetOutputFormat({kW, kH, 1000});
        self = dlopen(nullptr, RTLD_NOW);
        ASSERT_NE(self, nullptr);
        ASSERT_TRUE(standinRegisterOperator(kOperator, self));
        element.kind = ELEM_PHOTO;
        element.uid = 9;
        element.cameraPath = &path;
        images = standinLiveImageCount();
    }
    void TearDown() override {
        if (path.renderedClip) nslDeleteAVRecord(path.renderedClip);
        standin::storeReset();  // and the frames it keeps decoded
        EXPECT_EQ(standinLiveImageCount(), images) << "images left behind";
        if (self) dlclose(self);
    }
    static size_t clipFiles() {
        size_t n = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(standin::renderedClipFolder(), error))
            n += entry.path().extension() == ".mkv";
        return n;
    }

    void* self = nullptr;
    CameraPath path = {};
    Element element = {};
    int images = 0;
};

// Many more frames than wait for the writing thread, with either field first.
TEST_F(RenderClip, FramesComeBackInOrderAndExact) {
    constexpr int kFrames = 23;
    for (int firstField : {0, 1}) {
        SCOPED_TRACE("first field status " + std::to_string(firstField));
        standinSetFirstFieldStatus(firstField);
        ASSERT_EQ(nslRenderLumoria2Element(&element, kFrames, 0, 0), 0) << standinLastRenderError();
        std::vector<Image*> frames = standinAVRecordFrames(path.renderedClip);
        ASSERT_EQ(frames.size(), size_t(kFrames));
        for (int k = 0; k < kFrames; ++k) {
            ASSERT_EQ(frames[k]->width, kW);
            ASSERT_EQ(frames[k]->height, kH);
            for (int n : {2 * k, 2 * k + 1}) {
                Image* field = fieldPicture(n);
                const int first = (n & 1) ^ firstField;  // the frame line of the field's first line
                size_t differing = 0;
                for (int y = 0; y < kH / 2; ++y)
                    for (int x = 0; x < kW; ++x) differing += at(frames[k], x, 2 * y + first) != at(field, x, y);
                EXPECT_EQ(differing, 0u) << "frame " << k << ", field " << n;
                opFreeImage(field);
            }
        }
        for (Image* frame : frames) opFreeImage(frame);
    }
}

// A frame the file cannot take (another size than the first) fails on the
// writing thread; the render tells that frame's field and the reason, not
// the one it was making when it heard, whether that is early, late or last.
TEST_F(RenderClip, AFrameThatCannotBeStoredFailsTheRenderAtItsField) {
    if (!standinHasVideo()) GTEST_SKIP() << "this build keeps clips in memory";
    constexpr int kFrames = 12;
    const int records = standinAVRecordCount();
    const size_t files = clipFiles();
    for (int frame : {1, 6, kFrames - 1}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        resizeAtField = 2 * frame;
        EXPECT_EQ(nslRenderLumoria2Element(&element, kFrames, 0, 0), -1);
        EXPECT_EQ(standinLastRenderError(), "field " + std::to_string(2 * frame + 1) + " of " +
                                                std::to_string(2 * kFrames) + " failed: frames differ in size or format");
        EXPECT_EQ(path.renderedClip, 0);
        EXPECT_EQ(standinAVRecordCount(), records);
        EXPECT_EQ(clipFiles(), files);
        EXPECT_EQ(standinLiveImageCount(), images);
        standinSetOutputFormat({kW, kH, 1000});
    }
}

// Frames read back bit for bit whatever their width: the planes are split
// 16 words at a time, the rest one by one.
TEST(ClipSinkWidths, EveryWidthReadsBackExactly) {
    standinReset();
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
    for (int w : {1, 15, 16, 17, 33, 70}) {
        SCOPED_TRACE("width " + std::to_string(w));
        standin::ClipSink sink;
        std::string reason;
        std::vector<Image*> made;
        for (int k = 0; k < 3; ++k) {
            Image* frame = opAllocImage(w, 3, IMAGE_FORMAT_YUVA, 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    at(frame, x, y) = uint32_t((x * 7 + k) & 0xFF) << 24 | uint32_t((y * 50 + x) & 0xFF) << 16 |
                                      uint32_t((x * 3 + 128) & 0xFF) << 8 | uint32_t((255 - x - k) & 0xFF);
            made.push_back(opCloneImage(frame, 0));
            ASSERT_TRUE(sink.add(frame, reason)) << reason;
        }
        standin::AVRecordData data;
        data.media = StandinMedia::Video;
        data.lengthFrames = 3;
        ASSERT_TRUE(sink.finish(data, reason)) << reason;
        const AVRecord record = standin::addAVRecord(data);
        std::vector<Image*> back = standinAVRecordFrames(record);
        nslDeleteAVRecord(record);
        standin::storeReset();  // and the frames it keeps decoded
        ASSERT_EQ(back.size(), made.size());
        for (size_t k = 0; k < back.size(); ++k) EXPECT_TRUE(samePixels(back[k], made[k])) << "frame " << k;
        for (Image* image : made) opFreeImage(image);
        for (Image* image : back) opFreeImage(image);
    }
}

}  // namespace
