/*
 * Runs the editor from start-up to shutdown and sends each window message to its handler.
 * openEditor starts the program parts, builds the window and fills the grid; runEditorLoop then
 * dispatches messages until leaveRequested is set, and leaveEditor stores the selection and shuts
 * down. Handlers end the session by setting that flag, not by closing anything themselves. The
 * grid is always filled by fillGrid, which takes the selection from
 * showSettings.selectedElementIndex, so code that rebuilds the window stores the position there
 * first.
 */
#include "gui/shell/main_editor.h"

#include <algorithm>

#include "gui/element_list/element_grid.h"
#include "gui/element_list/element_info.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/list_commands.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/screen_size.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/project/element_import.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kStartFailed = 6905;
constexpr int32_t kWindowFailed = 6912;
constexpr int32_t kImportAll = 50;

void importAtStart() {
    // Refusing the import, or cancelling the options box, leaves the show empty; the rectangle
    // below is set in either case.
    if (askYesNo(kImportAll)) {
        int32_t videosAllowed = 0, movingVideo = 0;
        if (videoOptionsBox(&videosAllowed, &movingVideo) == 0)
            importScenes(videosAllowed, movingVideo, showSettings.pictureDurationFrames);
    }
    const int32_t w = vgGetScreenWidth(), h = vgGetScreenHeight();
    int16_t* r = showSettings.lastEditRect;
    // On a screen of 1280 x 720 the four values become 426, 360, 852 and 360. The third is twice
    // the rounded third, not two thirds of the width rounded.
    r[0] = static_cast<int16_t>(w / 3);
    r[1] = static_cast<int16_t>(h / 2);
    r[2] = static_cast<int16_t>(2 * (w / 3));
    r[3] = static_cast<int16_t>(h / 2);
}

// Stamps made for another screen size are of the wrong size.
void followScreenSize() {
    int32_t w = 0, h = 0;
    // When the screen size cannot be read, the stamps and the saved size stay as they are.
    if (currentScreenSize(&w, &h) != 0) return;
    if (w == showSettings.savedScreenWidth && h == showSettings.savedScreenHeight) return;
    showSettings.savedScreenWidth = static_cast<int16_t>(w);
    showSettings.savedScreenHeight = static_cast<int16_t>(h);
    // The stamps are only dropped here; fillGrid makes them again, so this has to run before it.
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        dropStamp(e);
}

void fillGrid() {
    // The stamps come first, so that they exist when the grid items are built.
    makeMissingStamps();
    fillGridItems(&mainEditor.gridItems);
    VgPanel* panel = mainPanel();
    const VgElement grid = gadget(MainGadget::Grid);
    vgChangeElement(panel, grid, CHANGE_REPLACE_ITEMS, reinterpret_cast<intptr_t>(&mainEditor.gridItems), 0);
    const int32_t count = listCount(&ElementList);
    // The stored index can be past the end of a list that has become shorter: with 3 elements, 7
    // becomes 2. The check for an empty list is needed because std::clamp requires that the upper
    // bound is not below the lower one.
    if (count > 0)
        vgChangeElement(panel, grid, CHANGE_GRID_SELECT,
                        std::clamp(showSettings.selectedElementIndex, 0, count - 1), 0);
    vgChangeElement(panel, grid, CHANGE_REDRAW_ALL, 0, 1);
    Element* selected = selectedElement();
    mainEditor.currentElement = selected;
    if (selected) showInPreview(selected);
    applyEnableRules();
}

// A collage changed behind the list: its stamp is made again and its cell redrawn.
void restampCollage(Element* collage, int32_t position) {
    makeStamp(collage);
    // `position` counts from 1 and grid items from 0, so position 1 redraws item 0. Without a
    // window, or with a position of 0 or less, only the stamp is made.
    if (mainPanel() && position > 0)
        vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ITEM, position - 1, 1);
}

void dispatchElementEvent(const GuiMessage& m) {
    const MainGadget g = gadgetOf(m.event.element);
    // Count stands for an element that is none of the main window's gadgets, and it must not reach
    // handlerOf.
    if (g == MainGadget::Count) return;
    if (GadgetHandler handler = handlerOf(g)) handler(m);
}

void dispatch(const GuiMessage& m) {
    // Messages name their window: a dialog's go to that dialog (its close
    // request closes it alone), and those of a window that is gone, such as
    // a second close request of a dialog closed already, are dropped.
    if (m.window != 0) {
        const VgPanel* from = vgGetMessageWindow(&m);
        if (from != mainPanel()) {
            serveEditorDialog(from, m);
            return;
        }
    }
    const VgElement grid = gadget(MainGadget::Grid);
    switch (m.type) {
        case GUI_MSG_ELEMENT: dispatchElementEvent(m); break;
        case GUI_MSG_CLOSE:
        case GUI_MSG_CLOSE_WINDOW: leaveRequested = true; break;
        case GUI_MSG_INFO:
            if (m.event.element == grid && (m.event.code & 0xFFFF) == INFO_FROM_ITEM)
                showElementInfo(m.event.index);
            else if (m.event.element == gadget(MainGadget::PreviewArea) && (m.event.code & 0xFFFF) == INFO_FROM_GADGET)
                showElementInfo(selectedPosition());
            break;
        case GUI_MSG_DRAG_OVER:
            if (m.event.element == grid) {
                const VgElement target = m.event.value;
                // Only the grid and the cut target accept an item dragged from the grid; over
                // other targets the drop is refused.
                vgDropPossible(target == grid || target == gadget(MainGadget::CutDropTarget) ? 1 : 0, 0);
            }
            break;
        case GUI_MSG_DROP:
            if (m.event.element != grid) break;
            if (m.event.value == grid) {
                moveCommand(m.event.code, m.event.index);
            } else if (m.event.value == gadget(MainGadget::CutDropTarget)) {
                // cutCommand cuts the selected element and does not look at the message, so the
                // dragged item must be selected first; otherwise another element could go.
                vgChangeElement(mainPanel(), grid, CHANGE_GRID_SELECT, m.event.code, 0);
                cutCommand(m);
            }
            break;
        default: break;
    }
}

int32_t leave() {
    // Read before shutdown, which closes the window with the grid and stores the settings this
    // index belongs to. A negative position is stored as 0.
    const int32_t position = selectedPosition();
    showSettings.selectedElementIndex = std::max(position, 0);
    shutdown();  // stores the project and the settings, closes the window
    collagesOnRestamp(nullptr);
    return 0;
}

}  // namespace

int32_t openEditor(int32_t operatorContext) {
    // The flag is still true from the previous session, and the loop would end at once without
    // this reset.
    leaveRequested = false;
    mainEditor.sceneChooserState = 0;
    mainEditor.operatorContext = operatorContext;
    if (startup(operatorContext) != 0) {
        logError(kStartFailed, MODULE_GUI);
        // A failed start is undone here, which is why runEditor returns without calling
        // leaveEditor.
        shutdown();
        return -1;
    }
    if (buildMainWindow() != 0) {
        logError(kWindowFailed, MODULE_GUI);
        shutdown();
        return -1;
    }
    // Registered only once the window exists, since the callback redraws a cell of its grid.
    collagesOnRestamp(restampCollage);
    // An import has to come before the choosers are enabled and the grid is filled, as both depend
    // on what the list holds.
    if (listCount(&ElementList) == 0) importAtStart();
    if (listCount(&ElementList) > 0) setChoosersEnabled(true);
    followScreenSize();
    fillGrid();
    return 0;
}

void runEditorLoop() {
    while (!leaveRequested) {
        GuiMessage m = {};
        // Anything but a whole message is ignored and the flag is tested again. A handler that
        // sets the flag still runs to its end, because it is looked at only between messages.
        if (vgMsgQReceive(editorQueue, &m, -1) != static_cast<int32_t>(sizeof m)) continue;
        dispatch(m);
    }
}

int32_t leaveEditor() { return leave(); }

int32_t runEditor(int32_t operatorContext) {
    if (openEditor(operatorContext) != 0) return -1;
    runEditorLoop();
    return leaveEditor();
}

int32_t rebuildMainWindow() {
    // Taken while the old grid still exists; it goes into the settings below, from where fillGrid
    // restores the selection.
    const int32_t position = selectedPosition();
    closeMainWindow();
    if (buildMainWindow() != 0) {
        logError(kWindowFailed, MODULE_GUI);
        // Without a window the user could no longer leave, so the loop is told to end and the
        // normal shutdown follows.
        leaveRequested = true;
        return -1;
    }
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        dropStamp(e);
    if (listCount(&ElementList) > 0) setChoosersEnabled(true);
    showSettings.selectedElementIndex = std::max(position, 0);
    fillGrid();
    return 0;
}

void resetEditorDialogs() { forgetEditorDialogs(); }

void closeEditorDialogs() {
    closeAllEditorDialogs();
    closeMainWindow();
}
