// `lumoria2 storyboard`: a whole show rendered, built into the host's
// storyboard by the plug-in's builder and written as one video, read back
// with ffprobe and frame and sound probes decoded by ffmpeg.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

using showprobe::capture;
using showprobe::kFps;
using showprobe::kSoundRate;
using showprobe::writeChime;
constexpr int kSceneFrames = 50;
constexpr int kTransitionFrames = 12;  // 0.5 s

class StoryboardCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
        if (!showprobe::haveTools())
            GTEST_SKIP() << "ffprobe and ffmpeg are needed to read the show back";
        dir = (fs::temp_directory_path() / ("lumoria2-storyboard-" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Three flat greys: bright, dark, middle, so list order is not luma order.
        const uint32_t lumas[3] = {0xC8, 0x30, 0x80};
        for (int i = 0; i < 3; ++i) {
            Image* picture = opAllocImage(96, 72, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, lumas[i] << 24 | 0x808000u | 0xFF, 0);
            ASSERT_TRUE(standinWritePng(picture, dir + "/grey" + std::to_string(i) + ".png"));
            opFreeImage(picture);
        }
        writeChime(dir + "/chime.wav");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string writeShow(const std::string& transitions) {
        std::ofstream(dir + "/show.json") << R"({"settings": {)" << transitions
                                          << R"("jingle": {"file": "chime.wav", "title": "Chime"}},
          "elements": [{"file": "grey0.png", "duration": 50}, {"file": "grey1.png", "duration": 50},
                       {"file": "grey2.png", "duration": 50}]})";
        return dir + "/show.json";
    }

    std::vector<int> centreLumas(const std::string& video) { return showprobe::centreLumas(video, dir); }
    std::vector<double> soundRms(const std::string& video) { return showprobe::soundRms(video, dir); }

    std::string dir;
};

TEST_F(StoryboardCommand, TheShowIsOneVideoWithBlendedTransitionsAndTheJingleOnThem) {
    const std::string show = writeShow(
        R"("transitions": {"use": true, "duration": 0.5, "order": "list", "changeEvery": 1,
                           "operators": ["transition/cross_fade.op"]},)");
    const std::string video = dir + "/show.mp4";
    const ToolRun run = runTool(dir, {"storyboard", show, "--output", "192x144", "-o", video});
    ASSERT_EQ(run.status, 0) << run.err;
    const int total = 3 * kSceneFrames - 2 * kTransitionFrames;
    EXPECT_NE(run.out.find("3 scenes, 2 transitions, " + std::to_string(total) + " frames"), std::string::npos)
        << run.out;

    // The streams, the frame count and the interlacing.
    EXPECT_EQ(capture("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + video + "'"), "h264\naac\n");
    EXPECT_EQ(capture("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                      "stream=nb_read_frames,width,height -of csv=p=0 '" + video + "'"),
              "192,144," + std::to_string(total) + "\n");
    const std::string order =
        capture("ffprobe -v error -select_streams v:0 -show_entries stream=field_order -of csv=p=0 '" + video + "'");
    EXPECT_TRUE(order == "tt\n" || order == "bb\n") << order;

    // Scene order by the middle of each scene; the transitions blend their neighbours.
    const std::vector<int> luma = centreLumas(video);
    ASSERT_EQ(static_cast<int>(luma.size()), total);
    const int start[3] = {0, kSceneFrames - kTransitionFrames, 2 * (kSceneFrames - kTransitionFrames)};
    int middle[3];
    for (int i = 0; i < 3; ++i) middle[i] = luma[start[i] + kSceneFrames / 2];
    EXPECT_GT(middle[0], middle[2]);
    EXPECT_GT(middle[2], middle[1]);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE("transition " + std::to_string(t));
        const int from = middle[t], to = middle[t + 1];
        const int lo = std::min(from, to), hi = std::max(from, to);
        int previous = from;
        for (int k = 2; k < kTransitionFrames - 2; ++k) {
            const int v = luma[start[t + 1] + k];
            EXPECT_GT(v, lo + 1) << "frame " << k;  // a blend: neither neighbour
            EXPECT_LT(v, hi - 1) << "frame " << k;
            EXPECT_TRUE(from > to ? v <= previous + 1 : v >= previous - 1) << "frame " << k;  // on its way
            previous = v;
        }
        // Half way through, half of each.
        EXPECT_NEAR(luma[start[t + 1] + kTransitionFrames / 2], (from + to) / 2, 12);
    }

    // The jingle sounds over each transition and nowhere else.
    const std::vector<double> rms = soundRms(video);
    ASSERT_GE(static_cast<int>(rms.size()), total - 1);
    for (int t = 1; t < 3; ++t)
        for (int k = 2; k < kTransitionFrames - 2; ++k) EXPECT_GT(rms[start[t] + k], 2000.0) << t << ", " << k;
    for (int i = 0; i < 3; ++i)
        for (int k = 2; k < 10; ++k) EXPECT_LT(rms[start[i] + kSceneFrames / 2 - 5 + k], 50.0) << i << ", " << k;
}

// Without transitions the scenes follow each other whole and the sound is silent.
TEST_F(StoryboardCommand, WithoutTransitionsTheScenesFollowWholeInSilence) {
    const std::string show = writeShow(R"("transitions": {"use": false, "operators": ["transition/cross_fade.op"]},)");
    const std::string video = dir + "/plain.mp4";
    const ToolRun run = runTool(dir, {"storyboard", show, "--output", "192x144", "-o", video});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<int> luma = centreLumas(video);
    ASSERT_EQ(static_cast<int>(luma.size()), 3 * kSceneFrames);
    EXPECT_NEAR(luma[kSceneFrames - 1], luma[0], 2);  // a cut, not a blend
    EXPECT_LT(luma[kSceneFrames], luma[0] - 40);
    for (double v : soundRms(video)) ASSERT_LT(v, 50.0);
}

// The show's video is never written onto one of the show's files or under a
// name that says another kind; a full disk leaves an older video as it was.
TEST_F(StoryboardCommand, TheVideoNeitherReplacesAnInputNorAnOlderVideoHalfWay) {
    const std::string show = writeShow("");
    const struct {
        std::string output;
        const char* says;
    } refused[] = {{dir + "/grey0.png", "give a name ending in .mp4"}, {show, "give a name ending in .mp4"},
                   {dir + "/show.mp4/", "give a name ending in .mp4"}};
    const std::string grey = readFile(dir + "/grey0.png");
    for (const auto& c : refused) {
        const ToolRun run = runTool(dir, {"storyboard", show, "-o", c.output});
        EXPECT_EQ(run.status, 2) << c.output;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(dir + "/grey0.png"), grey);
    fs::create_hard_link(dir + "/chime.wav", dir + "/chime.mp4");
    const ToolRun linked = runTool(dir, {"storyboard", show, "-o", dir + "/chime.mp4"});
    EXPECT_EQ(linked.status, 2);
    EXPECT_NE(linked.err.find("is the input"), std::string::npos) << linked.err;

    // A disk that takes 8 blocks of 512 bytes.
    std::ofstream(dir + "/old.mp4") << "an older video";
    const std::string command = "ulimit -f 8; '" LUMORIA2_TOOL_PATH "' storyboard '" + show + "' --output 192x144 -o '" +
                                dir + "/old.mp4' 2>'" + dir + "/full.err' >/dev/null";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << readFile(dir + "/full.err");
    // Whichever write meets the full disk first says so.
    EXPECT_NE(readFile(dir + "/full.err").find("File too large"), std::string::npos) << readFile(dir + "/full.err");
    EXPECT_EQ(readFile(dir + "/old.mp4"), "an older video");
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().filename().string()[0], '.');
}

}  // namespace
