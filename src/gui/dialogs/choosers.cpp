/*
 * Two modal menus share one routine: binChooser and batchChooser each pass runChooser a title, two
 * log numbers and a table of buttons, and hand back its result. runChooser makes a message queue
 * of its own, measures the texts to size the window, opens it, adds the buttons and then waits on
 * the queue until a message settles the result.
 */
#include "gui/dialogs/choosers.h"

#include <algorithm>
#include <span>

#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"

namespace {

constexpr int32_t kStyle = 0x100016 | REQUEST_CANCEL;

struct ChoiceButton {
    int32_t text;
    int32_t key;
    int32_t result;
};

struct Chooser {
    int32_t title;
    // The numbers logged when the queue or the window cannot be made; each chooser has its own
    // pair, so the log tells which one failed.
    int32_t noQueue, noWindow;
    std::span<const ChoiceButton> buttons;
};

constexpr ChoiceButton kBinButtons[] = {{3600, '1', BIN_ADD_TO_SCENE_BIN}, {3601, '2', BIN_EXPORT_PICTURE}};
constexpr ChoiceButton kBatchButtons[] = {
    {3400, '1', BATCH_RENDER}, {3401, '2', BATCH_RENDER_AND_ADD}, {3403, '3', BATCH_DELETE_CAMERA_PATHS}};
// Sizes the gadget array in runChooser, whose loops run to the length of the table passed in. It
// must be at least the length of the longest table above, so a fourth button needs it raised.
constexpr int32_t kMaxButtons = 3;

const xchar* text(int32_t number) {
    // catalogue numbers: 1601 1658 3400 3401 3403 3600 3601
    return resGetString(stringCatalogue, number);
}

int32_t runChooser(const Chooser& c) {
    ModalQueueGuard queue{msgQCreate(100, 44, 0)};
    if (!queue.queue) {
        logError(c.noQueue, MODULE_GUI);
        return 0;
    }
    const int32_t pad = vgConvertWidth(6) + 2, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    int32_t width = 4 * vgConvertGadgetWidth(32);
    for (const ChoiceButton& b : c.buttons) width = std::max(width, vgGetTextWidth(text(b.text), 0) + 2 * row);
    const auto count = static_cast<int32_t>(c.buttons.size());
    RequestRecord r = {};
    r.width = static_cast<int16_t>(width + 2 * pad);
    // Gaps lie only between buttons: three buttons take 3 rows, 2 gaps and the padding above and
    // below.
    r.height = static_cast<int16_t>(count * row + (count - 1) * gap + 2 * pad);
    r.queue = queue.queue;
    r.style = kStyle;
    r.title = text(c.title);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(c.noWindow, MODULE_GUI);
        return 0;
    }
    VgElement buttons[kMaxButtons] = {};
    for (int32_t i = 0; i < count; ++i) {
        buttons[i] = vgAddTextButton(r.panel, pad, pad + i * (row + gap), width, row, text(c.buttons[i].text), 0, nullptr);
        setGadgetKey(r.panel, buttons[i], c.buttons[i].key);
    }
    // Every negative value keeps the loop going, so a button's result must be above 0 to end it
    // and stay distinct from cancel.
    int32_t result = -1;  // running
    while (result < 0) {
        GuiMessage m = {};
        // 44 is the message size the queue was created with; on another return value m is not
        // looked at and the wait starts again.
        if (vgMsgQReceive(queue.queue, &m, -1) != 44) continue;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) {
            result = 0;
        } else if (m.type == GUI_MSG_ELEMENT && m.event.element) {
            if (m.event.element == r.cancelElement) result = 0;
            for (int32_t i = 0; i < count; ++i)
                if (m.event.element == buttons[i]) result = c.buttons[i].result;
        }
    }
    vreqDeleteRequest(&r);
    return result;
}

}  // namespace

int32_t binChooser() { return runChooser({1658, 23576, 23609, kBinButtons}); }
int32_t batchChooser() { return runChooser({1601, 23707, 23740, kBatchButtons}); }
