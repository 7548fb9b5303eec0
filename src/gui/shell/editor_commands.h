// The main window's commands: one table from gadget to handler, the enable
// rules that depend on it, and the steps several commands share.
#pragma once

#include <cstdint>

#include "gui/shell/main_window.h"

struct Element;
struct GuiMessage;

using GadgetHandler = void (*)(const GuiMessage& message);

// The handler of a gadget, or null while its command is not in the editor:
// such a gadget stays disabled and its help text says so.
GadgetHandler handlerOf(MainGadget g);

// Set by the leave command; the event loop ends when it is.
extern bool leaveRequested;

// Fits the element gadgets to the selected element.
void applyEnableRules();
// The three choosers that need elements.
void setChoosersEnabled(bool enabled);
// Redraws the element's grid item, shows it in the preview, applies the rules.
void showElement(Element* element);
// Inserts an item for the element after the grid selection and selects it. 0 or -1.
int32_t insertIntoGrid(Element* element);
// Follows a new grid selection: current element, duration popup, rules, preview.
void followGridSelection(int32_t position);
// Empties the grid (its items freed) and the preview, and applies the rules:
// nothing the window shows points into the element list any more.
void emptyGrid();
// Deletes the element's rendered record, with the save hook when
// `saveHook`; true when it had one.
bool dropRenderedRecord(Element* element, bool saveHook = true);
// Deletes the element's rendered scenes (with the save hook).
void dropRenders(Element* element);
