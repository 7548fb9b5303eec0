// The main editor window and its event loop.
#pragma once

#include <cstdint>

// Runs the editor modally; `operatorContext` is the action's flags word,
// handed on to start-up, the editors and rendering. 0 or -1.
int32_t runEditor(int32_t operatorContext);
// runEditor in its three steps: start-up, window and grid (0, or -1 with
// everything undone); the loop until the user leaves; shutdown (0).
int32_t openEditor(int32_t operatorContext);
void runEditorLoop();
int32_t leaveEditor();

// Closes the main window and builds it anew (a new stamp size): every stamp
// made again, the grid filled in list order with the selection kept. 0, or
// -1 when the window cannot be built (logged; the editor then leaves).
int32_t rebuildMainWindow();

// Marks every editor dialog as closed (start-up).
void resetEditorDialogs();
// Closes every editor dialog that is still open, in a fixed order, and the
// main panel last (shutdown).
void closeEditorDialogs();
