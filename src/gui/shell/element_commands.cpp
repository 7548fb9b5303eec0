/*
 * Carries out the commands that act on the selected element. A typical one returns at once without
 * a selection, changes the element or opens an editor on it, and stops there if nothing changed;
 * otherwise it refreshes the stamp, deletes outdated renderings and updates the window. Turning
 * and cropping note the shown size first, so that followNewSize can rescale the camera path.
 * Changes to how the picture looks also refit the collages.
 */
#include "gui/shell/element_commands.h"

#include <string>

#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_editor.h"
#include "gui/collage/collage_editor.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/dialogs/levels_dialog.h"
#include "gui/dialogs/picture_view_dialog.h"
#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/element_list/crop_requester.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/picture_editor/picture_editor.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_main.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/element_render.h"
#include "project_records.h"
#include "splpath/spl_path.h"

namespace {

constexpr int32_t kArchiveTitle = 3000;
constexpr int32_t kReplacePathQuestion = 3003;

void redrawItem(const Element* e) {
    const int32_t position = elementPosition(e);
    if (position > 0) vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ITEM, position - 1, 1);
}

void turn(bool left) {
    Element* e = selectedElement();
    if (!e) return;
    // Taken before the preview is redrawn, because followNewSize afterwards reads the same two
    // fields as the new size.
    const int32_t oldWidth = listView.shownWidth, oldHeight = listView.shownHeight;
    e->rotation = turnedRotation(e->rotation, left, e->mirror == 1);
    refreshStamp(e);
    dropRenders(e);
    followNewSize(e, oldWidth, oldHeight);
}

void setInShow(int32_t wanted) {
    Element* e = selectedElement();
    if (!e || e->inShow == wanted) return;
    e->inShow = wanted;
    refreshStamp(e);
    showElement(e);
}

}  // namespace

// Left adds 270 and right 90, the other way round on a mirrored element. From 180, left gives 450
// and so 90. One subtraction is enough for a rotation between 0 and 359, where the largest sum is
// 629.
int16_t turnedRotation(int16_t rotation, bool left, bool mirrored) {
    const int32_t step = left != mirrored ? 270 : 90;
    int32_t r = rotation + step;
    if (r > 359) r -= 360;
    return static_cast<int16_t>(r);
}

// The preview must be shown before the path is rescaled, since listView's size is read as the new
// one after that. Callers pass the size shown before their change.
void followNewSize(Element* e, int32_t oldWidth, int32_t oldHeight) {
    redrawItem(e);
    showInPreview(e);
    // A path made for the old picture keeps its framing on the new one; with
    // no size seen before there is nothing to scale from, and the path stays.
    if (e->cameraPath) cameraPathRescale(e, oldWidth, oldHeight, listView.shownWidth, listView.shownHeight);
    applyEnableRules();
    collagesRefit(e, projectDir);
}

// The angle is negated along with the flag, so 15 becomes -15. A mirror value other than 1 counts
// as unmirrored and becomes 1. Only the element changes here; the caller refreshes stamp,
// renderings and window.
void mirrorElement(Element* e) {
    e->fineAngle = -e->fineAngle;
    e->mirror = e->mirror == 1 ? 0 : 1;
    const int16_t x1 = e->editRect[0];
    e->editRect[0] = e->editRect[2];
    e->editRect[2] = x1;
}

// With a camera path only its clip counts: when it has none the result is 0, even if the element
// has a rendered record of its own.
AVRecord renderedClipOf(const Element* e) {
    if (e->cameraPath) return e->cameraPath->renderedClip;
    return e->renderedRecord;
}

void pictureEditorCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e || pictureEditor(e) != 1) return;
    refreshStamp(e);
    dropRenders(e);
    showElement(e);
    collagesRefit(e, projectDir);
}

void cameraPathCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    const int32_t changed = cameraPathEditor(e, mainEditor.operatorContext);
    // The splPath is freed whether or not the editor reported a change, and the pointer is cleared
    // so that it cannot be freed again.
    if (e->cameraPath && e->cameraPath->splPath) {
        splPathFree(e->cameraPath->splPath);
        e->cameraPath->splPath = nullptr;
    }
    if (changed != 1) return;
    refreshStamp(e);
    showElement(e);
}

void collageEditorCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e || e->kind != ELEM_COLLAGE || !e->collage) return;
    collageEditorOpenOn(e->collage);
    if (collageEditor(e, mainEditor.operatorContext) != 1) return;
    refreshStamp(e);
    showElement(e);
}
void rotateLeftCommand(const GuiMessage&) { turn(true); }
void rotateRightCommand(const GuiMessage&) { turn(false); }

void mirrorCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    mirrorElement(e);
    refreshStamp(e);
    dropRenders(e);
    showElement(e);
    collagesRefit(e, projectDir);
}

void includeCommand(const GuiMessage&) { setInShow(1); }
void excludeCommand(const GuiMessage&) { setInShow(0); }

void durationCommand(const GuiMessage& m) {
    if ((m.event.code & 0xFFFF) != EVENT_CHOSEN) return;
    Element* e = selectedElement();
    if (!e) return;
    const int32_t frames = pictureDurationToFrames(m.event.value);
    // Choosing the same length again must not cost the element its rendering.
    if (frames == e->duration) return;
    e->duration = frames;
    if (dropRenderedRecord(e)) applyEnableRules();
    redrawItem(e);
}

void videoToggleCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    // Only the two video kinds swap and lose their own rendered record. The camera path's clip
    // below goes whatever the kind.
    if (e->kind == ELEM_VIDEO_STILL || e->kind == ELEM_VIDEO) {
        e->kind = e->kind == ELEM_VIDEO ? ELEM_VIDEO_STILL : ELEM_VIDEO;
        dropRenderedRecord(e);
    }
    if (e->cameraPath && e->cameraPath->renderedClip) {
        nslDeleteAVRecord(e->cameraPath->renderedClip);
        e->cameraPath->renderedClip = 0;
        callSaveHook();
    }
    collagesRefit(e, projectDir);
    showElement(e);
}

void cropCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    const int32_t oldWidth = listView.shownWidth, oldHeight = listView.shownHeight;
    if (cropRequester(e) != 1) return;
    refreshStamp(e);
    dropRenders(e);
    followNewSize(e, oldWidth, oldHeight);
}

void archiveCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    const std::string base = cameraPathChooseArchive(kArchiveTitle, FILE_REQUEST_LOAD, 300);
    if (base.empty()) return;
    // Asked only after an archive was chosen, and only when a path would be replaced; an element
    // without one takes the archive straight away.
    if (e->cameraPath && !askYesNo(kReplacePathQuestion)) return;
    if (cameraPathApplyArchive(e, base.c_str()) != 0) return;
    showElement(e);
}

void levelsCommand(const GuiMessage&) { openLevelsDialog(selectedElement()); }

void pictureViewCommand(const GuiMessage& m) {
    // The preview answers clicks only.
    if (gadgetOf(m.event.element) == MainGadget::PreviewArea && (m.event.code & 0xFFFF) != EVENT_PRESSED) return;
    Element* e = selectedElement();
    if (!e) return;
    // A collage is looked at in the collage editor.
    if (e->kind == ELEM_COLLAGE) {
        // The collage command fetches the selected element itself and ignores its message, so a
        // preview click can be passed on unchanged.
        collageEditorCommand(m);
        return;
    }
    openPictureView(e);
}

void renderCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e || elementRender(e, mainEditor.operatorContext) != 0) return;
    redrawItem(e);
    applyEnableRules();
}

void playCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e) return;
    // A finished rendering is preferred to a preview. Without one, the camera path is tested
    // before the kind, so a collage with a path gets the path's preview.
    if (const AVRecord clip = renderedClipOf(e)) {
        mainPlayScene(clip, 0);
    } else if (e->cameraPath) {
        cameraPathPreview(e);
    } else if (e->kind == ELEM_COLLAGE) {
        collageElementPreview(e);
    } else {
        elementPreview(e);
    }
}
