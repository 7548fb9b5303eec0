// The main editor window: its layout, its 31 gadgets and the state the
// editor keeps while it runs.
#pragma once

#include <cstdint>

#include "host_gui.h"

struct Element;

enum class MainGadget : int32_t {
    Info, Settings, AddScenes, Auto, Batch, Finish, Leave,
    RotateLeft, RotateRight, Mirror, Crop, Levels,
    Include, Exclude, Duplicate, Cut, CutDropTarget, Paste,
    PictureView, PictureEditor, Bin, VideoToggle, Duration, Archive,
    NewCollage, CollageEditor, CameraPath, Render, Play,
    Grid, PreviewArea,
    Count
};
constexpr int32_t kMainGadgetCount = static_cast<int32_t>(MainGadget::Count);

struct MainEditor {
    RequestRecord request;  // the main window; panel null while it is closed
    VgElement gadgets[kMainGadgetCount];
    HostList gridItems;      // one ListItem per element, uid as user value
    HostList durationItems;  // the duration popup's entries
    Element* currentElement;
    int32_t sceneChooserState;  // kept from one scene chooser to the next
    int32_t operatorContext;    // the action's flags word, for the editors and rendering
};

extern MainEditor mainEditor;

inline VgElement gadget(MainGadget g) { return mainEditor.gadgets[static_cast<int32_t>(g)]; }
inline VgPanel* mainPanel() { return mainEditor.request.panel; }
// The gadget an element belongs to, or Count.
MainGadget gadgetOf(VgElement element);

// Takes the output format and builds the window with its gadgets, stamps
// sized for this screen. 0, or -1 (logged).
int32_t buildMainWindow();
// Closes the window and frees its items.
void closeMainWindow();

// The grid's selected position, or -1.
int32_t selectedPosition();
// The element at the grid selection, or null.
Element* selectedElement();
// The duration popup's entry for a length in frames.
int32_t durationEntry(int32_t frames);
