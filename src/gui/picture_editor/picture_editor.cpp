/*
 * Runs a full-screen editor in which the user lays a line along something level in the picture,
 * and the line's angle becomes the element's fine angle. pictureEditor sets up queue, picture and
 * window, then run hands messages to onPress, dragTo, onElement and onClose, which all work on one
 * Editor. The line is painted straight onto the screen, so the pixels beneath it are saved before
 * drawing and put back before it changes. The element is written only by store and by the reset
 * button.
 */
#include "gui/picture_editor/picture_editor.h"

#include <algorithm>
#include <cstdlib>

#include "gui/picture_editor/horizon_line.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_video.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/screen_size.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/image_guard.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoQueue = 21474;
constexpr int32_t kNoPicture = 21481;
constexpr int32_t kWindowRefused = 21513;
constexpr int32_t kNoPanel = 2799;

constexpr int32_t kAngleLabel = 1710;
constexpr int32_t kLevelHelp = 1716;
constexpr int32_t kPreviewText = 1717;
constexpr int32_t kCancelText = 1718;
constexpr int32_t kStoreText = 1719;
constexpr int32_t kBackText = 1720;
constexpr int32_t kResetText = 1721;
constexpr int32_t kLevelIcon = 49;
constexpr int32_t kMoveIcon = 20;  // the toolkit's own: top or bottom

constexpr int32_t kWindowStyle = REQUEST_FULL_SCREEN | REQUEST_NO_TITLE | REQUEST_BORDERLESS;
constexpr int32_t kHandleReach = 10;  // handles are 20 x 20, from x - 10 to x + 9
constexpr int32_t kDashLength = 19;

// View tells whether the line or the turned picture is on the screen. During a drag it stays
// Editing, while the panel kind changes to Drag.
enum class View { Editing, Previewing };
enum class Drag { None, A, B };
enum class PanelKind { None, Edit, Preview, Drag };

// The gadgets of the panel now on the screen. An id of 0 means that the panel has no such gadget,
// and removePanel sets them all back to 0.
struct Controls {
    VgPanel* panel = nullptr;
    PanelKind kind = PanelKind::None;
    VgElement angle = 0, level = 0, reset = 0, move = 0, preview = 0, cancel = 0, store = 0, back = 0;
};

// All state of one editor run. The line's ends are screen coordinates, not picture coordinates.
// picture, fitted and under belong to the editor, and pictureEditor frees them at the end.
struct Editor {
    Element* element = nullptr;
    MsgQueue* queue = nullptr;
    RequestRecord window = {};
    int32_t screenWidth = 0, screenHeight = 0;
    Image* picture = nullptr;  // adjusted, without the fine angle, at its own size
    Image* fitted = nullptr;   // a screen picture of it fitted to the screen
    int32_t fittedX = 0, fittedY = 0;
    HorizonPoint a = {}, b = {}, dragStartA = {}, dragStartB = {};
    double angle = 0;
    Drag drag = Drag::None;
    View view = View::Editing;
    bool panelAtBottom = true;
    Image* under = nullptr;  // the screen beneath the line
    int32_t underX = 0, underY = 0;
    // Whether the virtual pointer is on and must be turned off before the editor closes; pointerX
    // and pointerY are where it stood when the drag began.
    bool pointerOn = false;
    int32_t pointerX = 0, pointerY = 0;
    Controls controls;
    bool done = false;
};

int32_t cw(int32_t n) { return vgConvertWidth(n); }
int32_t ch(int32_t n) { return vgConvertHeight(n); }

// catalogue numbers: 1710 1716 1717 1718 1719 1720 1721
const xchar* text(int32_t number) { return stringCatalogue ? resGetString(stringCatalogue, number) : nullptr; }

// A screen picture of a format-1 picture; the caller owns it. Null when memory is short.
Image* screenPictureOf(const Image* picture) {
    Image* out = vgAllocImage(picture->width, picture->height, VG_IMAGE_ARGB);
    if (!out) return nullptr;
    // The target is written as one unbroken run of pixels, whereas the source is stepped by its
    // row stride, which may be wider than the picture.
    auto* target = reinterpret_cast<uint32_t*>(out->pixels);
    for (int32_t y = 0; y < picture->height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture->pixels + ptrdiff_t{picture->rowStride} * y);
        for (int32_t x = 0; x < picture->width; ++x) *target++ = vgYUV2ARGB(row[x]);
    }
    return out;
}

// The picture fitted to the screen as a screen picture, with where it goes
// (centred, each offset rounded up to even). Null on failure.
Image* fitToScreen(const Editor& e, const Image* picture, int32_t& x, int32_t& y) {
    const int32_t dims = cmCalcDims(0, picture->width, picture->height, picture->pixelAspect, e.screenWidth,
                                    e.screenHeight, vgGetPixelAspect(2), 2);
    // The result holds the width in the upper 16 bits and the height in the lower: 0x05A00438 is
    // 1440 x 1080.
    const int32_t w = (dims >> 16) & 0xFFFF, h = dims & 0xFFFF;
    if (w <= 0 || h <= 0) return nullptr;
    ImageGuard scaled(opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0));
    if (!scaled.image || fastPartScale(picture, 0, 0, picture->width, picture->height, scaled.image, 0) != 0)
        return nullptr;
    x = (e.screenWidth - w) / 2;
    y = (e.screenHeight - h) / 2;
    // A picture 1442 wide on a screen of 1920 would start at 239 and is moved to 240.
    x += x & 1;
    y += y & 1;
    return screenPictureOf(scaled.image);
}

void clearScreen(const Editor& e) { vgFillBackground(0, 0, e.screenWidth, e.screenHeight, 1); }

// ---- The line ----

void restoreUnder(Editor& e) {
    // Nothing saved means nothing to put back, so a second call in a row does no harm. The
    // position was kept with the pixels, so the ends may already have moved.
    if (!e.under) return;
    vgWriteImage(e.under, e.underX, e.underY);
    opFreeImage(e.under);
    e.under = nullptr;
}

// Keeps the screen beneath both handles with 10 pixels to spare, held to the screen.
void saveUnder(Editor& e) {
    // The old line has to go first, or it would be saved as part of the background and stay on the
    // screen.
    restoreUnder(e);
    // Ends at (100, 200) and (300, 180) give x from 90 to 310 and y from 170 to 210, a piece of
    // 221 x 41. That covers the handles and the 2 x 2 pen.
    const int32_t x0 = std::max(std::min(e.a.x, e.b.x) - kHandleReach, 0);
    const int32_t y0 = std::max(std::min(e.a.y, e.b.y) - kHandleReach, 0);
    const int32_t x1 = std::min(std::max(e.a.x, e.b.x) + kHandleReach, e.screenWidth - 1);
    const int32_t y1 = std::min(std::max(e.a.y, e.b.y) + kHandleReach, e.screenHeight - 1);
    if (x1 < x0 || y1 < y0) return;
    e.under = vgReadImage(nullptr, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 2);
    e.underX = x0;
    e.underY = y0;
}

void pen(int32_t x, int32_t y) {
    vgSetPixel(x, y);
    vgSetPixel(x + 1, y);
    vgSetPixel(x, y + 1);
    vgSetPixel(x + 1, y + 1);
}

// Bresenham from A to B with a 2 x 2 pen, dashed white and black, then the handles.
void drawLine(const Editor& e) {
    uint32_t colour = 0xFFFFFFFFu, other = 255;
    vgSetColorRGB(colour);
    int32_t x = e.a.x, y = e.a.y;
    // dy is kept negative, so one error term serves both axes and all eight directions.
    const int32_t dx = std::abs(e.b.x - x), dy = -std::abs(e.b.y - y);
    const int32_t sx = x < e.b.x ? 1 : -1, sy = y < e.b.y ? 1 : -1;
    // From (0, 0) to (4, 2) the error starts at 4 - 2 = 2 and the line runs through (1, 1), (2,
    // 1), (3, 2) and (4, 2). run starts at 1 because the first point is drawn before the loop.
    int32_t error = dx + dy, run = 1;
    pen(x, y);
    while (x != e.b.x || y != e.b.y) {
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
        // The colours change once 20 points have been drawn, so each full dash is one point longer
        // than kDashLength.
        if (run > kDashLength) {
            std::swap(colour, other);
            vgSetColorRGB(colour);
            run = 0;
        }
        pen(x, y);
        ++run;
    }
    // The handles are painted after the line and cover its ends; the one being dragged gets a
    // colour of its own.
    const uint32_t plain = vgRGB2YUV(0xFFFF), grabbed = vgRGB2YUV(0xFF00FF);
    vgRectFillColorMonitor(e.a.x - kHandleReach, e.a.y - kHandleReach, 2 * kHandleReach, 2 * kHandleReach,
                           e.drag == Drag::A ? grabbed : plain);
    vgRectFillColorMonitor(e.b.x - kHandleReach, e.b.y - kHandleReach, 2 * kHandleReach, 2 * kHandleReach,
                           e.drag == Drag::B ? grabbed : plain);
}

void redrawLine(Editor& e) {
    // Saving must come before drawing, otherwise the saved piece would contain the new line.
    saveUnder(e);
    drawLine(e);
}

// ---- The control panels ----

void removePanel(Editor& e) {
    if (e.controls.panel) vgRemovePanel(e.controls.panel);
    // Clearing the ids together with the panel keeps a late message from a removed gadget from
    // matching a button.
    e.controls = Controls{};
}

void showAngle(const Editor& e) {
    // The preview panel has no angle field, and a panel that could not be made has none either;
    // both are passed over here.
    if (!e.controls.panel || !e.controls.angle) return;
    xchar value[32];
    horizonAngleText(e.angle, value, 32);
    vgChangeElement(e.controls.panel, e.controls.angle, CHANGE_TEXT, reinterpret_cast<intptr_t>(value), 1);
}

VgElement textButton(VgPanel* panel, int32_t x, int32_t y, int32_t w, int32_t h, int32_t number, int32_t key,
                     int32_t flags = 0) {
    const VgElement b = vgAddTextButton(panel, x, y, w, h, text(number), flags, nullptr);
    // A key of 0 means that the button gets no shortcut.
    if (b && key) vgChangeElement(panel, b, CHANGE_KEY, key, 0);
    return b;
}

VgElement moveButton(VgPanel* panel, int32_t x, int32_t y, int32_t w, int32_t h) {
    const VgElement b = vgAddImageButton(panel, x, y, w, h, vgGetGuiResource(kMoveIcon), 0, nullptr);
    if (b) vgChangeElement(panel, b, CHANGE_KEY, 'y', 0);
    return b;
}

VgElement angleField(VgPanel* panel, int32_t x, int32_t y, int32_t w, int32_t h) {
    VgGadExt* ext = vgAllocGadExt();
    // Without memory for the extension the field is still made, just without its label.
    if (ext) ext->label = text(kAngleLabel);
    const VgElement field = vgAddTextGadget(panel, x, y, w, h, nullptr, 0, ext);
    vgFreeGadExt(ext);
    return field;
}

// Builds the panel of `kind` at the top or bottom of the visible area.
void showPanel(Editor& e, PanelKind kind) {
    // Only one panel is up at a time, so each call replaces the previous one. Rebuilding is also
    // how the preview button gets its new enabled state.
    removePanel(e);
    int32_t vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    vgGetVisibleArea(&vx0, &vy0, &vx1, &vy1);
    const int32_t G = vgConvertGadgetWidth(32), row = vgGetFontHeight(0) + vgGetAddHeight();
    const int32_t pad = cw(2), inset = cw(6) + 2, step = row + ch(10);
    const int32_t width = 9 * cw(2) + 2 * (cw(6) + 5 * G + cw(20) + 4);
    const int32_t editHeight = cw(4) + 3 * (vgGetFontHeight(0) + ch(10) + vgGetAddHeight()) + 4 * cw(6) + 24;
    // The drag and preview panels are one row high, with the frame's inset and the outer pad above
    // and below it.
    const int32_t oneRow = row + 2 * inset + 2 * pad;
    const int32_t height = kind == PanelKind::Edit ? editHeight : oneRow;
    // The visible area's far corner is part of it, hence the + 1 here and in the line for the
    // bottom position.
    const int32_t x = vx0 + (vx1 - vx0 + 1 - width) / 2;
    // With vy1 = 1079, a height of 200 and a margin of 20, the bottom panel starts at 1080 - 200 -
    // 20 = 860.
    int32_t y = e.panelAtBottom ? vy1 + 1 - height - cw(20) : vy0 + cw(20);
    y &= ~1;
    VgPanel* panel = vgCreatePanel(e.window.panel, x, y, width, height, 256, 2048, 0);
    if (!panel) {
        // The controls stay empty after a failure, and the editor goes on without buttons; a close
        // message still ends it.
        logError(kNoPanel, MODULE_GUI);
        return;
    }
    Controls& c = e.controls;
    c.panel = panel;
    c.kind = kind;
    const int32_t inner = width - 2 * pad;
    if (kind == PanelKind::Drag) {
        vgAddFrame(panel, pad, pad, inner, height - 2 * pad, nullptr);
        c.angle = angleField(panel, pad + inset, pad + inset, inner - 2 * inset, row);
    } else if (kind == PanelKind::Preview) {
        const int32_t frameHeight = height - 2 * pad, leftWidth = G + 2 * inset;
        vgAddFrame(panel, pad, pad, leftWidth, frameHeight, nullptr);
        c.move = moveButton(panel, pad + inset, pad + inset, G, row);
        const int32_t rx = 2 * pad + leftWidth, rw = width - rx - pad;
        vgAddFrame(panel, rx, pad, rw, frameHeight, nullptr);
        // Two equal buttons with one pad between them: rw = 420, inset = 8 and pad = 2 give 201
        // each.
        const int32_t bw = (rw - 2 * inset - pad) / 2;
        c.store = textButton(panel, rx + inset, pad + inset, bw, row, kStoreText, KEY_CONFIRM);
        c.back = textButton(panel, rx + inset + bw + pad, pad + inset, bw, row, kBackText, KEY_LEAVE);
    } else {
        // Upper frame: the angle with the level button at its right, reset under both.
        const int32_t upperHeight = step + row + 2 * inset;
        vgAddFrame(panel, pad, pad, inner, upperHeight, nullptr);
        const int32_t fieldWidth = inner - 2 * inset - G - pad;
        c.angle = angleField(panel, pad + inset, pad + inset, fieldWidth, row);
        // The level button is named by its help text, as the toolkit names image buttons.
        VgGadExt* ext = vgAllocGadExt();
        if (ext) ext->label = text(kLevelHelp);
        c.level = vgAddImageButton(panel, pad + inset + fieldWidth + pad, pad + inset, G, row,
                                   imageCatalogue ? resGetImage(imageCatalogue, kLevelIcon) : nullptr, 0, ext);
        vgFreeGadExt(ext);
        if (c.level && stringCatalogue) {
            vgChangeElement(panel, c.level, CHANGE_HELP_CATALOGUE, reinterpret_cast<intptr_t>(stringCatalogue), 0);
            vgChangeElement(panel, c.level, CHANGE_HELP_TEXT, kLevelHelp, 0);
        }
        c.reset = textButton(panel, pad + inset, pad + inset + step, inner - 2 * inset, row, kResetText, 'r');
        // Lower frames: move at the left; preview and cancel side by side at the right.
        const int32_t ly = 2 * pad + upperHeight, lowerHeight = height - ly - pad;
        const int32_t leftWidth = G + 2 * inset;
        vgAddFrame(panel, pad, ly, leftWidth, lowerHeight, nullptr);
        c.move = moveButton(panel, pad + inset, ly + inset, G, row);
        const int32_t rx = 2 * pad + leftWidth, rw = width - rx - pad;
        vgAddFrame(panel, rx, ly, rw, lowerHeight, nullptr);
        const int32_t bw = (rw - 2 * inset - pad) / 2;
        // At angle 0 there is nothing to turn, so preview is disabled. Since store is offered only
        // in the preview, an angle of 0 reaches the element through reset.
        c.preview = textButton(panel, rx + inset, ly + inset, bw, row, kPreviewText, 't',
                               e.angle == 0.0 ? GADGET_DISABLED : 0);
        c.cancel = textButton(panel, rx + inset + bw + pad, ly + inset, bw, row, kCancelText, KEY_LEAVE);
    }
    // The angle field is created empty and gets its first text here.
    showAngle(e);
}

// ---- What the user does ----

void recomputeAngle(Editor& e) { e.angle = horizonAngle(e.a, e.b); }

bool within(HorizonPoint handle, int32_t x, int32_t y) {
    // Both limits are included, so a press counts from 10 pixels before the point to 10 after it,
    // one more than is painted on the right and below.
    return std::abs(x - handle.x) <= kHandleReach && std::abs(y - handle.y) <= kHandleReach;
}

void startDrag(Editor& e, Drag which) {
    vgDisableRefresh();
    removePanel(e);
    restoreUnder(e);
    e.drag = which;
    showPanel(e, PanelKind::Drag);
    vgVirtualPointerOn(0);
    e.pointerOn = true;
    // The pointer's place and both ends are remembered so that undoDrag can bring them back.
    vgGetPointerPos(&e.pointerX, &e.pointerY);
    e.dragStartA = e.a;
    e.dragStartB = e.b;
    redrawLine(e);
    vgEnableRefresh();
}

void endDrag(Editor& e) {
    // The ends stay where the last movement put them. The drag is cleared before the redraw so
    // that the handle loses its grabbed colour.
    restoreUnder(e);
    removePanel(e);
    vgVirtualPointerOff(0);
    e.pointerOn = false;
    e.drag = Drag::None;
    redrawLine(e);
    showPanel(e, PanelKind::Edit);
}

void dragTo(Editor& e, int32_t x, int32_t y) {
    vgMoveVirtualPointer(x, y);
    restoreUnder(e);
    // The handle stays on the screen, where it can be grabbed again.
    const HorizonPoint p = {std::clamp(x, 0, e.screenWidth - 1), std::clamp(y, 0, e.screenHeight - 1)};
    (e.drag == Drag::A ? e.a : e.b) = p;
    // Only the text of the angle field changes during the movement; the panel itself is not
    // rebuilt.
    recomputeAngle(e);
    showAngle(e);
    redrawLine(e);
}

void undoDrag(Editor& e) {
    restoreUnder(e);
    removePanel(e);
    e.a = e.dragStartA;
    e.b = e.dragStartB;
    e.drag = Drag::None;
    // The angle is not saved with the ends, so it has to be worked out again from the restored
    // line.
    recomputeAngle(e);
    redrawLine(e);
    // The pointer goes back to where the drag began while it is still the virtual one.
    vgMoveVirtualPointer(e.pointerX, e.pointerY);
    vgVirtualPointerOff(0);
    e.pointerOn = false;
    showPanel(e, PanelKind::Edit);
}

void level(Editor& e) {
    restoreUnder(e);
    // The line takes the height of A, then the ends are swapped if needed so that A is at the
    // left. A (600, 400) and B (200, 300) become A (200, 400) and B (600, 400).
    e.b.y = e.a.y;
    if (e.b.x < e.a.x) std::swap(e.a, e.b);
    e.angle = 0;
    redrawLine(e);
    showPanel(e, PanelKind::Edit);
}

void preview(Editor& e) {
    vgDisableRefresh();
    removePanel(e);
    // Puts the pixels back and frees them, so that back starts without a saved piece from before
    // the preview.
    restoreUnder(e);
    // A copy is turned because the unturned picture is needed again for the next preview, which
    // always starts from the original and not from an already turned one.
    ImageGuard turned(opCloneImage(e.picture, 0));
    if (turned.image) turned.image = rotateFine(turned.release(), e.angle);
    int32_t x = 0, y = 0;
    ImageGuard shown(turned.image ? fitToScreen(e, turned.image, x, y) : nullptr);
    clearScreen(e);
    // Without memory for the turned picture the preview stays black; Back still works.
    if (shown.image) vgWriteImage(shown.image, x, y);
    else logError(kNoPicture, MODULE_GUI);
    showPanel(e, PanelKind::Preview);
    e.view = View::Previewing;
    vgEnableRefresh();
}

void back(Editor& e) {
    vgDisableRefresh();
    removePanel(e);
    clearScreen(e);
    // The screen is rebuilt from the fitted picture kept since the start, then the line is saved
    // under and drawn afresh.
    if (e.fitted) vgWriteImage(e.fitted, e.fittedX, e.fittedY);
    redrawLine(e);
    showPanel(e, PanelKind::Edit);
    e.view = View::Editing;
    vgEnableRefresh();
}

void store(Editor& e) {
    const int16_t line[4] = {static_cast<int16_t>(e.a.x), static_cast<int16_t>(e.a.y), static_cast<int16_t>(e.b.x),
                             static_cast<int16_t>(e.b.y)};
    // The line goes to the element and also to the show settings, where startingLine finds it for
    // an element that has no line of its own.
    std::copy(line, line + 4, e.element->editRect);
    std::copy(line, line + 4, showSettings.lastEditRect);
    e.element->fineAngle = e.angle;
    e.done = true;
}

void onPress(Editor& e, int32_t x, int32_t y) {
    if (e.view != View::Editing) return;
    // A drag works by two presses, not by holding the button: the first on a handle picks it up,
    // the next one anywhere puts it down. Where the handles overlap, A is taken.
    if (e.drag != Drag::None) {
        endDrag(e);
    } else if (within(e.a, x, y)) {
        startDrag(e, Drag::A);
    } else if (within(e.b, x, y)) {
        startDrag(e, Drag::B);
    }
}

void onElement(Editor& e, VgElement element) {
    const Controls& c = e.controls;
    // An id of 0 would equal the unset ids in the controls and set off a button that is not there.
    if (!element) return;
    if (element == c.move) {
        e.panelAtBottom = !e.panelAtBottom;
        // The kind is passed by value, so it outlives removePanel, which resets the very controls
        // that c refers to.
        showPanel(e, c.kind);
    } else if (c.kind == PanelKind::Edit && element == c.level) {
        level(e);
    } else if (c.kind == PanelKind::Edit && element == c.reset) {
        // Reset takes effect at once and closes the editor; the element's stored line stays as it
        // was.
        e.element->fineAngle = 0;
        e.done = true;
    } else if (c.kind == PanelKind::Edit && element == c.preview) {
        preview(e);
    } else if (c.kind == PanelKind::Edit && element == c.cancel) {
        e.done = true;
    } else if (c.kind == PanelKind::Preview && element == c.store) {
        store(e);
    } else if (c.kind == PanelKind::Preview && element == c.back) {
        back(e);
    }
}

void onClose(Editor& e) {
    // A close request goes back one step: from the preview to the line, from a drag to the line
    // before it, and only from plain editing out of the editor.
    if (e.view == View::Previewing) back(e);
    else if (e.drag != Drag::None) undoDrag(e);
    else e.done = true;
}

void run(Editor& e) {
    while (!e.done) {
        GuiMessage m = {};
        const int32_t got = vgMsgQReceive(e.queue, &m, -1);
        // A queue that cannot be read any more ends the editor as a close request would.
        if (got < 0) {
            // Undoing the drag also turns the virtual pointer off before the loop is left.
            if (e.drag != Drag::None) undoDrag(e);
            break;
        }
        // A message of any other size is not a whole GuiMessage and is passed over.
        if (got != static_cast<int32_t>(sizeof m)) continue;
        switch (m.type) {
        case GUI_MSG_POINTER_BUTTON:
            if (m.press.button == 1) onPress(e, m.press.x, m.press.y);
            break;
        case GUI_MSG_POINTER_MOVED:
            // Movements count only while a handle is held.
            if (e.drag != Drag::None) dragTo(e, m.moved.x, m.moved.y);
            break;
        case GUI_MSG_ELEMENT:
            onElement(e, m.event.element);
            break;
        case GUI_MSG_CLOSE:
        case GUI_MSG_CLOSE_WINDOW:
            onClose(e);
            break;
        default:
            break;
        }
    }
}

// The still picture with crop, quarter turn, levels and mirror, not yet
// turned by the fine angle that this editor sets. Null when there is none.
Image* unturnedPicture(const Element* element) {
    Image* still = elementStillPicture(element);
    if (!still) return nullptr;
    // The fine angle is cleared in a copy, so adjustPicture leaves it out and the element keeps
    // its value.
    Element plain = *element;
    plain.fineAngle = 0;
    return adjustPicture(&plain, still);
}

// The element's line, else the line stored last, else the middle third of
// the screen's centre line.
void startingLine(Editor& e, const Element* element) {
    // A first value of -1 marks a line that was never stored, for the element and for the show
    // settings alike.
    const int16_t* line = element->editRect[0] != -1   ? element->editRect
                          : showSettings.lastEditRect[0] != -1 ? showSettings.lastEditRect
                                                               : nullptr;
    if (line) {
        e.a = {line[0], line[1]};
        e.b = {line[2], line[3]};
    } else {
        // On a screen of 1920 x 1080 this gives (640, 540) and (1280, 540), a level line with
        // angle 0.
        e.a = {e.screenWidth / 3, e.screenHeight / 2};
        e.b = {2 * (e.screenWidth / 3), e.screenHeight / 2};
    }
}

}  // namespace

int32_t pictureEditor(Element* element) {
    if (!element) return 0;
    // Kept for the return value, which is 1 when the fine angle differs at the end.
    const double startAngle = element->fineAngle;
    Editor e;
    e.element = element;
    e.queue = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!e.queue) {
        logError(kNoQueue, MODULE_GUI);
        return 0;
    }
    e.picture = unturnedPicture(element);
    if (!e.picture) {
        logError(kNoPicture, MODULE_GUI);
        msgQDelete(e.queue);
        return 0;
    }
    currentScreenSize(&e.screenWidth, &e.screenHeight);
    e.window.width = static_cast<int16_t>(e.screenWidth);
    e.window.height = static_cast<int16_t>(e.screenHeight);
    e.window.queue = e.queue;
    e.window.style = kWindowStyle;
    if (e.screenWidth <= 0 || vreqCreateRequest(&e.window) != 0 || !e.window.panel) {
        logError(kWindowRefused, MODULE_GUI);
        opFreeImage(e.picture);
        msgQDelete(e.queue);
        return 0;
    }

    e.fitted = fitToScreen(e, e.picture, e.fittedX, e.fittedY);
    if (!e.fitted) {
        logError(kNoPicture, MODULE_GUI);
        vreqDeleteRequest(&e.window);
        opFreeImage(e.picture);
        msgQDelete(e.queue);
        return 0;
    }
    // Held until picture, line and panel are all drawn, so the first screen appears complete. The
    // picture must be there before redrawLine saves what lies beneath the line.
    vgDisableRefresh();
    clearScreen(e);
    vgWriteImage(e.fitted, e.fittedX, e.fittedY);
    startingLine(e, element);
    recomputeAngle(e);
    redrawLine(e);
    showPanel(e, PanelKind::Edit);
    vgEnableRefresh();

    run(e);

    if (e.pointerOn) vgVirtualPointerOff(0);
    removePanel(e);
    opFreeImage(e.under);
    opFreeImage(e.fitted);
    opFreeImage(e.picture);
    // The window goes before the queue, because the queue is where it sends its messages.
    vreqDeleteRequest(&e.window);
    msgQDelete(e.queue);
    return element->fineAngle != startAngle ? 1 : 0;
}
