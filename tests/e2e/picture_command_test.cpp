// `lumoria2 picture` and `lumoria2 render` on a photo: each option gives the
// picture it should, bad options exit with 2; and the bundled samples.
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "host_image.h"
#include "host_nsl.h"
#include "picture_command.h"
#include "support/plugin_host.h"
#include "support/pixels.h"

namespace {

namespace fs = std::filesystem;

class PictureCommand : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        dir = fs::path(::testing::TempDir()) / ("picture-command-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // 80 x 40: luma 60 on the left half, 200 on the right.
        Image* photo = opAllocImage(80, 40, 1, 0);
        auto* p = reinterpret_cast<uint32_t*>(photo->pixels);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) p[y * 80 + x] = (uint32_t(x < 40 ? 60 : 200) << 24) | 0x008080FF;
        input = (dir / "in.png").string();
        ASSERT_TRUE(standinWritePng(photo, input));
        opFreeImage(photo);
    }
    void TearDown() override {
        fs::remove_all(dir);
        PluginHost::TearDown();
    }
    // Runs the command and reads the picture it wrote back.
    Image* run(std::vector<std::string> args, bool render = false) {
        const std::string out = (dir / "out.png").string();
        fs::remove(out);
        args.insert(args.begin(), input);
        args.push_back("-o");
        args.push_back(out);
        if (runPictureCommand(plugin, args, render) != 0) return nullptr;
        return nslGetLumoria(standinAddSceneFile(out));
    }
    fs::path dir;
    std::string input;
};

TEST_F(PictureCommand, EachOptionShapesThePicture) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        int leftLuma, rightLuma;  // at a quarter and three quarters of the middle row
    } cases[] = {
        {{}, 80, 40, 60, 200},
        {{"--rotation", "180"}, 80, 40, 200, 60},
        {{"--rotation", "90"}, 40, 80, -1, -1},
        {{"--mirror"}, 80, 40, 200, 60},
        {{"--crop", "40,0,40,20"}, 40, 20, 200, 200},
        {{"--levels", "100,30,30,0"}, 80, 40, 108, 150},  // pulled toward 128
        {{"--fit"}, 720, 576, -1, -1},
        {{"--fit", "--angle", "10"}, 720, 576, -1, -1},
        {{"--field", "2"}, 720, 288, -1, -1},
    };
    for (const Case& c : cases) {
        Image* picture = run(c.args);
        ASSERT_NE(picture, nullptr) << ::testing::PrintToString(c.args);
        EXPECT_EQ(picture->width, c.width) << ::testing::PrintToString(c.args);
        EXPECT_EQ(picture->height, c.height) << ::testing::PrintToString(c.args);
        const int y = picture->height / 2;
        if (c.leftLuma >= 0) {
            EXPECT_NEAR(luma(picture, picture->width / 4, y), c.leftLuma, 3) << ::testing::PrintToString(c.args);
        }
        if (c.rightLuma >= 0) {
            EXPECT_NEAR(luma(picture, 3 * picture->width / 4, y), c.rightLuma, 3) << ::testing::PrintToString(c.args);
        }
        opFreeImage(picture);
    }
    // Turned a quarter clockwise the left half is on top.
    Image* turned = run({"--rotation", "90"});
    EXPECT_NEAR(luma(turned, 20, 10), 60, 3);
    EXPECT_NEAR(luma(turned, 20, 70), 200, 3);
    opFreeImage(turned);
    // Turned 10 degrees clockwise and zoomed to fill: the split between the
    // halves leans, right of the middle above the centre and left of it
    // below, and the corners are picture, not black. The picture is 720 x 384
    // between bars of 96 rows, 9 frame pixels to a photo pixel across: at a
    // quarter and three quarters of its height, 10 photo rows from the
    // centre, the split is 9 x 10 x tan 10 = 16 pixels off the middle.
    Image* leaning = run({"--fit", "--angle", "10"});
    ASSERT_NE(leaning, nullptr);
    auto split = [&](int y) {
        int x = 0;
        while (x < leaning->width && luma(leaning, x, y) < 130) ++x;
        return x;
    };
    EXPECT_NEAR(split(96 + 96), 360 + 16, 2);
    EXPECT_NEAR(split(96 + 288), 360 - 16, 2);
    for (auto [x, y, want] : {std::tuple{4, 100, 60}, {715, 100, 200}, {4, 475, 60}, {715, 475, 200}})
        EXPECT_NEAR(luma(leaning, x, y), want, 3) << x << "," << y;
    opFreeImage(leaning);
    // Render gives the first finished field.
    Image* field = run({}, true);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->height, 288);
    EXPECT_EQ(luma(field, 360, 5), 16);  // a bar above the wide picture
    opFreeImage(field);
}

// The two fields are the frame's two sets of lines: with the host's first
// field even, field 1 holds the even lines and field 2 the odd ones.
TEST_F(PictureCommand, EachFieldHoldsItsOwnLines) {
    Image* lines = opAllocImage(720, 576, 1, 0);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) at(lines, x, y) = (uint32_t(y % 2 ? 180 : 60) << 24) | 0x008080FF;
    input = (dir / "lines.png").string();
    ASSERT_TRUE(standinWritePng(lines, input));
    opFreeImage(lines);
    standinSetFirstFieldStatus(0);
    for (auto [field, want] : {std::pair{"1", 60}, {"2", 180}}) {
        Image* picture = run({"--field", field});
        ASSERT_NE(picture, nullptr) << field;
        EXPECT_EQ(picture->height, 288) << field;
        for (int y : {0, 1, 143, 287}) EXPECT_NEAR(luma(picture, 360, y), want, 3) << field << " row " << y;
        opFreeImage(picture);
    }
}

// --output is the host project's format: the plug-in, loaded afresh for each
// run as a host session would, renders into that frame. The photo is 2:1 in
// square pixels, so the frame shows it with bars above and below, as high as
// the frame's displayed shape leaves.
TEST_F(PictureCommand, OutputSetsTheFrameTheExportsRenderInto) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        int bar;  // rows of black above the picture
    } cases[] = {
        {{"--fit"}, 720, 576, 96},                                  // 720 x 576 at 1067: 720 x 384 inside
        {{"--fit", "--output", "1920x1080:1000"}, 1920, 1080, 60},  // 1920 x 960 inside
        {{"--fit", "--output", "720x576:1000"}, 720, 576, 108},    // 720 x 360 inside
        {{"--fit", "--output", "720x576:1422"}, 720, 576, 32},     // 16:9 shown: 720 x 512
        {{"--field", "1", "--output", "1280x720"}, 1280, 360, -1},  // aspect 1067 when left out
        {{"--output", "1920x1080:1000"}, 80, 40, -1},             // the adjusted picture is not fitted
    };
    for (const Case& c : cases) {
        unloadPlugin(plugin);
        std::string error;
        ASSERT_TRUE(loadPlugin(LUMORIA2_PLUGIN_PATH, plugin, error)) << error;
        Image* picture = run(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        ASSERT_NE(picture, nullptr) << what;
        EXPECT_EQ(picture->width, c.width) << what;
        EXPECT_EQ(picture->height, c.height) << what;
        if (c.bar >= 0) {
            const int x = picture->width / 8;  // the dark left half of the photo, luma 60
            EXPECT_EQ(luma(picture, x, c.bar - 2), 16) << what;
            EXPECT_NEAR(luma(picture, x, c.bar + 2), 60, 3) << what;
            EXPECT_EQ(luma(picture, x, c.height - c.bar + 1), 16) << what;
            EXPECT_NEAR(luma(picture, x, c.height - c.bar - 3), 60, 3) << what;
        }
        opFreeImage(picture);
    }
    // Within one session the format taken at the first render holds for the next ones.
    unloadPlugin(plugin);
    std::string error;
    ASSERT_TRUE(loadPlugin(LUMORIA2_PLUGIN_PATH, plugin, error)) << error;
    opFreeImage(run({"--fit", "--output", "1920x1080:1000"}));
    Image* again = run({"--fit"});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, 1920);
    EXPECT_EQ(again->height, 1080);
    opFreeImage(again);
}

TEST_F(PictureCommand, BadOptionsAndFilesExitWithTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {input},                                   // no output
        {"-o", "x.png"},                           // no photo
        {input, "--rotation", "45", "-o", "x.png"},
        {input, "--crop", "1,2,3", "-o", "x.png"},
        {input, "--crop", "0,0,0,5", "-o", "x.png"},
        {input, "--levels", "a,b,c,d", "-o", "x.png"},
        {input, "--angle", "ten", "-o", "x.png"},
        {input, "--field", "3", "-o", "x.png"},
        {input, "--bogus", "-o", "x.png"},
        {input, "--output", "720", "-o", "x.png"},
        {input, "--output", "720x575", "-o", "x.png"},  // a frame is two fields
        {input, "--output", "720x576:", "-o", "x.png"},
        {input, "--output", "720x576:50", "-o", "x.png"},
        {input, "--output", "8x8", "-o", "x.png"},
        {input, "--output", "720:1000x576", "-o", "x.png"},
        {input, "--rotation"},
        {(dir / "missing.jpg").string(), "-o", "x.png"},
    };
    for (const auto& args : bad) EXPECT_EQ(runPictureCommand(plugin, args, false), 2) << ::testing::PrintToString(args);
}

// A picture or clip the plug-in cannot make, for want of memory at any of
// its image allocations, is told in words: the photo named, what the host
// and each logged code say, never a bare code.
TEST_F(PictureCommand, AFailureIsToldInWords) {
    const struct {
        std::vector<std::string> options;
        bool render;
        const char* output;
        const char* says;  // how a failure of the plug-in begins
    } cases[] = {
        {{"--fit"}, false, "out.png", "lumoria2: the plug-in gave no picture of "},
        {{"--field", "1"}, false, "out.png", "lumoria2: the plug-in gave no picture of "},
        {{"--clip", "1"}, true, "out.mp4", "lumoria2: the render of "},
    };
    for (const auto& c : cases) {
        if (c.render && !standinHasVideo()) continue;  // no video writing in this build
        std::vector<std::string> args = {input};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("-o"), args.push_back((dir / c.output).string());
        const int first = standinImageAllocations();
        ASSERT_EQ(runPictureCommand(plugin, args, c.render), 0) << c.options[0];
        const int total = standinImageAllocations() - first;
        int told = 0, fields = 0;
        for (int n = 1; n <= total; ++n) {
            standinFailAllocation(n);
            ::testing::internal::CaptureStderr();
            const int status = runPictureCommand(plugin, args, c.render);
            standinFailAllocation(0);
            const std::string err = ::testing::internal::GetCapturedStderr();
            if (status != 1) continue;
            ++told;
            SCOPED_TRACE(c.options[0] + ", allocation " + std::to_string(n));
            const bool written = err.rfind("lumoria2: cannot write " + args.back() + ": ", 0) == 0;
            EXPECT_TRUE(written || err.rfind(c.says + input + (c.render ? " failed: " : ": "), 0) == 0) << err;
            EXPECT_NE(err.find("no memory"), std::string::npos) << err;
            EXPECT_EQ(err.find("[error"), std::string::npos) << err;
            EXPECT_EQ(err.find("without a text"), std::string::npos) << err;
            fields += err.find(" failed: field ") != std::string::npos;
        }
        EXPECT_GT(told, 0) << c.options[0];
        // The host says which field of the clip failed.
        if (c.render) {
            EXPECT_GT(fields, 0);
        }
    }
}

TEST(Samples, TheTurnedSampleArrivesAsTheUprightOne) {
    standinReset();
    const fs::path samples = fs::path(standinResourceDir()) / "samples";
    Image* upright = nslGetLumoria(standinAddSceneFile((samples / "01-hills.jpg").string()));
    Image* turned = nslGetLumoria(standinAddSceneFile((samples / "03-hills-turned.jpg").string()));
    Image* portrait = nslGetLumoria(standinAddSceneFile((samples / "02-stripes.jpg").string()));
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(portrait, nullptr);
    EXPECT_LT(portrait->width, portrait->height);
    ASSERT_EQ(turned->width, upright->width);
    ASSERT_EQ(turned->height, upright->height);
    // Both are JPEG copies of one picture: close everywhere.
    const auto* a = reinterpret_cast<uint32_t*>(upright->pixels);
    const auto* b = reinterpret_cast<uint32_t*>(turned->pixels);
    int far = 0;
    for (int i = 0; i < upright->width * upright->height; i += 7)
        far += std::abs(int(a[i] >> 24) - int(b[i] >> 24)) > 12;
    EXPECT_LT(far, upright->width * upright->height / 7 / 100);  // fewer than 1 % of the samples
    for (Image* i : {upright, turned, portrait}) opFreeImage(i);
}

TEST_F(PictureCommand, RenderClipIsAnMp4OfTheFrames) {
    if (!standinHasVideo()) GTEST_SKIP() << "this build has no video encoding";
    if (std::system("ffprobe -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe is not installed";
    const std::string out = (dir / "clip.mp4").string();
    ASSERT_EQ(runPictureCommand(plugin, {input, "--clip", "12", "-o", out}, true), 0);
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=width,height,r_frame_rate,nb_read_frames -of default=noprint_wrappers=1 '" +
                                out + "'";
    std::string info;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) info += buffer;
        pclose(p);
    }
    EXPECT_EQ(info, "width=720\nheight=576\nr_frame_rate=25/1\nnb_read_frames=12\n");
    EXPECT_EQ(runPictureCommand(plugin, {input, "--clip", "0", "-o", out}, true), 2);
}

}  // namespace
