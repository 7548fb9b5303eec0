#include "gui/shell/element_commands.h"

#include "gui/camera_path/camera_path_editor.h"
#include "gui/collage/collage_editor.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/element_list/stamps.h"
#include "gui/picture_editor/picture_editor.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/main_window.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "project_records.h"
#include "splpath/spl_path.h"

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
