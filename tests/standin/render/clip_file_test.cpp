// Rendered clips kept as files: frames read back are the frames rendered,
// bit for bit (alpha too), and the file goes with the last record sharing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_image.h"
#include "host_nsl.h"
#include "standin/nsl/av_records.h"
#include "standin/render/clip_sink.h"
#include "standin/standin.h"
#include "support/pixels.h"

namespace {

TEST(ClipFiles, FramesReadBackAreTheFramesRendered) {
    standinReset();
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding; clips stay in memory";
    std::vector<Image*> rendered;
    standin::ClipSink sink;
    std::string reason;
    for (int k = 0; k < 7; ++k) {
        Image* frame = opAllocImage(48, 32, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(frame, nullptr);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)  // every channel varies, alpha among them
                at(frame, x, y) = uint32_t((x * 5 + k) & 0xFF) << 24 | uint32_t((y * 7) & 0xFF) << 16 |
                                  uint32_t((x ^ y) & 0xFF) << 8 | uint32_t((x + y * 3 + k * 11) & 0xFF);
        rendered.push_back(opCloneImage(frame, 0));
        ASSERT_TRUE(sink.add(frame, reason)) << reason;
    }
    standin::AVRecordData data;
    data.media = StandinMedia::Video;
    data.lengthFrames = 7;
    ASSERT_TRUE(sink.finish(data, reason)) << reason;
    ASSERT_NE(data.clipFile, nullptr);
    const std::string path = data.clipFile->path;
    EXPECT_EQ(path.substr(path.size() - 4), ".mkv");
    const AVRecord record = standin::addAVRecord(data);
    data = {};

    std::vector<Image*> back = standinAVRecordFrames(record);
    ASSERT_EQ(back.size(), rendered.size());
    for (size_t k = 0; k < back.size(); ++k) EXPECT_TRUE(samePixels(back[k], rendered[k])) << "frame " << k;

    // A copy shares the file; the last one to go takes it along.
    const AVRecord copy = nslCopyAVRecord(record, 0);
    ASSERT_EQ(nslDeleteAVRecord(record), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(nslDeleteAVRecord(copy), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    for (Image* image : rendered) opFreeImage(image);
    for (Image* image : back) opFreeImage(image);
}

// A clip abandoned half way leaves no file behind.
TEST(ClipFiles, AnAbandonedClipLeavesNoFile) {
    standinReset();
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
    const std::string folder = standin::renderedClipFolder();
    ASSERT_FALSE(folder.empty());
    auto files = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
        return n;
    };
    const size_t before = files();
    {
        standin::ClipSink sink;
        std::string reason;
        Image* frame = opAllocImage(16, 16, IMAGE_FORMAT_YUVA, 0);
        ASSERT_TRUE(sink.add(frame, reason)) << reason;
        EXPECT_EQ(files(), before + 1);
    }
    EXPECT_EQ(files(), before);
}

}  // namespace
