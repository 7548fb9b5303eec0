// The collage editor's window: starting on an element, the message loop,
// picking items and handles on the preview, the main bar's commands, undo and
// redo, and leaving.
#include "gui/collage/collage_editor.h"

#include <algorithm>

#include "gui/camera_path/camera_path_model.h"
#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_undo.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_main.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/element_render.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"

// The state of the open editor, reset when collageEditor begins and again when it ends. The
// functions here reach the collage through its element, so they may run only in between.
CollageEditorRun collageRun;

namespace {

constexpr int32_t kNoPreview = 11233;
constexpr int32_t kNoQueue = 11243;
constexpr int32_t kNoWindow = 11257;

// The list runs from the front item to the rearmost one, so the item after another lies behind it.
CollageItem* itemAfter(CollageItem* item) { return static_cast<CollageItem*>(listNext(item)); }
CollageItem* itemBefore(CollageItem* item) { return static_cast<CollageItem*>(listPrevious(item)); }

// W x H, sx, sy and the overlay sizes for the collage's present size.
void computeGeometry() {
    CollageEditorRun& r = collageRun;
    const Collage* c = editedCollage();
    int32_t w = c->width, h = c->height;
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, vgGetScreenWidth(), vgGetScreenHeight(), vgGetPixelAspect(4),
               4);
    r.width = w;
    r.height = h;
    // Collage units per preview pixel: a collage 1920 wide shown 1280 wide gives 1.5.
    r.sx = static_cast<double>(c->width) / w;
    r.sy = static_cast<double>(c->height) / h;
    r.originX = (vgGetScreenWidth() - w) / 2;
    r.originY = (vgGetScreenHeight() - h) / 2;
    const OverlaySizes sizes = overlaySizesFor(vgGetScreenWidth());
    overlayStyle.lineThickness = static_cast<int16_t>(sizes.lineThickness);
    overlayStyle.dashLength = sizes.dashLength;
}

// Whether the element counts as rendered: its camera path's clip when it has
// a camera path, else its own rendered record (as the main editor tells).
AVRecord renderedRecordOf(const Element* e) {
    return e->cameraPath ? e->cameraPath->renderedClip : e->renderedRecord;
}

// ---- Item list and order ----

void moveItem(CollageItem* item, CollageItem* after) {
    // Puts the item directly behind the one named by after, or at the very front when that is
    // null. The two must differ, because the item is unlinked first.
    Collage* c = editedCollage();
    listUnlink(&c->items, item);
    listInsert(&c->items, item, after);
}

void order(int32_t gadget) {
    CollageItem* item = currentItem;
    if (!item) return;
    Collage* c = editedCollage();
    CollageItem* before = itemBefore(item);
    CollageItem* after = itemAfter(item);
    if ((gadget == CG_TO_FRONT || gadget == CG_FORWARD) && !before) return;
    // With nothing behind it the item is itself the last one, and CG_TO_BACK would insert it after
    // itself.
    if ((gadget == CG_BACKWARD || gadget == CG_TO_BACK) && !after) return;
    // Taken after the tests, so a command without effect costs no undo step, and before the move,
    // so it holds the old order.
    collageSnapshot();
    switch (gadget) {
        case CG_TO_FRONT: moveItem(item, nullptr); break;
        // In the order A B C, moving C forward inserts it after A and gives A C B; moving B
        // forward finds nothing before A, and null puts it first.
        case CG_FORWARD: moveItem(item, itemBefore(before)); break;
        case CG_BACKWARD: moveItem(item, after); break;
        default: moveItem(item, static_cast<CollageItem*>(listLast(&c->items))); break;
    }
    collageDiscardRenders();
    collageRefresh();
}

void choose(int32_t gadget) {
    CollageItem* item = currentItem;
    if (!item) return;
    CollageItem* next = nullptr;
    switch (gadget) {
        case CG_FIRST: next = static_cast<CollageItem*>(listFirst(&editedCollage()->items)); break;
        case CG_PREVIOUS: next = itemBefore(item); break;
        case CG_NEXT: next = itemAfter(item); break;
        default: next = static_cast<CollageItem*>(listLast(&editedCollage()->items)); break;
    }
    if (next) collageSelectItem(next);
}

void resetAngle() {
    CollageItem* item = currentItem;
    if (!item || item->angle == 0) return;
    collageSnapshot();
    item->angle = 0;
    collageDiscardRenders();
    collageRefresh();
}

// ---- Undo, redo and size changes ----

void clearScreen() { vgFillBackground(0, 0, vgGetScreenWidth(), vgGetScreenHeight(), 1); }

}  // namespace

// Brings what depends on the collage's size into line once the new size is set: preview geometry,
// section, items, camera path and background position. Undo and redo pass rescaleItems as false,
// since the items come back from the snapshot together with the size.
void collageSizeChange(int32_t oldWidth, int32_t oldHeight, bool rescaleItems) {
    Element* e = collageRun.element;
    Collage* c = editedCollage();
    computeGeometry();
    // The section keeps its size and is moved back inside: at x 800 with a width of 640, a collage
    // narrowed to 1280 puts it at 640.
    if (c->sectionX + c->sectionWidth > c->width) c->sectionX = static_cast<int16_t>(c->width - c->sectionWidth);
    if (c->sectionY + c->sectionHeight > c->height)
        c->sectionY = static_cast<int16_t>(c->height - c->sectionHeight);
    if (rescaleItems) collageRescaleItems(c, oldWidth, oldHeight, c->width, c->height);
    if (c->width == outputFormat.outputWidth && c->height == outputFormat.outputFrameHeight) c->sectionActive = 0;
    collageDiscardRenders();
    if (e->cameraPath) cameraPathRescale(e, oldWidth, oldHeight, c->width, c->height);
    collageCentreBackground(e);
    clearScreen();
    collageRefresh();
}

namespace {

void undoRedo(bool undo) {
    CollageEditorRun& r = collageRun;
    HostList* from = undo ? &collageUndoStack : &collageRedoStack;
    HostList* to = undo ? &collageRedoStack : &collageUndoStack;
    if (listCount(from) == 0) return;
    const int32_t oldWidth = editedCollage()->width, oldHeight = editedCollage()->height;
    // The present state goes on the opposite stack before it is replaced, which lets redo take
    // back an undo and the other way round. The pop also returns the item to select and is handed
    // the page to set.
    collageSnapshotPush(r.element, to, currentItem, editorMode);
    currentItem = collageSnapshotPop(r.element, from, currentItem, &editorMode);
    lastEditedCollageId = editedCollage()->collageId;
    collageDiscardRenders();
    if (editedCollage()->width != oldWidth || editedCollage()->height != oldHeight) {
        collageSizeChange(oldWidth, oldHeight, false);
        return;
    }
    clearScreen();
    collageRefresh();
}

// ---- Render and play ----

void render() {
    CollageEditorRun& r = collageRun;
    // collageDiscardRenders drops the record on edits, so one that is still there is taken as
    // current and not rendered again.
    if (renderedRecordOf(r.element)) return;
    if (elementRender(r.element, r.operatorContext) != 0) return;
    r.changed = 1;
    collageBuildPanel();
}

void play() {
    CollageEditorRun& r = collageRun;
    if (const AVRecord record = renderedRecordOf(r.element)) {
        mainPlayScene(record, 0);
        return;
    }
    // The collage preview mode runs for the host's preview; the editor holds it on.
    collageElementPreview(r.element);
    previewState.collagePreviewActive = 1;
}

void command(const GuiMessage& m) {
    CollageEditorRun& r = collageRun;
    const int32_t gadget = collageGadgetOf(m.event.element);
    switch (gadget) {
        case CG_TABS:
            if (m.event.code != EVENT_CHOSEN) return;
            // Tabs count from 0 and pages from 1: tab 2 opens page 3, and values outside 0 to 4
            // are refused. Choosing the page already shown rebuilds nothing.
            if (m.event.value + 1 == editorMode || m.event.value < 0 || m.event.value > 4) return;
            editorMode = m.event.value + 1;
            collageBuildPanel();
            return;
        case CG_RESET_ANGLE: resetAngle(); return;
        case CG_FIRST:
        case CG_PREVIOUS:
        case CG_NEXT:
        case CG_LAST: choose(gadget); return;
        case CG_TO_FRONT:
        case CG_FORWARD:
        case CG_BACKWARD:
        case CG_TO_BACK: order(gadget); return;
        case CG_RENDER: render(); return;
        case CG_PLAY: play(); return;
        case CG_UNDO: undoRedo(true); return;
        case CG_REDO: undoRedo(false); return;
        case CG_SAVE: nslWriteLumoria2Project(projectDir, &ElementList, 2); return;
        case CG_LEAVE: r.leave = 1; return;
        case CG_FOLD:
            r.compactPanel = !r.compactPanel;
            collageBuildPanel();
            return;
        case CG_PLACE:
            r.panelAtBottom = !r.panelAtBottom;
            collageBuildPanel();
            return;
        default: collagePageEvent(m); return;
    }
}

// ---- Picking ----

bool inside(const OverlayRect& rect, int32_t x, int32_t y) {
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

// Whether a preview point lies between an item's top-left and bottom-right corners.
bool onItem(const CollageItem* item, int32_t x, int32_t y) {
    if (!item->screenBoxValid) return false;
    // Entries 0, 1 and 4, 5 are opposite corners. A turned item can have them the other way round,
    // such as 300 and 100 in x, so the smaller and the larger are sorted out for the test.
    const int16_t* k = item->screenCorners;
    return x >= std::min(k[0], k[4]) && x <= std::max(k[0], k[4]) && y >= std::min(k[1], k[5]) &&
           y <= std::max(k[1], k[5]);
}

void pick(const GuiMessage& m) {
    CollageEditorRun& r = collageRun;
    if (m.press.button != 1 || !currentItem) return;
    // Handles and corners are in preview coordinates: with the preview starting at 320, a press at
    // 400 becomes 80.
    const int32_t x = m.press.x - r.originX, y = m.press.y - r.originY;
    const OverlayRect* handles = overlayStyle.handleRects;
    // Handles are tested before items, so a handle of the current item can be grabbed even where
    // another item lies in front.
    if (inside(handles[HANDLE_MOVE], x, y)) return collageModeStart(MODE_MOVE, HANDLE_MOVE);
    if (currentItem->itemKind != ITEM_TEXT && inside(handles[HANDLE_RESIZE], x, y))
        return collageModeStart(MODE_RESIZE, HANDLE_RESIZE);
    if (inside(handles[HANDLE_ROTATE], x, y)) return collageModeStart(MODE_ROTATE, HANDLE_ROTATE);
    // Walks from the front, so where items overlap the foremost one is selected.
    for (auto* item = static_cast<CollageItem*>(listFirst(&editedCollage()->items)); item; item = itemAfter(item)) {
        if (onItem(item, x, y)) {
            collageSelectItem(item);
            return;
        }
    }
}

// ---- Starting and leaving ----

void leave() {
    // Also runs when start has failed halfway, hence the tests of window and queue. The window is
    // deleted before the queue it was given.
    CollageEditorRun& r = collageRun;
    collageRemovePanel();
    opFreeImage(r.previewPicture);
    opFreeImage(r.overlay);
    r.previewPicture = r.overlay = nullptr;
    collageSnapshotClear(&collageUndoStack);
    collageSnapshotClear(&collageRedoStack);
    if (r.request.panel) vreqDeleteRequest(&r.request);
    if (r.queue) msgQDelete(r.queue);
    r.request.panel = nullptr;
    r.queue = nullptr;
    previewState.collagePreviewActive = 0;
}

// Gets the window ready, or returns false and leaves what it has made so far in collageRun for
// leave to free. The geometry has to come first, since the preview is composed at that size.
bool start() {
    CollageEditorRun& r = collageRun;
    collageSnapshotClear(&collageUndoStack);
    collageSnapshotClear(&collageRedoStack);
    computeGeometry();
    if (collageComposePreview(nullptr) != 0) {
        logError(kNoPreview, MODULE_GUI);
        return false;
    }
    r.queue = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!r.queue) {
        logError(kNoQueue, MODULE_GUI);
        return false;
    }
    vgDisableRefresh();
    r.request = RequestRecord{};
    r.request.width = static_cast<int16_t>(vgGetScreenWidth());
    r.request.height = static_cast<int16_t>(vgGetScreenHeight());
    r.request.queue = r.queue;
    r.request.style = 0x20C0;
    if (vreqCreateRequest(&r.request) != 0 || !r.request.panel) {
        logError(kNoWindow, MODULE_GUI);
        // Null keeps leave from deleting a window that was not made. Refreshing must be switched
        // on again here, because this return skips the call at the end.
        r.request.panel = nullptr;
        vgEnableRefresh();
        return false;
    }
    clearScreen();
    collageShowPreview(r.previewPicture);
    collageZoomRange(r.element, 0);
    collageBuildPanel();
    vgEnableRefresh();
    previewState.collagePreviewActive = 1;
    return true;
}

}  // namespace

Collage* editedCollage() { return collageRun.element->collage; }

// Deletes the element's rendered record and its camera path's clip, which show the state before
// the edit. The handles are set to 0 so that renderedRecordOf reports nothing, and changed is set
// even when there was nothing to delete.
void collageDiscardRenders() {
    Element* e = collageRun.element;
    if (e->renderedRecord) {
        nslDeleteAVRecord(e->renderedRecord);
        e->renderedRecord = 0;
        callSaveHook();
    }
    if (e->cameraPath && e->cameraPath->renderedClip) {
        nslDeleteAVRecord(e->cameraPath->renderedClip);
        e->cameraPath->renderedClip = 0;
        callSaveHook();
    }
    collageRun.changed = 1;
}

// The old picture is freed first and not kept as a fallback: after a failure previewPicture is
// null and the result is -1. When an item is skipped, no current item is passed either.
int32_t collageComposePreview(const CollageItem* skip) {
    CollageEditorRun& r = collageRun;
    opFreeImage(r.previewPicture);
    r.previewPicture =
        collagePreview(editedCollage(), r.width, r.height, r.sx, r.sy, 0, 1, skip, skip ? nullptr : currentItem);
    return r.previewPicture ? 0 : -1;
}

// Without a picture the screen and the origin stay as they are. The origin noted here is what pick
// subtracts from pointer positions.
void collageShowPreview(const Image* picture) {
    CollageEditorRun& r = collageRun;
    if (!picture) return;
    const ScreenPoint at = showScreenPicture(picture, 0, 0, vgGetScreenWidth(), vgGetScreenHeight());
    r.originX = at.x;
    r.originY = at.y;
}

// The panel is removed before the picture is drawn and built again afterwards, so that it ends up
// on top; refreshing is off meanwhile to hide the steps between.
void collageRefresh() {
    vgDisableRefresh();
    collageRemovePanel();
    if (collageComposePreview(nullptr) == 0) collageShowPreview(collageRun.previewPicture);
    collageBuildPanel();
    vgEnableRefresh();
}

void collageSnapshot() { collageSnapshotPush(collageRun.element, &collageUndoStack, currentItem, editorMode); }

void collageSelectItem(CollageItem* item) {
    currentItem = item;
    // The time page stays open while items are chosen; another page gives way to the one that
    // suits the new item.
    if (editorMode != COLLAGE_PAGE_TIME) editorMode = collagePageFor(item);
    collageRefresh();
}

int32_t collageEditor(Element* element, int32_t operatorContext) {
    if (!element || !element->collage) return 0;
    CollageEditorRun& r = collageRun;
    r = CollageEditorRun{};
    r.element = element;
    r.operatorContext = operatorContext;
    r.panelAtBottom = 1;
    r.handle = HANDLE_NONE;
    if (start()) {
        GuiMessage m = {};
        int32_t received = 0;
        while (!r.leave && (received = vgMsgQReceive(r.queue, &m, -1)) >= 0) {
            if (received != static_cast<int32_t>(sizeof(GuiMessage))) continue;
            // While a handle is being worked, messages go to the mode's handler alone, a close
            // request included.
            if (r.mode != MODE_NONE) {
                collageModeMessage(m);
                continue;
            }
            switch (m.type) {
                case GUI_MSG_ELEMENT: command(m); break;
                case GUI_MSG_POINTER_BUTTON: pick(m); break;
                case GUI_MSG_CLOSE:
                case GUI_MSG_CLOSE_WINDOW: r.leave = 1; break;
                default: break;
            }
        }
    }
    const int32_t changed = r.changed;
    leave();
    r = CollageEditorRun{};
    return changed;
}
