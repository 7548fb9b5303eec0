// The main editor window and its event loop.
#pragma once

#include <cstdint>

// Runs the editor modally; `operatorContext` is the action's flags word,
// handed on to start-up, the editors and rendering. 0 or -1.
int32_t runEditor(int32_t operatorContext);
