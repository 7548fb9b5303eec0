// `lumoria2 show`: a show file made into a host project, the editor opened
// through ACTION_GUI with its Finish pressed by the default script, and the
// storyboard it built written as one video with a contact sheet; read back
// with ffprobe and ffmpeg's frame and sound probes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_image.h"
#include "standin/standin.h"
#include "support/show_probes.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSceneFrames = 50;
constexpr int kTransitionFrames = 12;  // 0.5 s at 25 frames a second
constexpr int kTotal = 3 * kSceneFrames - 2 * kTransitionFrames;

class FinishedShowCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
        if (!showprobe::haveTools()) GTEST_SKIP() << "ffprobe and ffmpeg are needed to read the show back";
        dir = (fs::temp_directory_path() / ("lumoria2-show-" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Flat greys in list order bright, dark, middle: list order is not luma order.
        for (int i = 0; i < 3; ++i) {
            Image* picture = opAllocImage(96, 72, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, kLumas[i] << 24 | 0x808000u | 0xFF, 0);
            ASSERT_TRUE(standinWritePng(picture, dir + "/grey" + std::to_string(i) + ".png"));
            opFreeImage(picture);
        }
        showprobe::writeChime(dir + "/chime.wav");
        std::ofstream(dir + "/show.json") << R"({"settings": {
            "transitions": {"use": true, "duration": 0.5, "order": "list", "changeEvery": 1,
                            "operators": ["transition/cross_fade.op"]},
            "jingle": {"file": "chime.wav", "title": "Chime"}},
          "elements": [{"file": "grey0.png", "duration": 50}, {"file": "grey1.png", "duration": 50},
                       {"file": "grey2.png", "duration": 50}]})";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    static constexpr uint32_t kLumas[3] = {0xC8, 0x30, 0x80};
    std::string dir;
};

TEST_F(FinishedShowCommand, TheEditorsFinishMakesOneVideoAndItsContactSheet) {
    const std::string video = dir + "/show.mp4", sheet = dir + "/sheet.png";
    const ToolRun run = runTool(dir, {"show", dir + "/show.json", "--project", dir + "/project", "--output",
                                      "192x144", "-o", video, "--contact-sheet", sheet});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("3 scenes, 2 transitions, " + std::to_string(kTotal) + " frames"), std::string::npos)
        << run.out;
    EXPECT_EQ(showprobe::capture("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + video + "'"),
              "h264\naac\n");

    // The scenes in list order, each transition a blend of its neighbours.
    const std::vector<int> luma = showprobe::centreLumas(video, dir);
    ASSERT_EQ(static_cast<int>(luma.size()), kTotal);
    const int start[3] = {0, kSceneFrames - kTransitionFrames, 2 * (kSceneFrames - kTransitionFrames)};
    int middle[3];
    for (int i = 0; i < 3; ++i) middle[i] = luma[start[i] + kSceneFrames / 2];
    EXPECT_GT(middle[0], middle[2]);
    EXPECT_GT(middle[2], middle[1]);
    for (int t = 1; t < 3; ++t)
        EXPECT_NEAR(luma[start[t] + kTransitionFrames / 2], (middle[t - 1] + middle[t]) / 2, 12) << t;

    // The jingle on each transition, silence in the middle of each scene.
    const std::vector<double> rms = showprobe::soundRms(video, dir);
    ASSERT_GE(static_cast<int>(rms.size()), kTotal - 1);
    for (int t = 1; t < 3; ++t) EXPECT_GT(rms[start[t] + kTransitionFrames / 2], 2000.0) << t;
    for (int i = 0; i < 3; ++i) EXPECT_LT(rms[start[i] + kSceneFrames / 2], 50.0) << i;

    // The sheet: scene, transition, scene, transition, scene; four to a row.
    Png png;
    ASSERT_TRUE(png.read(sheet));
    // Thumbnails 240 wide with gaps of 8; two rows, so a row is half the height less a gap.
    const int rowPitch = (png.height - 8) / 2;
    auto tileGrey = [&](int n) {
        const Rgb c = png.at(8 + (n % 4) * 248 + 120, 8 + (n / 4) * rowPitch + 40);
        return (c.r + c.g + c.b) / 3;
    };
    EXPECT_EQ(png.width, 8 + 4 * 248);
    const int greys[5] = {tileGrey(0), tileGrey(1), tileGrey(2), tileGrey(3), tileGrey(4)};
    EXPECT_GT(greys[0], greys[4]);
    EXPECT_GT(greys[4], greys[2]);
    EXPECT_LT(greys[1], greys[0]);  // the blends lie between their scenes
    EXPECT_GT(greys[1], greys[2]);
    EXPECT_GT(greys[3], greys[2]);
    EXPECT_LT(greys[3], greys[4]);
}

TEST_F(FinishedShowCommand, ScriptThatLeavesWithoutFinishWritesNothing) {
    std::ofstream(dir + "/leave.txt") << "key 0xE011\n";
    const std::string video = dir + "/show.mp4";
    const ToolRun run = runTool(dir, {"show", dir + "/show.json", "--project", dir + "/project", "--script",
                                      dir + "/leave.txt", "-o", video});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("without building the show"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(video));
    EXPECT_EQ(runTool(dir, {"show", dir + "/show.json"}).status, 2);  // no -o
}

}  // namespace
