// Photos of a pixel or a sliver through every command that fits, pads or
// cuts them, a camera path over them among them: each finishes, the photo
// shows in the middle, and every pixel written is the photo's colour or
// black, never memory nothing wrote (which the sanitizer build paints in a
// colour of its own).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

class TinyPictures : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        dir = (fs::temp_directory_path() / ("lumoria2-tiny-" + std::to_string(getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(TinyPictures, EveryCommandWritesEveryPixel) {
    // Grey, so that scaled edges, which blend it with black, stay grey.
    const uint32_t colour = 0xC8C8C8FFu;  // RGBA
    const uint32_t unwritten = vgYUV2ARGB(0xA0C03377u) & 0xFFFFFF;
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {5000, 1}, {1, 5000}};
    for (const auto& [w, h] : sizes) {
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        const std::string photo = dir + "/" + name + ".png";
        Image* picture = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(picture, vgRGB2YUV(colour), 0);
        ASSERT_TRUE(standinWritePng(picture, photo));
        opFreeImage(picture);
        const std::string show = dir + "/" + name + ".json";
        std::ofstream(show) << R"({"elements": [{"collage": {"duration": 25, "background": {"file": ")" << photo
                            << R"(", "fit": "keep"}, "items": [{"type": "file", "file": ")" << photo
                            << R"(", "x": 360, "y": 288, "width": 100, "height": 80}]}}]})";
        // Keys from corner to corner of the adjusted picture: an odd side of
        // more than one pixel loses its last pixel, a side of one stays.
        const int aw = w == 1 ? 1 : w & ~1, ah = h == 1 ? 1 : h & ~1;
        const int width = std::max(2, aw / 2);
        const std::string path = dir + "/" + name + "-path.json";
        std::ofstream(path) << R"({"elements": [{"file": ")" << photo << R"(", "cameraPath": [)"
                            << R"({"type": "keyframe", "x": 0, "y": 0, "hold": 2, "travel": 3, "widthIn": )" << width
                            << R"(, "widthOut": )" << width << R"(}, {"type": "keyframe", "x": )" << aw - 1
                            << R"(, "y": )" << ah - 1 << R"(, "hold": 2, "widthIn": )" << width << R"(, "widthOut": )"
                            << width << "}]}]}";
        const std::string out = dir + "/out.png";
        const std::vector<std::vector<std::string>> commands = {
            {"picture", photo, "-o", out},
            {"picture", photo, "--fit", "-o", out},
            {"picture", photo, "--field", "1", "-o", out},
            {"picture", photo, "--rotation", "90", "--fit", "-o", out},
            {"render", photo, "-o", out},
            {"collage", show, "--element", "0", "-o", out},
        };
        // The camera path's frames, one file each (the render writes a video
        // too, so only where this build has video).
        std::vector<std::pair<std::string, std::string>> checks;
        if (standinHasVideo()) {
            const std::string frames = dir + "/frames";
            fs::remove_all(frames);
            fs::create_directories(frames);
            const ToolRun rendered =
                runTool(dir, {"render", path, "--element", "0", "-o", dir + "/path.mp4", "--frames", frames});
            ASSERT_EQ(rendered.status, 0) << name << " camera path: " << rendered.err;
            std::vector<std::string> outputs;
            for (const auto& entry : fs::directory_iterator(frames)) outputs.push_back(entry.path().string());
            ASSERT_EQ(outputs.size(), 7u) << name;
            for (const std::string& f : outputs)
                checks.push_back({name + " camera path " + fs::path(f).filename().string(), f});
        }
        for (const auto& args : commands) {
            std::string what = name;
            for (const std::string& a : args) what += " " + (a == photo ? std::string("PHOTO") : a == out ? "OUT" : a);
            fs::remove(out);
            const ToolRun run = runTool(dir, args);
            ASSERT_EQ(run.status, 0) << what << ": " << run.err;
            const std::string kept = dir + "/out-" + std::to_string(checks.size()) + ".png";
            fs::rename(out, kept);
            checks.push_back({what, kept});
        }
        for (const auto& [what, file] : checks) {
            Png png;
            ASSERT_TRUE(png.read(file)) << what;
            int stray = 0, poisoned = 0, lightest = 0;
            std::string firstStray;
            for (int y = 0; y < png.height; ++y)
                for (int x = 0; x < png.width; ++x) {
                    const Rgb c = png.at(x, y);
                    const uint32_t rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
                    poisoned += rgb == unwritten;
                    lightest = std::max(lightest, c.r);
                    // The grey, black, or between and around them where the picture is scaled: grey.
                    if (std::abs(c.r - c.g) > 6 || std::abs(c.g - c.b) > 6) {
                        if (stray++ == 0)
                            firstStray = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
                                         " at " + std::to_string(x) + "," + std::to_string(y);
                    }
                }
            EXPECT_EQ(poisoned, 0) << what;
            EXPECT_EQ(stray, 0) << what << ": the first is " << firstStray;
            // Not all black: a photo of a few pixels shows in full grey. (A
            // sliver thinner than a line is averaged away, or falls in the
            // other field.)
            if (w <= 3 && h <= 3) {
                EXPECT_GE(lightest, 0xC8 - 6) << what;
            }
        }
    }
}

}  // namespace
