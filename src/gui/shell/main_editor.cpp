#include "gui/shell/main_editor.h"

#include "lumoria2/entry/log.h"

// The editor window is not part of this build yet: opening it fails with a
// logged code, so the host sees a failed action instead of an empty editor.
int32_t runEditor(int32_t) {
    logError(2400, MODULE_GUI);
    return -1;
}

// This build opens no editor dialogs and no main panel (the editor window
// above fails before it builds one), so there is nothing to mark or close;
// the dialogs register here as they join the editor.
void resetEditorDialogs() {}
void closeEditorDialogs() {}
