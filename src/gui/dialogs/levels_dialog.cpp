/*
 * Lets the user try levels on an element through sliders and stores them only on OK. All state
 * sits in one file-wide record, so there is a single dialog at a time. Opening it fits a preview
 * to the screen, adds the sliders and registers onMessage with the editor's loop; from then on
 * each slider message redraws the preview, OK goes through store, and Cancel just closes. The
 * element is kept by uid and looked up again at each use, so one that has left the list meanwhile
 * is noticed.
 */
#include "gui/dialogs/levels_dialog.h"

#include <algorithm>

#include "gui/dialogs/picture_view_dialog.h"
#include "gui/element_list/previews.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoWindow = 22473;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;
constexpr int32_t kTitle = 100;
constexpr int32_t kSliders = 4;

struct SliderSpec {
    int32_t label;
    int32_t minimum, maximum;
    const char16_t* format;
    int32_t key;
};
// The position in this table is the slider's index everywhere: 0 brightness, 1 contrast, 2
// saturation, 3 gamma. drawPreview, store and the levels array in openLevelsDialog rely on that
// order, so rows cannot be moved here alone.
constexpr SliderSpec kSliderSpecs[kSliders] = {
    {101, 0, 200, u"%ld%%", 'b'}, {102, 0, 200, u"%ld%%", 'c'}, {103, 0, 200, u"%ld%%", 's'}, {104, -100, 100, u"%ld", 'g'}};

struct LevelsDialog {
    RequestRecord request;  // panel null while closed
    int32_t uid;            // the element it was opened for
    ScreenRect box;         // the preview, in screen pixels
    VgElement sliders[kSliders];
};
LevelsDialog dialog = {};

const xchar* text(int32_t number) {
    // catalogue numbers: 100 101 102 103 104
    return resGetString(stringCatalogue, number);
}

int32_t sliderValue(int32_t i) {
    return static_cast<int32_t>(vgGetElementInfo(dialog.request.panel, dialog.sliders[i], INFO_SLIDER));
}

// Passes the sliders' current positions along with the element, whose own fields stay as they were
// until store runs.
void drawPreview() {
    showInLevelsPreview(elementFindByUid(dialog.uid), dialog.box, sliderValue(0), sliderValue(1), sliderValue(2),
                        sliderValue(3));
}

// Stores the sliders into the element the dialog was opened for, when it is
// still in the list.
void store() {
    Element* e = elementFindByUid(dialog.uid);
    int32_t v[kSliders];
    // The sliders are read before the window closes, because closeLevelsDialog deletes the panel
    // and clears the handles and the uid in the record.
    for (int32_t i = 0; i < kSliders; ++i) v[i] = sliderValue(i);
    closeLevelsDialog();
    if (!e) return;
    e->brightness = v[0];
    e->contrast = v[1];
    e->saturation = v[2];
    e->gamma = v[3];
    refreshStamp(e);
    // When the picture view shows this element the result is redrawn there and the collages are
    // restamped; otherwise showElement displays it and the collages are refitted.
    if (pictureViewElement() == e) {
        pictureViewRedraw();
        dropRenders(e);
        collagesRestamp(e, projectDir);
        return;
    }
    dropRenders(e);
    showElement(e);
    collagesRefit(e, projectDir);
}

void onMessage(const GuiMessage& m) {
    if (m.type != GUI_MSG_ELEMENT || !m.event.element) return;
    if (m.event.element == dialog.request.okElement)
        store();
    else if (m.event.element == dialog.request.cancelElement)
        closeLevelsDialog();
    else if (std::find(dialog.sliders, dialog.sliders + kSliders, m.event.element) != dialog.sliders + kSliders)
        drawPreview();
}

}  // namespace

// A panel alone is not enough: the editor's registry must still know it too, as it can drop the
// window before the record is cleared.
bool levelsDialogOpen() { return dialog.request.panel && editorDialogOf(dialog.request.panel); }

void openLevelsDialog(Element* element) {
    if (!element) return;
    closeLevelsDialog();
    dialog = LevelsDialog{};
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    const int32_t margin = vgConvertWidth(6) + 6, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    // Each slider counts one row plus the gap above it; the same sum is taken off the preview's
    // room and added to the window's height.
    const int32_t sliderRows = kSliders * (row + gap);
    int32_t w = outputFormat.outputWidth, h = outputFormat.outputFrameHeight;
    // w and h enter as the output size and come back as the preview's. The limits are three
    // quarters of the visible area, whose corners are inclusive, less the margins and the sliders:
    // an area from 0 to 1599 with margin 12 leaves 3 * 1600 / 4 - 24 = 1176 across.
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, 3 * (x1 - x0 + 1) / 4 - 2 * margin,
               3 * (y1 - y0 + 1) / 4 - 2 * margin - sliderRows, vgGetPixelAspect(4), 4);
    RequestRecord& r = dialog.request;
    r = RequestRecord{};
    r.width = static_cast<int16_t>(w + 2 * margin);
    r.height = static_cast<int16_t>(h + 2 * margin + sliderRows);
    r.queue = editorQueue;
    r.style = kStyle;
    r.title = text(kTitle);
    int32_t px = 0, py = 0;
    if (vreqCreateRequest(&r) != 0 || !r.panel || vgGetPanelPosition(r.panel, &px, &py) != 0) {
        if (r.panel) vreqDeleteRequest(&r);
        // A null panel is what marks the dialog as closed, so a later close will not delete this
        // request again.
        r.panel = nullptr;
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    dialog.uid = element->uid;
    // The preview is drawn in screen pixels, so the panel's position is added here; the sliders
    // below are placed relative to the panel and go without it.
    dialog.box = {px + margin, py + margin, w, h};
    const int32_t levels[kSliders] = {element->brightness, element->contrast, element->saturation, element->gamma};
    for (int32_t i = 0; i < kSliders; ++i) {
        const SliderSpec& s = kSliderSpecs[i];
        const int32_t y = margin + h + gap + i * (row + gap);
        // A stored level outside the slider's range is shown at the nearest end; the element
        // itself changes only if OK stores that value.
        dialog.sliders[i] = vgAddSlider(r.panel, margin, y, w, row, s.minimum, s.maximum,
                                        std::clamp(levels[i], s.minimum, s.maximum), text(s.label),
                                        reinterpret_cast<const xchar*>(s.format), nullptr);
        if (!dialog.sliders[i]) {
            vreqDeleteRequest(&r);
            dialog = LevelsDialog{};
            logError(kNoWindow, MODULE_GUI);
            return;
        }
        setGadgetKey(r.panel, dialog.sliders[i], s.key);
    }
    // Without registration no message would reach onMessage, so a refusal takes the window down
    // again. editorDialogClosed is not needed here, as the panel never got into the registry.
    if (editorDialogOpened({r.panel, onMessage, closeLevelsDialog}) != 0) {
        vreqDeleteRequest(&r);
        dialog = LevelsDialog{};
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    drawPreview();
}

// The registry may have forgotten the window already (a close request is
// served that way), so the window goes by the request alone.
void closeLevelsDialog() {
    if (dialog.request.panel) {
        editorDialogClosed(dialog.request.panel);
        vreqDeleteRequest(&dialog.request);
    }
    dialog = LevelsDialog{};
}
