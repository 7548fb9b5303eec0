/*
 * Carries out what the user picks in the bin and batch choosers. Elements without a clip are
 * rendered first, and addToSceneBin then gives the host project a copy, so the element keeps its
 * own clip. Still pictures take another path, from exportPicture to exportJpeg. The batch commands
 * call redrawAll after changing elements, which brings the grid, the enabled gadgets,
 * mainEditor.currentElement and the preview back in step.
 */
#include "gui/shell/scene_bin_commands.h"

#include "gui/collage/collage_render.h"
#include "gui/dialogs/choosers.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/previews.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/element_commands.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_window.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_main.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_system.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/jpeg_export.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/element_render.h"
#include "project_records.h"

namespace {

constexpr int32_t kHostProject = 1;      // the active host project, as the host counts
constexpr int32_t kSceneNameLength = 30;
constexpr int32_t kAddedToBin = 3602;
constexpr int32_t kExportNotHere = 3700;
constexpr int32_t kBinMeterText = 3402;
constexpr int32_t kDeletePathsQuestion = 3404;
constexpr int32_t kMeterStyle = 6;
constexpr int32_t kPausePerElement = 200;  // ms, so the host shows each scene arriving
constexpr int32_t kNoExportFlag = 0x10;
constexpr int32_t kCopyRefused = 23620;
constexpr int32_t kAddRefused = 23621;

// The successor is read after f returns, so f may change an element but must not unlink or free
// it.
template <typename F>
void forEachElement(F f) {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) f(e);
}

void redrawAll() {
    vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ALL, 0, 1);
    applyEnableRules();
    Element* selected = selectedElement();
    mainEditor.currentElement = selected;
    showInPreview(selected);
}

void addSelectedToBin() {
    Element* e = selectedElement();
    if (!e) return;
    // Renders only when there is no clip yet; a failed render ends the command before anything is
    // added.
    if (!renderedClipOf(e) && elementRender(e, mainEditor.operatorContext) != 0) return;
    showElement(e);
    if (addToSceneBin(e, mainGetActSceneSample(kHostProject))) showNotice(kAddedToBin);
}

void exportSelected() {
    Element* e = selectedElement();
    if (!e) return;
    if (mainEditor.operatorContext & kNoExportFlag) {
        showNotice(kExportNotHere);
        return;
    }
    vgBusyPointer();
    // The picture belongs to this function from here on and is freed after the export.
    Image* picture = exportPicture(e);
    vgStandardPointer();
    if (!picture) return;
    exportJpeg(picture);
    opFreeImage(picture);
}

void renderAndAdd() {
    const int32_t stopped = renderIncluded(mainEditor.operatorContext);
    redrawAll();
    // A pass that stopped leaves the show half rendered: nothing goes to the
    // bin, as a show is not built from it either.
    if (stopped != 0) return;
    int32_t included = 0;
    // Counted beforehand because the meter needs its maximum when it is opened.
    forEachElement([&](Element* e) { included += e->inShow == 1; });
    AVRecord after = mainGetActSceneSample(kHostProject);
    MeterRecord record = {};
    // catalogue numbers: 3402
    record.text = resGetString(stringCatalogue, kBinMeterText);
    record.maximum = included;
    record.style = kMeterStyle;
    Meter* meter = vreqOpenMeter(&record);
    int32_t done = 0;
    forEachElement([&](Element* e) {
        if (e->inShow != 1) return;
        // Each added copy becomes the place for the next, which keeps the bin in show order. If
        // one element adds nothing, the next goes after the last copy that succeeded.
        if (const AVRecord added = addToSceneBin(e, after)) after = added;
        // Elements that could not be added count as well, so the meter still reaches its maximum.
        // The work goes on without a meter if none could be opened.
        if (meter) vreqUpdateMeter(meter, 3, ++done);
        Sleep(kPausePerElement);
    });
    if (meter) vreqCloseMeter(meter);
}

void deleteCameraPaths() {
    if (!askYesNo(kDeletePathsQuestion)) return;
    // Freeing a path deletes its clip (with the save hook) once.
    forEachElement([](Element* e) {
        if (!e->cameraPath) return;
        cameraPathFree(e->cameraPath);
        // Cleared so that the element does not keep pointing at the freed path.
        e->cameraPath = nullptr;
    });
}

}  // namespace

int32_t renderIncluded(int32_t operatorContext) {
    int32_t result = 0;
    // The loop ends on the first nonzero result, so clips rendered before a failure remain and a
    // later pass skips them.
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e && result == 0;
         e = static_cast<Element*>(listNext(e)))
        if (e->inShow == 1 && !renderedClipOf(e)) result = elementRender(e, operatorContext) == 0 ? 0 : -1;
    return result;
}

// Copies, names and then adds the clip, in that order, so the scene already has its unique name
// when it enters the project.
AVRecord addToSceneBin(const Element* e, AVRecord after) {
    const AVRecord clip = renderedClipOf(e);
    if (!clip) return 0;
    const AVRecord copy = nslCopyAVRecord(clip, 0);
    if (!copy) {
        logError(kCopyRefused, MODULE_GUI);
        return 0;
    }
    callSaveHook();
    mainMakeUniqueName(kHostProject, nslGetAVRecordName(clip), copy, kSceneNameLength);
    if (nslAddScene(after, copy) != 0) {
        logError(kAddRefused, MODULE_GUI);
        // The project did not take the copy, so nobody else would delete it.
        nslDeleteAVRecord(copy);
        return 0;
    }
    return copy;
}

// A collage is drawn afresh at scale 1.0, while other kinds go through their still picture and its
// adjustments. An empty collage or a missing still gives null.
Image* exportPicture(const Element* e) {
    if (e->kind == ELEM_COLLAGE) {
        if (!e->collage) return nullptr;
        return collageRender(e->collage, e->collage->width, e->collage->height, 0, 0, 1.0, 1.0);
    }
    Image* still = elementStillPicture(e);
    return still ? adjustPicture(e, still) : nullptr;
}

void binCommand(const GuiMessage&) {
    switch (binChooser()) {
        case BIN_ADD_TO_SCENE_BIN: addSelectedToBin(); break;
        case BIN_EXPORT_PICTURE: exportSelected(); break;
        default: break;
    }
}

void batchCommand(const GuiMessage&) {
    switch (batchChooser()) {
        case BATCH_RENDER:
            // The result is not needed here: even after a stopped pass some elements may be newly
            // rendered, so the window is redrawn either way.
            renderIncluded(mainEditor.operatorContext);
            redrawAll();
            break;
        case BATCH_RENDER_AND_ADD: renderAndAdd(); break;
        case BATCH_DELETE_CAMERA_PATHS:
            deleteCameraPaths();
            redrawAll();
            break;
        default: break;
    }
}
