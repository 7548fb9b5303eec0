// `lumoria2 edit` handing a rendered element to the scene bin: the project
// folder keeps the bin, which `lumoria2 project show` lists and the next
// session's scene list holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

TEST(SceneBinTool, TheProjectKeepsTheSceneBin) {
    standinReset();
    const std::string dir =
        (fs::temp_directory_path() / ("lumoria2-scene-bin-" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir + "/project");
    Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    ASSERT_NE(picture, nullptr);
    gxSetImage(picture, vgRGB2YUV(0x808080FFu), 0);
    ASSERT_TRUE(standinWritePng(picture, dir + "/project/photo.png"));
    opFreeImage(picture);
    std::ofstream(dir + "/add.txt") << "answer yes\nclick \"OK\"\nkey 'x'\nclick \"Add to the scene bin\"\nkey 0xE011\n";
    const ToolRun run = runTool(dir, {"edit", dir + "/project", "--script", dir + "/add.txt", "--output", "176x144"});
    EXPECT_EQ(run.status, 0) << run.err;
    const ToolRun shown = runTool(dir, {"project", "show", dir + "/project"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    const size_t at = shown.out.find("scene bin: 1\n   rendered element ");
    ASSERT_NE(at, std::string::npos) << shown.out;
    const std::string first = shown.out.substr(at + 16, shown.out.find('\n', at + 16) - at - 16);
    // The next session's scene list holds the photo and the binned clip: a
    // second add names its copy apart.
    std::ofstream(dir + "/again.txt") << "key 'x'\nclick \"Add to the scene bin\"\nkey 0xE011\n";
    const ToolRun again = runTool(dir, {"edit", dir + "/project", "--script", dir + "/again.txt", "--output", "176x144"});
    EXPECT_EQ(again.status, 0) << again.err;
    const ToolRun twice = runTool(dir, {"project", "show", dir + "/project"});
    EXPECT_NE(twice.out.find("scene bin: 2\n"), std::string::npos) << twice.out;
    EXPECT_NE(twice.out.find("scene bin: 2\n   " + first + "\n   " + first + " 2\n"), std::string::npos) << twice.out;
    fs::remove_all(dir);
    standinReset();
}
