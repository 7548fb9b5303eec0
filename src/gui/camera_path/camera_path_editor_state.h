// The camera path editor's state for one run, shared by its window, panel,
// overview drawing and adjustment modes. The selected key is
// previewState.currentKeyPoint, which previews from a key read too.
#pragma once

#include <cstdint>

#include "gui/shell/overlay_draw.h"
#include "host_gui.h"

struct CameraKey;
struct Element;
struct Image;
struct MsgQueue;

// The adjustment modes; 0 = none running.
enum CameraAdjustMode {
    ADJUST_NONE = 0,
    ADJUST_MOVE_OVERVIEW,
    ADJUST_MOVE_ENTRY_WINDOW,
    ADJUST_MOVE_EXIT_WINDOW,
    ADJUST_ENTRY_OVERVIEW,
    ADJUST_ENTRY_WINDOW,
    ADJUST_EXIT_OVERVIEW,
    ADJUST_EXIT_WINDOW,
};

// The icons of the overview, in this order: keyframe, control point, move,
// entry size, exit size handle.
constexpr int32_t kCameraIconNumbers[5] = {86, 87, 89, 90, 91};
enum { ICON_KEYFRAME, ICON_CONTROL, ICON_MOVE, ICON_ENTRY, ICON_EXIT, ICON_COUNT };

// The gadgets of the panel, in the order they are built.
enum CameraGadget {
    G_FIRST, G_PREVIOUS, G_NEXT, G_LAST, G_RENDER, G_PLAY, G_OVERVIEW, G_PLAY_FROM_KEY, G_UNDO, G_REDO,
    G_LENGTH, G_LEAVE, G_COMPACT, G_PLACEMENT, G_ARCHIVE, G_SAVE_PROJECT, G_INSERT, G_DELETE_KEY,
    G_DELETE_PATH, G_MOVE_ENTRY, G_MOVE_EXIT, G_CENTRE, G_SIZE_ENTRY, G_SIZE_EXIT, G_SAME_SIZE,
    G_STRAIGHT, G_HOLD, G_TRAVEL, G_EASE_OUT, G_EASE_IN, G_COUNT
};

struct CameraPathEditorState {
    Element* element;
    int32_t operatorContext;
    int32_t width, height;  // of cameraPicture
    Image* screenPicture;   // cameraPicture fitted to the screen (format 1)
    Image* drawing;         // the copy the last redraw drew on
    Image* screenImage;     // the screen's pixels of the last redraw (screen picture format)
    int16_t xOffset, yOffset;
    double xScale, yScale;  // picture pixels per screen pixel
    int32_t pathChanged;
    int32_t sameSize;
    int32_t placementBottom;
    int32_t compact;
    int32_t lineThickness, dashLength;
    Image* icons[ICON_COUNT];
    OverlayRect moveHandle, entryHandle, exitHandle;
    MsgQueue* queue;
    RequestRecord request;
    VgPanel* panel;
    VgElement gadgets[G_COUNT];
    Image* panelImages[G_COUNT];  // the catalogue images the panel's buttons show; owned
    HostList easeItems[2];  // the popups' entries (out, in)
    // A slider drag in progress (hold, travel) and the value it started from.
    int32_t dragging[2];
    int32_t dragStart[2];
    int32_t leave;
    // The adjustment mode running, what it started from, the pointer.
    int32_t mode;
    int16_t startX, startY, startWidth, startOtherWidth;
    int32_t pointerX, pointerY;  // where the pointer was when the mode started
    int32_t centreX, centreY;
};

extern CameraPathEditorState cameraEditor;

// Overview and screen (camera_path_editor_overview.cpp).
// Loads the five icons at the size of the line thickness; missing ones are logged.
void cameraEditorLoadIcons();
void cameraEditorFreeIcons();
// Draws the route, markers and handles on a new copy of the screen picture and shows it.
void cameraEditorRedrawOverview();
// Shows a format-1 picture of the screen's size at (0, 0).
void cameraEditorShow(const Image* picture);
// A picture point on the screen.
int32_t cameraEditorScreenX(int32_t x);
int32_t cameraEditorScreenY(int32_t y);
// The height of a window w wide on a picture of that pixel aspect.
int32_t cameraWindowHeight(int32_t width, int32_t pixelAspect);

// Panel (camera_path_editor_panel.cpp).
// Removes the panel there is and builds it again for the selected key. 0, or -1 (logged).
int32_t cameraEditorBuildPanel();
void cameraEditorRemovePanel();
// Shows `frames` as the path's length.
void cameraEditorShowLength(int32_t frames);
// Enables or disables the undo and redo buttons by their stacks.
void cameraEditorUpdateUndoButtons();
void cameraEditorEnable(int32_t gadget, bool enabled);
// The gadget of an element, or -1.
int32_t cameraEditorGadgetOf(VgElement element);
void cameraEditorFreePanelItems();

// The editor's rules (camera_path_editor.cpp).
// A change to the path: pathChanged set, the rendered clip deleted.
void cameraEditorInvalidate();

// Adjustment modes (camera_path_editor_modes.cpp).
void cameraModeStart(int32_t mode);
// A message while a mode runs; the mode may end.
void cameraModeMessage(const GuiMessage& message);
