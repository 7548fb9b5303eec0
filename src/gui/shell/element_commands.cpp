#include "gui/shell/element_commands.h"

#include "gui/element_list/stamps.h"
#include "gui/picture_editor/picture_editor.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/main_window.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "project_records.h"

void pictureEditorCommand(const GuiMessage&) {
    Element* e = selectedElement();
    if (!e || pictureEditor(e) != 1) return;
    refreshStamp(e);
    dropRenders(e);
    showElement(e);
    collagesRefit(e, projectDir);
}
