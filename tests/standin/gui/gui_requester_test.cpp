// Requesters answered headless: files, crop rectangles, colours, texts, fonts
// and the archive chooser, from queued answers or script lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/gui_fixture.h"
#include "host_image.h"

namespace {

using namespace guitest;

using Requester = Gui;

TEST_F(Requester, FileRequestJoinsTheDirectoryAndCutsToTheBuffers) {
    struct Case {
        std::string answer;
        int pathSize, nameSize;
        const char16_t* path;
        const char16_t* name;
    };
    const Case cases[] = {
        {"walk", 300, 300, u"/home/a/archives/walk", u"walk"},
        {"/tmp/other/run", 300, 40, u"/tmp/other/run", u"run"},
        {"walk", 8, 3, u"/home/a", u"wa"},  // cut, never past the buffers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        standinQueueRequesterAnswer({true, c.answer, {}});
        std::vector<xchar> path(c.pathSize + 4, 0xFFFF), name(c.nameSize + 4, 0xFFFF);
        FileRequest request = {};
        request.title = x(u"Load");
        request.directory = x(u"/home/a/archives");
        request.mode = FILE_REQUEST_LOAD;
        request.path = path.data();
        request.pathSize = static_cast<int16_t>(c.pathSize);
        request.name = name.data();
        request.nameSize = static_cast<int16_t>(c.nameSize);
        ASSERT_EQ(vreqFileRequest(&request), 0);
        EXPECT_EQ(request.answer, 1);
        EXPECT_EQ(text(path.data()), c.path);
        EXPECT_EQ(text(name.data()), c.name);
        EXPECT_EQ(path[c.pathSize], 0xFFFF);
        EXPECT_EQ(name[c.nameSize], 0xFFFF);
    }
    // nothing queued: cancelled, though shown
    xchar path[10] = {};
    FileRequest request = {};
    request.path = path;
    request.pathSize = 10;
    EXPECT_EQ(vreqFileRequest(&request), 0);
    EXPECT_EQ(request.answer, 0);
    request.path = nullptr;
    EXPECT_EQ(vreqFileRequest(&request), -1);
    const auto calls = standinRequesterCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].requester, "file");
    EXPECT_EQ(calls[0].title, u"Load");
}

// With nothing queued the file requester and the archive chooser run their
// windows: the archive folder's files listed by base name, each once.
TEST_F(Requester, FileAndArchiveWindowsListTheFolderByBaseName) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "requester-home";
    const std::filesystem::path folder = home / "programs/lumoria2/campatharchives";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(folder / "inner.lmc");  // a folder: not listed
    for (const char* file : {"walk.lmc", "run.lmc", "run.txt"}) std::ofstream(folder / file) << "x";
    const char* kept = std::getenv("VXHOME");
    const std::string keptHome = kept ? kept : "";
    setenv("VXHOME", home.c_str(), 1);
    openWindow(300, 200);
    standinSetScript(
        "click \"Archives\" 1\n"
        "click \"Archives\" 2\n"  // two lines only: run and walk
        "click \"Save\"\n"
        "click \"Files\" 1\n"
        "click \"OK\"\n"
        "type \"Name\" \"new path\"\n"
        "key 0xE004\n"
        "click \"Cancel\"\n");
    ArchivesRequest archives = {x(u"Archives"), -1};
    ASSERT_EQ(vreqArchivesRequest(&archives), 0);
    EXPECT_EQ(archives.answer, 5);
    EXPECT_EQ(standinScriptErrors(), 1);
    const std::u16string directory = standinToText(folder.string());
    const char16_t* expected[] = {u"walk", u"new path", nullptr};
    for (const char16_t* name : expected) {
        xchar path[300] = {}, base[40] = {};
        FileRequest request = {};
        request.title = x(u"Save");
        request.directory = x(directory.c_str());
        request.mode = FILE_REQUEST_SAVE;
        request.path = path;
        request.pathSize = 300;
        request.name = base;
        request.nameSize = 40;
        ASSERT_EQ(vreqFileRequest(&request), 0);
        EXPECT_EQ(request.answer, name ? 1 : 0);
        if (name) {
            EXPECT_EQ(text(base), name);
            EXPECT_EQ(text(path), directory + u"/" + name);
        }
    }
    EXPECT_EQ(standinScriptErrors(), 1);
    if (kept)
        setenv("VXHOME", keptHome.c_str(), 1);
    else
        unsetenv("VXHOME");
    std::filesystem::remove_all(home);
}

TEST_F(Requester, ScriptAnswersReachTheRequesters) {
    openWindow(300, 200);
    standinSetScript(
        "answer-file /tmp/export/picture\n"
        "answer-colour 0xFF0000FF\n"
        "answer-text \"Happy birthday\"\n"
        "answer-font \"DejaVu Sans\" 48\n"
        "answer-choice 5\n"
        "answer-cancel\n"
        "close\n");
    receive();  // the script runs up to the close
    char path[16];
    ExtFileRequest ext = {};
    ext.directory = "C:\\";
    ext.path = path;
    ext.size = sizeof path;
    ext.kind = 0x10002;
    ASSERT_EQ(vreqExtFileRequest(&ext), 0);
    EXPECT_EQ(ext.answer, 1);
    EXPECT_STREQ(path, "/tmp/export/pic");  // cut to 16 bytes with the end mark

    PaletteRequest palette = {0, 3, vgRGB2YUV(0xFFFFFFFF), 0x6400, 0, 0};
    ASSERT_EQ(vreqPaletteRequest(&palette), 0);
    EXPECT_EQ(palette.answer, 1);
    EXPECT_EQ(palette.colour, vgRGB2YUV(0xFF0000FF));

    xchar buffer[6] = {'o', 'l', 'd', 0};
    KeyRequest key = {x(u"Text"), 0, buffer, 6, 0, 0};
    ASSERT_EQ(vreqKeyRequest(&key), 0);
    EXPECT_EQ(key.answer, 1);
    EXPECT_EQ(text(buffer), u"Happy");

    xchar chosen[50];
    FontRequest font = {};
    font.size = 30;
    font.fontName = x(u"Serif");
    font.chosenName = chosen;
    font.chosenNameSize = 50;
    font.ratio = 0.5;
    ASSERT_EQ(vreqFontRequestNew(&font, 1), 0);
    EXPECT_EQ(font.answer, 1);
    EXPECT_EQ(font.size, 48);
    EXPECT_EQ(text(chosen), u"DejaVu Sans");

    ArchivesRequest archives = {x(u"Archives"), -1};
    ASSERT_EQ(vreqArchivesRequest(&archives), 0);
    EXPECT_EQ(archives.answer, 5);

    Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    ImageRequest crop = {10, 10, 999, 999, 2, 4, 20, 20, picture, 1000, 1000, -1};
    ASSERT_EQ(vreqImageRequest(&crop), 0);  // answer-cancel
    EXPECT_EQ(crop.answer, 0);
    EXPECT_EQ(crop.x, 2);
    opFreeImage(picture);
}

// With nothing queued the crop window runs: the rectangle is moved by dragging
// it and resized by dragging its bottom right corner, held inside the picture;
// Cancel keeps the rectangle as it was.
TEST_F(Requester, CropRectangleMovedAndResizedByPointer) {
    Image* picture = opAllocImage(160, 90, IMAGE_FORMAT_YUVA, 0);
    // The picture fills the window's picture area as the window fits it to the screen.
    const double fit = std::min((vgGetScreenWidth() - 80.0) / 160, (vgGetScreenHeight() - 200.0) / 90);
    const double sx = int(160 * fit) / 160.0, sy = int(90 * fit) / 90.0;
    auto at = [&](const char* verb, double x, double y) {
        return std::string(verb) + " Picture " + std::to_string(int(std::lround(x * sx))) + " " +
               std::to_string(int(std::lround(y * sy))) + "\n";
    };
    struct Case {
        std::string script;
        int answer, x, y, w, h;
    };
    const Case cases[] = {
        // moved by 20, 10 from inside, then its corner (now at 80, 50) dragged by 20, 10
        {at("down", 30, 20) + at("move", 40, 25) + at("up", 50, 30) + at("down", 80, 50) + at("up", 100, 60) +
             "click \"OK\"\n",
         1, 40, 20, 60, 40},
        // moved past the left edge, its corner past the far edge
        {at("down", 25, 15) + at("up", -50, -50) + at("down", 40, 30) + at("up", 400, 400) + "click \"OK\"\n", 1, 0, 0,
         160, 90},
        // the corner pulled back beyond the smallest size; a press outside moves nothing
        {at("down", 60, 40) + at("up", 0, 0) + at("down", 150, 80) + at("up", 100, 20) + "click \"OK\"\n", 1, 20, 10,
         10, 12},
        {at("down", 30, 20) + at("up", 50, 30) + "click \"Cancel\"\n", 0, 20, 10, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        standinSetScript(c.script);
        ImageRequest crop = {10, 12, 999, 999, 20, 10, 40, 30, picture, 1000, 1000, -1};
        ASSERT_EQ(vreqImageRequest(&crop), 0);
        EXPECT_EQ(crop.answer, c.answer);
        EXPECT_NEAR(crop.x, c.x, 1);
        EXPECT_NEAR(crop.y, c.y, 1);
        EXPECT_NEAR(crop.width, c.w, 1);
        EXPECT_NEAR(crop.height, c.h, 1);
        EXPECT_EQ(standinScriptErrors(), 0);
    }
    opFreeImage(picture);
}

TEST_F(Requester, CropRectangleStaysInsideThePicture) {
    Image* picture = opAllocImage(100, 80, IMAGE_FORMAT_YUVA, 0);
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;
    };
    const Case cases[] = {
        {10, 20, 50, 40, 10, 20, 50, 40},   // inside: as answered
        {-5, -5, 50, 40, 0, 0, 50, 40},     // moved in
        {90, 70, 50, 40, 50, 40, 50, 40},   // moved back from the far edges
        {0, 0, 500, 500, 0, 0, 100, 80},    // shortened to the picture
        {30, 30, 2, 3, 30, 30, 10, 10},     // at least the smallest size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        standinQueueRequesterAnswer({true, "", {c.x, c.y, c.w, c.h}});
        ImageRequest crop = {10, 10, 999, 999, 0, 0, 100, 80, picture, 1000, 1000, 0};
        ASSERT_EQ(vreqImageRequest(&crop), 0);
        EXPECT_EQ(crop.answer, 1);
        EXPECT_EQ(crop.x, c.ex);
        EXPECT_EQ(crop.y, c.ey);
        EXPECT_EQ(crop.width, c.ew);
        EXPECT_EQ(crop.height, c.eh);
    }
    ImageRequest none = {};
    EXPECT_EQ(vreqImageRequest(&none), -1);
    opFreeImage(picture);
}

}  // namespace
