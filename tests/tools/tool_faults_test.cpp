// The tool run as a program the way a careless or hostile user runs it:
// outputs onto inputs, outputs that do not say what they hold, a full disk,
// a killed render, two creates into one folder, endless and blocking inputs,
// and the errors that must say what is wrong.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_folder.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "standin/standin.h"
#include "support/camera_keys.h"
#include "support/tool_run.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

// A started run of the tool, its output kept in files of `dir`.
struct Child {
    // Stays -1 until startTool stores the result of fork. finish waits on this number, and the
    // kill test sends its signals to it.
    pid_t pid = -1;
    // Paths, not text: read them with readFile once finish has returned, when the tool has written
    // all it will.
    std::string out, err;
};

// Starts `lumoria2 ARGS` in `dir`; with `fileSizeLimit` the program can
// write no file larger than that many bytes, as on a full disk.
Child startTool(const std::string& dir, const std::vector<std::string>& args, const std::string& name,
                rlim_t fileSizeLimit = RLIM_INFINITY) {
    // `name` keeps the output files of runs apart. Two runs alive at once need different names,
    // since each start truncates the files it opens.
    Child c;
    c.out = dir + "/" + name + ".stdout";
    c.err = dir + "/" + name + ".stderr";
    // `argv` points into these strings, so the list is complete before the first pointer is taken.
    // Adding a word later could move the strings and leave the pointers dangling.
    std::vector<std::string> words = {LUMORIA2_TOOL_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    c.pid = fork();
    if (c.pid == 0) {
        // Both files are opened before the chdir below, so a relative `dir` would still mean the
        // test's own working directory here.
        const int out = ::open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // An empty standard input: a tool that reads it gets end of file at once instead of
        // waiting on the terminal of whoever runs the tests.
        const int in = ::open("/dev/null", O_RDONLY);
        dup2(out, 1), dup2(err, 2), dup2(in, 0);
        // 127 is the shell's code for a command that could not be run. No test here expects it, so
        // a failed start shows up as a wrong exit code.
        if (::chdir(dir.c_str()) != 0) _exit(127);
        if (fileSizeLimit != RLIM_INFINITY) {
            // Soft and hard limit alike, so the tool cannot raise it again. The limit survives
            // execv and holds for every file the tool writes, its redirected stderr included.
            // Writing past it raises SIGXFSZ, which kills a process by default, so a tool that is
            // to exit with an error must ignore or handle that signal.
            const rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // execv returns only when it fails. The _exit after it ends the forked copy of the test
        // program without running its exit handlers or flushing its buffered output a second time.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return c;
}

// Waits at most `seconds` for the child (killing it after that): its wait status.
int finish(const Child& c, int seconds = 60) {
    int status = 0;
    // Twenty polls of 50 ms make a second, so the default of 60 allows 1200 polls. A blocking
    // waitpid would hang the whole test program on a tool that never ends.
    for (int waited = 0; waited < seconds * 20; ++waited) {
        // With WNOHANG waitpid returns 0 while the child still runs, and its pid once it has ended
        // and been reaped.
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(c.pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends soon. It also reaps the child, and the
    // status then tells of a signal, which exitCode turns into -1.
    waitpid(c.pid, &status, 0);
    // A non-fatal failure: the test is marked failed, yet the caller still gets a status and goes
    // on to its own checks.
    ADD_FAILURE() << "the tool did not end within " << seconds << " s";
    return status;
}

// Real exit codes run from 0 to 255, so -1 stands apart: the tool was ended by a signal.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Files of `dir` whose names begin with '.' (the tool's temporary names).
std::vector<std::string> hiddenFiles(const std::string& dir) {
    // Only the folder itself is searched, not its subfolders. The iterator leaves out "." and
    // "..", so an empty result means no temporary file is left.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string()[0] == '.') found.push_back(entry.path().filename().string());
    return found;
}

// Gives each test a new folder with the same inputs: two noise pictures, a show whose element 0 is
// a photo and element 1 a collage, and a camera path. Tests name elements by these indexes and
// count on the sizes and durations set here, so a change in SetUp reaches many expectations below.
class ToolFaults : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        dir = freshTestFolder("lumoria2-tool-faults").string();
        // Noise, so that its PNG and every output made of it are larger than a few kilobytes.
        Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(picture, nullptr);
        // A fixed seed gives the same noise on each run, so the file sizes that the disk limit is
        // measured against do not vary.
        uint32_t seed = 12345;
        auto* p = reinterpret_cast<uint32_t*>(picture->pixels);
        for (int i = 0; i < 64 * 48; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The low byte, alpha in an RGBA word, is forced to 0xFF, so the noise varies in
            // colour but each pixel is opaque.
            p[i] = vgRGB2YUV((seed & 0xFFFFFF00u) | 0xFFu);
        }
        ASSERT_TRUE(standinWritePng(picture, dir + "/photo.png"));
        // The same pixels under a second name. item.png is reached only through the collage in
        // show.json, so refusing it as an output shows that the files a show refers to count as
        // inputs too.
        ASSERT_TRUE(standinWritePng(picture, dir + "/item.png"));
        opFreeImage(picture);
        // Element 0 lasts 10 frames, the number of files FramesAreNeverWrittenOver expects in its
        // folder.
        write("show.json", R"({"elements": [
            {"file": "photo.png", "duration": 10},
            {"collage": {"duration": 25, "items": [{"type": "file", "file": "item.png", "width": 200}]}}]})");
        CameraPath* path = makeCameraPath({{.x = 20, .y = 20, .hold = 2, .travel = 4}, {.x = 40, .y = 30, .hold = 2}});
        // Written for a 64 x 48 picture, the size of photo.png and the one the path commands pass
        // with --picture. The tests read the archive as route.lmc.
        EXPECT_EQ(cameraPathWriteArchive(path, (dir + "/route").c_str(), 64, 48), 0);
        cameraPathFree(path);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // the next tool run starts. An existing file is replaced, and a subfolder in `name` must
    // already exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    ToolRun tool(const std::vector<std::string>& args) { return runTool(dir, args); }

    std::string dir;
};

TEST_F(ToolFaults, OutputsThatCannotBeRightAreRefusedBeforeAnythingIsWritten) {
    // A second name for the same file. Comparing paths would not find it, so the refusal has to
    // rest on the identity of the file.
    fs::create_hard_link(at("photo.png"), at("same-photo.png"));
    struct Case {
        std::vector<std::string> args;
        const char* error;
        const char* notWritten;  // a file that must not appear, or null
    };
    // The right ending depends on the command: a photo renders to .png, but with --clip, or as an
    // element of a show, to .mp4. So out.mp4 is refused in one row for the reason out.png is
    // refused in another.
    const Case cases[] = {
        {{"picture", at("photo.png"), "-o", at("photo.png")}, "is the input", nullptr},
        {{"picture", at("photo.png"), "--fit", "-o", at("same-photo.png")}, "is the input", nullptr},
        {{"render", at("photo.png"), "-o", at("photo.png")}, "is the input", nullptr},
        {{"collage", at("show.json"), "--element", "1", "-o", at("item.png")}, "is the input", nullptr},
        {{"path", "plot", at("route.lmc"), "--picture", "64x48", "--over", at("photo.png"), "-o", at("photo.png")},
         "is the input", nullptr},
        {{"render", at("photo.png"), "--clip", "3", "-o", at("out.png")}, "give a name ending in .mp4", "out.png"},
        {{"render", at("photo.png"), "-o", at("out.mp4")}, "give a name ending in .png", "out.mp4"},
        {{"picture", at("photo.png"), "-o", at("out.jpg")}, "give a name ending in .png", "out.jpg"},
        {{"render", at("show.json"), "--element", "0", "-o", at("out.png")}, "give a name ending in .mp4", "out.png"},
        {{"preview", at("show.json"), "--element", "0", "-o", at("out.gif")}, "give a name ending in .mp4", "out.gif"},
        {{"collage", at("show.json"), "--element", "1", "-o", at("out.mp4")}, "give a name ending in .png", "out.mp4"},
        {{"path", "plot", at("route.lmc"), "--picture", "64x48", "-o", at("out.mp4")}, "ending in .png", "out.mp4"},
        {{"picture", at("photo.png"), "-o", "-"}, "not standard output", "-"},
        {{"render", at("photo.png"), "-o", dir}, "give a name ending in .png", nullptr},
    };
    // Taken before the first run, so each row is compared with the untouched bytes and damage from
    // an earlier row cannot pass as the expected content.
    const std::string photo = readFile(at("photo.png")), item = readFile(at("item.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // Null for the rows whose output is an existing input or the folder itself, where being
        // there proves nothing.
        if (c.notWritten) {
            EXPECT_FALSE(fs::exists(at(c.notWritten)));
        }
        EXPECT_EQ(readFile(at("photo.png")), photo);
        EXPECT_EQ(readFile(at("item.png")), item);
        // A leftover hidden file would show that the tool had begun a temporary output before it
        // refused.
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
    }
    // Upper-case names say the same.
    const ToolRun run = tool({"picture", at("photo.png"), "-o", at("OUT.PNG")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(at("OUT.PNG")));
}

TEST_F(ToolFaults, AFullDiskLeavesTheOldOutputAsItWas) {
    struct Case {
        std::vector<std::string> args;
        const char* output;
    };
    const Case cases[] = {
        {{"picture", at("photo.png"), "--fit", "-o", at("out.png")}, "out.png"},
        {{"render", at("photo.png"), "--clip", "8", "-o", at("out.mp4")}, "out.mp4"},
        {{"collage", at("show.json"), "--element", "1", "-o", at("out.png")}, "out.png"},
        {{"path", "plot", at("route.lmc"), "--picture", "64x48", "-o", at("out.png")}, "out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        if (hasExtension(c.output, ".mp4") && !standinHasVideo()) continue;  // no video writing in this build
        // Written by the test process, which is not under the limit. It gives the failing run
        // something to lose.
        write(c.output, "the old output");
        // 600 bytes is less than any output here needs, which the size check at the end of the
        // loop confirms. If an output shrank below that, the limited run would succeed and prove
        // nothing.
        const Child child = startTool(dir, c.args, "full", 600);
        const int status = finish(child);
        // 1 is a run that failed on its way. Arguments refused at the start give 2, so this also
        // shows that the command itself was accepted.
        EXPECT_EQ(exitCode(status), 1) << readFile(child.err);
        EXPECT_EQ(readFile(at(c.output)), "the old output");
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
        // With room enough the same command writes it.
        const int written = finish(startTool(dir, c.args, "room"));
        EXPECT_EQ(exitCode(written), 0);
        EXPECT_GT(fs::file_size(at(c.output)), 600u);
        fs::remove(at(c.output));
    }
}

TEST_F(ToolFaults, AKilledRenderLeavesTheOldOutputAndNoHalfFile) {
    if (!standinHasVideo()) GTEST_SKIP() << "no video writing in this build";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        write("out.mp4", "the old output");
        // 3000 frames keep the render busy long enough for the signal to arrive in the middle of
        // it.
        const Child child = startTool(dir, {"render", at("photo.png"), "--clip", "3000", "-o", at("out.mp4")}, "killed");
        // Killed while the render runs: once its temporary output exists.
        bool started = false;
        // Up to 400 polls of 25 ms, about 10 s, for the temporary file to appear. A signal sent
        // earlier might find nothing to clean up, and the checks below would hold without testing
        // anything.
        for (int i = 0; i < 400 && !started; ++i) {
            started = !hiddenFiles(dir).empty();
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_TRUE(started);
        kill(child.pid, signal);
        const int status = finish(child);
        // The tool must die of the signal it got, not exit with a code of its own, so that a
        // calling shell sees an interrupted program. Its temporary file must be gone all the same.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << readFile(child.err);
        EXPECT_EQ(readFile(at("out.mp4")), "the old output");
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
    }
}

TEST_F(ToolFaults, FramesAreNeverWrittenOver) {
    if (!standinHasVideo()) GTEST_SKIP() << "no video writing in this build";
    fs::create_directories(at("frames"));
    write("frames/frame-00000.png", "an older frame");
    const ToolRun refused =
        tool({"render", at("show.json"), "--element", "0", "--frames", at("frames"), "-o", at("out.mp4")});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("is not empty"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(at("frames/frame-00000.png")), "an older frame");
    EXPECT_FALSE(fs::exists(at("out.mp4")));

    // An empty folder, or a new one, is filled whole.
    fs::create_directories(at("empty"));
    // One folder exists and is empty. For the other, neither `new` nor `new/frames` exists, so the
    // tool has to create both levels.
    for (const char* folder : {"empty", "new/frames"}) {
        const ToolRun run = tool({"render", at("show.json"), "--element", "0", "--frames", at(folder), "-o", at("out.mp4")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(at(folder)), fs::directory_iterator{}), 10);
        fs::remove(at("out.mp4"));
    }
    EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
}

TEST_F(ToolFaults, TwoCreatesIntoOneNewFolderGiveOneProject) {
    // Which run wins is a matter of timing, so the race is repeated, each round with a project
    // folder of its own.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::string project = at("p" + std::to_string(round));
        const Child a = startTool(dir, {"project", "create", at("show.json"), project}, "a");
        // Started before the first is waited for, so that the two overlap.
        const Child b = startTool(dir, {"project", "create", at("show.json"), project}, "b");
        const int sa = exitCode(finish(a)), sb = exitCode(finish(b));
        // Sorted by min and max because either may win: exactly one succeeds and the other is
        // refused with 2.
        EXPECT_EQ(std::min(sa, sb), 0);
        EXPECT_EQ(std::max(sa, sb), 2);
        const std::string loser = readFile(sa == 0 ? b.err : a.err);
        EXPECT_NE(loser.find("give a new directory"), std::string::npos) << loser;
        const ToolRun shown = tool({"project", "show", project});
        EXPECT_EQ(shown.status, 0) << shown.err;
        // rfind from position 0 matches only at the start of the text. Two elements, as in
        // show.json, mean the winner's project is whole and the loser added nothing to it.
        EXPECT_EQ(shown.out.rfind("elements: 2\n", 0), 0u) << shown.out;
        EXPECT_EQ(hiddenFiles(project), std::vector<std::string>{});
    }
}

TEST_F(ToolFaults, InputsThatAreNoRegularFileOrTooLargeAreRefused) {
    // Opening a FIFO to read blocks until someone opens it to write, which nobody does here. A
    // tool that just opened its input would hang.
    ASSERT_EQ(mkfifo(at("fifo.json").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(at("fifo.lmc").c_str(), 0644), 0);
    // /dev/zero never ends, so reading it to the end would never finish. Through the symlink, the
    // kind of the target is what counts.
    fs::create_symlink("/dev/zero", at("zero.json"));
    fs::create_symlink("/dev/zero", at("zero.lmc"));
    fs::create_directories(at("folder.json"));
    // Sparse: larger than the limits, without taking the room.
    for (const char* name : {"huge.json", "huge.lmc"}) {
        write(name, "");
        // 17 MiB is just over the 16384 KiB allowed for a show, and 2 MiB over the 1024 KiB
        // allowed for a camera path.
        fs::resize_file(at(name), std::string(name) == "huge.json" ? (17u << 20) : (2u << 20));
    }
    // Within the size, but a document far larger in memory than any show.
    {
        std::string many = R"({"elements": [], "many": [)";
        // 1,100,000 zeros and the commas between them take about 2.2 MB, well below the 16 MiB
        // limit, so only the count of values can refuse this file.
        for (int i = 0; i < 1100000; ++i) many += i ? ",0" : "0";
        write("many.json", many + "]}");
    }
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"project", "create", at("many.json"), at("p")}, "holds more than 1000000 values"},
        {{"project", "create", at("fifo.json"), at("p")}, "not a regular file"},
        {{"project", "create", at("zero.json"), at("p")}, "not a regular file"},
        {{"project", "create", at("folder.json"), at("p")}, "not a regular file"},
        {{"project", "create", at("huge.json"), at("p")}, "larger than 16384 KiB"},
        {{"render", at("fifo.json"), "--element", "0", "-o", at("out.mp4")}, "not a regular file"},
        {{"collage", at("zero.json"), "--element", "0", "-o", at("out.png")}, "not a regular file"},
        {{"path", "samples", at("fifo.lmc"), "--picture", "64x48"}, "not a regular file"},
        {{"path", "samples", at("zero.lmc"), "--picture", "64x48"}, "not a regular file"},
        {{"path", "samples", at("huge.lmc"), "--picture", "64x48"}, "larger than 1024 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        // startTool and finish rather than tool(), for the deadline: a run that blocks on its
        // input is killed after 20 s and reported.
        const Child child = startTool(dir, c.args, "input");
        const int status = finish(child, 20);
        EXPECT_EQ(exitCode(status), 2);
        EXPECT_NE(readFile(child.err).find(c.error), std::string::npos) << readFile(child.err);
        // Checked in each row, also because a folder left by one refused create would make the
        // next one fail for another reason.
        EXPECT_FALSE(fs::exists(at("p")));
    }
}

TEST_F(ToolFaults, EveryCommandAnswersHelpWithItsUsage) {
    // One row puts --help after an operand, so help must be answered there too and not only as the
    // first argument.
    const std::vector<std::vector<std::string>> asks = {
        {"info", "--help"},    {"toolkit-demo", "--help"}, {"picture", "--help"},  {"render", "-h"},
        {"path", "--help"},    {"project", "--help"},      {"settings", "--help"}, {"collage", "--help"},
        {"preview", "--help"}, {"render", at("show.json"), "--help"}, {"edit", "--help"}, {"storyboard", "--help"}};
    for (const auto& args : asks) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = tool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("  " + args[0]), std::string::npos) << run.out;
    }
}

TEST_F(ToolFaults, BadOptionsSayWhatIsWrongAndWhatIsAllowed) {
    // Scripts for toolkit-demo: one that is valid, and one whose last quote is never closed.
    write("key.txt", "key 'a'\n");
    write("unclosed.txt", "type \"Name\" \"no end\n");
    fs::create_directories(at("script-folder"));
    // An upper-case ending must still be taken as a show.
    write("SHOW.JSON", R"({"elements": [{"file": "photo.png", "duration": 5}]})");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;  // on stderr, or on stdout for a run that succeeds
    };
    // Most bad numbers lie just outside their range, such as 201 where 200 is the most. The crop
    // from 60 with width 10 ends at 70, past the picture's 64. "nan" has its own row because every
    // ordered comparison with it is false, so a test for too small or too large would let it
    // through.
    const Case cases[] = {
        {{"picture", at("photo.png"), "--angle", "nan", "-o", at("o.png")}, 2, "--angle: must be between -45 and 45"},
        {{"picture", at("photo.png"), "--angle", "90", "-o", at("o.png")}, 2, "--angle: must be between -45 and 45"},
        {{"picture", at("photo.png"), "--levels", "100,100,201,0", "-o", at("o.png")}, 2,
         "--levels saturation: must be between 0 and 200"},
        {{"picture", at("photo.png"), "--levels", "100,100,100,-101", "-o", at("o.png")}, 2,
         "--levels gamma: must be between -100 and 100"},
        {{"picture", at("photo.png"), "--crop", "60,0,10,10", "-o", at("o.png")}, 2,
         "--crop: outside the 64 x 48 picture"},
        {{"picture", at("photo.png"), "--crop", "-1,0,10,10", "-o", at("o.png")}, 2, "a corner from 0,0"},
        {{"render", at("photo.png"), "--clip", "0", "-o", at("o.mp4")}, 2, "from 1 to 32767"},
        {{"path", "plot", at("route.lmc"), "--picture", "64x48", "--over", at("show.json"), "-o", at("o.png")}, 2,
         "--over " },
        {{"toolkit-demo", "--script", at("script-folder")}, 2, "not a regular file"},
        {{"toolkit-demo", "--script", at("unclosed.txt")}, 1, "1 script errors"},
        {{"toolkit-demo", "--script", at("key.txt"), "--size", "640x480"}, 0, "2 messages"},
        {{"toolkit-demo", "--size", "640x480", "--script", at("key.txt")}, 0, "2 messages"},
        {{"render", at("SHOW.JSON"), "--element", "0", "-o", at("o.mp4")}, 0, "o.mp4"},
        {{"render", at("photo.png"), "--clip", "3", "-o", at("clip.mp4")}, 0, "clip.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        if (c.status == 0 && c.args[0] == "render" && !standinHasVideo()) continue;  // no video writing in this build
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only refusals, status 2, are looked for on stderr. The script with errors ends with 1
        // and reports its count on stdout, like the runs that succeed.
        const std::string& text = c.status == 2 ? run.err : run.out;
        EXPECT_NE(text.find(c.says), std::string::npos) << run.out << run.err;
        // A run that succeeds prints no encoder banner.
        if (c.status == 0) {
            EXPECT_EQ(run.err.find("libx264"), std::string::npos) << run.err;
        }
    }
    // A photo that cannot be read says why.
    const ToolRun over =
        tool({"path", "plot", at("route.lmc"), "--picture", "64x48", "--over", at("show.json"), "-o", at("o.png")});
    const size_t reason = over.err.find("cannot read the photo: ");
    ASSERT_NE(reason, std::string::npos) << over.err;
    // At least two characters must follow the prefix, so a line end alone does not pass as a
    // reason.
    EXPECT_GT(over.err.size(), reason + std::strlen("cannot read the photo: ") + 1) << over.err;
}

// An error names the file it is about once, and says what is wrong with it.
TEST_F(ToolFaults, AnErrorNamesItsFileOnce) {
    {
        // The first half keeps the PNG signature but lacks the end, so the file looks like a
        // picture and fails only when it is decoded.
        const std::string photo = readFile(at("photo.png"));
        write("cut.png", photo.substr(0, photo.size() / 2));
    }
    write("cut.json", R"({"elements": [{"file": "cut.png"}]})");
    struct Case {
        std::vector<std::string> args;
        // The file the error must name, which need not be the argument: creating a project from
        // cut.json has to blame cut.png, the picture inside it.
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {{"picture", at("none.png"), "-o", at("o.png")}, at("none.png"), "no such file"},
        {{"render", at("none.png"), "--clip", "3", "-o", at("o.mp4")}, at("none.png"), "no such file"},
        {{"picture", at("cut.png"), "--fit", "-o", at("o.png")}, at("cut.png"), "PNG"},
        {{"path", "plot", at("route.lmc"), "--picture", "64x48", "--over", at("show.json"), "-o", at("o.png")},
         at("show.json"), "not a picture or video file"},
        {{"project", "create", at("cut.json"), at("p")}, at("cut.png"), "its picture cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.file);
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        const size_t first = run.err.find(c.file);
        ASSERT_NE(first, std::string::npos) << run.err;
        // Searching again from one character past the first hit finds any second mention of the
        // full path.
        EXPECT_EQ(run.err.find(c.file, first + 1), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST_F(ToolFaults, AnUnreadableElementListSaysWhatIsWrongAndStaysAsItIs) {
    const ToolRun made = tool({"project", "create", at("show.json"), at("p")});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string list = at("p/") + standinProjectFileName();
    const std::string whole = readFile(list);
    // Makes sure that the cuts to 10 and 40 bytes below really shorten the list.
    ASSERT_GT(whole.size(), 120u);
    std::string otherVersion = whole;
    // Byte 4 belongs to the version, so this copy differs from a good list in nothing else.
    otherVersion[4] = 2;
    struct Case {
        std::string bytes;
        const char* says;
    };
    // Each row gets past the checks before it: 10 bytes do not fill the header, 40 leave 24 after
    // it for two elements, and one byte less than the whole fails only in the content. The GIF row
    // replaces six bytes by six, so the length stays right.
    const Case cases[] = {
        {whole.substr(0, 10), "it is cut short: 10 bytes, less than its 16-byte header"},
        {whole.substr(0, 40), "it counts 2 elements, more than its 40 bytes can hold"},
        {whole.substr(0, whole.size() - 1), "it is cut short or damaged after its header"},
        {otherVersion, "it is of format version 2; this host reads version 1"},
        {"GIF89a" + whole.substr(6), "it is no element list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Written whole from `c.bytes` each time, so no row builds on the damage of the one
        // before.
        std::ofstream(list, std::ios::binary | std::ios::trunc) << c.bytes;
        const ToolRun run = tool({"project", "show", at("p")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the file is left as it is"), std::string::npos) << run.err;
        // No message may say that the list was put aside under another name; the next check finds
        // it in its place, byte for byte.
        EXPECT_EQ(run.err.find("kept as"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(list), c.bytes);
    }
}

}  // namespace
