// The finish chooser: a column of text buttons with the transitions box
// beside the first and, when the storyboard holds scenes, the pair that
// says whether it is cleared first; the build button waits for that answer.
#include "gui/dialogs/finish_chooser.h"

#include <algorithm>

#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/show_settings.h"

namespace {

constexpr int32_t kNoQueue = 23864;
constexpr int32_t kNoWindow = 23905;
constexpr int32_t kTitle = 36;
constexpr int32_t kTransitionsText = 3500;
constexpr int32_t kClearText = 151;
constexpr int32_t kKeepText = 152;
constexpr int32_t kBuildText = 36;
constexpr int32_t kStyle = 0x100016;

// Deletes the queue on every way out of finishChooser, the early returns included. As a local it
// goes after the function's last statement, so on the normal path the window that uses the queue
// is deleted first.
struct QueueGuard {
    MsgQueue* queue;
    ~QueueGuard() {
        if (queue) msgQDelete(queue);
    }
};

}  // namespace

// Places the gadgets from the top down, with y as the running offset, then serves its own queue
// until result leaves -1. The check boxes change showSettings and keep the chooser open; the two
// buttons, Cancel and closing the window end it.
int32_t finishChooser() {
    QueueGuard queue{msgQCreate(100, 44, 0)};
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return 0;
    }
    const bool storyboardFilled = nslSBGetLength(0) != 0;
    const xchar* transitionsText = resGetString(stringCatalogue, kTransitionsText);
    const xchar* clearText = resGetString(stringCatalogue, kClearText);
    const xchar* keepText = resGetString(stringCatalogue, kKeepText);
    const xchar* buildText = resGetString(stringCatalogue, kBuildText);
    const int32_t pad = vgConvertWidth(6) + 2, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    // The transitions text shares its row with a check box one row wide, so it needs that width
    // and a gap on top of its own.
    int32_t textWidth = std::max(vgGetTextWidth(transitionsText, 0) + row + gap, vgGetTextWidth(buildText, 0));
    if (storyboardFilled)
        textWidth = std::max({textWidth, vgGetTextWidth(clearText, 0) + row, vgGetTextWidth(keepText, 0) + row});
    const int32_t inner = std::max(textWidth + 2 * row, 4 * vgConvertGadgetWidth(32));
    // Four rows are transitions, clear, keep and build; without the pair only the first and last
    // remain. This must agree with the steps y takes below, or the build button misses the
    // window's end.
    const int32_t rows = storyboardFilled ? 4 : 2;

    RequestRecord r = {};
    r.width = static_cast<int16_t>(inner + 2 * pad);
    r.height = static_cast<int16_t>(rows * row + (rows - 1) * gap + 2 * pad);
    r.queue = queue.queue;
    r.style = kStyle;
    r.title = resGetString(stringCatalogue, kTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return 0;
    }
    int32_t y = pad;
    // The button stops short so that the box ends flush with the rows below. With pad 8, inner
    // 200, row 20 and gap 4 the button spans 8 to 184 and the box 188 to 208, which is pad +
    // inner.
    const VgElement transitions = vgAddTextButton(r.panel, pad, y, inner - row - gap, row, transitionsText, 0, nullptr);
    const VgElement useBox = vgAddCheckBox(r.panel, pad + inner - row, y, row, row, nullptr,
                                           showSettings.useTransitions == 1 ? 1 : 0, nullptr);
    setGadgetKey(r.panel, transitions, '1');
    setGadgetKey(r.panel, useBox, '3');
    y += row + gap;
    VgElement clearBox = 0, keepBox = 0;
    if (storyboardFilled) {
        // One extension serves both boxes and is freed once they are added. If it cannot be
        // allocated the boxes are still made, only without the exclusive setting.
        VgGadExt* ext = vgAllocGadExt();
        if (ext) ext->exclusive = 1;
        clearBox = vgAddCheckBox(r.panel, pad, y, inner, row, clearText, 0, ext);
        keepBox = vgAddCheckBox(r.panel, pad, y + row + gap, inner, row, keepText, 0, ext);
        if (ext) vgFreeGadExt(ext);
        setGadgetKey(r.panel, clearBox, 'd');
        setGadgetKey(r.panel, keepBox, 'i');
        y += 2 * (row + gap);
    }
    const VgElement build = vgAddTextButton(r.panel, pad, y, inner, row, buildText, 0, nullptr);
    setGadgetKey(r.panel, build, '2');
    // Both boxes start off, so there is no answer yet. With an empty storyboard the button is
    // usable at once and clearStoryboardFirst keeps the value it had.
    if (storyboardFilled) vgDisableElement(r.panel, build);

    int32_t result = -1;  // running
    while (result < 0) {
        GuiMessage m = {};
        if (vgMsgQReceive(queue.queue, &m, -1) != 44) continue;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) {
            result = 0;
        } else if (m.type == GUI_MSG_ELEMENT) {
            const VgElement e = m.event.element;
            // clearBox and keepBox stay 0 when the storyboard is empty, so a message without an
            // element would otherwise compare equal to them.
            if (!e) continue;
            if (e == r.cancelElement) {
                result = 0;
            } else if (e == transitions) {
                result = 1;
            } else if (e == build) {
                result = 2;
            } else if (e == useBox) {
                // Written straight to the settings; cancelling afterwards does not put the old
                // value back.
                showSettings.useTransitions = m.event.value != 0 ? 1 : 0;
            } else if ((e == clearBox || e == keepBox) && m.event.value != 0) {
                // Reached only for a box that was switched on, so one going off changes nothing.
                // Clear stores 1 and keep stores 0, and a later switch overwrites the earlier
                // answer.
                showSettings.clearStoryboardFirst = e == clearBox ? 1 : 0;
                vgEnableElement(r.panel, build);
            }
        }
    }
    vreqDeleteRequest(&r);
    return result;
}
