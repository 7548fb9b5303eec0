// Requesters as dialogs in the real window: a modal window with the question,
// an optional text field and a row of buttons, run on a queue of its own.
#include <algorithm>

#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "host_requester.h"

namespace standin::gui {

namespace {

// Gives at least one line, also for empty text. "a\n\nb" becomes "a", "" and "b", and a newline at
// the end adds an empty line.
std::vector<std::u16string> splitLines(const std::u16string& text) {
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

const xchar* x(const std::u16string& s) { return reinterpret_cast<const xchar*>(s.c_str()); }

}  // namespace

bool dialogsShown() { return realWindowOpen(); }

// Returns the index of the pressed button, or -1 when the dialog was closed or could not be
// opened. The caller waits here until one of these happens.
int runDialog(const std::u16string& title, const std::u16string& text, const std::vector<std::u16string>& buttons,
              std::u16string* field) {
    MsgQueue* queue = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!queue) return -1;
    const std::vector<std::u16string> lines = splitLines(text);
    const int pad = vgConvertWidth(10), row = rowHeight();
    int width = vgConvertWidth(360);
    for (const auto& line : lines) width = std::max(width, textWidth(line, 0) + 2 * pad);
    int buttonWidth = vgConvertGadgetWidth(32) * 2;
    for (const auto& b : buttons) buttonWidth = std::max(buttonWidth, textWidth(b, 0) + 16);
    const int count = static_cast<int>(buttons.size());
    // Wide enough for all the buttons with a pad on each side: two buttons of 80 with a pad of 10
    // need 190. The screen limit is applied last and wins.
    width = std::min(screen().width - 8, std::max(width, count * (buttonWidth + pad) + pad));
    const int height = std::min(screen().height - 60,
                                pad + static_cast<int>(lines.size()) * row + (field ? row + pad : 0) + pad + row + pad);
    RequestRecord record = {};
    record.width = static_cast<int16_t>(width);
    record.height = static_cast<int16_t>(height);
    record.queue = queue;
    record.title = x(title);
    if (vreqCreateRequest(&record) != 0) {
        msgQDelete(queue);
        return -1;
    }
    int y = pad;
    for (const auto& line : lines) {
        vgAddTextGadget(record.panel, pad, y, width - 2 * pad, row, x(line), 0, nullptr);
        y += row;
    }
    VgElement entry = 0;
    if (field) {
        entry = vgAddTextGadget(record.panel, pad, y + pad / 2, width - 2 * pad, row, x(*field), 1, nullptr);
        y += row + pad;
    }
    std::vector<VgElement> elements;
    // The row is aligned to the right. With a width of 400, two buttons of 80 and a pad of 10 they
    // start at 220 and 310, and the last ends one pad before the edge.
    for (int i = 0; i < count; ++i)
        elements.push_back(vgAddTextButton(record.panel, width - (count - i) * (buttonWidth + pad), height - pad - row,
                                           buttonWidth, row, x(buttons[i]), 0, nullptr));
    int chosen = -1;
    for (;;) {
        GuiMessage m = {};
        // A failed receive or a message of the wrong size ends the dialog like a close, so the
        // loop cannot spin on a broken queue.
        if (vgMsgQReceive(queue, &m, -1) != static_cast<int32_t>(sizeof m)) break;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) break;
        // The confirm key stands for the first button and acts on the press; its release is
        // ignored.
        if (m.type == GUI_MSG_KEY && m.key.code == KEY_CONFIRM && !(m.key.qualifier & KEY_QUALIFIER_RELEASE)) {
            chosen = 0;
            break;
        }
        if (m.type != GUI_MSG_ELEMENT) continue;
        // Events of other elements, such as the text field, are not found here and the loop goes
        // on.
        auto it = std::find(elements.begin(), elements.end(), m.event.element);
        if (it != elements.end()) {
            chosen = static_cast<int>(it - elements.begin());
            break;
        }
    }
    // Read before the request is deleted, as the text belongs to its gadget. It is copied back
    // after a close too, so callers look at the returned index to tell whether it was confirmed.
    if (field && entry) {
        const auto* typed = reinterpret_cast<const xchar*>(vgGetElementInfo(record.panel, entry, INFO_LINE_TEXT));
        if (typed) *field = reinterpret_cast<const char16_t*>(typed);
    }
    vreqDeleteRequest(&record);
    msgQDelete(queue);
    return chosen;
}

// Text typed into the real window goes to the first string gadget of the active window.
void typeText(const std::u16string& text, bool erase) {
    if (windows().empty()) return;
    std::vector<VgPanel*> panels = {windows().back()};
    // Searches breadth first while the vector grows, hence the index: inserting would invalidate
    // iterators. A hidden panel is passed over together with its children.
    for (size_t i = 0; i < panels.size(); ++i) {
        VgPanel* p = panels[i];
        if (!panelVisible(p)) continue;
        for (auto& g : p->gadgets)
            if (g->kind == Kind::Text && (g->flags & 1) && g->enabled) {
                // Erasing removes one UTF-16 unit from the end and ignores `text`.
                if (erase && !g->text.empty()) g->text.pop_back();
                if (!erase) g->text += text;
                drawGadget(g.get());
                presentScreen();
                return;
            }
        panels.insert(panels.end(), p->children.begin(), p->children.end());
    }
}

}  // namespace standin::gui
