/*
 * Carries out the commands that change which elements the show has and in what order. The same
 * order lives in two places, ElementList and the items of the grid, and each command must change
 * both alike, because positions in one are used to find elements in the other. The usual path is
 * to create or find the element, put it in the list, make its stamp, insert its grid item, and
 * then bring the preview and the enable rules up to date. The selection is read from the grid, so
 * commands fetch what they need from it before they change anything.
 */
#include "gui/shell/list_commands.h"

#include <cstdlib>

#include "gui/collage/collage_editor.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/element_list/element_grid.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_main.h"
#include "host_nsl.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_import.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kSceneWithoutPicture = 8293;

VgElement grid() { return gadget(MainGadget::Grid); }

}  // namespace

void leaveCommand(const GuiMessage&) { leaveRequested = true; }

void gridCommand(const GuiMessage& m) {
    // Only the low 16 bits hold the event kind; the rest is masked off before comparing.
    const int32_t code = m.event.code & 0xFFFF;
    if (code == EVENT_SELECTED || code == EVENT_DOUBLE || code == EVENT_KEY_SELECTED) followGridSelection(m.event.value);
}

void addScenesCommand(const GuiMessage&) {
    HostIdArray ids = {};
    mainEditor.sceneChooserState = mainSelectSceneRequesterMulti(mainEditor.sceneChooserState, &ids, 1);
    int32_t videosAllowed = 0, movingVideo = 0;
    // The options box opens only when at least one scene was chosen. Cancelling it drops the whole
    // choice, and the id array is freed on this path too.
    if (ids.begin == ids.end || videoOptionsBox(&videosAllowed, &movingVideo) != 0) {
        std::free(ids.begin);
        return;
    }
    vgBusyPointer();
    Element* at = selectedElement();
    Element* last = nullptr;
    for (const int32_t* id = ids.begin; id != ids.end; ++id) {
        const AVRecord scene = mainGetAVRecordFromId(*id, mainGetActiveProjectNumber(), 1);
        if (!scene) continue;
        // A return of 0 marks the scene as a photo. Photos are always taken, videos only when the
        // user allowed them.
        const bool photo = nslAVRecordGetPhoto(scene, nullptr) == 0;
        if (!photo && !videosAllowed) continue;
        SceneElementFailure failure = SceneElementFailure::None;
        Element* e = elementFromScene(scene, movingVideo, showSettings.pictureDurationFrames, &failure);
        if (!e) {
            if (failure == SceneElementFailure::NoPicture) logError(kSceneWithoutPicture, MODULE_GUI);
            // One scene that fails does not stop the others.
            continue;
        }
        listInsert(&ElementList, e, at);
        // The next scene goes behind this one, which keeps the chosen order: with B selected in A
        // B C, adding X and Y gives A B X Y C.
        at = last = e;
        makeStamp(e);
        insertIntoGrid(e);
        applyEnableRules();
    }
    vgStandardPointer();
    // Only the last added element is shown, once, after the loop; `last` stays null when no scene
    // could be used.
    if (last) showInPreview(last);
    if (listCount(&ElementList) > 0) setChoosersEnabled(true);
    std::free(ids.begin);
}

void newCollageCommand(const GuiMessage&) {
    Element* e = elementNew(ELEM_COLLAGE);
    if (!e) return;
    // The collage starts at the full output frame, with the crop equal to the source size, so
    // nothing is cut off.
    e->sourceWidth = e->cropWidth = static_cast<int16_t>(outputFormat.outputWidth);
    e->sourceHeight = e->cropHeight = static_cast<int16_t>(outputFormat.outputFrameHeight);
    e->duration = showSettings.pictureDurationFrames;
    // Without its collage the element would be a collage element that shows
    // nothing and that the collage editor cannot read: it goes again.
    if (collageNew(e) != 0) {
        std::free(e);
        return;
    }
    e->collage->background.colour = vgRGB2YUV(255);
    // Read before the new element is in the grid, because it decides where the collage goes and
    // which old cell is redrawn below.
    Element* selected = selectedElement();
    listInsert(&ElementList, e, selected);
    // These three are the collage editor's shared state and must be set before it opens: this
    // collage, no current item, and the background page.
    lastEditedCollageId = e->collage->collageId;
    currentItem = nullptr;
    editorMode = COLLAGE_PAGE_BACKGROUND;
    collageEditor(e, mainEditor.operatorContext);
    // Made only after the editor returns, so that the stamp shows what the user built there.
    makeStamp(e);
    if (insertIntoGrid(e) != 0) return;
    if (selected) {
        const int32_t position = elementPosition(selected);
        vgChangeElement(mainPanel(), grid(), CHANGE_REDRAW_ITEM, position - 1, 1);
    }
    showElement(e);
}

void duplicateCommand(const GuiMessage&) {
    Element* selected = selectedElement();
    if (!selected) return;
    vgBusyPointer();
    Element* copy = elementDuplicate(selected);
    if (copy) {
        makeStamp(copy);
        insertIntoGrid(copy);
        showElement(copy);
    }
    vgStandardPointer();
}

// Cuts the element at the grid selection.
void cutCommand(const GuiMessage&) {
    Element* selected = selectedElement();
    if (!selected) return;
    // The position must be taken before the deletion, since it tells which grid item to remove.
    // When elementDelete fails, the grid is left alone and still matches the list.
    const int32_t position = selectedPosition();
    if (elementDelete(selected, projectDir) != 0) return;
    vgChangeElement(mainPanel(), grid(), CHANGE_GRID_REMOVE, position, 1);
    Element* now = selectedElement();
    // currentElement may still point at the element just cut, so it is replaced by the new
    // selection, which can be null.
    mainEditor.currentElement = now;
    showInPreview(now);
    applyEnableRules();
    if (listCount(&ElementList) == 0) setChoosersEnabled(false);
}

void pasteCommand(const GuiMessage&) {
    Element* e = elementUndelete(selectedElement());
    if (!e) return;  // nothing to paste: the pointer beeped
    makeStamp(e);
    insertIntoGrid(e);
    showElement(e);
    setChoosersEnabled(true);
}

// `from` is an item and `to` a gap, both counted from 0. Gap n lies before item n, so the gaps
// `from` and `from + 1` touch the item itself and mean no move. A gap at or past the count means
// the end.
void moveCommand(int32_t from, int32_t to) {
    const int32_t count = listCount(&ElementList);
    if (to == from || to == from + 1 || from < 0 || from >= count || to < 0) return;
    VgPanel* panel = mainPanel();
    vgChangeElement(panel, grid(), CHANGE_GRID_SELECT, from, 0);
    Element* moved = elementAtPosition(from);
    // Both elements are looked up before the unlinking, which shifts the positions behind `from`.
    Element* before = elementAtPosition(to);
    // The new item is made before the list is touched, so a failure here cannot leave list and
    // grid in different orders.
    ListItem* item = newGridItem(moved);
    if (!item) return;  // the list stays as it is
    listUnlink(&ElementList, moved);
    if (before)
        listInsert(&ElementList, moved, listPrevious(before));
    else
        listAppend(&ElementList, moved);
    if (to >= count) {
        vgChangeElement(panel, grid(), CHANGE_GRID_APPEND, reinterpret_cast<intptr_t>(item), 0);
        vgChangeElement(panel, grid(), CHANGE_GRID_REMOVE, from, 0);
        vgChangeElement(panel, grid(), CHANGE_GRID_SELECT, count - 1, 0);
    } else {
        if (to > 0) {
            // The insertion goes after the selected item, so the item before the gap is selected
            // first. Gap 0 has no such item and needs the insert-first change.
            vgChangeElement(panel, grid(), CHANGE_GRID_SELECT, to - 1, 0);
            vgChangeElement(panel, grid(), CHANGE_GRID_INSERT_AFTER, reinterpret_cast<intptr_t>(item), 0);
        } else {
            vgChangeElement(panel, grid(), CHANGE_GRID_INSERT_FIRST, reinterpret_cast<intptr_t>(item), 0);
        }
        // The grid holds the moved element twice at this point. Moving 1 to gap 4 in A B C D E
        // gives A B C D B E; the old item is still at 1, and the new one ends at 3. Moving 3 to
        // gap 1 gives A D B C D E; the old item has shifted to 4, and the new one stays at 1.
        vgChangeElement(panel, grid(), CHANGE_GRID_REMOVE, from < to ? from : from + 1, 0);
        vgChangeElement(panel, grid(), CHANGE_GRID_SELECT, from < to ? to - 1 : to, 0);
    }
    vgChangeElement(panel, grid(), CHANGE_REDRAW_ALL, 0, 1);
    Element* selected = selectedElement();
    mainEditor.currentElement = selected;
    showInPreview(selected);
    applyEnableRules();
}
