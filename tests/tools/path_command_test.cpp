// `lumoria2 path`: the tool run as a program on archives written by the
// plug-in, its samples compared with the plug-in's own field arrays, its exit
// statuses, and the plot's pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/camera_keys.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "support/tool_run.h"

namespace {

// Each test turns a list of key specs into an archive in a scratch folder, hands that archive to
// the tool in a process of its own, and judges the exit status, the output streams or the PNG it
// wrote. The sampling test also loads the archive in this process, into the fixture's element, to
// get the numbers the tool has to reproduce. The folder's name holds the process id, so test
// processes running side by side keep apart, while tests within one process use the same name in
// turn. The plot tests look at single pixels whose positions follow from the key coordinates and
// the panel layout.
class PathCommandTest : public ::testing::Test {
protected:
    // The -p flag accepts a folder that an interrupted run with the same process id left behind.
    // The name is joined without a slash because TempDir() ends in one.
    void SetUp() override {
        standinReset();
        dir = ::testing::TempDir() + "path-command-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    }
    // Runs after a failed assertion too, so the path the last read left in the element is released
    // either way. In tests that read no archive the pointer is still null here.
    void TearDown() override {
        cameraPathFree(element.cameraPath);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Writes the keys as the plug-in does for a W x H picture at the host's rate: base + ".lmc".
    std::string writeArchive(const std::string& name, std::initializer_list<KeySpec> keys, int width, int height) {
        // The model lives just long enough to be written. The returned base has no extension:
        // cameraPathReadArchive takes it as it is, while the tool is given base + ".lmc". The
        // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        CameraPath* path = makeCameraPath(keys);
        const std::string base = dir + "/" + name;
        EXPECT_EQ(cameraPathWriteArchive(path, base.c_str(), width, height), 0);
        cameraPathFree(path);
        return base;
    }

    // Runs `lumoria2 ARGS` (each quoted), keeping stdout and stderr.
    ToolRun tool(const std::vector<std::string>& args) { return runTool(dir, args); }

    // The braces zero the element, so cameraPath is null until a test reads an archive into it.
    Element element = {};
    std::string dir;
};

// A curved route with easing through two control points, then a straight travel.
const std::initializer_list<KeySpec> kRoute = {
    {.x = 100, .y = 100, .hold = 12, .travel = 40, .easeOut = 1, .sizeIn = 320, .sizeOut = 300},
    {.type = CAMERA_KEY_CONTROL, .x = 300, .y = 400, .sizeIn = 0, .sizeOut = 0},
    {.type = CAMERA_KEY_CONTROL, .x = 300, .y = 400, .sizeIn = 0, .sizeOut = 0},  // coincident
    {.x = 420, .y = 120, .moveMode = CAMERA_MOVE_STRAIGHT, .hold = 5, .travel = 23, .easeOut = 3, .easeIn = 2,
     .sizeIn = 200, .sizeOut = 240},
    {.x = 600, .y = 450, .hold = 9, .easeIn = 1, .sizeIn = 500, .sizeOut = 500},
};

// The same archive goes through the plug-in's functions here and through the tool, and each
// printed field must give back the identical double.
TEST_F(PathCommandTest, SamplesAreThePluginsFieldArraysBitForBit) {
    const std::string base = writeArchive("route", kRoute, 640, 480);
    // The first size is the one the archive was written for, the second doubles both sides, and
    // the third changes the proportions and the frame rate.
    const struct {
        int width, height, fps;
    } cases[] = {{640, 480, 25}, {1280, 960, 25}, {333, 1001, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.fps));
        // The plug-in's own reading and sampling.
        standinSetFramesPerSecond(c.fps);
        // The order matters: reading fills element.cameraPath, the build gives it a splPath, and
        // the field arrays are then computed on that for the path's length. The frame rate is set
        // before the reading.
        ASSERT_EQ(cameraPathReadArchive(&element, base.c_str(), c.width, c.height), 0);
        ASSERT_EQ(cameraPathBuildSplPath(&element, c.width, c.height), 0);
        // Taken before the arrays are built. It points at the object splPathBuildFields works on,
        // so the count and the arrays are read through it afterwards.
        const SplPath* spl = element.cameraPath->splPath;
        ASSERT_EQ(splPathBuildFields(element.cameraPath->splPath, cameraPathLength(element.cameraPath)), 0);

        std::vector<std::string> args = {"path", "samples", base + ".lmc", "--picture",
                                         std::to_string(c.width) + "x" + std::to_string(c.height)};
        // Left out at 25, so the first two cases also check that the tool assumes 25 when no rate
        // is given.
        if (c.fps != 25) args.insert(args.end(), {"--fps", std::to_string(c.fps)});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        uint64_t i = 0;
        while (std::getline(lines, line)) {
            // Must stop the test, not just record a failure: a surplus line would index past the
            // end of the field arrays below.
            ASSERT_LT(i, spl->fieldCount);
            unsigned long long index = 0;
            char x[64], y[64], size[64];
            ASSERT_EQ(std::sscanf(line.c_str(), "%llu %63s %63s %63s", &index, x, y, size), 4) << line;
            EXPECT_EQ(index, i);
            // Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal. It passes
            // only if the printed text carries enough digits to restore the exact double.
            EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(x, nullptr)), std::bit_cast<uint64_t>(spl->fieldX[i]))
                << "x of field " << i << ": " << x;
            EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(y, nullptr)), std::bit_cast<uint64_t>(spl->fieldY[i]))
                << "y of field " << i << ": " << y;
            EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(size, nullptr)),
                      std::bit_cast<uint64_t>(spl->fieldSize[i]))
                << "width of field " << i << ": " << size;
            ++i;
        }
        // Catches output that ends too early, which the loop itself would accept without
        // complaint.
        EXPECT_EQ(i, spl->fieldCount);
        // Two fields to a frame: a path of 50 frames has to print 100 lines.
        EXPECT_EQ(i, 2u * static_cast<uint64_t>(cameraPathLength(element.cameraPath)));
    }
}

// Writing such a route succeeds; it is the tool that refuses it, with the same code whether it is
// asked for samples or for a plot.
TEST_F(PathCommandTest, ARouteFailingValidationPrintsItsCodeAndExitsOne) {
    const struct {
        const char* name;
        std::initializer_list<KeySpec> keys;
        int code;
    } cases[] = {
        {"control-first", {{.type = CAMERA_KEY_CONTROL, .x = 10, .y = 10}, {.x = 20, .y = 20, .hold = 5}}, 214},
        {"control-last", {{.x = 20, .y = 20, .hold = 5, .travel = 5}, {.type = CAMERA_KEY_CONTROL, .x = 10, .y = 10}},
         221},
        {"straight-then-control",
         {{.x = 20, .y = 20, .moveMode = CAMERA_MOVE_STRAIGHT, .hold = 5, .travel = 5},
          {.type = CAMERA_KEY_CONTROL, .x = 50, .y = 50},
          {.x = 90, .y = 20, .hold = 5}},
         263},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = writeArchive(c.name, c.keys, 200, 100);
        for (const char* command : {"samples", "plot"}) {
            std::vector<std::string> args = {"path", command, base + ".lmc", "--picture", "200x100"};
            // Without -o the plot would be refused for its options with status 2 and the route's
            // code would not be seen.
            if (std::string(command) == "plot") args.insert(args.end(), {"-o", dir + "/x.png"});
            const ToolRun run = tool(args);
            EXPECT_EQ(run.status, 1) << command;
            // The newline closes the number, so "code 2140" would not pass for 214.
            EXPECT_NE(run.err.find("code " + std::to_string(c.code) + "\n"), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    // The plot runs share this one file name and nothing deletes it in between, so a single look
    // at the end covers the three routes.
    EXPECT_NE(access((dir + "/x.png").c_str(), F_OK), 0) << "no plot of an invalid route";
}

TEST_F(PathCommandTest, BadOptionsAndUnreadableFilesAreOneLineErrorsWithStatusTwo) {
    const std::string base = writeArchive("ok", {{.x = 10, .y = 10, .hold = 2}}, 200, 100);
    const std::string archive = base + ".lmc";
    // Cut inside the second key's x ratio: the reader's code for it.
    writeArchive("two", {{.x = 10, .y = 10, .hold = 2, .travel = 2}, {.x = 50, .y = 50, .hold = 2}}, 200, 100);
    // The braces around the stream on the next line close it, so the 78 bytes are on disk before
    // the tool opens the file.
    const std::string two = readFile(dir + "/two.lmc");
    { std::ofstream(dir + "/cut.lmc", std::ios::binary) << two.substr(0, 8 + 64 + 6); }
    // Each row has one defect and is otherwise valid, so the fragment in `says` shows which
    // argument or file was blamed.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"path", "samples", archive}, "--picture"},
        {{"path", "samples", archive, "--picture", "0x100"}, "--picture"},
        {{"path", "samples", archive, "--picture", "200x"}, "--picture"},
        {{"path", "samples", archive, "--picture", "200x100", "--fps", "0"}, "--fps"},
        {{"path", "samples", archive, "--picture", "200x100", "--bogus"}, "--bogus"},
        {{"path", "samples", "--picture", "200x100"}, "archive"},
        {{"path", "draw", archive, "--picture", "200x100"}, "samples and plot"},
        {{"path", "plot", archive, "--picture", "200x100"}, "-o"},
        {{"path", "samples", dir + "/missing.lmc", "--picture", "200x100"}, "missing.lmc"},
        {{"path", "samples", dir + "/cut.lmc", "--picture", "200x100"}, "code 17581"},
        {{"path", "plot", archive, "--picture", "200x100", "--over", dir + "/none.jpg", "-o", dir + "/p.png"},
         "none.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // One line of the tool's own (the host may say why it refused a photo before it).
        const size_t line = run.err.rfind("lumoria2 path: ");
        // The last occurrence is taken because lines from the host may come first.
        ASSERT_NE(line, std::string::npos) << run.err;
        // Either the tool's line opens the stream, or the stream opens with the host's
        // 11-character prefix.
        EXPECT_TRUE(line == 0 || run.err.compare(0, 11, "[stand-in] ") == 0) << run.err;
        // The first newline after the tool's prefix has to be the last character of the stream, so
        // the message neither continues on a second line nor lacks its line end.
        EXPECT_EQ(run.err.find('\n', line), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST_F(PathCommandTest, ThePlotDrawsTheRouteAndItsKeysWhereTheyBelong) {
    // A straight pan along y = 150 on a 400 x 300 picture.
    const std::string base = writeArchive(
        "pan", {{.x = 100, .y = 150, .hold = 25, .travel = 50, .sizeIn = 200, .sizeOut = 200},
                {.x = 300, .y = 150, .hold = 25, .sizeIn = 200, .sizeOut = 200}},
        400, 300);
    const std::string out = dir + "/plot.png";
    const ToolRun run = tool({"path", "plot", base + ".lmc", "--picture", "400x300", "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    Png png;
    ASSERT_TRUE(png.read(out));
    // The picture, then three panels of 120 rows with gaps of 8.
    EXPECT_EQ(png.width, 400);
    // 692 rows: a panel and the gap above it take 128, and the final 8 lie below the lowest panel.
    EXPECT_EQ(png.height, 300 + 3 * 128 + 8);
    EXPECT_TRUE(near(png, 200, 150, 0xFFD000));  // the route, 3 pixels thick
    EXPECT_TRUE(near(png, 200, 149, 0xFFD000));
    EXPECT_TRUE(near(png, 200, 151, 0xFFD000));
    EXPECT_TRUE(near(png, 210, 153, 0x808080));  // beside it the grey canvas
    EXPECT_TRUE(near(png, 210, 20, 0x808080));
    EXPECT_TRUE(near(png, 100, 150, 0xE02020));  // the keyframes
    EXPECT_TRUE(near(png, 300, 150, 0xE02020));
    EXPECT_TRUE(near(png, 100 + 5, 150, 0x000000));  // with their outline
    // The first field's window: 200 wide, centred on the first keyframe, so its
    // left edge is column 0 and its right edge column 199.
    int top = 0;
    while (top < 150 && !near(png, 199, top, 0xFFFFFF)) ++top;
    // The scan runs down column 199 and stops at row 150 when it meets no white, so reaching 150
    // means there was no edge.
    ASSERT_LT(top, 150) << "no window edge above the first keyframe";
    EXPECT_TRUE(near(png, 0, top, 0xFFFFFF));
    EXPECT_TRUE(near(png, 30, top, 0xFFFFFF));
    // Grey directly below the edge shows that the window is an outline one pixel thick, not a
    // filled box.
    EXPECT_TRUE(near(png, 30, top + 1, 0x808080));
    // The mirrored row is 299 - top. With top at 75 that is 224, and rows 75 to 224 are 150 rows
    // around the key's row 150.
    EXPECT_TRUE(near(png, 199, 150 - top + 150 - 1, 0xFFFFFF)) << "the window is centred on the key";
    // Between picture and panels the plot's dark ground; the panels are framed.
    EXPECT_TRUE(near(png, 200, 304, 0x101010));
    EXPECT_TRUE(near(png, 200, 308, 0x707070));
    EXPECT_TRUE(near(png, 200, 308 + 119, 0x707070));
    // In the width panel the constant width 200 of 400 is a flat line half way up.
    const int widthPanelBottom = 300 + 8 + 2 * 128 + 119;
    // Row 624: the panel ends at 683, value 0 sits 2 rows above that, and the full picture width
    // spans 115 rows, of which 200 * 115 / 400 gives 57 in whole numbers.
    const int row = widthPanelBottom - 2 - 200 * 115 / 400;
    for (int x : {20, 200, 380}) EXPECT_TRUE(near(png, x, row, 0x6090FF)) << x;
    EXPECT_TRUE(near(png, 200, row - 3, 0x282828));
}

TEST_F(PathCommandTest, ThePlotDrawsOverAPhotoStretchedToThePicture) {
    Image* photo = opAllocImage(100, 50, IMAGE_FORMAT_YUVA, 0);
    ASSERT_NE(photo, nullptr);
    gxSetImage(photo, vgRGB2YUV(0x2040C0FF), 0);
    const std::string photoFile = dir + "/photo.png";
    ASSERT_TRUE(standinWritePng(photo, photoFile));
    opFreeImage(photo);
    const std::string base = writeArchive("still", {{.x = 100, .y = 50, .hold = 10, .sizeIn = 40, .sizeOut = 40}},
                                          200, 100);
    const std::string out = dir + "/over.png";
    const ToolRun run = tool({"path", "plot", base + ".lmc", "--picture", "200x100", "--over", photoFile, "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    Png png;
    ASSERT_TRUE(png.read(out));
    EXPECT_EQ(png.width, 200);
    EXPECT_EQ(png.height, 100 + 3 * 128 + 8);
    EXPECT_TRUE(near(png, 5, 5, 0x2040C0));
    // This point lies beyond the photo's own 100 x 50 pixels, so finding its colour here shows the
    // stretch to 200 x 100.
    EXPECT_TRUE(near(png, 195, 95, 0x2040C0));
    EXPECT_TRUE(near(png, 100, 50, 0xE02020));
}

}  // namespace

namespace {

TEST_F(PathCommandTest, ALargePictureIsDrawnScaledToTwelveHundredPixels) {
    // 2400 x 1800 is drawn at half size: the pan along y = 900 lands on row 450.
    const std::string base = writeArchive(
        "large", {{.x = 600, .y = 900, .hold = 5, .travel = 20, .sizeIn = 800, .sizeOut = 800},
                  {.x = 1800, .y = 900, .hold = 5, .sizeIn = 800, .sizeOut = 800}},
        2400, 1800);
    const std::string out = dir + "/large.png";
    const ToolRun run = tool({"path", "plot", base + ".lmc", "--picture", "2400x1800", "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    Png png;
    ASSERT_TRUE(png.read(out));
    EXPECT_EQ(png.width, 1200);
    // The panels keep their size: just the picture shrinks, from 1800 rows to 900, which makes
    // 1292 rows in total.
    EXPECT_EQ(png.height, 900 + 3 * 128 + 8);
    EXPECT_TRUE(near(png, 610, 450, 0xFFD000));
    EXPECT_TRUE(near(png, 610, 455, 0x808080));
    // The keys shrink with the picture: x = 600 lands on column 300, and 1800 on column 900.
    EXPECT_TRUE(near(png, 300, 450, 0xE02020));
    EXPECT_TRUE(near(png, 900, 450, 0xE02020));
}

}  // namespace
