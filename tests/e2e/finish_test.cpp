// Finish as a user meets it: ACTION_GUI on a host project, the finish
// chooser and the transitions dialog driven by an event script, judged by
// the host storyboard the editor leaves and by its leaving.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host_image.h"
#include "support/plugin_host.h"

namespace fs = std::filesystem;

namespace {

class Finish : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        base = fs::path(::testing::TempDir()) /
               ("finish-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base);
        standinSetBasePath((base.string() + "/").c_str());
        standinSetLogLevel(0);
        standinSetMeterStream(nullptr);
        standinSetOutputFormat({96, 72, 1067});
        ASSERT_TRUE(standinRegisterOperator(plugin.info, plugin.handle));
        // Three photos of plain colours, imported at the first opening.
        for (int i = 0; i < 3; ++i) {
            Image* picture = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, 0x406040FFu + static_cast<uint32_t>(i) * 0x30101000u, 0);
            standinAddPictureScene(std::string(1, static_cast<char>('a' + i)).c_str(), picture);
            opFreeImage(picture);
        }
        standinQueueAnswer(1);
        ASSERT_EQ(edit("click \"OK\"\n"), 0);
        closesAtStart = standinEmptyScriptCloses();
    }
    void TearDown() override {
        PluginHost::TearDown();
        standinReset();
        fs::remove_all(base);
    }
    int32_t edit(const std::string& script) {
        standinSetScript(script);
        return action(ACTION_GUI);
    }
    // Close requests an ended script delivered since the import.
    int endedScriptCloses() const { return standinEmptyScriptCloses() - closesAtStart; }
    fs::path base;
    int closesAtStart = 0;
};

TEST_F(Finish, TransitionsChosenThenBuildRendersBuildsAndLeaves) {
    // Finish, Transitions..., add cross fade, OK (the chooser again), build.
    EXPECT_EQ(edit("key 'f'\nkey '1'\nanswer-choice 0\nclick \"Add...\"\nclick \"OK\"\nkey '2'\n"), 0);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinScriptLinesLeft(), 0);
    EXPECT_EQ(endedScriptCloses(), 0);  // the finish left the editor, not an ended script

    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 3u);
    for (size_t i = 0; i < board.size(); ++i) {
        EXPECT_NE(board[i].source, 0);
        EXPECT_EQ(board[i].transition, i + 1 < board.size() ? "transition/cross_fade" : "") << i;
    }
    // One outer sequence around the build, one inside it per transition.
    const auto undo = standinUndoSequences();
    ASSERT_EQ(undo.size(), 3u);
    EXPECT_EQ(undo[0].depth, 0);
    for (const auto& u : undo) EXPECT_TRUE(u.closed);
    EXPECT_EQ(undo[1].depth, 1);
    EXPECT_EQ(undo[2].depth, 1);
    EXPECT_EQ(standinOpenUndoSequences(), 0);
}

TEST_F(Finish, CancelledChooserKeepsTheEditorOpenAndTheStoryboardEmpty) {
    EXPECT_EQ(edit("key 'f'\nclick \"Cancel\"\n"), 0);
    EXPECT_EQ(endedScriptCloses(), 1);  // left only when the script ran out
    EXPECT_TRUE(standinStoryboard().empty());
}

TEST_F(Finish, AClosedTransitionsDialogIsCancelledNotTheEditorLeft) {
    // The close request names the dialog: it cancels, the chooser comes back and builds.
    EXPECT_EQ(edit("key 'f'\nkey '1'\nclose-window \"Transitions\"\nkey '2'\n"), 0);
    EXPECT_EQ(standinScriptLinesLeft(), 0);
    EXPECT_EQ(endedScriptCloses(), 0);
    const auto board = standinStoryboard();
    ASSERT_EQ(board.size(), 3u);
    for (const auto& scene : board) EXPECT_TRUE(scene.transition.empty());
}

TEST_F(Finish, ARenderThatFailsKeepsTheEditorOpenAndBuildsNothing) {
    // A fourth element whose photo is gone by the time the show is rendered.
    const std::string gone = (base / "gone.jpg").string();
    Image* photo = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(photo, 0x808080FFu, 0);
    ASSERT_TRUE(standinWriteJpeg(photo, gone, 90, 0));
    opFreeImage(photo);
    ASSERT_NE(standinAddSceneFile(gone), 0);
    // Added through the scene chooser (key p) and the video-options box.
    EXPECT_EQ(edit("answer-choice 3\nkey 'p'\nclick \"OK\"\n"), 0);
    ASSERT_TRUE(fs::remove(gone));
    const int closes = endedScriptCloses();
    const size_t meters = standinMeters().size();
    EXPECT_EQ(edit("key 'f'\nkey '2'\n"), 0);
    EXPECT_EQ(endedScriptCloses() - closes, 1);  // still open after the failed render: the script's end left
    EXPECT_TRUE(standinStoryboard().empty());
    // The new element went after the selection, the first: the pass renders a,
    // meets the photo that is gone and stops there (b and c get no render), and
    // no build begins.
    const auto shown = standinMeters();
    ASSERT_EQ(shown.size(), meters + 2);
    for (size_t i = meters; i < shown.size(); ++i) EXPECT_EQ(shown[i].maximum, 125) << i;
    EXPECT_TRUE(standinUndoSequences().empty());
}

}  // namespace
