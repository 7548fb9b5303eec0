// What the automatic dialogs share: their private queue, their units and
// the loop that tells OK, Cancel and close requests apart.
#pragma once

#include <cstdint>

#include "host_gui.h"
#include "host_msgq.h"

namespace automatic {

// A modal dialog's private queue (100 messages of 44 bytes), deleted with the guard.
struct QueueGuard {
    MsgQueue* queue = msgQCreate(100, 44, 0);
    ~QueueGuard() {
        if (queue) msgQDelete(queue);
    }
    QueueGuard() = default;
    QueueGuard(const QueueGuard&) = delete;
    QueueGuard& operator=(const QueueGuard&) = delete;
};

// Host units of the editors' layouts.
struct Units {
    int32_t G = vgConvertGadgetWidth(32);  // one button
    int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    int32_t pad = vgConvertWidth(6) + 2;  // from a window's edge
    int32_t gap = vgConvertWidth(4);      // between rows
    int32_t step() const { return row + gap; }
};

// What a message means to a dialog with OK and Cancel.
enum class Answer { None, Ok, Cancel };
inline Answer answerOf(const GuiMessage& m, const RequestRecord& r) {
    if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) return Answer::Cancel;
    if (m.type != GUI_MSG_ELEMENT || !m.event.element) return Answer::None;
    if (m.event.element == r.okElement) return Answer::Ok;
    if (m.event.element == r.cancelElement) return Answer::Cancel;
    return Answer::None;
}

// Runs the dialog's loop: true for OK, false for Cancel or a close request;
// every other element event goes to `handle`.
template <class Handle>
bool runDialog(MsgQueue* queue, const RequestRecord& r, Handle&& handle) {
    for (;;) {
        GuiMessage m = {};
        if (vgMsgQReceive(queue, &m, -1) != 44) return false;
        switch (answerOf(m, r)) {
            case Answer::Ok: return true;
            case Answer::Cancel: return false;
            case Answer::None:
                if (m.type == GUI_MSG_ELEMENT) handle(m);
                break;
        }
    }
}

}  // namespace automatic
