/*
 * Asks which kind of automatic creation is wanted and then runs it. automaticChooser puts two text
 * buttons in a modal window with a private queue and waits until one of them, Cancel or a close
 * request gives a result. automaticCommand acts on that result after the chooser has returned, so
 * the chooser's window and queue are gone before the next dialog opens.
 */
#include "gui/automatic/automatic_chooser.h"

#include <algorithm>

#include "gui/automatic/automatic_camera_paths_dialog.h"
#include "gui/automatic/automatic_collage_dialog.h"
#include "gui/automatic/automatic_dialog_support.h"
#include "gui/element_list/previews.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_window.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"

namespace {

constexpr int32_t kNoQueue = 23445;
constexpr int32_t kNoWindow = 23478;
constexpr int32_t kTitle = 1600;
constexpr int32_t kCollageText = 3300;
constexpr int32_t kCameraPathsText = 3301;
constexpr int32_t kStyle = 0x100016 | REQUEST_CANCEL;

}  // namespace

int32_t automaticChooser() {
    automatic::QueueGuard queue;
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return 0;
    }
    const automatic::Units u;
    const xchar* texts[2] = {resGetString(stringCatalogue, kCollageText), resGetString(stringCatalogue, kCameraPathsText)};
    // The wider text sets the width of both buttons, with six gadget widths as the least; two row
    // heights are added as room around the text.
    const int32_t buttonWidth =
        std::max({vgGetTextWidth(texts[0], 0), vgGetTextWidth(texts[1], 0), 6 * u.G}) + 2 * u.row;
    RequestRecord r = {};
    r.width = static_cast<int16_t>(buttonWidth + 2 * u.pad);
    r.height = static_cast<int16_t>(2 * u.row + u.gap + 2 * u.pad);
    r.queue = queue.queue;
    r.style = kStyle;
    r.title = resGetString(stringCatalogue, kTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return 0;
    }
    VgElement buttons[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
        buttons[i] = vgAddTextButton(r.panel, u.pad, u.pad + i * u.step(), buttonWidth, u.row, texts[i], 0, nullptr);
        setGadgetKey(r.panel, buttons[i], '1' + i);
    }
    // -1 means no answer yet, and messages that match nothing below leave it so. A receive that
    // does not yield a whole 44-byte message ends the loop as Cancel instead of trying again.
    int32_t result = -1;
    while (result < 0) {
        GuiMessage m = {};
        if (vgMsgQReceive(queue.queue, &m, -1) != 44) {
            result = 0;
            break;
        }
        // A button that could not be made has handle 0; the extra test keeps an event with element
        // 0 from choosing it.
        if (automatic::answerOf(m, r) == automatic::Answer::Cancel) result = 0;
        else if (m.type == GUI_MSG_ELEMENT && m.event.element == buttons[0] && buttons[0]) result = 1;
        else if (m.type == GUI_MSG_ELEMENT && m.event.element == buttons[1] && buttons[1]) result = 2;
    }
    vreqDeleteRequest(&r);
    return result;
}

void automaticCommand(const GuiMessage&) {
    const int32_t choice = automaticChooser();
    if (choice == 1) {
        automaticCollage(selectedElement(), mainEditor.operatorContext);
    } else if (choice == 2) {
        automaticCameraPaths();
        showInPreview(mainEditor.currentElement);
    }
}
