// The transitions dialog: the transition list with its operators' settings,
// the jingle, and the duration, order and change popups. Non-modal: its
// events arrive in the editor's loop.
#pragma once

#include <cstdint>

// Opens the dialog with working copies of the transition settings, fills
// its list and registers it with the editor's loop, which hands it the
// messages of its window (a close request acts as Cancel). `afterClose`
// runs once the dialog is closed by OK or Cancel while the editor stays.
// 0, or -1 (logged, nothing changed) when the window cannot be made.
int32_t openTransitionsDialog(void (*afterClose)());
bool transitionsDialogOpen();
// Closes the dialog and its settings window without storing or running afterClose.
void closeTransitionsDialog();

// True for an operator name the photo show refuses to use.
bool refusedTransitionName(const char* name);
