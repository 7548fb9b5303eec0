// The finish chooser, the transitions dialog and its operator-settings
// window run as the editor runs them, driven by event scripts on the
// stand-in and judged by the show settings they leave, and the dialog by a
// golden screenshot: reduced 4 x 4, at most 1 in 500 reduced pixels more
// than 8 apart in a byte and none more than 32 (text edges differ with the
// font rasteriser). LUMORIA2_UPDATE_GOLDEN=1 writes the golden anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui/dialogs/finish_chooser.h"
#include "gui/dialogs/transitions_dialog.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_main.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"
#include "standin/standin.h"
#include "support/golden_png.h"

namespace {

// Plays event scripts to the dialogs and then reads showSettings, where their results end up. For
// the transitions dialog, runDialog sets the script, opens the dialog and passes messages from
// editorQueue to serveEditorDialog until it closes; finishChooser runs on its own and returns the
// choice. The catalogues, the queue, showSettings and the counter below are globals that SetUp
// prepares and TearDown gives up, the dialog first, since it works with the others. runDialog
// expects the counter to start from 0.
int afterCloseCalls = 0;
// The callback for openTransitionsDialog; runDialog wants it called exactly once for each dialog.
void countClose() { ++afterCloseCalls; }

class FinishDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        stringCatalogue = resLoadStrings("lumoria2");
        imageCatalogue = resLoadImages("lumoria2");
        ASSERT_NE(stringCatalogue, nullptr);
        ASSERT_NE(imageCatalogue, nullptr);
        // The message size of 44 has to agree with the byte count runDialog expects from a
        // receive.
        editorQueue = msgQCreate(100, 44, 0);
        resetSettings();
        forgetEditorDialogs();
        leaveRequested = false;  // the editor is not leaving: a closed dialog brings the chooser back
        afterCloseCalls = 0;
    }
    void TearDown() override {
        // A test that stopped early may leave the dialog open, so it is closed while its queue and
        // catalogues still exist and before the loaded operators are counted.
        closeTransitionsDialog();
        EXPECT_EQ(standinLoadedOperators(), 0);
        resetSettings();
        msgQDelete(editorQueue);
        resFreeStrings(stringCatalogue);
        resFreeImages(imageCatalogue);
        editorQueue = nullptr;
        stringCatalogue = imageCatalogue = nullptr;
        standinReset();
    }

    static void addEntry(const char* name) {
        // Zeroed memory means no stored preferences, prefsSize 0 and prefs null, which the
        // settings test starts from.
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        entry->operatorName = strdup(name);
        listAppend(&showSettings.transitionList, entry);
    }
    static std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (auto* e = static_cast<OperatorEntry*>(listFirst(&showSettings.transitionList)); e;
             e = static_cast<OperatorEntry*>(listNext(e)))
            names.push_back(e->operatorName);
        return names;
    }
    // Opens the dialog and serves the editor's queue until it is closed (an
    // ended script closes it as Cancel).
    void runDialog(const std::string& script) {
        standinSetScript(script);
        // A failed ASSERT here ends only runDialog; the test that called it still goes on.
        ASSERT_EQ(openTransitionsDialog(countClose), 0);
        while (transitionsDialogOpen()) {
            GuiMessage m = {};
            ASSERT_EQ(vgMsgQReceive(editorQueue, &m, -1), 44);
            // The window in the message picks the receiver, so the dialog and its settings window
            // share this loop.
            serveEditorDialog(vgGetMessageWindow(&m), m);
        }
        EXPECT_EQ(standinScriptErrors(), 0);
        EXPECT_EQ(afterCloseCalls, 1);
    }
};

TEST_F(FinishDialogs, AddingRefusesOnlyTheRefusedNameAndOkStoresTheWorkingValues) {
    // Picked: cross fade, the refused tidalmistfx, soft wipe (the host's list order).
    runDialog("answer-choice 0 5 1\nclick \"Add...\"\nchoose \"Duration\" 4\nchoose \"Order\" 1\n"
              "choose \"New transition every\" 2\nclick \"OK\"\n");
    // A refused name is skipped without stopping the rest, and the others keep the order they were
    // picked in.
    EXPECT_EQ(entries(), (std::vector<std::string>{"transition/cross_fade", "transition/soft_wipe"}));
    const auto notices = standinTextRequests();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].style, TEXT_REQUEST_NOTICE);
    EXPECT_NE(notices[0].text.find(u"Tidalmistfx"), std::u16string::npos);
    EXPECT_EQ(showSettings.transitionDurationIndex, 4);
    EXPECT_EQ(showSettings.randomTransitionOrder, 1);
    EXPECT_EQ(showSettings.transitionChangeIndex, 2);
    EXPECT_EQ(showSettings.useTransitions, 1);
    EXPECT_TRUE(refusedTransitionName("my_quiltwipe_2"));
    EXPECT_FALSE(refusedTransitionName("cross_fade"));
}

TEST_F(FinishDialogs, CancelKeepsTheStoredValuesButNotTheListChanges) {
    addEntry("transition/cross_fade");
    showSettings.useTransitions = 1;
    // The list is edited in place; the popups' working values go with Cancel.
    runDialog("choose \"Duration\" 7\nanswer-choice 3\nclick \"Add...\"\nclick \"Cancel\"\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"transition/cross_fade", "transition/iris_round"}));
    // Still the value resetSettings gave: the chosen 7 was only a working value.
    EXPECT_EQ(showSettings.transitionDurationIndex, 2);
    EXPECT_EQ(showSettings.useTransitions, 1);
}

TEST_F(FinishDialogs, NewEntriesFollowTheSelectedLineAndGoLastAfterTheSeparator) {
    addEntry("transition/cross_fade");
    addEntry("transition/soft_wipe");
    // Line 0 selected: after the first; then the separator (line 3 by then): at the end.
    runDialog("click \"Transitions\" 0\nanswer-choice 2\nclick \"Add...\"\n"
              "click \"Transitions\" 3\nanswer-choice 4 6\nclick \"Add...\"\nclick \"OK\"\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"transition/cross_fade", "transition/slide_left",
                                                   "transition/soft_wipe", "transition/zoom_in",
                                                   "transition/dip_colour"}));
}

TEST_F(FinishDialogs, RemovingTheLastTransitionSwitchesTransitionsOff) {
    addEntry("transition/cross_fade");
    showSettings.useTransitions = 1;
    runDialog("click \"Transitions\" 0\nkey 0xE002\nclick \"OK\"\n");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(showSettings.useTransitions, 0);
}

TEST_F(FinishDialogs, TheJingleLineIsReplacedAndRemovedWithTheJingle) {
    const std::string first = ::testing::TempDir() + "first.wav", second = ::testing::TempDir() + "second.wav";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog runs.
    std::ofstream(first) << "RIFF";
    std::ofstream(second) << "RIFF";
    runDialog("answer-file " + first + "\nclick \"Jingle...\"\nanswer-file " + second +
              "\nclick \"Jingle...\"\nclick \"OK\"\n");
    ASSERT_NE(showSettings.jingleFile, nullptr);
    EXPECT_EQ(std::string(showSettings.jingleFile), second);
    ASSERT_NE(showSettings.jingleTitle, nullptr);
    EXPECT_EQ(showSettings.useTransitions, 0);  // a jingle alone is no transition

    // SetUp runs once for a test, not for a dialog, so the count is cleared before the second run.
    afterCloseCalls = 0;
    // Separator at line 0, the one jingle line at 1.
    runDialog("click \"Transitions\" 1\nkey 0xE002\nclick \"OK\"\n");
    EXPECT_EQ(showSettings.jingleFile, nullptr);
    EXPECT_EQ(showSettings.jingleTitle, nullptr);
}

TEST_F(FinishDialogs, OperatorSettingsOkTakesThePreferencesCancelLeavesThem) {
    addEntry("transition/soft_wipe");
    // The wipe's first setting moved, then Cancel: nothing stored.
    runDialog("click \"Transition settings\"\nslide \"Direction\" 2\nclick \"Cancel\"\nclick \"OK\"\n");
    auto* entry = static_cast<OperatorEntry*>(listFirst(&showSettings.transitionList));
    // Cancel closes the settings window and OK then the dialog, so the outer OK must not store
    // what the inner Cancel dropped.
    EXPECT_EQ(entry->prefsSize, 0);
    EXPECT_EQ(entry->prefs, nullptr);

    afterCloseCalls = 0;
    runDialog("click \"Transition settings\"\nslide \"Direction\" 2\nclick \"OK\"\nclick \"OK\"\n");
    // A freshly loaded operator gives the standard preferences to compare with. It must be
    // unloaded again, or the count in TearDown is not 0.
    HostOperator* op = mainLoadOperator("transition/soft_wipe", 0);
    ASSERT_NE(op, nullptr);
    const int32_t size = opGetPrefsSize(op);
    std::vector<uint8_t> standard(static_cast<size_t>(size));
    ASSERT_EQ(opGetPrefs(op, standard.data(), size), 0);
    mainUnloadOperator(op);
    ASSERT_EQ(entry->prefsSize, size);
    EXPECT_NE(std::vector<uint8_t>(static_cast<uint8_t*>(entry->prefs), static_cast<uint8_t*>(entry->prefs) + size),
              standard);
}

TEST_F(FinishDialogs, RemovingTheEntryBeingEditedClosesItsSettingsWindow) {
    addEntry("transition/soft_wipe");
    addEntry("transition/cross_fade");
    // The settings window stays open on the first entry while it is removed.
    runDialog("click \"Transition settings\"\nclick \"Transitions\" 0\nkey 0xE002\nclick \"OK\"\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"transition/cross_fade"}));
    EXPECT_EQ(standinLoadedOperators(), 0);
}

TEST_F(FinishDialogs, TheDialogShowsItsListWithTheSettingsWindowOverIt) {
    addEntry("transition/cross_fade");
    addEntry("transition/soft_wipe");
    const std::string jingle = ::testing::TempDir() + "chime.wav";
    std::ofstream(jingle) << "RIFF";
    const std::string shot = ::testing::TempDir() + "transitions-dialog.png";
    runDialog("answer-file " + jingle + "\nclick \"Jingle...\"\nclick \"Transitions\" 1\n"
              "click \"Transition settings\"\nscreenshot " + shot + "\n");
    golden::Rgb screen;
    ASSERT_TRUE(golden::readPng(shot, screen));
    const golden::Rgb small = golden::reduce(screen, 4);
    const std::string path = std::string(LUMORIA2_FIXTURE_DIR) + "/gui/transitions_dialog.png";
    // Only the variable's presence counts, not its value. The golden is written before it is read,
    // so an updating run compares the picture with itself.
    if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden::writePng(path, small));
    }
    golden::Rgb expected;
    ASSERT_TRUE(golden::readPng(path, expected)) << path;
    ASSERT_EQ(expected.width, small.width);
    ASSERT_EQ(expected.height, small.height);
    const golden::Difference d = golden::compare(small, expected, 8);
    // The division rounds down: a screen of 720 x 576 would give 180 x 144 = 25920 reduced pixels
    // and allow 51.
    EXPECT_LE(d.off, small.width * small.height / 500);
    EXPECT_LE(d.worst, 32);
}

// One chooser run and what it must leave. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct ChooserCase {
    const char* name;
    bool filledStoryboard;
    std::string script;
    int32_t result;
    int32_t clearFirst;  // -1: left as it was
    int beeps;
};

class FinishChooser : public FinishDialogs, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(FinishChooser, ReturnsTheChoiceAndStoresTheStoryboardAnswer) {
    const ChooserCase& c = GetParam();
    SBScene* added = nslSBAllocScene();
    if (c.filledStoryboard) {
        ASSERT_EQ(nslSBAddScene(nullptr, standinNewAVRecord("scene", StandinMedia::Video, 20), added), 0);
    }
    // Freed in either case; an added scene has to stay in the storyboard without it.
    nslSBFreeScene(added);
    // Neither answer stores 7, so finding it later shows that the setting was not touched.
    showSettings.clearStoryboardFirst = 7;
    standinSetScript(c.script);
    EXPECT_EQ(finishChooser(), c.result);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(showSettings.clearStoryboardFirst, c.clearFirst < 0 ? 7 : c.clearFirst);
    EXPECT_EQ(standinBeepCount(), c.beeps);
}

// With scenes in the storyboard, Finish beeps and the chooser stays open until d (stores 1) or i
// (stores 0) is pressed. In AddAfterTheScenesThere the later i wins over d. In the last case the
// script ends without an answer, which gives 0 like Cancel.
INSTANTIATE_TEST_SUITE_P(
    Choices, FinishChooser,
    ::testing::Values(ChooserCase{"EmptyStoryboardBuildsAtOnce", false, "key '2'\n", 2, -1, 0},
                      ChooserCase{"Transitions", false, "key '1'\n", 1, -1, 0},
                      ChooserCase{"CancelGivesNothing", false, "click \"Cancel\"\n", 0, -1, 0},
                      ChooserCase{"FilledStoryboardWaitsForTheAnswer", true, "click \"Finish\"\nkey 'd'\nkey '2'\n", 2, 1, 1},
                      ChooserCase{"AddAfterTheScenesThere", true, "key 'd'\nkey 'i'\nkey '2'\n", 2, 0, 0},
                      ChooserCase{"FilledStoryboardCancelled", true, "click \"Finish\"\n", 0, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishDialogs, TheTransitionsBoxStoresAtOnceEvenWhenCancelled) {
    standinSetScript("key '3'\nclick \"Cancel\"\n");
    EXPECT_EQ(finishChooser(), 0);
    // Unlike the working values of the transitions dialog, this one is stored before Cancel.
    EXPECT_EQ(showSettings.useTransitions, 1);
}

}  // namespace
