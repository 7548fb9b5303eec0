// Windows and panels: request windows with their OK and Cancel buttons,
// sub-panels, framed boxes and tab groups, kept as a tree and drawn at once.
#include <algorithm>

#include "standin/core/state.h"
#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_requester.h"

namespace standin::gui {

namespace {

// Windows are the roots of trees of panels, and gWindows keeps them in creation order, newest
// last. A new window or panel is linked into its list before it is drawn; taking one away restores
// the screen beneath it, unlinks it and frees its whole subtree. Lookups by element, queue or
// window number search the same list, so a window that has left it is no longer found.
std::vector<VgPanel*> gWindows;
// Starts at 1 because a message whose window is 0 belongs to no window.
int gNextWindow = 1;

// Touches neither the screen nor the list that holds the panel, so the caller has to hide and
// unlink it.
void freePanel(VgPanel* p) {
    for (VgPanel* child : p->children) freePanel(child);
    delete p;
}

// Takes a panel off the screen: its children first, then what it covered.
void hidePanel(VgPanel* p) {
    // Newest child first: a later panel may have covered an earlier one, so the saved areas go
    // back in the reverse order of drawing.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) hidePanel(*it);
    // A tab page restores nothing itself, and a panel already hidden is not restored a second
    // time.
    if (p->shown && !p->tabOwner) restoreArea(p->under, p->frameX, p->frameY, p->frameWidth, p->frameHeight);
    p->shown = false;
}

const std::u16string kOk = u"OK", kCancel = u"Cancel";

}  // namespace

std::vector<VgPanel*>& windows() { return gWindows; }

Gadget* findGadget(VgPanel* panel, VgElement element) {
    // Element 0 stands for no gadget, as in a record whose window has no OK button, so it must not
    // match.
    if (!panel || element == 0) return nullptr;
    for (auto& g : panel->gadgets)
        if (g->id == element) return g.get();
    for (VgPanel* child : panel->children)
        if (Gadget* g = findGadget(child, element)) return g;
    return nullptr;
}

Gadget* findElement(VgElement element) {
    for (VgPanel* w : gWindows)
        if (Gadget* g = findGadget(w, element)) return g;
    return nullptr;
}

VgPanel* windowOf(VgPanel* panel) {
    while (panel && !panel->isWindow) panel = panel->parent;
    return panel;
}

VgPanel* windowOfQueue(MsgQueue* queue) {
    // Newest first, so when several windows share a queue the one opened last is found.
    for (auto it = gWindows.rbegin(); it != gWindows.rend(); ++it)
        if ((*it)->queue == queue) return *it;
    return nullptr;
}

bool panelVisible(const VgPanel* p) {
    for (; p; p = p->parent) {
        // A tab page is judged by its group's value instead of its own shown flag: with value 1
        // only pages[1] passes. The climb then goes on, since the panels above it must be visible
        // too.
        if (p->tabOwner) {
            const auto& pages = p->tabOwner->pages;
            const int page = p->tabOwner->value;
            if (page < 0 || page >= static_cast<int>(pages.size()) || pages[page] != p) return false;
            continue;
        }
        if (!p->shown) return false;  // not drawn yet, or taken off the screen
        if (p->isWindow) return true;
    }
    return false;
}

// Frees the windows without restoring the screen. Window numbers run on, so an old message does
// not match a window made later.
void resetToolkit() {
    for (VgPanel* w : gWindows) freePanel(w);
    gWindows.clear();
}

}  // namespace standin::gui

using namespace standin::gui;

HOST_API int32_t vreqCreateRequest(RequestRecord* record) {
    if (!record) return -1;
    Screen& s = screen();
    const int style = record->style;
    int width = record->width, height = record->height;
    if (width <= 0 || height <= 0 || width > s.width || height > s.height) {
        toolkitWarning("vreqCreateRequest: a window of %d x %d does not fit the screen", width, height);
        return -1;
    }
    auto* w = new VgPanel;
    w->isWindow = true;
    w->number = gNextWindow++;
    w->style = style;
    w->queue = record->queue;
    if (record->title) w->title = reinterpret_cast<const char16_t*>(record->title);
    const bool bare = (style & (REQUEST_FULL_SCREEN | REQUEST_BORDERLESS)) != 0;
    const bool buttons = (style & (REQUEST_OK | REQUEST_CANCEL)) != 0;
    const int pad = vgConvertWidth(6);
    const int titleHeight = bare || (style & REQUEST_NO_TITLE) ? 0 : fontHeight(3) + 8;
    const int buttonRow = buttons ? rowHeight() + 2 * pad : 0;
    const int border = bare ? 0 : 2;
    w->width = width;
    w->height = height;
    w->frameWidth = width + 2 * border;
    // The record's size is the content alone; border, title and buttons are added around it. A
    // height of 100 with border 2, title 20 and button row 30 makes a frame of 154, cut to the
    // screen's height.
    w->frameHeight = std::min(s.height, height + 2 * border + titleHeight + buttonRow);
    w->frameX = (style & REQUEST_FULL_SCREEN) ? 0 : (s.width - w->frameWidth) / 2;
    w->frameY = (style & REQUEST_FULL_SCREEN) ? 0 : (s.height - w->frameHeight) / 2;
    w->x = w->frameX + border;
    w->y = w->frameY + border + titleHeight;
    gWindows.push_back(w);
    record->panel = w;
    // Cleared first, so a button that the style does not ask for leaves 0.
    record->okElement = record->cancelElement = 0;
    if (buttons) {
        const int bw = std::max(vgConvertGadgetWidth(32) * 3, textWidth(kCancel, 0) + 16);
        // Below the content height the caller asked for, so the buttons take none of its space.
        const int by = height + pad;
        if (style & REQUEST_OK) {
            const std::u16string okText = record->buttonText ? reinterpret_cast<const char16_t*>(record->buttonText) : kOk;
            record->okElement = vgAddTextButton(w, pad, by, bw, rowHeight(), reinterpret_cast<const xchar*>(okText.c_str()),
                                                0, nullptr);
        }
        if (style & REQUEST_CANCEL)
            record->cancelElement = vgAddTextButton(w, width - pad - bw, by, bw, rowHeight(),
                                                    reinterpret_cast<const xchar*>(kCancel.c_str()), 0, nullptr);
    }
    drawPanel(w);
    return 0;
}

HOST_API void vreqDeleteRequest(RequestRecord* record) {
    if (!record || !record->panel) return;
    // The panel is looked up by address before anything is read through it, so a record whose
    // window resetToolkit has freed is left alone.
    auto it = std::find(windows().begin(), windows().end(), record->panel);
    if (it == windows().end()) return;
    VgPanel* w = *it;
    windows().erase(it);
    hidePanel(w);
    freePanel(w);
    // Cleared so that deleting the same record again does nothing.
    record->panel = nullptr;
    record->okElement = record->cancelElement = 0;
    presentScreen();
}

HOST_API int32_t vgGetPanelPosition(VgPanel* panel, int32_t* x, int32_t* y) {
    // The climb to the window reads the panel, so it must still exist; one whose window is not
    // listed gives -1.
    if (!panel || std::find(windows().begin(), windows().end(), windowOf(panel)) == windows().end()) return -1;
    if (x) *x = panel->x;
    if (y) *y = panel->y;
    return 0;
}

HOST_API VgPanel* vgGetMessageWindow(const GuiMessage* message) {
    if (!message || message->window == 0) return nullptr;
    for (VgPanel* w : windows())
        if (w->number == message->window) return w;
    return nullptr;
}

HOST_API VgPanel* vgCreatePanel(VgPanel* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style,
                                int32_t, int32_t) {
    if (!parent || width <= 0 || height <= 0) return nullptr;
    auto* p = new VgPanel;
    p->parent = parent;
    p->style = style;
    p->queue = parent->queue;
    // Positions come in relative to the parent and are kept as screen positions: x 10 in a parent
    // at 50 gives 60. A sub-panel has no border, so frame and content coincide.
    p->x = p->frameX = parent->x + x;
    p->y = p->frameY = parent->y + y;
    p->width = p->frameWidth = width;
    p->height = p->frameHeight = height;
    parent->children.push_back(p);
    drawPanel(p);
    return p;
}

HOST_API void vgRemovePanel(VgPanel* panel) {
    // Windows are refused here because they have to leave gWindows as well, which
    // vreqDeleteRequest sees to.
    if (!panel || panel->isWindow || !panel->parent) return;
    hidePanel(panel);
    auto& siblings = panel->parent->children;
    // Unlinked before it is freed, or the parent would later hide and free it again.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), panel), siblings.end());
    freePanel(panel);
}

HOST_API int32_t vgAddFrame(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, const xchar* title) {
    if (!panel || width <= 0 || height <= 0) return -1;
    panel->frames.push_back({x, y, width, height, title ? std::u16string(reinterpret_cast<const char16_t*>(title)) : u""});
    drawPanel(panel);
    return 0;
}
