// Requesters drawn as windows: OK and Cancel, a queue of their own, and a loop
// that the event script or the desktop window drives like any other.
#include "standin/gui/toolkit.h"
#include "host_requester.h"

namespace standin::gui {

// A requester gets a queue and a window bound to it, then run blocks on that queue until the user
// accepts, cancels or a callback finishes it. The destructor deletes the window before the queue
// it refers to. If the window cannot be made, run returns false at once, as for a cancel.
RequesterWindow::RequesterWindow(const std::u16string& title, int width, int height, int style) {
    queue_ = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!queue_) return;
    record_.width = static_cast<int16_t>(width);
    record_.height = static_cast<int16_t>(height);
    record_.queue = queue_;
    record_.style = style;
    record_.title = reinterpret_cast<const xchar*>(title.c_str());  // copied by the window
    if (vreqCreateRequest(&record_) != 0) record_.panel = nullptr;
    // The caller's string may be gone after the constructor, so the record must not keep pointing
    // into it.
    record_.title = nullptr;
}

RequesterWindow::~RequesterWindow() {
    if (record_.panel) vreqDeleteRequest(&record_);
    if (queue_) msgQDelete(queue_);
}

bool RequesterWindow::run(const std::function<void(const GuiMessage&)>& onEvent,
                          const std::function<bool()>& canAccept) {
    if (!record_.panel) return false;
    for (;;) {
        GuiMessage m = {};
        if (vgMsgQReceive(queue_, &m, -1) != static_cast<int32_t>(sizeof m)) return false;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) return false;
        const bool confirm = m.type == GUI_MSG_KEY && m.key.code == KEY_CONFIRM && !(m.key.qualifier & KEY_QUALIFIER_RELEASE);
        // The confirm key counts only when there is an OK button.
        if ((confirm && record_.okElement) || (m.type == GUI_MSG_ELEMENT && record_.okElement &&
                                                m.event.element == record_.okElement)) {
            if (!canAccept || canAccept()) return true;
            vgPointerBeep();
            continue;
        }
        if (m.type == GUI_MSG_ELEMENT && m.event.element == record_.cancelElement) return false;
        if ((m.type == GUI_MSG_POINTER_MOVED || m.type == GUI_MSG_POINTER_BUTTON) && onPointer_) onPointer_(m);
        if (m.type == GUI_MSG_ELEMENT && onEvent) onEvent(m);
        // Tested after the callbacks, so a finish() called in one ends the loop on the same
        // message.
        if (finished_) return true;
    }
}

}  // namespace standin::gui
