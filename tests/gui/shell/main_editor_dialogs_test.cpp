// The main editor's loop with a non-modal dialog open on its queue: messages
// go by the window that sends them, so a dialog's close request closes that
// dialog and leaves the editor running.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/shell/editor_dialogs.h"
#include "gui/shell/main_editor.h"
#include "host_gui.h"
#include "host_requester.h"
#include "lumoria2/entry/startup.h"
#include "standin/standin.h"
#include "support/test_folder.h"

namespace {

const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }

// A dialog of the test: one button, what it was sent and how often it closed.
struct Dialog {
    RequestRecord record = {};
    VgElement apply = 0;
    std::vector<VgElement> pressed;
    int closes = 0;
};
Dialog dialog;

void dialogMessage(const GuiMessage& m) {
    if (m.type == GUI_MSG_ELEMENT) dialog.pressed.push_back(m.event.element);
}
void dialogClose() {
    ++dialog.closes;
    vreqDeleteRequest(&dialog.record);
    editorDialogClosed(dialog.record.panel);
    dialog.record.panel = nullptr;
}

class EditorDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        standinSetMeterStream(nullptr);
        base = freshTestFolder("editor-dialogs");
        standinSetBasePath((base.string() + "/").c_str());
        standinSetScreenSize(1280, 720);
        dialog = Dialog{};
        standinQueueAnswer(0);  // no import at the first opening
        ASSERT_EQ(openEditor(0), 0);
        dialog.record.width = 300;
        dialog.record.height = 120;
        dialog.record.title = x(u"Levels");
        dialog.record.queue = editorQueue;
        ASSERT_EQ(vreqCreateRequest(&dialog.record), 0);
        dialog.apply = vgAddTextButton(dialog.record.panel, 10, 10, 100, 24, x(u"Apply"), 0, nullptr);
        ASSERT_EQ(editorDialogOpened({dialog.record.panel, dialogMessage, dialogClose}), 0);
    }
    void TearDown() override {
        if (dialog.record.panel) dialogClose();
        standinReset();
        std::filesystem::remove_all(base);
    }
    std::filesystem::path base;
};

TEST_F(EditorDialogs, ClosingADialogClosesItAloneAndTheEditorGoesOn) {
    // The second close request was posted while the dialog was open and
    // arrives after it closed: it is dropped, not taken for the main window.
    standinSetScript("click \"Apply\"\ntogether close-window \"Levels\"; close \"Levels\"\nclick \"Leave\"\n");
    runEditorLoop();
    EXPECT_EQ(standinScriptLinesLeft(), 0) << "the editor ended before the user left";
    EXPECT_EQ(standinEmptyScriptCloses(), 0) << "the leave button ended the loop";
    EXPECT_EQ(standinScriptErrors(), 0);
    ASSERT_EQ(dialog.pressed.size(), 1u);
    EXPECT_EQ(dialog.pressed[0], dialog.apply);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(editorDialogOf(dialog.record.panel), nullptr);
    EXPECT_EQ(leaveEditor(), 0);
}

TEST_F(EditorDialogs, LeavingClosesTheDialogsStillOpen) {
    standinSetScript("click \"Leave\"\n");
    runEditorLoop();
    EXPECT_EQ(dialog.closes, 0);
    EXPECT_EQ(leaveEditor(), 0);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(dialog.record.panel, nullptr);
}

}  // namespace
