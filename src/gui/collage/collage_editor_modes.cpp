// The collage editor's positioning modes: the current item moved, resized or
// turned, or the background placed, by the pointer read as offsets from the
// screen's middle, by the arrow keys and (resize, turn) by the wheel.
// Button 1 or the confirm key keeps the result; a close request puts back
// what the mode started from and forgets its undo step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_undo.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_msgq.h"
#include "project_records.h"

namespace {

// The minimum is itself even, so rounding a clamped side down to even cannot take it below the
// minimum: 11 becomes 10.
constexpr int32_t kItemSideMinimum = 10;
constexpr int32_t kKeyStep = 2;
constexpr double kKeyTurn = 1.0;
constexpr double kWheelTurn = 5.0;
constexpr int32_t kWheelStep = 20;
// Pointer travel that makes one degree: an offset of 25 pixels turns the item by 2.5 degrees.
constexpr double kPixelsPerDegree = 10.0;

// These modes work on the current item and draw through the overlay. The background mode has no
// item and composes the whole preview again at each step.
bool itemMode(int32_t mode) { return mode == MODE_MOVE || mode == MODE_RESIZE || mode == MODE_ROTATE; }

int32_t side(int32_t v) { return lowerToEven(std::clamp(v, kItemSideMinimum, kCollageItemSideMaximum)); }

// The rectangle in which two pictures of one size differ; empty when they
// are the same. Rows are compared whole first, so that most of a picture
// costs one memory comparison a row.
PictureRect changedPart(const Image* a, const Image* b) {
    // Both pictures must have passed comparable(): one width and height serve for both, and the
    // pixels are read as 32-bit words.
    const int32_t w = a->width, h = a->height;
    const auto row = [](const Image* p, int32_t y) { return reinterpret_cast<const uint32_t*>(p->pixels + y * p->rowStride); };
    int32_t top = 0, bottom = h - 1;
    while (top < h && std::memcmp(row(a, top), row(b, top), static_cast<size_t>(w) * 4) == 0) ++top;
    // Leaving here also protects the upward search below, which has no bound of its own. Past this
    // point the row at top is known to differ, so that search stops there at the latest.
    if (top == h) return {0, 0, 0, 0};
    while (std::memcmp(row(a, bottom), row(b, bottom), static_cast<size_t>(w) * 4) == 0) --bottom;
    // The extent starts inside out and grows row by row. A row is searched only outside the extent
    // found so far, so rows that differ in columns 3 to 5 and 4 to 7 give left 3 and right 7, a
    // width of 5.
    int32_t left = w, right = -1;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint32_t *pa = row(a, y), *pb = row(b, y);
        int32_t l = 0, r = w - 1;
        while (l < left && pa[l] == pb[l]) ++l;
        while (r > right && pa[r] == pb[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (right < left) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A picture of another size or format has no meaningful difference rectangle, and changedPart
// reads four bytes a pixel, hence the stride test. When this fails, showOverlay shows the whole
// overlay.
bool comparable(const Image* a, const Image* b) {
    return a && b && a->width == b->width && a->height == b->height && a->format == b->format &&
           a->pixelStride == 4 && b->pixelStride == 4;
}

// The overlay: the preview without the item, the item painted on a copy of
// it. Only the part that differs from the overlay shown before goes to the
// screen.
void showOverlay() {
    CollageEditorRun& r = collageRun;
    // The overlay on the screen is held until the new one has been compared with it, and is
    // released at the end. Freeing it earlier would leave changedPart nothing to read.
    Image* shown = r.overlay;
    r.overlay = r.previewPicture ? opCloneImage(r.previewPicture, 0) : nullptr;
    if (r.overlay) {
        collagePreviewItem(r.overlay, currentItem, editedCollage(), r.sx, r.sy);
        if (comparable(shown, r.overlay))
            showScreenPicturePart(r.overlay, {r.originX, r.originY}, changedPart(shown, r.overlay));
        else
            collageShowPreview(r.overlay);
    }
    opFreeImage(shown);
}

void redraw() {
    CollageEditorRun& r = collageRun;
    if (itemMode(r.mode)) {
        CollageItem* item = currentItem;
        // A text item's box comes from measuring its text, so it is worked out again after the
        // step and before the item is painted.
        if (item->itemKind == ITEM_TEXT) {
            const ItemSize size = textItemSize(editedCollage(), item, r.sx, r.sy);
            itemScreenBox(item, size.width, size.height, r.sx, r.sy);
        }
        showOverlay();
        return;
    }
    // Moving the background affects what lies under the items, so no part of the earlier preview
    // can be reused. If composing fails, the screen stays as it was.
    if (collageComposePreview(nullptr) == 0) collageShowPreview(r.previewPicture);
}

// Serves both placements: the item's centre in the move mode, the background's offset otherwise.
void moveBy(int32_t dx, int32_t dy) {
    CollageEditorRun& r = collageRun;
    if (r.mode == MODE_MOVE) {
        CollageItem* item = currentItem;
        const Collage* c = editedCollage();
        // The centre stays on the canvas while the item's edges may hang over it. On a canvas 720
        // wide, a centre at 700 moved by 30 stops at 719.
        item->centreX = static_cast<int16_t>(std::clamp(item->centreX + dx, 0, c->width - 1));
        item->centreY = static_cast<int16_t>(std::clamp(item->centreY + dy, 0, c->height - 1));
    } else {
        CollageFill& b = editedCollage()->background;
        b.offsetX = static_cast<int16_t>(std::clamp(b.offsetX + dx, r.bounds.minimumX, r.bounds.maximumX));
        b.offsetY = static_cast<int16_t>(std::clamp(b.offsetY + dy, r.bounds.minimumY, r.bounds.maximumY));
    }
}

void resizeBy(int32_t dw, int32_t dh) {
    CollageEditorRun& r = collageRun;
    CollageItem* item = currentItem;
    // The proportions come from the start of the mode and not from the current sides, so the
    // rounding of many small steps does not add up to a changed shape.
    const CollageItemSize s = collageResizeStep(item->itemWidth, item->itemHeight, dw, dh, r.keep != 0, r.ratio);
    item->itemWidth = static_cast<int16_t>(s.width);
    item->itemHeight = static_cast<int16_t>(s.height);
}

void turnBy(double degrees) { currentItem->angle = collageRotateStep(currentItem->angle, degrees); }

// The mode is a parameter because end() has already cleared the one in the run state when it calls
// this.
void restore(int32_t mode) {
    const CollageEditorRun& r = collageRun;
    CollageItem* item = currentItem;
    switch (mode) {
        case MODE_MOVE:
            item->centreX = r.savedX;
            item->centreY = r.savedY;
            break;
        case MODE_RESIZE:
            item->itemWidth = r.savedWidth;
            item->itemHeight = r.savedHeight;
            break;
        case MODE_ROTATE: item->angle = r.savedAngle; break;
        case MODE_POSITION:
            editedCollage()->background.offsetX = r.savedX;
            editedCollage()->background.offsetY = r.savedY;
            break;
        default: break;
    }
}

void end(bool confirm) {
    CollageEditorRun& r = collageRun;
    const int32_t mode = r.mode;
    r.mode = MODE_NONE;
    if (confirm) {
        collageDiscardRenders();
    } else {
        // collageModeStart took one snapshot for the whole mode, so dropping the newest one
        // removes exactly that step, provided nothing else pushed one meanwhile.
        collageSnapshotDropNewest();
        restore(mode);
    }
    opFreeImage(r.overlay);
    r.overlay = nullptr;
    vgDisableRefresh();
    // The full preview again, whose marker records the handles where they are now.
    if (mode != MODE_POSITION || !confirm) {
        // A confirmed background placement skips this, since redraw has already composed the full
        // preview after its steps. Item modes need it because their preview picture was composed
        // without the item.
        if (collageComposePreview(nullptr) == 0) collageShowPreview(r.previewPicture);
    }
    collageBuildPanel();
    vgEnableRefresh();
    if (confirm && r.handle != HANDLE_NONE) {
        // The handle's rectangle is relative to the preview, so the origin is added. With an
        // origin of 40 and a handle from 100 to 110, the pointer lands at 145. This must follow
        // the new preview, which records the moved handles.
        const OverlayRect& h = overlayStyle.handleRects[r.handle];
        vgMoveVirtualPointer(r.originX + h.left + (h.right - h.left) / 2, r.originY + h.top + (h.bottom - h.top) / 2);
    } else {
        vgMoveVirtualPointer(r.pointerX, r.pointerY);
    }
    vgVirtualPointerOff(0);
    r.handle = HANDLE_NONE;
}

// After a step: the waiting messages of `type` are dropped, and the first of
// another type is handled as it comes.
void dropWaiting(uint16_t type) {
    CollageEditorRun& r = collageRun;
    GuiMessage m = {};
    // Redrawing can take longer than a key repeat or wheel click. Dropping the backlog keeps the
    // item from moving on after the user stops. The queue is asked first so that nothing is
    // received from an empty one.
    while (r.mode != MODE_NONE && msgQInfoGet(r.queue) > 0 && vgMsgQReceive(r.queue, &m, 0) >= 0) {
        if (m.type == type) continue;
        collageModeMessage(m);
        return;
    }
}

void arrowKey(uint16_t code) {
    CollageEditorRun& r = collageRun;
    const int32_t dx = code == KEY_RIGHT ? kKeyStep : code == KEY_LEFT ? -kKeyStep : 0;
    const int32_t dy = code == KEY_DOWN ? kKeyStep : code == KEY_UP ? -kKeyStep : 0;
    switch (r.mode) {
        case MODE_MOVE:
        case MODE_POSITION: moveBy(dx, dy); break;
        case MODE_RESIZE:
            // Kept proportions follow the width: up and down change it as well.
            resizeBy(dy != 0 && r.keep ? dy : dx, dy);
            break;
        case MODE_ROTATE:
            // Turning has one axis, so the up and down keys leave without a redraw.
            if (dx == 0) return;
            turnBy(dx > 0 ? kKeyTurn : -kKeyTurn);
            break;
        default: return;
    }
    redraw();
}

}  // namespace

// With a ratio of 2, a 100 by 50 item widened by 2 gets width 102; 102 / 2 is 51, lowered to 50.
// The height change dh counts only when proportions are not kept.
CollageItemSize collageResizeStep(int32_t width, int32_t height, int32_t dw, int32_t dh, bool keep, double ratio) {
    int32_t w = side(width + dw);
    // Written as a negation so that a NaN ratio is caught too. A ratio of 0, recorded for an item
    // without height, also ends here.
    if (!keep || !(ratio > 0) || !std::isfinite(ratio)) return {w, side(height + dh)};
    // The height follows the width; the width is raised until the height
    // holds the minimum too.
    const auto heightOf = [ratio](int32_t v) {
        // The cap comes before the conversion, since a tiny ratio could give a height beyond the
        // range of int32_t.
        const double h = std::trunc(v / ratio);
        return lowerToEven(static_cast<int32_t>(std::min<double>(h, kCollageItemSideMaximum)));
    };
    // The smallest width whose height reaches the minimum: a ratio of 3 needs 30, so a width of 20
    // is raised to 30 and the height is 10.
    const double needed = std::ceil(kItemSideMinimum * ratio);
    if (needed > w)
        w = needed >= kCollageItemSideMaximum ? kCollageItemSideMaximum : raiseToEven(static_cast<int32_t>(needed));
    int32_t h = heightOf(w);
    while (h < kItemSideMinimum && w < kCollageItemSideMaximum) h = heightOf(w += 2);
    // At the greatest width an extreme ratio can still give too low a height. The minimum then
    // wins over the proportions.
    return {w, std::max(h, kItemSideMinimum)};
}

// One correction is enough for an angle from 0 to 360 and a step of at most a full turn: 359 + 5
// gives 4, and 1 - 5 gives 356. Exactly 360 is kept.
double collageRotateStep(double angle, double delta) {
    double a = angle + delta;
    if (a < 0)
        a += 360;
    else if (a > 360)
        a -= 360;
    return a;
}

void collageModeStart(int32_t mode, int32_t handle) {
    CollageEditorRun& r = collageRun;
    CollageItem* item = currentItem;
    // The refusals come before the snapshot, so a mode that does not start leaves no undo step
    // behind.
    if (itemMode(mode) && !item) return;
    if (mode == MODE_RESIZE && item->itemKind == ITEM_TEXT) return;
    collageSnapshot();
    r.mode = mode;
    r.handle = handle;
    if (mode == MODE_POSITION) {
        r.bounds = collageOffsetRange(r.element);
        r.savedX = editedCollage()->background.offsetX;
        r.savedY = editedCollage()->background.offsetY;
    } else {
        r.savedX = item->centreX;
        r.savedY = item->centreY;
        r.savedWidth = item->itemWidth;
        r.savedHeight = item->itemHeight;
        r.savedAngle = item->angle;
        r.keep = mode == MODE_RESIZE && collageItemKeepsProportions(item);
        // Taken once for the whole mode. Zero stands for no usable ratio, which collageResizeStep
        // treats as free resizing.
        r.ratio = item->itemHeight > 0 ? static_cast<double>(item->itemWidth) / item->itemHeight : 0;
    }
    collageRemovePanel();
    vgVirtualPointerOn(0);
    // Read before the pointer is moved to the middle, since end() returns it to this place.
    vgGetPointerPos(&r.pointerX, &r.pointerY);
    vgMoveVirtualPointer(vgGetScreenWidth() / 2, vgGetScreenHeight() / 2);
    // The middle is read back after the move, so offsets are measured from where the pointer
    // really is.
    vgGetPointerPos(&r.middleX, &r.middleY);
    if (itemMode(mode) && collageComposePreview(item) == 0) showOverlay();
}

void collageModeMessage(const GuiMessage& m) {
    CollageEditorRun& r = collageRun;
    if (r.mode == MODE_NONE) return;
    switch (m.type) {
        case GUI_MSG_POINTER_MOVED: {
            const int32_t dx = m.moved.x - r.middleX, dy = m.moved.y - r.middleY;
            // Put back in the middle after each reading, so the next message carries a fresh step
            // and the screen's edge does not limit the travel.
            vgMoveVirtualPointer(r.middleX, r.middleY);
            switch (r.mode) {
                case MODE_MOVE: moveBy(dx, dy); break;
                case MODE_RESIZE: resizeBy(dx, dy); break;
                case MODE_ROTATE: turnBy(dx / kPixelsPerDegree); break;
                default: moveBy(-dx, -dy); break;  // the background follows the pointer
            }
            redraw();
            break;
        }
        case GUI_MSG_KEY: {
            if (m.key.qualifier & KEY_QUALIFIER_RELEASE) return;
            const uint16_t code = m.key.code;
            if (code == KEY_CONFIRM) return end(true);
            if (code != KEY_UP && code != KEY_DOWN && code != KEY_LEFT && code != KEY_RIGHT) return;
            arrowKey(code);
            dropWaiting(GUI_MSG_KEY);
            break;
        }
        case GUI_MSG_WHEEL: {
            const bool forward = m.wheel.direction >= 1;
            if (r.mode == MODE_ROTATE)
                turnBy(forward ? kWheelTurn : -kWheelTurn);
            else if (r.mode == MODE_RESIZE)
                resizeBy(forward ? kWheelStep : -kWheelStep, forward ? kWheelStep : -kWheelStep);
            else
                return;
            redraw();
            dropWaiting(GUI_MSG_WHEEL);
            break;
        }
        case GUI_MSG_POINTER_BUTTON:
            if (m.press.button == 1) end(true);
            break;
        case GUI_MSG_CLOSE:
        case GUI_MSG_CLOSE_WINDOW: end(false); break;
        default: break;
    }
}
