// `lumoria2 edit` run as a program: the editor opened through dlopen and
// ACTION_GUI on a project folder or on a show file made into a project, driven
// by its script, its exit status by the editor's result, and bad options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"
#include "support/golden_png.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

class EditCommand : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        dir = (fs::temp_directory_path() / ("lumoria2-edit-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir + "/project");
        Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(picture, nullptr);
        gxSetImage(picture, vgRGB2YUV(0x808080FFu), 0);
        ASSERT_TRUE(standinWritePng(picture, dir + "/project/photo.png"));
        opFreeImage(picture);
        std::ofstream(dir + "/script.txt") << "# the editor's first wait\nscreenshot start.png\n\nkey 0xE011\n";
    }
    void TearDown() override {
        standinReset();
        fs::remove_all(dir);
    }
    std::string dir;
};

// A scripted run through dlopen and ACTION_GUI: the start-up question answered,
// a screenshot into the folder given, the editor left; the project keeps the
// elements made of its pictures.
TEST_F(EditCommand, AScriptedRunEditsTheProjectInPlace) {
    std::ofstream(dir + "/start.txt") << "answer yes\n# the video options\nclick \"OK\"\nscreenshot start.png\nkey 0xE011\n";
    const ToolRun run = runTool(dir, {"edit", dir + "/project", "--script", dir + "/start.txt", "--screenshots",
                                      dir + "/shots", "--screen", "1024x768", "--output", "1280x720:1000"});
    EXPECT_EQ(run.status, 0) << run.err;
    Png shot;
    ASSERT_TRUE(shot.read(dir + "/shots/start.png"));
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_TRUE(fs::exists(fs::path(dir) / "project" / standinProjectFileName()));
    const ToolRun shown = runTool(dir, {"project", "show", dir + "/project"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("elements: 1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("photo.png"), std::string::npos) << shown.out;
}

// An editor that fails gives exit 1 with the codes it logged; here its catalogues
// are missing. The script lines it never reached are counted.
TEST_F(EditCommand, AFailingEditorExitsOneWithItsCodes) {
    fs::create_directories(dir + "/no-resources");
    const char* kept = std::getenv("LUMORIA2_RESOURCES");
    const std::string keptValue = kept ? kept : "";
    setenv("LUMORIA2_RESOURCES", (dir + "/no-resources").c_str(), 1);
    const ToolRun run = runTool(dir, {"edit", dir + "/project", "--script", dir + "/script.txt"});
    if (kept)
        setenv("LUMORIA2_RESOURCES", keptValue.c_str(), 1);
    else
        unsetenv("LUMORIA2_RESOURCES");
    EXPECT_EQ(run.status, 1) << run.err;
    const size_t codes = run.err.find("the editor failed; codes logged: ");
    ASSERT_NE(codes, std::string::npos) << run.err;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(run.err[codes + 33]))) << run.err;
    EXPECT_NE(run.err.find("the editor left before 2 script lines ran"), std::string::npos) << run.err;
}

// A show file is made into a project first, by the developer program, in the
// folder given; the editor then opens on it.
TEST_F(EditCommand, AShowFileIsMadeIntoAProjectFirst) {
    std::ofstream(dir + "/show.json") << R"({"elements": [{"file": "project/photo.png"}]})";
    const ToolRun run = runTool(dir, {"edit", dir + "/show.json", "--project", dir + "/made", "--script",
                                      dir + "/script.txt", "--screenshots", dir + "/shots"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("editing the project made in " + dir + "/made"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(fs::path(dir) / "made" / standinProjectFileName()));
    EXPECT_TRUE(fs::exists(dir + "/shots/start.png"));
    const ToolRun shown = runTool(dir, {"project", "show", dir + "/made"});
    EXPECT_NE(shown.out.find("elements: 1\n"), std::string::npos) << shown.out;
    // A bad show file stops before the editor, with the developer program's status.
    std::ofstream(dir + "/bad.json") << R"({"elements": [{"file": "missing.png"}]})";
    const ToolRun bad = runTool(dir, {"edit", dir + "/bad.json", "--project", dir + "/never"});
    EXPECT_EQ(bad.status, 2) << bad.err;
    EXPECT_EQ(bad.err.find("codes logged"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(fs::path(dir) / "never" / standinProjectFileName()));
}

TEST_F(EditCommand, BadOptionsExitTwo) {
    const std::string project = dir + "/project";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"edit"}, "edit needs a project folder or a show file"},
        {{"edit", project, "--bogus"}, "unknown option '--bogus'"},
        {{"edit", project, project}, "edit takes one project folder or show file"},
        {{"edit", project, "--screen", "100x100"}, "--screen takes WIDTHxHEIGHT"},
        {{"edit", project, "--output", "720x575"}, "--output takes WxH[:ASPECT]"},
        {{"edit", project, "--script", dir + "/none.txt"}, "cannot read the script"},
        {{"edit", project, "--script"}, "--script needs a value"},
        {{"edit", dir + "/nowhere"}, "is no project folder"},
        {{"edit", project, "--project", dir + "/x"}, "--project is for a show file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = runTool(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("codes logged"), std::string::npos) << run.err;
    }
}

TEST_F(EditCommand, AWindowWithoutADisplayExitsTwo) {
    std::vector<std::pair<const char*, std::string>> kept;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name)) kept.emplace_back(name, value);
    setenv("DISPLAY", "", 1);
    setenv("WAYLAND_DISPLAY", "", 1);
    const ToolRun run = runTool(dir, {"edit", dir + "/project", "--window"});
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [name, value] : kept) setenv(name, value.c_str(), 1);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("no window can be opened here"), std::string::npos) << run.err;
}

// The README's scripted run, taken from the README itself: on the sample
// photos it leaves the order the README prints and a screen like the README's
// picture (reduced 4 x 4, at most 0.2% of the pixels more than 8 off per
// channel and none more than 32, as the editor's goldens).
TEST_F(EditCommand, TheReadmesScriptedRunGivesWhatTheReadmeShows) {
    const std::string readme = readFile(LUMORIA2_SOURCE_DIR "/README.md");
    auto between = [&](const std::string& from, const std::string& to) {
        const size_t start = readme.find(from);
        if (start == std::string::npos) return std::string();
        const size_t end = readme.find(to, start + from.size());
        return end == std::string::npos ? std::string() : readme.substr(start + from.size(), end - start - from.size());
    };
    const std::string script = between("$ cat start.txt\n", "$ lumoria2 edit my-project");
    const std::string listed = between("$ lumoria2 project show my-project | grep file\n", "```");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(listed.empty());
    // The file names in the order listed.
    auto files = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find(", file "); at != std::string::npos)
                out.push_back(fs::path(line.substr(at + 7)).filename().string());
        return out;
    };
    const std::string project = dir + "/my-project";
    fs::create_directories(project);
    for (const auto& entry : fs::directory_iterator(LUMORIA2_SOURCE_DIR "/resources/samples"))
        if (entry.path().extension() == ".jpg") fs::copy_file(entry.path(), project + "/" + entry.path().filename().string());
    std::ofstream(dir + "/start.txt") << script;
    const ToolRun run = runTool(dir, {"edit", project, "--script", dir + "/start.txt", "--screenshots", dir + "/shots",
                                      "--screen", "1280x720"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("not understood"), std::string::npos) << run.err;
    const ToolRun shown = runTool(dir, {"project", "show", project});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(files(shown.out), files(listed));
    golden::Rgb screen, pictured;
    ASSERT_TRUE(golden::readPng(dir + "/shots/start.png", screen));
    // LUMORIA2_UPDATE_GOLDEN=1 writes the README's picture anew when the window changes.
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden::writePng(LUMORIA2_SOURCE_DIR "/docs/edit-run.png", screen));
    }
    ASSERT_TRUE(golden::readPng(LUMORIA2_SOURCE_DIR "/docs/edit-run.png", pictured));
    ASSERT_EQ(screen.width, pictured.width);
    ASSERT_EQ(screen.height, pictured.height);
    const golden::Rgb small = golden::reduce(screen, 4);
    const golden::Difference d = golden::compare(small, golden::reduce(pictured, 4), 8);
    EXPECT_LE(d.off, small.width * small.height / 500);
    EXPECT_LE(d.worst, 32);
}

}  // namespace
