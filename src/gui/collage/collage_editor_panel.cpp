// The collage editor's panel: a tab group of the five pages over the main
// bar (item list, order, render, play, undo, redo, length, save, leave and
// the two panel toggles), or the two toggles alone (compact), at the bottom
// or the top of the screen. It is built again after every change, so that
// what is enabled follows the current item and the stacks.
#include <algorithm>

#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_undo.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "project_records.h"

namespace {

constexpr int32_t kCompactFailed = 4271;
constexpr int32_t kFullFailed = 4346;
constexpr int32_t kListLabel = 1800;
constexpr int32_t kLengthLabel = 1851;

enum class Kind { Tabs, GuiImage, Image, Label, Length };

struct GadgetSpec {
    Kind kind;
    int32_t image;  // GUI or catalogue image
    int32_t key;    // 0: none
    int32_t help;   // 0: none
};

// In the order of CollageGadget. The help of the reset-angle and play
// buttons depends on the page and the render; it is set where they are built.
constexpr GadgetSpec kGadgets[CG_COUNT] = {
    {Kind::Tabs, 0, 0, 0},
    {Kind::Image, 49, 0x20030, 2007},
    {Kind::GuiImage, 45, '1', 2015},
    {Kind::GuiImage, 2, '2', 2016},
    {Kind::GuiImage, 3, '3', 2017},
    {Kind::GuiImage, 46, '4', 2018},
    {Kind::Label, 0, 0, 0},
    {Kind::Image, 60, '5', 2019},
    {Kind::Image, 61, '6', 2020},
    {Kind::Image, 62, '7', 2021},
    {Kind::Image, 63, '8', 2022},
    {Kind::Image, 41, 0x60020061, 3206},
    {Kind::Image, 42, 0xE01C, 3200},
    {Kind::Image, 95, 'u', 2325},
    {Kind::Image, 96, 0x20075, 2326},
    {Kind::Length, 0, 0, 0},
    {Kind::Image, 94, 0x20073, 2324},
    {Kind::Image, 64, KEY_LEAVE, 0},
    {Kind::GuiImage, 43, 'x', 0},
    {Kind::GuiImage, 20, 'y', 0},
};

// Null without the string catalogue, so the tab group then gets null titles.
const xchar* text(int32_t number) {
    // catalogue numbers: 1801 1802 1804 1805 1806
    return stringCatalogue ? resGetString(stringCatalogue, number) : nullptr;
}

// With a camera path the path's own clip decides, and the element's renderedRecord is not looked
// at even when it is set.
bool rendered(const Element* e) { return e->cameraPath ? e->cameraPath->renderedClip != 0 : e->renderedRecord != 0; }

// The item's neighbours in the list decide the order and navigation buttons, the list's head
// counting as the front. With the first of three items current, next, last, backward and to-back
// are on and the four opposite ones off; with the second, all eight are on; with no item, none.
// The run's element must be set before the panel is built, since the render rule reads it.
bool enabledByRule(int32_t gadget) {
    const CollageItem* item = currentItem;
    const bool front = item && listPrevious(item);
    const bool back = item && listNext(item);
    switch (gadget) {
        case CG_RESET_ANGLE:
            // The page must match the item's kind, so on the time, background and collage pages
            // the button is off whatever item is current.
            return item && ((editorMode == COLLAGE_PAGE_PICTURE && item->itemKind != ITEM_TEXT) ||
                            (editorMode == COLLAGE_PAGE_TEXT && item->itemKind == ITEM_TEXT));
        case CG_FIRST:
        case CG_PREVIOUS:
        case CG_TO_FRONT:
        case CG_FORWARD: return front;
        case CG_NEXT:
        case CG_LAST:
        case CG_BACKWARD:
        case CG_TO_BACK: return back;
        case CG_RENDER: return !rendered(collageRun.element);
        case CG_UNDO: return listCount(&collageUndoStack) > 0;
        case CG_REDO: return listCount(&collageRedoStack) > 0;
        default: return true;
    }
}

// For these two gadgets the result replaces the help number in kGadgets. A result of 0 makes
// addGadget set no help.
int32_t helpOf(int32_t gadget) {
    if (gadget == CG_RESET_ANGLE) return editorMode == COLLAGE_PAGE_TEXT ? 2012 : 2007;
    if (gadget == CG_PLAY) return rendered(collageRun.element) ? 3201 : 3200;
    return kGadgets[gadget].help;
}

struct Layout {
    int32_t button, gap;
};

// "<label> <time>" of a length in frames.
void lengthText(int32_t frames, xchar* shown, size_t size) {
    xchar time[32] = {};
    vgSliderCallbackFramesTime(frames, time);
    const xchar* label = stringCatalogue ? resGetString(stringCatalogue, kLengthLabel) : nullptr;
    size_t n = 0;
    // The label stops early enough for a space, up to 31 characters of time and the terminator.
    // With size 96 it gives at most 62 characters; the space makes 63, the time at most 94, and
    // the terminator still fits.
    for (const xchar* c = label; c && *c && n + 34 < size; ++c) shown[n++] = *c;
    // Without a label the text is the time alone, with no leading space.
    if (n) shown[n++] = ' ';
    for (const xchar* c = time; *c && n + 1 < size; ++c) shown[n++] = *c;
    shown[n] = 0;
}

// Reports the gadget's width through `width`, from which the caller places the next one, and
// returns 0 when the element could not be made, which fails the whole build.
VgElement addGadget(VgPanel* panel, int32_t gadget, int32_t x, int32_t y, int32_t tabsWidth, int32_t tabsHeight,
                    const Layout& l, int32_t& width) {
    CollageEditorRun& r = collageRun;
    const GadgetSpec& spec = kGadgets[gadget];
    const bool enabled = enabledByRule(gadget);
    VgElement element = 0;
    switch (spec.kind) {
        case Kind::Tabs: {
            const xchar* titles[5] = {text(1801), text(1802), text(1804), text(1805), text(1806)};
            width = tabsWidth;
            // Pages count from 1 and tabs from 0, so the titles must stand in the order of the
            // COLLAGE_PAGE_* numbers: the time page, 3, is tab 2.
            element = vgAddTabGroup(panel, x, y, tabsWidth, tabsHeight, titles, 5, editorMode - 1, nullptr);
            break;
        }
        case Kind::GuiImage:
        case Kind::Image: {
            // A catalogue icon is kept in panelImages so that collageRemovePanel can free it; a
            // GUI resource is not recorded there and so is not freed. The slot is overwritten
            // without a look at its old content, which is why the build starts by removing the old
            // panel.
            Image* image = spec.kind == Kind::GuiImage ? vgGetGuiResource(spec.image)
                                                       : (r.panelImages[gadget] = catalogueIcon(spec.image, l.button - 6));
            width = l.button;
            element = vgAddImageButton(panel, x, y, width, l.button, image, enabled ? 0 : GADGET_DISABLED, nullptr);
            break;
        }
        case Kind::Label: {
            const xchar* label = stringCatalogue ? resGetString(stringCatalogue, kListLabel) : nullptr;
            width = std::max(vgGetTextWidth(label, 0) + vgConvertWidth(8), vgConvertWidth(40));
            element = vgAddTextGadget(panel, x, y, width, l.button, label, 0, nullptr);
            break;
        }
        case Kind::Length: {
            xchar shown[96] = {};
            lengthText(collageLength(editedCollage()), shown, 96);
            // The width does not depend on the text, so collageShowLength can put in a longer or
            // shorter one without moving the gadgets to the right.
            width = vgConvertWidth(150);
            element = vgAddTextGadget(panel, x, y, width, l.button, shown, 0, nullptr);
            break;
        }
    }
    if (!element) return 0;
    if (spec.key) setGadgetKey(panel, element, spec.key);
    if (const int32_t help = helpOf(gadget)) setGadgetHelp(panel, element, help);
    if (!enabled) vgDisableElement(panel, element);
    return element;
}

void freeImages(Image** images, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The slot is cleared along with the image, so a later removal cannot free the same
        // picture twice.
        opFreeImage(images[i]);
        images[i] = nullptr;
    }
}

}  // namespace

// The panel goes first and its images after it, because its buttons were given those pointers. The
// handles are zeroed so that lookups and enabling find nothing until the next build. It also
// clears up a panel that was built only in part.
void collageRemovePanel() {
    CollageEditorRun& r = collageRun;
    if (r.panel) vgRemovePanel(r.panel);
    r.panel = nullptr;
    r.page = nullptr;
    for (VgElement& g : r.gadgets) g = 0;
    freeImages(r.panelImages, CG_COUNT);
    collagePageRemoved();
}

int32_t collageGadgetOf(VgElement element) {
    // Slots of gadgets that were not built hold 0, so an element of 0 would otherwise match the
    // first empty slot.
    if (!element) return -1;
    for (int32_t g = 0; g < CG_COUNT; ++g)
        if (collageRun.gadgets[g] == element) return g;
    return -1;
}

// Does nothing for a gadget the present panel lacks, such as undo in the compact form. `gadget` is
// used as an index, so the -1 of collageGadgetOf must not be passed on. The state lasts until the
// next build, which applies enabledByRule again.
void collageEnable(int32_t gadget, bool enabled) {
    CollageEditorRun& r = collageRun;
    if (!r.panel || !r.gadgets[gadget]) return;
    if (enabled)
        vgEnableElement(r.panel, r.gadgets[gadget]);
    else
        vgDisableElement(r.panel, r.gadgets[gadget]);
}

// Works out the place and size first, then creates the panel and fills it with refreshing off. Any
// failed gadget clears `ok`; the partial panel is then removed, so after -1 there is no panel at
// all.
int32_t collageBuildPanel() {
    CollageEditorRun& r = collageRun;
    collageRemovePanel();
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    const Layout l = {vgConvertGadgetWidth(32), vgConvertWidth(6)};
    const int32_t frame = vgConvertWidth(8);
    const int32_t margin = vgConvertWidth(20);
    const int32_t tabHeader = vgGetFontHeight(0) + vgGetAddHeight() + vgConvertWidth(8);
    // Pages hold two rows of gadgets.
    const int32_t tabsHeight = tabHeader + 2 * l.button + 3 * l.gap + 2;
    int32_t width = 0, height = 0, px = 0, py = 0;
    if (r.compactPanel) {
        width = l.button + 2 * frame;
        height = 2 * l.button + l.gap + 2 * frame;
        // The visible area's last column is inclusive, hence the + 1. With columns 0 to 1919, a
        // margin of 20 and a width of 48, the panel starts at 1852.
        px = x1 + 1 - margin - width;
    } else {
        width = std::min<int32_t>(x1 - x0 + 1, vgConvertWidth(1000));
        height = tabsHeight + l.button + l.gap + 2 * frame;
        px = x0 + (x1 - x0 + 1 - width) / 2;
    }
    py = r.panelAtBottom ? y1 + 1 - margin - height : y0 + margin;
    px = lowerToEven(px);
    py = lowerToEven(py);

    // Nothing between here and vgEnableRefresh may return early, or refreshing would stay off;
    // failures only clear `ok`.
    vgDisableRefresh();
    r.panel = vgCreatePanel(r.request.panel, px, py, width, height, 256, 2048, 0);
    bool ok = r.panel != nullptr;
    int32_t w = 0;
    // Stores the handle, remembers any failure and returns the x for the next gadget, one gap
    // after this one.
    const auto add = [&](int32_t gadget, int32_t x, int32_t y, int32_t tabsWidth) {
        r.gadgets[gadget] = addGadget(r.panel, gadget, x, y, tabsWidth, tabsHeight, l, w);
        ok &= r.gadgets[gadget] != 0;
        return x + w + l.gap;
    };
    if (ok && r.compactPanel) {
        add(CG_FOLD, frame, frame, 0);
        add(CG_PLACE, frame, frame + l.button + l.gap, 0);
    } else if (ok) {
        // The tab group with the reset-angle button at its right end, the main bar under it.
        const int32_t tabsWidth = width - 2 * frame - l.button - l.gap;
        add(CG_TABS, frame, frame, tabsWidth);
        // With width 1000, frame 8, button 32 and gap 6 the tabs are 946 wide; this button starts
        // at 960 and ends at 992, one frame from the right edge.
        add(CG_RESET_ANGLE, frame + tabsWidth + l.gap, frame, 0);
        const int32_t bar = frame + tabsHeight + l.gap;
        int32_t x = frame;
        // The bar runs from left to right in enum order, so a gadget added between CG_FIRST and
        // CG_PLACE appears here by itself but needs its row in kGadgets at the same position.
        for (int32_t g = CG_FIRST; g <= CG_PLACE && ok; ++g) x = add(g, x, bar, 0);
        if (ok) {
            r.page = vgGetTabPage(r.panel, r.gadgets[CG_TABS], editorMode - 1);
            // A missing tab page does not fail the build; the panel then stands without page
            // gadgets.
            if (r.page) collagePageBuild(r.page, editorMode, tabsWidth - 2 * l.gap, l.button, l.gap);
        }
    }
    vgEnableRefresh();
    if (!ok) {
        logError(r.compactPanel ? kCompactFailed : kFullFailed, MODULE_GUI);
        collageRemovePanel();
        return -1;
    }
    return 0;
}

// Changes the text on the screen alone; the collage is untouched, and the next build shows
// collageLength again. Without a length gadget, as in the compact panel, nothing happens.
void collageShowLength(int32_t frames) {
    const CollageEditorRun& r = collageRun;
    if (!r.panel || !r.gadgets[CG_LENGTH]) return;
    xchar shown[96] = {};
    lengthText(frames, shown, 96);
    vgChangeElement(r.panel, r.gadgets[CG_LENGTH], CHANGE_TEXT, reinterpret_cast<intptr_t>(shown), 1);
}
