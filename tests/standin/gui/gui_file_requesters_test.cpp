// The image-file and sound requesters: a chosen path reaches the caller's
// reference or buffers, by a queued answer or in the drawn window (its file
// list, its opacity or title); cancel, an ended script and paths that do not
// fit choose nothing.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/gui_fixture.h"
#include "host_imagefile.h"

namespace {

using namespace guitest;

class FileRequesters : public Gui {
protected:
    void SetUp() override {
        Gui::SetUp();
        folder = testing::TempDir() + "tx_requesters_" + std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        for (const char* name : {"b_sea.png", "a_sun.jpg", "notes.txt", "fanfare_long.wav", "ding.mp3"})
            std::ofstream(folder + "/" + name) << "x";
    }
    void TearDown() override {
        txFreeRequest(request);
        std::filesystem::remove_all(folder);
        Gui::TearDown();
    }
    std::string folder;
    TxRequest* request = nullptr;
};

TEST_F(FileRequesters, PictureChosenInTheWindowFromItsFolderWithAnOpacity) {
    request = txAllocRequest(0);
    ASSERT_NE(request, nullptr);
    ImageFileRef preset = {};
    ASSERT_TRUE(standinImageFileRef(folder + "/b_sea.png", 40, &preset));
    txSetPrefs(request, &preset);
    // the list holds the folder's pictures by name: a_sun.jpg, b_sea.png
    standinSetScript("click \"Files\" 0\nslide \"Opacity\" 200\nclick \"OK\"\n");
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetStatus(request), 1);
    ImageFileRef ref = {};
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_EQ(std::string(ref.path), folder + "/a_sun.jpg");
    EXPECT_EQ(txGetAlpha(&ref), 200);
    char file[300];
    ASSERT_EQ(txGetFileName(request, file, sizeof file), 0);
    EXPECT_EQ(std::string(file), folder + "/a_sun.jpg");
    EXPECT_EQ(txGetOrientation(request), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinRequesterCalls().back().requester, "image file");
    EXPECT_TRUE(standin::gui::windows().empty());
}

TEST_F(FileRequesters, TypedPathAndKeptOpacityOrCancel) {
    request = txAllocRequest(0);
    ImageFileRef preset = {};
    ASSERT_TRUE(standinImageFileRef("/pictures/old.png", 40, &preset));
    txSetPrefs(request, &preset);
    standinSetScript("type \"File\" \"/pictures/new.png\"\nclick \"OK\"\n");
    ASSERT_EQ(txRequest(request, 0), 0);
    ImageFileRef ref = {};
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_STREQ(ref.path, "/pictures/new.png");
    EXPECT_EQ(txGetAlpha(&ref), 40);

    // too long for a reference: OK is refused (a beep), then Cancel
    const int beeps = standinBeepCount();
    standinSetScript("type \"File\" \"/" + std::string(120, 'p') + "\"\nclick \"OK\"\nclick \"Cancel\"\n");
    ASSERT_EQ(txRequest(request, 0), 0);
    EXPECT_EQ(txGetStatus(request), 0);
    EXPECT_EQ(standinBeepCount(), beeps + 1);
    EXPECT_EQ(txGetPrefs(request, &ref, 112), -1);
    char file[10];
    EXPECT_EQ(txGetFileName(request, file, sizeof file), -1);
    EXPECT_EQ(txGetOrientation(request), -1);

    // the script has ended: the window gets a close request and chooses nothing
    ASSERT_EQ(txRequest(request, 0), 0);
    EXPECT_EQ(txGetStatus(request), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), 1);
}

TEST_F(FileRequesters, SoundGivesPathAndTitle) {
    request = txAllocRequest(1);
    ASSERT_NE(request, nullptr);
    // queued: the title is the file's name
    standinQueueRequesterAnswer({true, folder + "/fanfare_long.wav", {}});
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetStatus(request), 1);
    std::vector<char> file(999);
    ASSERT_EQ(txGetFileName(request, file.data(), 999), 0);
    EXPECT_EQ(std::string(file.data()), folder + "/fanfare_long.wav");
    xchar title[999];
    ASSERT_EQ(txGetImageName(request, title, 999), 0);
    EXPECT_EQ(text(title), u"fanfare long");
    xchar shortTitle[4];
    ASSERT_EQ(txGetImageName(request, shortTitle, 4), 0);
    EXPECT_EQ(text(shortTitle), u"fan");  // a title is cut to fit
    char tiny[8];
    EXPECT_EQ(txGetFileName(request, tiny, sizeof tiny), -1);  // a path never is
    ImageFileRef ref = {};
    EXPECT_EQ(txGetPrefs(request, &ref, 112), -1);  // a sound has no picture reference

    // in the window: its folder's sounds (ding.mp3, fanfare_long.wav), a typed title
    standinSetScript("click \"Files\" 0\ntype \"Title\" \"Opening jingle\"\nclick \"OK\"\n");
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetStatus(request), 1);
    ASSERT_EQ(txGetFileName(request, file.data(), 999), 0);
    EXPECT_EQ(std::string(file.data()), folder + "/ding.mp3");
    ASSERT_EQ(txGetImageName(request, title, 999), 0);
    EXPECT_EQ(text(title), u"Opening jingle");
    EXPECT_EQ(standinRequesterCalls().back().requester, "sound");
    // the title shown is the last one; a new path typed without touching it takes the new file's name
    standinSetScript("type \"File\" \"/sounds/bell_ring.ogg\"\nclick \"OK\"\n");
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetImageName(request, title, 999), 0);
    EXPECT_EQ(text(title), u"bell ring");

    standinQueueRequesterAnswer({false, "", {}});
    ASSERT_EQ(txRequest(request, 0), 0);
    EXPECT_EQ(txGetStatus(request), 0);
    EXPECT_EQ(txGetImageName(request, title, 999), -1);
    EXPECT_EQ(txAllocRequest(7), nullptr);
}

TEST_F(FileRequesters, ScriptAnswerCarriesTheOpacity) {
    openWindow(200, 100);
    standinSetScript("answer-file /pictures/sun.png 77\nanswer-file /pictures/moon.png\nclose\n");
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
    request = txAllocRequest(0);
    ImageFileRef ref = {};
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_STREQ(ref.path, "/pictures/sun.png");
    EXPECT_EQ(txGetAlpha(&ref), 77);
    ASSERT_EQ(txRequest(request, 0), 0);
    ASSERT_EQ(txGetPrefs(request, &ref, 112), 0);
    EXPECT_STREQ(ref.path, "/pictures/moon.png");
    EXPECT_EQ(txGetAlpha(&ref), 255);  // no preset: opaque
}

}  // namespace
