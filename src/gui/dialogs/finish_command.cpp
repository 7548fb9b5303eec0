// Finish: the chooser loop, the render pass and the build.
#include "gui/dialogs/finish_command.h"

#include "gui/dialogs/finish_chooser.h"
#include "gui/dialogs/transitions_dialog.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_list.h"
#include "lumoria2/output/storyboard_builder.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/element_render.h"
#include "project_records.h"

namespace {

// Renders what the show still lacks; false when a render failed (those
// before it stay rendered).
bool renderShow() {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        if (e->inShow == 1 && notYetRendered(e) && elementRender(e, mainEditor.operatorContext) == -1) return false;
    return true;
}

void runFinish() {
    const int32_t choice = finishChooser();
    if (choice == 1) {
        openTransitionsDialog(runFinish);
        return;
    }
    if (choice != 2) return;
    const bool rendered = renderShow();
    if (mainPanel()) vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ALL, 0, 1);
    applyEnableRules();
    if (!rendered) return;
    buildStoryboard(showSettings.clearStoryboardFirst);
    // The editor's leave shuts down (storing the project and settings) and returns 0.
    leaveRequested = true;
}

}  // namespace

bool notYetRendered(const Element* element) {
    if (element->cameraPath) return element->cameraPath->renderedClip == 0;
    return element->renderedRecord == 0;
}

void finishCommand(const GuiMessage&) { runFinish(); }
