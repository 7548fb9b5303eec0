#include "gui/shell/editor_dialogs.h"

#include <algorithm>
#include <array>

#include "host_gui.h"

namespace {

// More places than the editor has dialogs.
std::array<EditorDialog, 8> dialogs = {};

EditorDialog* find(const VgPanel* window) {
    if (!window) return nullptr;
    for (EditorDialog& d : dialogs)
        if (d.window == window) return &d;
    return nullptr;
}

}  // namespace

int32_t editorDialogOpened(const EditorDialog& dialog) {
    if (!dialog.window || find(dialog.window)) return -1;
    for (EditorDialog& d : dialogs)
        if (!d.window) {
            d = dialog;
            return 0;
        }
    return -1;
}

void editorDialogClosed(const VgPanel* window) {
    EditorDialog* d = find(window);
    if (!d) return;
    // Later dialogs move up, so the order of opening is kept.
    std::move(d + 1, dialogs.data() + dialogs.size(), d);
    dialogs.back() = {};
}

const EditorDialog* editorDialogOf(const VgPanel* window) { return find(window); }

bool serveEditorDialog(const VgPanel* window, const GuiMessage& m) {
    const EditorDialog* found = find(window);
    if (!found) return false;
    const EditorDialog d = *found;
    if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) {
        // Forgotten before it closes: its close may open a dialog whose new
        // window takes the same address.
        editorDialogClosed(d.window);
        if (d.close) d.close();
    } else if (d.onMessage) {
        d.onMessage(m);
    }
    return true;
}

void closeAllEditorDialogs() {
    while (dialogs.front().window) {
        const EditorDialog d = dialogs.front();
        editorDialogClosed(d.window);
        if (d.close) d.close();
    }
}

void forgetEditorDialogs() { dialogs.fill({}); }
