/*
 * Shows one element enlarged, with a row of buttons that turn, mirror, crop, include or exclude
 * it, open its levels, or step to a neighbour. The file-wide view record holds the window and the
 * uid of the element, which shown looks up afresh for each action. Messages come from the editor's
 * loop to onMessage, which maps a button to an Action for act; act changes the element and then
 * refreshes its stamp, the view, the collages and the renders as far as the change reaches them.
 * Closing hands the main window's preview back to its own selection.
 */
#include "gui/dialogs/picture_view_dialog.h"

#include "gui/camera_path/camera_path_model.h"
#include "gui/dialogs/levels_dialog.h"
#include "gui/element_list/crop_requester.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "gui/shell/element_commands.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoWindow = 22635;
// One button, Close, in the place of OK.
constexpr int32_t kStyle = (0x10000E & ~REQUEST_CANCEL) | REQUEST_OK;
constexpr int32_t kTitle = 121, kCloseText = 120;

// Count gives the number of actions and sizes the button tables, so it must stay last.
enum class Action { TurnLeft, TurnRight, Mirror, Crop, Levels, Include, Exclude, Previous, Next, Count };
constexpr int32_t kActions = static_cast<int32_t>(Action::Count);

struct ButtonSpec {
    Action action;
    int32_t image, help;
    int32_t key;
};
// Row order is the order on screen from left to right. A press is resolved through the row's
// action field, so rows may be reordered without touching act.
constexpr ButtonSpec kButtons[kActions] = {
    {Action::TurnLeft, 27, 70, 0x40000069},
    {Action::TurnRight, 28, 71, static_cast<int32_t>(0x8000006A)},
    {Action::Mirror, 23, 72, 0x40000075},
    {Action::Crop, 20, 73, static_cast<int32_t>(0x8000006B)},
    {Action::Levels, 21, 74, 0x40000065},
    {Action::Include, 26, 76, static_cast<int32_t>(0x80000079)},
    {Action::Exclude, 25, 77, 0x4000006E},
    {Action::Previous, 30, 80, static_cast<int32_t>(0x8000E007)},
    {Action::Next, 31, 81, 0x4000E008},
};

struct PictureView {
    RequestRecord request;  // panel null while closed
    int32_t uid;            // the element shown
    ScreenRect box;         // the preview, in screen pixels
    VgElement buttons[kActions];
};
PictureView view = {};

// Null both when the view is closed and when its element is no longer in the list; callers must
// test for it.
Element* shown() { return pictureViewOpen() ? elementFindByUid(view.uid) : nullptr; }

void draw(Element* e) { showInPictureView(e, view.box); }

// After a change of the picture's size: the camera path follows, and
// whatever shows the element is made again.
void afterNewSize(Element* e, int32_t oldWidth, int32_t oldHeight) {
    refreshStamp(e);
    draw(e);
    // The old size is the caller's copy from before the change, while listView is read only now,
    // after the redraw, for the size to scale to.
    if (e->cameraPath) cameraPathRescale(e, oldWidth, oldHeight, listView.shownWidth, listView.shownHeight);
    collagesRefit(e, projectDir);
    dropRenders(e);
}

void setInShow(Element* e, int32_t wanted) {
    // Choosing the state the element already has does nothing, so a repeated press does not throw
    // away its rendered record.
    if (e->inShow == wanted) return;
    e->inShow = wanted;
    dropRenderedRecord(e);
    refreshStamp(e);
    draw(e);
}

// The nearest element before or after `e` that is not a collage, or null.
Element* step(Element* e, bool forward) {
    // The null test comes first, so the kind is not read past the end of the list. In picture,
    // collage, collage, picture, a step forward from the first lands on the fourth.
    for (Element* n = e;;) {
        n = static_cast<Element*>(forward ? listNext(n) : listPrevious(n));
        if (!n || n->kind != ELEM_COLLAGE) return n;
    }
}

void act(Action a) {
    Element* e = shown();
    if (!e) return;
    // Taken before any case alters the element, since afterNewSize needs the size the camera path
    // was laid out for.
    const int32_t oldWidth = listView.shownWidth, oldHeight = listView.shownHeight;
    switch (a) {
        case Action::TurnLeft:
        case Action::TurnRight:
            // The mirror state goes in along with the direction, so the turn can take a mirrored
            // picture into account.
            e->rotation = turnedRotation(e->rotation, a == Action::TurnLeft, e->mirror == 1);
            afterNewSize(e, oldWidth, oldHeight);
            break;
        case Action::Mirror:
            // Mirroring does not go through afterNewSize: the camera path is not rescaled, and the
            // collages are restamped instead of refitted.
            mirrorElement(e);
            refreshStamp(e);
            draw(e);
            collagesRestamp(e, projectDir);
            dropRenders(e);
            break;
        case Action::Crop:
            // Any result other than 1 leaves the stamp, the collages and the renders alone.
            if (cropRequester(e) == 1) afterNewSize(e, oldWidth, oldHeight);
            break;
        // Returns with the levels dialog open beside the view; when its OK stores values for the
        // element shown here, it calls pictureViewRedraw.
        case Action::Levels: openLevelsDialog(e); break;
        case Action::Include: setInShow(e, 1); break;
        case Action::Exclude: setInShow(e, 0); break;
        case Action::Previous:
        case Action::Next:
            // At either end of the list step gives null and the view stays on the element it has.
            if (Element* n = step(e, a == Action::Next)) {
                view.uid = n->uid;
                draw(n);
            }
            break;
        case Action::Count: break;
    }
}

const xchar* text(int32_t number) {
    // catalogue numbers: 120 121
    return resGetString(stringCatalogue, number);
}

void onMessage(const GuiMessage& m) {
    if (m.type != GUI_MSG_ELEMENT || !m.event.element) return;
    // The OK gadget carries the Close text here, and nothing is left to store: each action has
    // already been applied to the element.
    if (m.event.element == view.request.okElement) {
        closePictureView();
        return;
    }
    for (int32_t i = 0; i < kActions; ++i)
        if (m.event.element == view.buttons[i]) act(kButtons[i].action);
}

}  // namespace

bool pictureViewOpen() { return view.request.panel && editorDialogOf(view.request.panel); }
Element* pictureViewElement() { return shown(); }
void pictureViewRedraw() {
    if (Element* e = shown()) draw(e);
}

void openPictureView(Element* element) {
    if (!element) return;
    // An open window is reused as it stands; only the uid and the picture change, so its size and
    // place are kept.
    if (pictureViewOpen()) {
        view.uid = element->uid;
        draw(element);
        return;
    }
    view = PictureView{};
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    const int32_t margin = vgConvertWidth(6) + 6, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4, G = vgConvertGadgetWidth(32);
    int32_t w = outputFormat.outputWidth, h = outputFormat.outputFrameHeight;
    // The same fit as in the levels dialog, to three quarters of the visible area, but leaving
    // room below for one row of buttons and its gap.
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, 3 * (x1 - x0 + 1) / 4 - 2 * margin,
               3 * (y1 - y0 + 1) / 4 - 2 * margin - row - gap, vgGetPixelAspect(4), 4);
    const int32_t buttonsWidth = kActions * G + (kActions - 1) * vgConvertWidth(2);
    // The wider of picture and button row sets the width, and the narrower is centred. With w 300
    // and buttonsWidth 340 the window's inner width is 340, so the picture moves in by 20 and the
    // buttons by 0.
    const int32_t width = w > buttonsWidth ? w : buttonsWidth;
    RequestRecord& r = view.request;
    r = RequestRecord{};
    r.width = static_cast<int16_t>(width + 2 * margin);
    r.height = static_cast<int16_t>(h + 2 * margin + row + gap);
    r.queue = editorQueue;
    r.style = kStyle;
    r.title = text(kTitle);
    r.buttonText = text(kCloseText);
    int32_t px = 0, py = 0;
    if (vreqCreateRequest(&r) != 0 || !r.panel || vgGetPanelPosition(r.panel, &px, &py) != 0) {
        if (r.panel) vreqDeleteRequest(&r);
        // The null panel marks the view as closed, which keeps closePictureView from deleting the
        // request a second time.
        r.panel = nullptr;
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    view.uid = element->uid;
    view.box = {px + margin + (width - w) / 2, py + margin, w, h};
    const int32_t bx = margin + (width - buttonsWidth) / 2, by = margin + h + gap;
    for (int32_t i = 0; i < kActions; ++i) {
        const ButtonSpec& b = kButtons[i];
        // catalogue numbers: 20 21 23 25 26 27 28 30 31
        Image* image = resGetImage(imageCatalogue, b.image);
        view.buttons[i] = vgAddImageButton(r.panel, bx + i * (G + vgConvertWidth(2)), by, G, row, image, 0, nullptr);
        // One missing button gives up the whole window. It is not registered yet, so deleting the
        // request and clearing the record is enough.
        if (!view.buttons[i]) {
            vreqDeleteRequest(&r);
            view = PictureView{};
            logError(kNoWindow, MODULE_GUI);
            return;
        }
        setGadgetKey(r.panel, view.buttons[i], b.key);
        setGadgetHelp(r.panel, view.buttons[i], b.help);
    }
    // Registration comes last, once all the buttons exist, because onMessage compares against
    // their handles.
    if (editorDialogOpened({r.panel, onMessage, closePictureView}) != 0) {
        vreqDeleteRequest(&r);
        view = PictureView{};
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    draw(element);
}

// The registry may have forgotten the window already (a close request is
// served that way), so the window goes by the request alone.
void closePictureView() {
    if (!view.request.panel) {
        view = PictureView{};
        return;
    }
    // The registry is told while the panel still exists, since the panel is what identifies the
    // entry; the record is cleared after both steps.
    editorDialogClosed(view.request.panel);
    vreqDeleteRequest(&view.request);
    view = PictureView{};
    // With no main panel there is no grid or preview to bring up to date.
    if (!mainPanel()) return;
    vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ALL, 0, 1);
    // Previous and Next moved only view.uid, so the main window's selection may be another element
    // than the last one shown here. The current element and the preview are set from that
    // selection, and the enable rules are applied after both.
    Element* selected = selectedElement();
    mainEditor.currentElement = selected;
    showInPreview(selected);
    applyEnableRules();
}
