// The main editor's non-modal dialogs: windows that post into the editor's
// queue while the main window stays in use. A dialog registers when its
// window opens; the main loop then hands it every message its window sends.
#pragma once

#include <cstdint>

struct GuiMessage;
struct VgPanel;

struct EditorDialog {
    VgPanel* window;                          // the dialog's open window
    void (*onMessage)(const GuiMessage& m);   // a message from its window, close requests aside
    void (*close)();                          // closes the window (a close request, or the editor leaving)
};

// Registers an open dialog: 0, or -1 when it has no window, its window is
// registered already or every place is taken.
int32_t editorDialogOpened(const EditorDialog& dialog);
// Forgets the dialog of that window; nothing when none is registered.
void editorDialogClosed(const VgPanel* window);
// The registered dialog of that window, or null.
const EditorDialog* editorDialogOf(const VgPanel* window);
// Serves a message from a dialog's window: a close request (type 6 or 7)
// closes that dialog alone, anything else goes to the dialog. False when
// the window is no registered dialog.
bool serveEditorDialog(const VgPanel* window, const GuiMessage& m);
// Closes every registered dialog, the one opened first first.
void closeAllEditorDialogs();
// Forgets every dialog without closing it (start-up).
void forgetEditorDialogs();
