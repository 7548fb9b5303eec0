// The host's player: mainPlayScene sends the trimmed frames of a video record
// to memory, PNG files or a video file, and refuses what it cannot play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "standin/core/state.h"
#include "host_image.h"
#include "host_main.h"
#include "host_nsl.h"
#include "standin/standin.h"
#include "standin/video/video_store.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 5;


// The luma frame k of the test clip is filled with.
uint32_t frameColour(int k) { return (uint32_t(40 + 30 * k) << 24) | 0x008080FF; }

class PlayScene : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        dir = fs::path(::testing::TempDir()) / ("play-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // A rendered clip of five frames in the video store, each of its own colour.
        std::vector<Image*> frames;
        for (int k = 0; k < kFrames; ++k) {
            Image* frame = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(frame, frameColour(k), 0);
            frames.push_back(frame);
        }
        standin::AVRecordData data;
        data.media = StandinMedia::Video;
        data.lengthFrames = kFrames;
        data.fieldOrder = 0;
        data.storeFirstFrame = standin::storeAddFrames(std::move(frames));
        clip = standin::state().nextRecord++;
        standin::state().records[clip] = data;
    }
    void TearDown() override {
        standinReset();
        fs::remove_all(dir);
        EXPECT_EQ(standinLiveImageCount(), 0);
    }
    int pngFiles() const {
        int files = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(dir, error)) files += entry.path().extension() == ".png";
        return files;
    }
    fs::path dir;
    AVRecord clip = 0;
};

TEST_F(PlayScene, TrimmedFramesAreKeptInMemory) {
    ASSERT_TRUE(standinSetTrim(clip, 1, 4));
    ASSERT_EQ(mainPlayScene(clip, 0), 0);
    std::vector<Image*> played = standinTakePlayedFrames();
    ASSERT_EQ(played.size(), 3u);
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(words(played[i])[0], frameColour(static_cast<int>(i) + 1)) << "frame " << i;
        opFreeImage(played[i]);
    }
    EXPECT_EQ(standinPlayCalls(), 1);
    EXPECT_TRUE(standinTakePlayedFrames().empty());  // taken once
}

// A play from a later point: the trim read, moved for the play and put back.
TEST_F(PlayScene, TrimSetForAPlayAndPutBack) {
    int32_t in = -1, out = -1;
    ASSERT_EQ(nslBeginAVRecordTrim(clip, &in, &out), 0);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, kFrames);  // one past the last frame, never "to the end"
    ASSERT_EQ(nslEndAVRecordTrim(clip, in + 3, out), 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), 2);
    ASSERT_EQ(mainPlayScene(clip, 0), 0);
    std::vector<Image*> played = standinTakePlayedFrames();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(words(played[0])[0], frameColour(3));
    for (Image* frame : played) opFreeImage(frame);
    ASSERT_EQ(nslEndAVRecordTrim(clip, in, out), 0);
    EXPECT_EQ(nslGetTrimmedAVRecordLength(clip), kFrames);
    // Points outside the clip, reversed or negative change nothing; a photo has no trim.
    const std::pair<int, int> refused[] = {{-1, 3}, {0, kFrames + 1}, {4, 2}, {0, -1}};
    for (const auto& [a, b] : refused) EXPECT_EQ(nslEndAVRecordTrim(clip, a, b), -1) << a << " " << b;
    ASSERT_EQ(nslBeginAVRecordTrim(clip, &in, &out), 0);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, kFrames);
    EXPECT_EQ(nslBeginAVRecordTrim(0, &in, &out), -1);
    EXPECT_EQ(nslEndAVRecordTrim(0, 0, 1), -1);
}

TEST_F(PlayScene, FramesWrittenAsPictures) {
    standinSetPlayOutput(StandinPreviewOutput::PngSequence, dir.string());
    ASSERT_EQ(mainPlayScene(clip, 0), 0);
    EXPECT_EQ(pngFiles(), kFrames);
    EXPECT_TRUE(standinTakePlayedFrames().empty());
    // The last picture holds the last frame.
    const AVRecord last = standinAddSceneFile((dir / "frame-00004.png").string());
    Image* picture = nslGetLumoria(last);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(words(picture)[0] >> 24, frameColour(kFrames - 1) >> 24);
    opFreeImage(picture);
}

TEST_F(PlayScene, ClipWrittenAsAVideoFile) {
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
    fs::create_directories(dir);
    const std::string file = (dir / "played.mp4").string();
    standinSetPlayOutput(StandinPreviewOutput::Video, file);
    ASSERT_TRUE(standinSetTrim(clip, 0, 3));
    ASSERT_EQ(mainPlayScene(clip, 0), 0);
    // Read back as a video scene: three frames.
    const AVRecord scene = standinAddSceneFile(file);
    ASSERT_NE(scene, 0) << standinLastSceneError();
    EXPECT_EQ(nslGetTrimmedAVRecordLength(scene), 3);
}

TEST_F(PlayScene, WhatCannotBePlayedFailsAndSendsNothing) {
    fs::create_directories(dir);
    const AVRecord photo = standinNewAVRecord("photo", StandinMedia::Photo, 1);
    const AVRecord unstored = standinNewAVRecord("unstored", StandinMedia::Video, 10);
    for (StandinPreviewOutput output : {StandinPreviewOutput::Memory, StandinPreviewOutput::PngSequence}) {
        standinSetPlayOutput(output, dir.string());
        ASSERT_TRUE(standinSetTrim(clip, 2, 2));  // trimmed to nothing
        for (AVRecord record : {AVRecord{0}, AVRecord{4242}, photo, unstored, clip})
            EXPECT_EQ(mainPlayScene(record, 0), -1) << "record " << record;
        EXPECT_TRUE(standinTakePlayedFrames().empty());
        EXPECT_EQ(pngFiles(), 0);
    }
    // No desktop window is open to play in: a visible failure, not a silent one.
    ASSERT_TRUE(standinSetTrim(clip, 0, kFrames));
    standinSetPlayOutput(StandinPreviewOutput::Window, "");
    EXPECT_EQ(mainPlayScene(clip, 0), -1);
    EXPECT_TRUE(standinTakePlayedFrames().empty());
}

}  // namespace
