// The editor's adjustment modes: the selected key moved, or its entry or exit
// window resized, by the pointer read as offsets from the screen centre, by
// the cursor keys and (widths) by the wheel; on the overview, or with the
// window the camera sees shown full-screen, where the picture follows the
// pointer (so the key moves the other way). Committed by button 1 or the
// confirm key, cancelled by a close request.
#include <algorithm>

#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_undo.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_msgq.h"
#include "host_video.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"

namespace {

constexpr int32_t kWheelStep = 6;
constexpr int32_t kKeyStep = 2;

bool moveMode(int32_t mode) {
    return mode == ADJUST_MOVE_OVERVIEW || mode == ADJUST_MOVE_ENTRY_WINDOW || mode == ADJUST_MOVE_EXIT_WINDOW;
}
bool windowMode(int32_t mode) {
    return mode == ADJUST_MOVE_ENTRY_WINDOW || mode == ADJUST_MOVE_EXIT_WINDOW || mode == ADJUST_ENTRY_WINDOW ||
           mode == ADJUST_EXIT_WINDOW;
}
bool entryWidthMode(int32_t mode) { return mode == ADJUST_ENTRY_OVERVIEW || mode == ADJUST_ENTRY_WINDOW; }
bool exitWidthMode(int32_t mode) { return mode == ADJUST_EXIT_OVERVIEW || mode == ADJUST_EXIT_WINDOW; }
// The window a window mode shows: the exit window in the exit modes.
bool showsExit(int32_t mode) { return mode == ADJUST_MOVE_EXIT_WINDOW || mode == ADJUST_EXIT_WINDOW; }

int16_t clampWidth(int32_t w) {
    const int32_t W = cameraEditor.width;
    w = std::clamp(w, W / 10, W);
    w -= w % 2;
    return static_cast<int16_t>(w);
}

// The full-screen view of what the camera sees through the adjusted window,
// with black bars where the screen is not the output frame's shape.
void showWindowView() {
    const CameraPathEditorState& e = cameraEditor;
    const CameraKey* key = previewState.currentKeyPoint;
    const int32_t sw = vgGetScreenWidth(), sh = vgGetScreenHeight();
    Image* window =
        cameraPathWindowAt(previewState.cameraPicture, key->x, key->y, showsExit(e.mode) ? key->sizeOut : key->sizeIn);
    if (window) {
        FitPlacement placement = {};
        Image* fitted = fitToFrameWithOffsets(window, sw, sh, vgGetPixelAspect(4), &placement);
        opFreeImage(window);
        if (fitted) {
            cameraEditorShow(fitted);
            opFreeImage(fitted);
        }
    }
    const int32_t dims = cmCalcDims(0, outputFormat.outputWidth, outputFormat.outputFrameHeight,
                                    outputFormat.outputPixelAspect, sw, sh, vgGetPixelAspect(4), 2);
    const int32_t fw = (dims >> 16) & 0xFFFF, fh = dims & 0xFFFF;
    if (fw > 0 && fw < sw) {
        vgFillBackground(0, 0, (sw - fw) / 2, sh, 1);
        vgFillBackground((sw - fw) / 2 + fw, 0, sw - (sw - fw) / 2 - fw, sh, 1);
    } else if (fh > 0 && fh < sh) {
        vgFillBackground(0, 0, sw, (sh - fh) / 2, 1);
        vgFillBackground(0, (sh - fh) / 2 + fh, sw, sh - (sh - fh) / 2 - fh, 1);
    }
}

void redraw() {
    if (windowMode(cameraEditor.mode))
        showWindowView();
    else
        cameraEditorRedrawOverview();
}

// Applies an offset: dx, dy to a position, dx to a width, then the limits.
void adjust(int32_t dx, int32_t dy) {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = previewState.currentKeyPoint;
    switch (e.mode) {
        case ADJUST_MOVE_OVERVIEW:
            key->x = static_cast<int16_t>(std::clamp(key->x + dx, 0, e.width - 1));
            key->y = static_cast<int16_t>(std::clamp(key->y + dy, 0, e.height - 1));
            break;
        case ADJUST_MOVE_ENTRY_WINDOW:
        case ADJUST_MOVE_EXIT_WINDOW: {
            key->x = static_cast<int16_t>(std::clamp(key->x - dx, 0, e.width - 1));
            key->y = static_cast<int16_t>(std::clamp(key->y - dy, 0, e.height - 1));
            int16_t& shown = e.mode == ADJUST_MOVE_EXIT_WINDOW ? key->sizeOut : key->sizeIn;
            shown = static_cast<int16_t>(shown - shown % 2);
            break;
        }
        case ADJUST_ENTRY_OVERVIEW: key->sizeIn = clampWidth(key->sizeIn + dx); break;
        case ADJUST_ENTRY_WINDOW: key->sizeIn = clampWidth(key->sizeIn - dx); break;
        case ADJUST_EXIT_OVERVIEW: key->sizeOut = clampWidth(key->sizeOut + dx); break;
        case ADJUST_EXIT_WINDOW: key->sizeOut = clampWidth(key->sizeOut - dx); break;
        default: return;
    }
    if (entryWidthMode(e.mode) && e.sameSize) key->sizeOut = key->sizeIn;
}

// A width offset in the window modes runs the other way; the keys and the
// wheel name the change itself, so they are turned into the pointer's sense.
int32_t asPointerOffset(int32_t change) {
    const int32_t mode = cameraEditor.mode;
    return mode == ADJUST_ENTRY_WINDOW || mode == ADJUST_EXIT_WINDOW ? -change : change;
}

void end(bool commit) {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = previewState.currentKeyPoint;
    if (commit) {
        cameraEditorInvalidate();
    } else {
        pathSnapshotDropNewest();
        if (moveMode(e.mode)) {
            key->x = e.startX;
            key->y = e.startY;
            if (e.mode == ADJUST_MOVE_ENTRY_WINDOW) key->sizeIn = e.startWidth;
            if (e.mode == ADJUST_MOVE_EXIT_WINDOW) key->sizeOut = e.startWidth;
        } else if (entryWidthMode(e.mode)) {
            key->sizeIn = e.startWidth;
            key->sizeOut = e.sameSize ? key->sizeIn : e.startOtherWidth;
        } else {
            key->sizeOut = e.startWidth;
        }
    }
    const bool cleared = windowMode(e.mode);
    e.mode = ADJUST_NONE;
    if (cleared) vgFillBackground(0, 0, vgGetScreenWidth(), vgGetScreenHeight(), 1);
    cameraEditorRedrawOverview();
    cameraEditorBuildPanel();
    vgMoveVirtualPointer(e.pointerX, e.pointerY);
    vgVirtualPointerOff(0);
}

// After a redraw: the waiting messages of `type` are dropped, and the first
// of another type is handled as it comes.
void dropWaiting(uint16_t type) {
    GuiMessage m = {};
    while (cameraEditor.mode != ADJUST_NONE && msgQInfoGet(cameraEditor.queue) > 0 &&
           vgMsgQReceive(cameraEditor.queue, &m, 0) >= 0) {
        if (m.type == type) continue;
        cameraModeMessage(m);
        return;
    }
}

}  // namespace

void cameraModeStart(int32_t mode) {
    CameraPathEditorState& e = cameraEditor;
    CameraKey* key = previewState.currentKeyPoint;
    if (!key || (mode != ADJUST_MOVE_OVERVIEW && key->type != CAMERA_KEY_KEYFRAME)) return;
    pathSnapshotPush(e.element, &pathUndoStack);
    e.mode = mode;
    e.startX = key->x;
    e.startY = key->y;
    e.startWidth = showsExit(mode) ? key->sizeOut : key->sizeIn;
    e.startOtherWidth = key->sizeOut;
    if (exitWidthMode(mode)) e.sameSize = 0;
    cameraEditorRemovePanel();
    vgVirtualPointerOn(0);
    vgGetPointerPos(&e.pointerX, &e.pointerY);
    vgMoveVirtualPointer(vgGetScreenWidth() / 2, vgGetScreenHeight() / 2);
    vgGetPointerPos(&e.centreX, &e.centreY);
    if (windowMode(mode)) vgFillBackground(0, 0, vgGetScreenWidth(), vgGetScreenHeight(), 1);
    redraw();
}

void cameraModeMessage(const GuiMessage& m) {
    CameraPathEditorState& e = cameraEditor;
    if (e.mode == ADJUST_NONE) return;
    const bool widths = !moveMode(e.mode);
    switch (m.type) {
        case GUI_MSG_POINTER_MOVED: {
            const int32_t dx = m.moved.x - e.centreX, dy = m.moved.y - e.centreY;
            vgMoveVirtualPointer(e.centreX, e.centreY);
            adjust(dx, widths ? 0 : dy);
            redraw();
            break;
        }
        case GUI_MSG_KEY: {
            if (m.key.qualifier & KEY_QUALIFIER_RELEASE) return;
            const uint16_t code = m.key.code;
            if (code == KEY_CONFIRM) return end(true);
            int32_t change = 0;
            if (code == KEY_DOWN || code == KEY_RIGHT) change = kKeyStep;
            else if (code == KEY_UP || code == KEY_LEFT) change = -kKeyStep;
            else return;
            if (widths) {
                adjust(asPointerOffset(change), 0);
            } else {
                // The keys move the key itself, in the picture's sense, in every move mode.
                const int32_t sign = e.mode == ADJUST_MOVE_OVERVIEW ? 1 : -1;
                const bool vertical = code == KEY_DOWN || code == KEY_UP;
                adjust(vertical ? 0 : sign * change, vertical ? sign * change : 0);
            }
            redraw();
            dropWaiting(GUI_MSG_KEY);
            break;
        }
        case GUI_MSG_WHEEL:
            if (!widths) return;
            adjust(asPointerOffset(m.wheel.direction >= 1 ? kWheelStep : -kWheelStep), 0);
            redraw();
            dropWaiting(GUI_MSG_WHEEL);
            break;
        case GUI_MSG_POINTER_BUTTON:
            if (m.press.button == 1) end(true);
            break;
        case GUI_MSG_CLOSE:
        case GUI_MSG_CLOSE_WINDOW: end(false); break;
        default: break;
    }
}
