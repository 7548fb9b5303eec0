// The scene and operator choosers: picked lines reach the caller's array in
// order, by a queued choice or by the pointer in the drawn window; cancel and
// an ended script pick nothing; the state reopens the chooser where it was left.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/gui_fixture.h"
#include "host_image.h"
#include "host_main.h"
#include "standin/scenes/photo_codec.h"

namespace {

using namespace guitest;

class Chooser : public Gui {
protected:
    void SetUp() override {
        Gui::SetUp();
        Image* picture = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
        for (int i = 0; i < 15; ++i) scenes.push_back(standinAddPictureScene(("photo " + std::to_string(i)).c_str(), picture));
        opFreeImage(picture);
    }
    void TearDown() override {
        std::free(ids.begin);
        std::free(names.begin);
        Gui::TearDown();
    }
    // Runs answer lines of a script in a window of its own, as a program's loop would.
    void queueByScript(const std::string& lines) {
        openWindow(200, 100);
        standinSetScript(lines + "close\n");
        EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
        closeWindow();
    }
    std::vector<AVRecord> picked() const { return std::vector<AVRecord>(ids.begin, ids.end); }
    std::vector<std::string> pickedNames() const {
        std::vector<std::string> out;
        for (const OperatorName* n = names.begin; n != names.end; ++n) out.push_back(n->name);
        return out;
    }
    std::vector<AVRecord> scenes;
    HostIdArray ids = {};
    HostNameArray names = {};
};

TEST_F(Chooser, QueuedChoicePicksScenesInItsOrder) {
    queueByScript("answer-choice 4 0 4 99\n");  // a repeated line counts once, a missing one not at all
    mainSelectSceneRequesterMulti(0, &ids, 1);
    EXPECT_EQ(picked(), (std::vector<AVRecord>{scenes[4], scenes[0]}));
    const int project = mainGetActiveProjectNumber();
    EXPECT_EQ(mainGetAVRecordFromId(ids.begin[0], project, 1), scenes[4]);
    EXPECT_EQ(mainGetAVRecordFromId(ids.begin[0], project + 1, 1), 0);
    EXPECT_EQ(mainGetAVRecordFromId(12345, project, 1), 0);
    const auto calls = standinRequesterCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].requester, "scenes");
    EXPECT_TRUE(standin::gui::windows().empty());  // the chooser's window is gone again

    // a cancelled chooser empties the array the caller passes again
    standinQueueRequesterAnswer({false, "", {1}});
    mainSelectSceneRequesterMulti(0, &ids, 1);
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(mainSelectSceneRequesterMulti(7, nullptr, 1), 7);
}

TEST_F(Chooser, PointerPicksLinesInTheDrawnWindow) {
    // A name of its own per process: builds running side by side share the temp folder.
    const std::string shot = testing::TempDir() + "chooser_" + std::to_string(::getpid()) + ".png";
    standinSetScript(
        "click \"Scenes\" 2\n"
        "click \"Scenes\" 5 add\n"
        "click \"Scenes\" 1 add\n"
        "screenshot " + shot + "\n"
        "click \"OK\"\n");
    const auto before = grab();
    mainSelectSceneRequesterMulti(0, &ids, 1);
    EXPECT_EQ(picked(), (std::vector<AVRecord>{scenes[1], scenes[2], scenes[5]}));  // in list order
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
    EXPECT_EQ(grab(), before);
    // the window was on the screen while it ran, the picked lines marked
    std::string reason;
    Image* seen = standin::decodePhotoFile(shot, reason);
    ASSERT_NE(seen, nullptr) << reason;
    int marked = 0;
    const auto* p = reinterpret_cast<const uint32_t*>(seen->pixels);
    const uint32_t active = vgRGB2YUV((standin::gui::kGadgetActive << 8) | 0xFF) >> 8;
    for (int i = 0; i < seen->width * seen->height; ++i) {
        const uint32_t v = p[i] >> 8;
        auto near = [&](int shift) { return std::abs(int((v >> shift) & 0xFF) - int((active >> shift) & 0xFF)) <= 2; };
        marked += near(16) && near(8) && near(0);
    }
    opFreeImage(seen);
    std::filesystem::remove(shot);
    EXPECT_GT(marked, 3 * 100);  // three lines of the list width at least
}

TEST_F(Chooser, StateReopensWhereTheChooserWasLeft) {
    // the chooser is centred on the screen; its list lies under the centre
    standinSetScript("wheel -1 640 360\nclick \"OK\"\n");
    const int state = mainSelectSceneRequesterMulti(0, &ids, 1);
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(picked().empty());
    queueByScript("answer-cancel\n");
    EXPECT_EQ(mainSelectSceneRequesterMulti(state, &ids, 1), 3);
    EXPECT_EQ(mainSelectSceneRequesterMulti(100, &ids, 1), 15 - 12);  // held at the last screenful
}

TEST_F(Chooser, EndedScriptCancels) {
    ids.begin = static_cast<int32_t*>(std::malloc(4 * sizeof(int32_t)));
    ids.end = ids.begin + 2;
    ids.capacity = ids.begin + 4;
    mainSelectSceneRequesterMulti(0, &ids, 1);
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(standinEmptyScriptCloses(), 1);
}

TEST_F(Chooser, OperatorChooserGivesHostNames) {
    standinQueueRequesterAnswer({true, "", {1, 5}});
    ASSERT_EQ(mainSelectOperatorRequesterMulti(&names, 0, "soft_wipe", 0), 0);
    EXPECT_EQ(pickedNames(), (std::vector<std::string>{"soft_wipe", "tidalmistfx"}));
    EXPECT_EQ(standinRequesterCalls().back().requester, "operators");

    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("wipe_" + std::to_string(i));
    ASSERT_TRUE(standinSetTransitionOperators(many));
    standinSetScript("click \"Transitions\" 30\nclick \"Transitions\" 31 add\nclick \"OK\"\n");
    ASSERT_EQ(mainSelectOperatorRequesterMulti(&names, 0, "wipe_30", 0), 0);
    EXPECT_EQ(pickedNames(), (std::vector<std::string>{"wipe_30", "wipe_31"}));
    EXPECT_EQ(standinScriptErrors(), 0);

    standinQueueRequesterAnswer({false, "", {}});
    ASSERT_EQ(mainSelectOperatorRequesterMulti(&names, 0, nullptr, 0), 0);
    EXPECT_TRUE(pickedNames().empty());
    EXPECT_EQ(mainSelectOperatorRequesterMulti(nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(mainSelectOperatorRequesterMulti(&names, 1, nullptr, 0), -1);
    EXPECT_FALSE(standinSetTransitionOperators({"a_name_of_twenty_four_ch"}));
    EXPECT_FALSE(standinSetTransitionOperators({""}));
}

}  // namespace
