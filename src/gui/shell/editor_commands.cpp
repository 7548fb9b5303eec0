/*
 * Ties the main window's gadgets to their commands through one constant table and keeps the window
 * in step with the selected element. Whether a gadget can be used depends on both the table and
 * the rules computed for the selection. Commands change an element first, then call the shared
 * steps here to redraw its grid item, refresh the preview and reapply the rules. Grid items are
 * heap blocks, freed here when an insertion fails or the grid is emptied.
 */
#include "gui/shell/editor_commands.h"

#include <cstdlib>

#include "gui/automatic/automatic_chooser.h"
#include "gui/dialogs/finish_command.h"
#include "gui/element_list/element_grid.h"
#include "gui/element_list/enable_rules.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/shell/element_commands.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/list_commands.h"
#include "gui/shell/scene_bin_commands.h"
#include "host_gui.h"
#include "host_nsl.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/output/show_requests.h"
#include "project_records.h"

bool leaveRequested = false;

namespace {

void settingsCommand(const GuiMessage&) { openSettingsDialog(); }
void infoCommand(const GuiMessage&) { showProjectInfo(); }

struct GadgetCommand {
    MainGadget gadget;
    GadgetHandler handler;
};

// Every command of the main window. A gadget missing here stays disabled.
constexpr GadgetCommand kCommands[] = {
    {MainGadget::AddScenes, addScenesCommand},
    {MainGadget::Leave, leaveCommand},
    {MainGadget::Duplicate, duplicateCommand},
    {MainGadget::Cut, cutCommand},
    {MainGadget::Paste, pasteCommand},
    {MainGadget::NewCollage, newCollageCommand},
    {MainGadget::Grid, gridCommand},
    {MainGadget::PictureEditor, pictureEditorCommand},
    {MainGadget::CameraPath, cameraPathCommand},
    {MainGadget::Auto, automaticCommand},
    {MainGadget::Finish, finishCommand},
    {MainGadget::CollageEditor, collageEditorCommand},
    {MainGadget::RotateLeft, rotateLeftCommand},
    {MainGadget::RotateRight, rotateRightCommand},
    {MainGadget::Mirror, mirrorCommand},
    {MainGadget::Include, includeCommand},
    {MainGadget::Exclude, excludeCommand},
    {MainGadget::Duration, durationCommand},
    {MainGadget::VideoToggle, videoToggleCommand},
    {MainGadget::Crop, cropCommand},
    {MainGadget::Render, renderCommand},
    {MainGadget::Play, playCommand},
    {MainGadget::Bin, binCommand},
    {MainGadget::Batch, batchCommand},
    {MainGadget::Settings, settingsCommand},
    {MainGadget::Levels, levelsCommand},
    {MainGadget::Archive, archiveCommand},
    {MainGadget::PictureView, pictureViewCommand},
    {MainGadget::PreviewArea, pictureViewCommand},
    {MainGadget::Info, infoCommand},
};

// A true rule is not enough: a gadget without an entry in kCommands is disabled whatever the rule
// says.
void enableIf(MainGadget g, bool on) {
    VgPanel* panel = mainPanel();
    if (on && handlerOf(g))
        vgEnableElement(panel, gadget(g));
    else
        vgDisableElement(panel, gadget(g));
}

// A text number of 0 leaves the present help as it is, and so does a gadget without a handler.
void helpIfLanded(MainGadget g, int32_t text) {
    if (text && handlerOf(g)) setGadgetHelp(mainPanel(), gadget(g), text);
}

}  // namespace

GadgetHandler handlerOf(MainGadget g) {
    // The first match wins, so a second entry for the same gadget would never be reached. Two
    // gadgets may share a handler, as PictureView and PreviewArea do.
    for (const GadgetCommand& c : kCommands)
        if (c.gadget == g) return c.handler;
    return nullptr;
}

void applyEnableRules() {
    if (!mainPanel()) return;
    // May be null. The rules are applied all the same, but the camera path help and the duration
    // popup then keep what they last showed.
    Element* e = selectedElement();
    const EnableRules r = enableRulesFor(e);
    enableIf(MainGadget::Cut, r.cut);
    enableIf(MainGadget::Include, r.include);
    enableIf(MainGadget::Exclude, r.exclude);
    enableIf(MainGadget::Duplicate, r.duplicate);
    enableIf(MainGadget::Archive, r.archive);
    enableIf(MainGadget::Bin, r.bin);
    enableIf(MainGadget::RotateLeft, r.turns);
    enableIf(MainGadget::RotateRight, r.turns);
    enableIf(MainGadget::Mirror, r.mirror);
    enableIf(MainGadget::Crop, r.crop);
    enableIf(MainGadget::Levels, r.levels);
    enableIf(MainGadget::PictureView, r.pictureView);
    enableIf(MainGadget::PictureEditor, r.pictureEditor);
    enableIf(MainGadget::VideoToggle, r.videoToggle);
    // Being pressed is separate from being enabled, so the toggle needs both calls to match the
    // element.
    if (r.videoPressed)
        vgActivateElement(mainPanel(), gadget(MainGadget::VideoToggle));
    else
        vgInactivateElement(mainPanel(), gadget(MainGadget::VideoToggle));
    enableIf(MainGadget::CollageEditor, r.collageEditor);
    enableIf(MainGadget::CameraPath, r.cameraPath);
    enableIf(MainGadget::Play, r.play);
    enableIf(MainGadget::Render, r.render);
    enableIf(MainGadget::Duration, r.duration);
    helpIfLanded(MainGadget::CameraPath, e ? r.cameraPathHelp : 0);
    helpIfLanded(MainGadget::Render, r.renderHelp);
    helpIfLanded(MainGadget::Play, r.playHelp);
    if (e) vgChangeElement(mainPanel(), gadget(MainGadget::Duration), CHANGE_POPUP_VALUE, durationEntry(e->duration), 1);
}

void setChoosersEnabled(bool enabled) {
    enableIf(MainGadget::Auto, enabled);
    enableIf(MainGadget::Batch, enabled);
    enableIf(MainGadget::Finish, enabled);
}

void showElement(Element* element) {
    const int32_t position = elementPosition(element);
    // elementPosition counts from 1 and the grid's items from 0, so position 3 redraws item 2; 0
    // or less means there is no item to redraw.
    if (position > 0) vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ITEM, position - 1, 1);
    showInPreview(element);
    applyEnableRules();
}

int32_t insertIntoGrid(Element* element) {
    ListItem* item = newGridItem(element);
    if (!item) return -1;
    VgPanel* panel = mainPanel();
    const VgElement grid = gadget(MainGadget::Grid);
    const int32_t position = selectedPosition();
    // A negative position means no selection: the item goes to the front and becomes item 0. It
    // belongs to this function until the grid accepts it, which is why a refused insertion frees
    // it.
    if (position < 0) {
        if (vgChangeElement(panel, grid, CHANGE_GRID_INSERT_FIRST, reinterpret_cast<intptr_t>(item), 1) != 0) {
            std::free(item);
            return -1;
        }
        vgChangeElement(panel, grid, CHANGE_GRID_SELECT, 0, 1);
        return 0;
    }
    if (vgChangeElement(panel, grid, CHANGE_GRID_INSERT_AFTER, reinterpret_cast<intptr_t>(item), 1) != 0) {
        std::free(item);
        return -1;
    }
    // With item 2 selected, the new one lands at 3 and the selection moves there.
    vgChangeElement(panel, grid, CHANGE_GRID_SELECT, position + 1, 1);
    return 0;
}

void followGridSelection(int32_t position) {
    Element* e = elementAtPosition(position);
    mainEditor.currentElement = e;
    if (e) vgChangeElement(mainPanel(), gadget(MainGadget::Duration), CHANGE_POPUP_VALUE, durationEntry(e->duration), 1);
    applyEnableRules();
    showInPreview(e);
}

void emptyGrid() {
    mainEditor.currentElement = nullptr;
    if (!mainPanel()) return;
    HostList empty = {};
    listInit(&empty);
    // The grid is moved to an empty list first, since freeing items it still shows would leave it
    // with dangling pointers. That list lives on the stack, so the grid must get gridItems back
    // before this function returns.
    vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REPLACE_ITEMS, reinterpret_cast<intptr_t>(&empty), 1);
    for (void* n; (n = listFirst(&mainEditor.gridItems));) {
        listUnlink(&mainEditor.gridItems, n);
        std::free(n);
    }
    vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REPLACE_ITEMS,
                    reinterpret_cast<intptr_t>(&mainEditor.gridItems), 1);
    showInPreview(nullptr);
    applyEnableRules();
}

bool dropRenderedRecord(Element* element, bool saveHook) {
    if (!element->renderedRecord) return false;
    nslDeleteAVRecord(element->renderedRecord);
    // Zero marks the element as having no rendering. It is set before the save hook runs, so the
    // hook sees the element without the deleted record.
    element->renderedRecord = 0;
    if (saveHook) callSaveHook();
    return true;
}

// An element can hold two renderings, its own and its camera path's, and both go. The save hook
// runs once for each one deleted, so twice, once or not at all.
void dropRenders(Element* element) {
    dropRenderedRecord(element);
    if (element->cameraPath && element->cameraPath->renderedClip) {
        nslDeleteAVRecord(element->cameraPath->renderedClip);
        element->cameraPath->renderedClip = 0;
        callSaveHook();
    }
}
