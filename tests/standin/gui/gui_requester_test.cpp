// Requesters answered headless: files, crop rectangles, colours, texts, fonts
// and the archive chooser, from queued answers or script lines.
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
