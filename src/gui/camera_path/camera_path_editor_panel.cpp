// The editor's panel: 30 gadgets with keys and help texts in four framed
// boxes (full), or the compact and placement buttons alone (compact), at the
// top or the bottom of the screen. It is built again whenever the selected key
// changes, so that what is enabled and the values shown follow that key.
#include <algorithm>
#include <cstdlib>

#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_undo.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"

namespace {

// Builds the panel from a table indexed by gadget number and takes it down again. For each gadget
// the selected key, the path and the undo stacks decide whether it is enabled, and which value and
// help text it gets. The resulting elements are kept in cameraEditor.gadgets, through which an
// element is traced back to its number and later changes reach it. A build first removes the old
// panel and its images, while the popup lists stay filled across builds until they are freed
// separately.
constexpr int32_t kCompactFailed = 4943;
constexpr int32_t kFullFailed = 5018;

// GuiImage pictures come from the host's GUI resources and are not freed here; Image pictures are
// made from the catalogue for this panel and freed with it.
enum class Kind { GuiImage, Image, Text, TextButton, CheckBox, Slider, Popup };

// One gadget: kind, image (GUI or catalogue) or label, key, help text (0: none).
struct GadgetSpec {
    Kind kind;
    int32_t image;
    // Buttons with a picture, check boxes, sliders and popups also get it through the gadget
    // extension; Text and TextButton take it only as their own text.
    int32_t label;
    // 0 assigns no key.
    int32_t key;
    int32_t help;
};

// In the order of CameraGadget. The help of the play buttons depends on the
// clip and the selection; it is set where the panel is built.
constexpr GadgetSpec kGadgets[G_COUNT] = {
    {Kind::GuiImage, 45, 0, 0x31, 2300},
    {Kind::GuiImage, 2, 0, 0x32, 2301},
    {Kind::GuiImage, 3, 0, 0x33, 2302},
    {Kind::GuiImage, 46, 0, 0x34, 2303},
    {Kind::Image, 41, 0, 0x60020061, 2323},
    {Kind::Image, 42, 0, static_cast<int32_t>(0x8000E01C), 2316},
    {Kind::Image, 83, 0, 0x4002E01C, 2317},
    {Kind::Image, 84, 0, static_cast<int32_t>(0x8001E01C), 2318},
    {Kind::Image, 95, 0, 0x75, 2325},
    {Kind::Image, 96, 0, 0x20075, 2326},
    {Kind::Text, 0, 2200, 0, 0},
    {Kind::Image, 64, 0, KEY_LEAVE, 0},
    {Kind::GuiImage, 43, 0, 0x78, 0},
    {Kind::GuiImage, 20, 0, 0x79, 0},
    {Kind::Image, 82, 0, 0x61, 2315},
    {Kind::Image, 94, 0, 0x20073, 2324},
    {Kind::Image, 65, 0, KEY_PASTE, 2304},
    {Kind::Image, 66, 0, KEY_CUT, 2305},
    {Kind::Image, 29, 0, 0x2E002, 2308},
    {Kind::Image, 69, 2201, 0x70, 2313},
    {Kind::Image, 69, 0, static_cast<int32_t>(0x80010070), 2314},
    {Kind::Image, 81, 0, 0x63, 2311},
    {Kind::TextButton, 0, 2202, 0x73, 0},
    {Kind::TextButton, 0, 2203, 0x65, 0},
    {Kind::CheckBox, 0, 0, 0x7A, 2306},
    {Kind::CheckBox, 0, 2204, 0x64, 2307},
    {Kind::Slider, 0, 2205, 0x74, 0},
    {Kind::Slider, 0, 2206, 0x72, 0},
    {Kind::Popup, 0, 2207, 0x69, 0},
    {Kind::Popup, 0, 2208, 0x6A, 0},
};

const xchar* text(int32_t number) {
    // catalogue numbers: 2200 2201 2202 2203 2204 2205 2206 2207 2208 2209 2210 2211 2212
    return stringCatalogue ? resGetString(stringCatalogue, number) : nullptr;
}

// The popups' entries: the four ease levels.
void fillEaseItems() {
    for (HostList& list : cameraEditor.easeItems) {
        // A list that already has entries is kept, so a rebuild neither repeats them nor loses
        // them.
        if (listCount(&list) > 0) continue;
        listInit(&list);
        for (int32_t level = 0; level < 4; ++level) {
            auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
            if (!item) return;
            item->flags = LIST_ITEM_POPUP;
            // Level 2, for example, shows string 2211 and carries the value 2.
            item->text = text(2209 + level);  // catalogue numbers: 2209 2210 2211 2212
            item->userValue = level;
            listAppend(&list, item);
        }
    }
}

// What each gadget's enable rule says for the selected key.
bool enabledByRule(int32_t gadget) {
    const CameraPath* path = cameraEditor.element->cameraPath;
    const CameraKey* key = previewState.currentKeyPoint;
    const bool keyframe = key && key->type == CAMERA_KEY_KEYFRAME;
    const bool hasNextKeyframe = keyframe && cameraKeyNext(key);
    switch (gadget) {
        // Navigation asks for any neighbour in the list, whatever its type, whereas the timing
        // rules below ask cameraKeyNext and cameraKeyPrevious and need a keyframe selected.
        case G_FIRST:
        case G_PREVIOUS: return key && listPrevious(key);
        case G_NEXT:
        case G_LAST: return key && listNext(key);
        // Enabled only while a path exists that has no rendered clip yet.
        case G_RENDER: return path && !path->renderedClip;
        case G_UNDO: return listCount(&pathUndoStack) > 0;
        case G_REDO: return listCount(&pathRedoStack) > 0;
        case G_INSERT:
        case G_MOVE_ENTRY:
        case G_CENTRE:
        case G_SIZE_ENTRY:
        case G_SIZE_EXIT:
        case G_SAME_SIZE:
        case G_HOLD: return keyframe;
        // The last remaining key cannot be deleted, so a path is not emptied from here.
        case G_DELETE_KEY: return path && listCount(&path->keys) > 1;
        // With equal sizes the exit window is the entry window, so moving it separately would
        // offer nothing new.
        case G_MOVE_EXIT: return keyframe && key->sizeIn != key->sizeOut;
        case G_STRAIGHT:
        case G_TRAVEL:
        case G_EASE_OUT: return hasNextKeyframe;
        case G_EASE_IN: return keyframe && cameraKeyPrevious(key);
        default: return true;
    }
}

// The value a slider, popup or check box shows: 0 while it is disabled.
int32_t shownValue(int32_t gadget, bool enabled) {
    const CameraKey* key = previewState.currentKeyPoint;
    if (!enabled || !key) return 0;
    switch (gadget) {
        case G_HOLD: return key->holdFrames;
        case G_TRAVEL: return key->travelFrames;
        case G_EASE_OUT: return key->easeOut;
        case G_EASE_IN: return key->easeIn;
        // Comes from the editor's state, not from the key; the build sets it from the key's two
        // sizes before any gadget is added.
        case G_SAME_SIZE: return cameraEditor.sameSize;
        case G_STRAIGHT: return key->moveMode == CAMERA_MOVE_STRAIGHT;
        default: return 0;
    }
}

int32_t helpOf(int32_t gadget) {
    const CameraPath* path = cameraEditor.element->cameraPath;
    const bool clip = path && path->renderedClip;
    const CameraKey* key = previewState.currentKeyPoint;
    const bool keyframe = key && key->type == CAMERA_KEY_KEYFRAME;
    if (gadget == G_PLAY) return clip ? 2320 : 2316;
    // With a rendered clip and a control point selected this gives 2322; without a clip and with a
    // keyframe selected it gives 2318.
    if (gadget == G_PLAY_FROM_KEY) return clip ? (keyframe ? 2321 : 2322) : (keyframe ? 2318 : 2319);
    return kGadgets[gadget].help;
}

// Sizes in screen pixels, worked out anew for each build; slider may be narrowed before the third
// row is placed.
struct Layout {
    int32_t button;  // side of an image button
    int32_t row;     // height of a row
    int32_t gap;
    int32_t slider;  // width of a slider
};

// Sets width even when the element could not be made, and returns 0 in that case. The caller needs
// the width to place the next gadget.
VgElement addGadget(VgPanel* panel, int32_t gadget, int32_t x, int32_t y, const Layout& l, int32_t& width) {
    CameraPathEditorState& e = cameraEditor;
    const GadgetSpec& spec = kGadgets[gadget];
    const bool enabled = enabledByRule(gadget);
    // May be null, so each write to it is guarded; the gadget is then still made, without its
    // extras.
    VgGadExt* ext = vgAllocGadExt();
    if (ext && spec.label && spec.kind != Kind::TextButton && spec.kind != Kind::Text) ext->label = text(spec.label);
    VgElement element = 0;
    const int32_t flags = enabled ? 0 : GADGET_DISABLED;
    switch (spec.kind) {
        case Kind::GuiImage:
        case Kind::Image: {
            Image* image = nullptr;
            if (spec.kind == Kind::GuiImage) {
                image = vgGetGuiResource(spec.image);
            } else {
                // The icon is 6 pixels smaller than the button, so a 32 pixel button gets a 26
                // pixel icon. It is recorded in panelImages because it has to be freed once the
                // panel is gone.
                image = e.panelImages[gadget] = catalogueIcon(spec.image, l.button - 6);
            }
            width = l.button;
            element = vgAddImageButton(panel, x, y, width, l.button, image, flags, ext);
            break;
        }
        case Kind::Text:
            width = vgConvertWidth(150);
            element = vgAddTextGadget(panel, x, y, width, l.row, text(spec.label), 0, nullptr);
            break;
        case Kind::TextButton:
            width = vgConvertWidth(90);
            element = vgAddTextButton(panel, x, y, width, l.button, text(spec.label), flags, ext);
            break;
        case Kind::CheckBox:
            width = vgConvertWidth(spec.label ? 110 : 40);
            element = vgAddCheckBox(panel, x, y, width, l.button, spec.label ? text(spec.label) : nullptr,
                                    shownValue(gadget, enabled), ext);
            break;
        case Kind::Slider: {
            width = l.slider;
            if (ext) ext->callback = reinterpret_cast<void*>(&vgSliderCallbackFramesTime);
            // The range is 60 seconds counted in frames: at 25 frames per second it runs from 0 to
            // 1500.
            element = vgAddSlider(panel, x, y, width, l.button, 0, 60 * framesPerSecond(),
                                  shownValue(gadget, enabled), text(spec.label), nullptr, ext);
            break;
        }
        case Kind::Popup:
            width = vgConvertWidth(150);
            // Each popup has a list of its own: 0 for ease out, 1 for ease in.
            element = vgAddPopup(panel, x, y, width, l.button, &e.easeItems[gadget == G_EASE_OUT ? 0 : 1],
                                 shownValue(gadget, enabled), ext);
            break;
    }
    vgFreeGadExt(ext);
    if (!element) return 0;
    if (spec.key) vgChangeElement(panel, element, CHANGE_KEY, spec.key, 0);
    if (const int32_t help = helpOf(gadget)) {
        // The help number means something only within a catalogue, so the catalogue is set before
        // the number.
        vgChangeElement(panel, element, CHANGE_HELP_CATALOGUE, reinterpret_cast<intptr_t>(stringCatalogue), 0);
        // catalogue numbers: 2300 2301 2302 2303 2304 2305 2306 2307 2308 2311 2313 2314 2315 2316 2317 2318
        // catalogue numbers: 2319 2320 2321 2322 2323 2324 2325 2326
        vgChangeElement(panel, element, CHANGE_HELP_TEXT, help, 0);
    }
    // Check boxes, sliders and popups are created without the disabled flag, so this call is what
    // disables them.
    if (!enabled) vgDisableElement(panel, element);
    return element;
}

// Places gadgets `from` .. `to` in a row from x; returns the x after them.
int32_t addRow(VgPanel* panel, int32_t from, int32_t to, int32_t x, int32_t y, const Layout& l, bool& ok) {
    for (int32_t g = from; g <= to; ++g) {
        int32_t width = 0;
        cameraEditor.gadgets[g] = addGadget(panel, g, x, y, l, width);
        // A failure is remembered but does not stop the row; the build checks ok once at the end.
        ok &= cameraEditor.gadgets[g] != 0;
        x += width + l.gap;
    }
    return x;
}

void freePanelImages() {
    for (Image*& image : cameraEditor.panelImages) {
        opFreeImage(image);
        image = nullptr;
    }
}

}  // namespace

void cameraEditorRemovePanel() {
    CameraPathEditorState& e = cameraEditor;
    // The panel goes before its images, since its buttons still show them until then.
    if (e.panel) vgRemovePanel(e.panel);
    e.panel = nullptr;
    // Zeroed elements make the lookup and the enable calls below ignore gadgets that no longer
    // exist.
    for (VgElement& g : e.gadgets) g = 0;
    freePanelImages();
}

// The popups were given the addresses of these lists, so the panel should be removed first. The
// next build fills the emptied lists again.
void cameraEditorFreePanelItems() {
    for (HostList& list : cameraEditor.easeItems) {
        while (void* item = listFirst(&list)) {
            // Unlinked before it is freed, so listFirst does not return a freed item on the next
            // pass.
            listUnlink(&list, item);
            std::free(item);
        }
    }
}

int32_t cameraEditorGadgetOf(VgElement element) {
    // Gadgets that are not on the panel hold 0, so without this test an element of 0 would match
    // the first of them.
    if (!element) return -1;
    for (int32_t g = 0; g < G_COUNT; ++g)
        if (cameraEditor.gadgets[g] == element) return g;
    return -1;
}

void cameraEditorEnable(int32_t gadget, bool enabled) {
    CameraPathEditorState& e = cameraEditor;
    // In the compact panel most gadgets are absent, and a call for one of those does nothing.
    if (!e.panel || !e.gadgets[gadget]) return;
    if (enabled)
        vgEnableElement(e.panel, e.gadgets[gadget]);
    else
        vgDisableElement(e.panel, e.gadgets[gadget]);
}

// Lets the two buttons follow the stacks without a rebuild of the whole panel.
void cameraEditorUpdateUndoButtons() {
    cameraEditorEnable(G_UNDO, listCount(&pathUndoStack) > 0);
    cameraEditorEnable(G_REDO, listCount(&pathRedoStack) > 0);
}

void cameraEditorShowLength(int32_t frames) {
    CameraPathEditorState& e = cameraEditor;
    if (!e.panel || !e.gadgets[G_LENGTH]) return;
    xchar time[32] = {};
    vgSliderCallbackFramesTime(frames, time);
    const xchar* label = resGetString(stringCatalogue, 2200);
    // "<label> <time>"
    xchar shown[96] = {};
    size_t n = 0;
    // At most 60 characters of label and one space are copied, then the time up to index 93, so
    // the zeroed buffer of 96 stays terminated. A label of 6 characters puts the time at index 7.
    for (const xchar* c = label; c && *c && n < 60; ++c) shown[n++] = *c;
    if (n) shown[n++] = ' ';
    for (const xchar* c = time; *c && n < 94; ++c) shown[n++] = *c;
    vgChangeElement(e.panel, e.gadgets[G_LENGTH], CHANGE_TEXT, reinterpret_cast<intptr_t>(shown), 1);
}

int32_t cameraEditorBuildPanel() {
    CameraPathEditorState& e = cameraEditor;
    cameraEditorRemovePanel();
    // Taken afresh from the key at each build: the box is on exactly when a keyframe is selected
    // whose two widths are equal.
    e.sameSize = previewState.currentKeyPoint && previewState.currentKeyPoint->type == CAMERA_KEY_KEYFRAME &&
                 previewState.currentKeyPoint->sizeIn == previewState.currentKeyPoint->sizeOut;
    fillEaseItems();
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    Layout l = {vgConvertGadgetWidth(32), vgConvertHeight(32), vgConvertWidth(6), vgConvertWidth(230)};
    const int32_t frame = vgConvertWidth(8);
    const int32_t rows = e.compact ? 1 : 3;
    // With button 32, gap 6 and frame 8, the compact panel is 38 + 16 = 54 high and the full one
    // 114 + 16 = 130.
    const int32_t panelHeight = rows * (l.button + l.gap) + 2 * frame;
    const int32_t panelWidth =
        e.compact ? 2 * (l.button + l.gap) + 2 * frame : std::min<int32_t>(x1 - x0 + 1, vgConvertWidth(1000));
    // The visible area's corners are inclusive, hence the + 1. The compact panel sits against the
    // right edge; the full one is centred: 1000 wide in 0 to 1919 starts at 460.
    int32_t px = e.compact ? x1 + 1 - panelWidth : x0 + (x1 - x0 + 1 - panelWidth) / 2;
    // Keeps 20 pixels from the chosen edge: a height of 130 with y1 at 1079 gives 930.
    int32_t py = e.placementBottom ? y1 + 1 - 20 - panelHeight : y0 + 20;
    // Makes the position even, 461 becoming 460.
    px -= px % 2;
    py -= py % 2;

    // Refresh stays off until the panel is complete, and is turned on again below on success and
    // failure alike.
    vgDisableRefresh();
    e.panel = vgCreatePanel(e.request.panel, px, py, panelWidth, panelHeight, 256, 2048, 0);
    bool ok = e.panel != nullptr;
    if (ok) {
        const int32_t inner = frame;
        if (e.compact) {
            addRow(e.panel, G_COMPACT, G_PLACEMENT, inner, inner, l, ok);
        } else {
            // First row: navigation, render and previews, undo and redo, the length.
            int32_t x = addRow(e.panel, G_FIRST, G_REDO, inner, inner, l, ok);
            addRow(e.panel, G_LENGTH, G_LENGTH, x, inner, l, ok);
            vgAddFrame(e.panel, inner / 2, inner / 2, panelWidth - inner, l.button + inner, nullptr);
            // Second row: the view box, the file box and the key box's buttons.
            const int32_t y2 = inner + l.button + l.gap;
            // x now lies one gap past the last button, and the frames of this row and the start of
            // the next box are measured from it.
            x = addRow(e.panel, G_LEAVE, G_PLACEMENT, inner, y2, l, ok);
            vgAddFrame(e.panel, inner / 2, y2 - inner / 2, x - inner / 2, l.button + inner, nullptr);
            const int32_t fileX = x;
            x = addRow(e.panel, G_ARCHIVE, G_SAVE_PROJECT, x + l.gap, y2, l, ok);
            vgAddFrame(e.panel, fileX, y2 - inner / 2, x - fileX, l.button + inner, nullptr);
            const int32_t keyX = x;
            addRow(e.panel, G_INSERT, G_STRAIGHT, x + l.gap, y2, l, ok);
            // Third row: the key's timing.
            // The two sliders give up width where the row would pass the key box's frame.
            const int32_t y3 = y2 + l.button + l.gap;
            const int32_t rowRoom = panelWidth - inner / 2 - l.gap - (keyX + l.gap);
            // Two popups and three gaps are set aside and the sliders share the rest. With
            // panelWidth 1000, inner 8, gap 6, keyX 500 and popups of 150, rowRoom is 484, so each
            // slider gets (484 - 300 - 18) / 2 = 83 instead of 230. The width does not go below
            // that of a button.
            l.slider = std::max(std::min(l.slider, (rowRoom - 2 * vgConvertWidth(150) - 3 * l.gap) / 2), l.button);
            addRow(e.panel, G_HOLD, G_EASE_IN, keyX + l.gap, y3, l, ok);
            vgAddFrame(e.panel, keyX, y2 - inner / 2, panelWidth - keyX - inner / 2, 2 * l.button + l.gap + inner,
                       nullptr);
            const CameraPath* path = e.element->cameraPath;
            // Comes after the first row because it writes into the length gadget made there;
            // without a path it shows 0.
            if (ok) cameraEditorShowLength(path ? cameraPathLength(path) : 0);
        }
    }
    vgEnableRefresh();
    // A panel missing even one gadget is removed whole, so callers get either a complete panel and
    // 0, or no panel and -1.
    if (!ok) {
        logError(e.compact ? kCompactFailed : kFullFailed, MODULE_GUI);
        cameraEditorRemovePanel();
        return -1;
    }
    return 0;
}
