// The operator-settings window: the host's gadgets for a loaded transition
// operator, served while the window is open, removed before it closes.
#include "gui/dialogs/finish_operator_window.h"

#include "gui/shell/editor_dialogs.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_main.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/operator_prefs.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoWindow = 25496;
constexpr int32_t kNoOperator = 25491;
constexpr int32_t kNoGadgets = 25493;
constexpr int32_t kTitle = 202;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK;

struct OperatorWindow {
    RequestRecord request;
    OperatorEntry* entry;
    HostOperator* op;
    int32_t guiState;
    bool guiBuilt;
    bool changed;
};
OperatorWindow window = {};

bool isOpen() { return window.request.panel != nullptr; }

// Removes the host's gadgets, closes the window and lets the operator go.
void close(bool keep) {
    if (!isOpen()) return;
    editorDialogClosed(window.request.panel);
    if (window.guiBuilt) mainRemoveOpGui(window.request.panel, window.guiState);
    vreqDeleteRequest(&window.request);
    if (keep && window.changed) entryTakeOperatorPrefs(window.entry, window.op);
    mainUnloadOperator(window.op);
    window = {};
}

// A message of the window from the editor's loop: its OK and Cancel, else
// the host's gadgets; an event they take marks the preferences changed.
void takeMessage(const GuiMessage& m) {
    if (m.type != GUI_MSG_ELEMENT || !m.event.element) return;
    if (m.event.element == window.request.okElement) {
        close(true);
    } else if (m.event.element == window.request.cancelElement) {
        close(false);
    } else if (window.guiBuilt) {
        int32_t gadgetNumber = 0, value = 0;
        if (mainDoOpGui(&m, window.guiState, window.op, window.request.panel, 0, 1, 0, &gadgetNumber, &value) == 0)
            window.changed = true;
    }
}
void cancel() { close(false); }

}  // namespace

int32_t openOperatorWindow(OperatorEntry* entry) {
    close(false);
    if (!entry || !entry->operatorName) return -1;
    HostOperator* op = mainLoadOperator(entry->operatorName, 0);
    if (!op) {
        logError(kNoOperator, MODULE_GUI);
        return -1;
    }
    if (entry->prefs && entry->prefsSize > 0) opSetPrefs(op, entry->prefs, entry->prefsSize);
    const int32_t G = vgConvertGadgetWidth(32), margin = vgConvertWidth(6) + 2;
    const int32_t line = vgGetFontHeight(0) + vgGetAddHeight();
    window.request.width = static_cast<int16_t>(10 * G + 2 * vgConvertWidth(6) + 9 * vgConvertWidth(2) + 4);
    window.request.height = static_cast<int16_t>(5 * line + 4 * vgConvertWidth(4) + 2 * vgConvertWidth(6) + 24);
    window.request.queue = editorQueue;
    window.request.style = kStyle;
    window.request.title = resGetString(stringCatalogue, kTitle);
    if (vreqCreateRequest(&window.request) != 0 || !window.request.panel ||
        editorDialogOpened({window.request.panel, takeMessage, cancel}) != 0) {
        logError(kNoWindow, MODULE_GUI);
        if (window.request.panel) vreqDeleteRequest(&window.request);
        window = {};
        mainUnloadOperator(op);
        return -1;
    }
    window.entry = entry;
    window.op = op;
    window.changed = false;
    const int32_t width = window.request.width - 2 * margin, height = window.request.height - 2 * margin;
    window.guiBuilt = mainBuildOpGui(window.request.panel, margin, margin, width, height, op, &window.guiState) == 0;
    // An operator without gadgets of its own still shows its window; OK keeps what it had.
    if (!window.guiBuilt) logError(kNoGadgets, MODULE_GUI);
    return 0;
}

void closeOperatorWindow() { close(false); }

const OperatorEntry* operatorWindowEntry() { return isOpen() ? window.entry : nullptr; }
