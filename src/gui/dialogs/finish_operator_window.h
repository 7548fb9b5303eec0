// The operator-settings window of the transitions dialog: the host builds a
// transition operator's own gadgets inside it, and OK takes the operator's
// preferences back into the transition list's entry.
#pragma once

#include <cstdint>

struct OperatorEntry;

// Opens the window on the entry (a window open on another entry is closed
// first, as Cancel): its operator is loaded and given the entry's
// preferences, and the window registers with the editor's loop (a close
// request acts as Cancel; other messages go to the host's gadgets). 0, or -1 (logged) when the operator or the window cannot be
// had; nothing stays open then.
int32_t openOperatorWindow(OperatorEntry* entry);
// Closes the window as Cancel does (nothing when it is not open).
void closeOperatorWindow();
// The entry the open window edits, or null.
const OperatorEntry* operatorWindowEntry();
