// The video-options box asked before scenes are imported or added: skip the
// video scenes, or take them as moving video or as stills.
#include <algorithm>

#include "gui/shell/gui_helpers.h"
#include "gui/shell/list_commands.h"
#include "host_gui.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"

namespace {

constexpr int32_t kNoQueue = 22247;
constexpr int32_t kNoWindow = 22279;
constexpr int32_t kSkipVideos = 1700;
constexpr int32_t kMovingVideo = 1701;
// The box's own style, with the OK and Cancel buttons it answers with.
constexpr int32_t kStyle = 0x1C | REQUEST_OK | REQUEST_CANCEL;

}  // namespace

// Runs its own message loop until the user answers. It returns 0 with both outputs written on OK;
// cancelling, closing or a failed setup gives -1 and leaves the outputs untouched.
int32_t videoOptionsBox(int32_t* videosAllowed, int32_t* movingVideo) {
    ModalQueueGuard queue{msgQCreate(100, 44, 0)};
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return -1;
    }
    const xchar* skipText = resGetString(stringCatalogue, kSkipVideos);
    const xchar* movingText = resGetString(stringCatalogue, kMovingVideo);
    const int32_t pad = vgConvertWidth(6) + 2, row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    const int32_t textWidth = std::max(vgGetTextWidth(skipText, 0), vgGetTextWidth(movingText, 0));
    const int32_t boxWidth = textWidth + 2 * row + 8;
    RequestRecord r = {};
    // The width is the larger of two needs: the check boxes with a pad on each side, or six gadget
    // widths with three pads.
    r.width = static_cast<int16_t>(std::max(boxWidth + 2 * pad, 3 * vgConvertGadgetWidth(32) * 2 + 3 * pad));
    r.height = static_cast<int16_t>(2 * row + vgConvertWidth(4) + 2 * pad);
    r.queue = queue.queue;
    r.style = kStyle;
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return -1;
    }
    // These start values must match the states the check boxes are created with: skip ticked,
    // moving clear.
    bool skip = true, moving = false;
    const VgElement skipBox = vgAddCheckBox(r.panel, pad, pad, boxWidth, row, skipText, 1, nullptr);
    const VgElement movingBox =
        vgAddCheckBox(r.panel, pad, pad + row + vgConvertWidth(4), boxWidth, row, movingText, 0, nullptr);
    setGadgetKey(r.panel, skipBox, '1');
    setGadgetKey(r.panel, movingBox, '2');
    // Moving video means nothing while videos are skipped, so this box waits until the first one
    // is unticked.
    vgDisableElement(r.panel, movingBox);
    int32_t result = 1;  // running
    while (result == 1) {
        GuiMessage m = {};
        // Waits for the next message and ignores any whose length is not the 44 given to
        // msgQCreate.
        if (vgMsgQReceive(queue.queue, &m, -1) != 44) continue;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) {
            result = -1;
        } else if (m.type == GUI_MSG_ELEMENT) {
            const VgElement e = m.event.element;
            // The test of e keeps an element number of 0 from matching a button that was never
            // created.
            if (e == r.okElement && e) {
                result = 0;
            } else if (e == r.cancelElement && e) {
                result = -1;
            } else if (e == skipBox) {
                skip = m.event.value != 0;
                if (skip) {
                    // Ticking skip again also clears the moving choice, both in the variable and
                    // on screen. The answers can therefore be 0 and 0, 1 and 0, or 1 and 1, but
                    // not moving video with videos skipped.
                    moving = false;
                    vgChangeElement(r.panel, movingBox, CHANGE_CHECKBOX, 0, 1);
                    vgDisableElement(r.panel, movingBox);
                } else {
                    vgEnableElement(r.panel, movingBox);
                }
            } else if (e == movingBox) {
                moving = m.event.value != 0;
            }
        }
    }
    // Reached on every way out of the loop, and the queue the window reports to still exists at
    // this point.
    vreqDeleteRequest(&r);
    if (result != 0) return -1;
    *videosAllowed = skip ? 0 : 1;
    *movingVideo = moving ? 1 : 0;
    return 0;
}
