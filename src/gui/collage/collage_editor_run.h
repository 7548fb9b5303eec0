// The collage editor's state for one run, shared by its window, panel, pages
// and positioning modes, and the steps they all take after a change.
#pragma once

#include <cstdint>

#include "gui/collage/collage_model.h"
#include "host_gui.h"

struct Collage;
struct CollageItem;
struct Element;
struct Image;
struct MsgQueue;

// The positioning modes; 0 = none running.
enum CollageMode { MODE_NONE = 0, MODE_MOVE, MODE_RESIZE, MODE_ROTATE, MODE_POSITION };

// The handles of the selected item, as overlayStyle.handleRects holds them.
enum { HANDLE_MOVE = 0, HANDLE_RESIZE = 1, HANDLE_ROTATE = 2, HANDLE_NONE = -1 };

// The main bar's gadgets, in the order they are built.
enum CollageGadget {
    CG_TABS, CG_RESET_ANGLE, CG_FIRST, CG_PREVIOUS, CG_NEXT, CG_LAST, CG_LABEL, CG_TO_FRONT, CG_FORWARD,
    CG_BACKWARD, CG_TO_BACK, CG_RENDER, CG_PLAY, CG_UNDO, CG_REDO, CG_LENGTH, CG_SAVE, CG_LEAVE, CG_FOLD,
    CG_PLACE, CG_COUNT
};

// Gadgets the pages hold together (a slot for each row of the pages' table).
constexpr int32_t kPageGadgetLimit = 48;

struct CollageEditorRun {
    Element* element;
    int32_t operatorContext;
    int32_t width, height;  // the preview W x H
    double sx, sy;          // collage units per preview pixel
    Image* previewPicture;  // the preview composed last
    Image* overlay;         // in an item mode: the preview without the item, the item on it
    int32_t originX, originY;  // the preview's top-left corner on the screen
    int32_t compactPanel;
    int32_t panelAtBottom;
    int32_t changed;
    int32_t leave;
    MsgQueue* queue;
    RequestRecord request;
    VgPanel* panel;
    VgElement gadgets[CG_COUNT];
    Image* panelImages[CG_COUNT];  // the catalogue images of the main bar; owned
    VgPanel* page;                 // the page of the tab group shown
    VgElement pageGadgets[kPageGadgetLimit];
    Image* pageImages[kPageGadgetLimit];
    // The positioning mode running and what it started from.
    int32_t mode;
    int32_t handle;  // HANDLE_* the mode was started from, HANDLE_NONE for a button
    int16_t savedX, savedY, savedWidth, savedHeight;
    double savedAngle;
    double ratio;  // itemWidth / itemHeight at the start of a resize
    int32_t keep;  // the resize keeps that ratio
    OffsetRange bounds;
    int32_t pointerX, pointerY;  // the real pointer when the mode started
    int32_t middleX, middleY;    // where the pointer is put back after each reading
};

extern CollageEditorRun collageRun;

// Steps of the editor (collage_editor.cpp).
Collage* editedCollage();
// A change's end: the element's renders (and its camera path's) deleted, changed = 1.
void collageDiscardRenders();
// The preview composed again, shown, and the panel built again for editorMode.
void collageRefresh();
// Composes the preview (without `skip`, null for none) into previewPicture. 0 or -1.
int32_t collageComposePreview(const CollageItem* skip);
// Shows a preview-sized picture centred on the screen and records its corner.
void collageShowPreview(const Image* picture);
// A change: the undo snapshot before the alteration.
void collageSnapshot();
// After the canvas changed from oldWidth x oldHeight: the preview geometry,
// the section, the items (with `rescaleItems`), the camera path and the
// background follow; the screen is cleared and refreshed.
void collageSizeChange(int32_t oldWidth, int32_t oldHeight, bool rescaleItems);
// `item` made current, with its page unless the time page is shown; refreshed.
void collageSelectItem(CollageItem* item);

// Panel (collage_editor_panel.cpp).
// Removes the panel there is and builds it again for editorMode. 0, or -1 (logged).
int32_t collageBuildPanel();
void collageRemovePanel();
// The main bar gadget of an element, or -1.
int32_t collageGadgetOf(VgElement element);
void collageEnable(int32_t gadget, bool enabled);
// The length text shows `frames`.
void collageShowLength(int32_t frames);

// Pages (collage_editor_pages.cpp).
// Builds the gadgets of page `mode` onto the tab group's page panel, in
// rows of at most `width`.
void collagePageBuild(VgPanel* page, int32_t mode, int32_t width, int32_t buttonSide, int32_t gap);
void collagePageRemoved();
// An element event of a page gadget; false when it is none.
bool collagePageEvent(const GuiMessage& message);

// Positioning modes (collage_editor_modes.cpp).
void collageModeStart(int32_t mode, int32_t handle);
// A message while a mode runs; the mode may end.
void collageModeMessage(const GuiMessage& message);

// The rules of the modes, apart from the window.
struct CollageItemSize {
    int32_t width, height;
};
// A resize step: each side changed by dw, dh, at least 10 and even. With
// `keep` the height follows the width by `ratio` (width / height) and dh is
// not used; the width is raised until both sides are 10 or more.
CollageItemSize collageResizeStep(int32_t width, int32_t height, int32_t dw, int32_t dh, bool keep, double ratio);
// The four fade times of an item, in frames.
struct CollageFades {
    uint32_t inStart, inLength, outStart, outLength;
};
enum CollageFadeSlider { FADE_IN_START, FADE_IN_LENGTH, FADE_OUT_START, FADE_OUT_LENGTH };
// The fades after one of them is set to `value` in a collage `length`
// frames long: the others are pushed so that the fade-in stays before the
// fade-out and both inside the collage.
CollageFades collageFadeStep(CollageFades fades, int32_t slider, uint32_t value, uint32_t length);
// The opacity slider's percent for an opacity of 0 .. 255 (rounded half
// up), and the opacity a percent sets.
int32_t collageOpacityPercent(int32_t opacity);
int32_t collageOpacityFromPercent(int32_t percent);
// A turn step: the angle changed by `delta` degrees, wrapped once into 0 .. 360.
double collageRotateStep(double angle, double delta);
