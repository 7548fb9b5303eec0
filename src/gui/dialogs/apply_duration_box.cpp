// The box that asks which elements take a new default picture duration.
#include <algorithm>
#include <string>

#include "gui/dialogs/settings_dialog.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoQueue = 23209;
constexpr int32_t kNoWindow = 23281;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;
constexpr int32_t kTitle = 174, kAll = 175, kPrevious = 176, kLongest = 177;

const xchar* text(int32_t number) {
    // catalogue numbers: 174 175 176 177
    return resGetString(stringCatalogue, number);
}

// Text 176 with its %ld filled by `seconds`.
std::u16string previousText(int32_t seconds) {
    std::u16string t;
    // Copies unit by unit up to the terminator; a null catalogue text gives an empty string.
    for (const xchar* c = text(kPrevious); c && *c; ++c) t.push_back(static_cast<char16_t>(*c));
    const size_t at = t.find(u"%ld");
    if (at != std::u16string::npos) {
        const std::string n = std::to_string(seconds);
        // Replaces the three characters of the first %ld, so 7 seconds puts "7" there; a text
        // without the mark stays as it is. The digits are plain ASCII and widen one to one.
        t.replace(at, 3, std::u16string(n.begin(), n.end()));
    }
    return t;
}

// A video's length is its clip, never the default duration.
bool takesDuration(const Element* e) { return e->kind != ELEM_VIDEO; }

// Gives the elements `test` picks the new default; true when any changed.
template <typename Test>
bool applyTo(Test test) {
    bool changed = false;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        // The test runs before the duration is overwritten, so it can compare the old value.
        if (!takesDuration(e) || !test(e)) continue;
        e->duration = showSettings.pictureDurationFrames;
        dropRenderedRecord(e, false);  // one save hook call for all below
        changed = true;
    }
    if (changed) callSaveHook();
    return changed;
}

}  // namespace

// Expects the new default in showSettings already, with the old one passed as `previousFrames`.
// Returns 1 only when an element was changed; cancelling, a failed set-up and an OK that matches
// nothing all give 0.
int32_t applyDurationBox(int32_t previousFrames) {
    ModalQueueGuard queue{msgQCreate(100, 44, 0)};
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return 0;
    }
    const int32_t fps = framesPerSecond();
    // Whole seconds for the label only: at 25 frames per second both 175 and 180 frames read as 7.
    // The matching further down compares exact frames. A rate of 0 or less counts as 25, which
    // avoids dividing by zero.
    const std::u16string previous = previousText(previousFrames / (fps > 0 ? fps : 25));
    // Points into `previous`, which therefore has to stay unchanged while the box is open.
    const xchar* previousLabel = reinterpret_cast<const xchar*>(previous.c_str());
    const int32_t pad = vgConvertWidth(6) + 2, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    // Text 177 is measured but gets no check box here; it only sets a least width for the rows.
    const int32_t textWidth = std::max({vgGetTextWidth(text(kAll), 0), vgGetTextWidth(previousLabel, 0),
                                        vgGetTextWidth(text(kLongest), 0)});
    const int32_t boxWidth = textWidth + 2 * row + 8;
    RequestRecord r = {};
    r.width = static_cast<int16_t>(std::max(boxWidth + 2 * pad, 6 * vgConvertGadgetWidth(32) + 3 * pad));
    // Two rows with one gap between them and padding above and below: row 20, gap 4 and pad 8 give
    // 40 + 4 + 16 = 60.
    r.height = static_cast<int16_t>(2 * row + gap + 2 * pad);
    r.queue = queue.queue;
    r.style = kStyle;
    r.title = text(kTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return 0;
    }
    // These must agree with the initial ticks 1 and 0 passed to the check boxes below, since they
    // are updated only by later messages.
    bool all = true, same = false;
    const VgElement allBox = vgAddCheckBox(r.panel, pad, pad, boxWidth, row, text(kAll), 1, nullptr);
    const VgElement sameBox = vgAddCheckBox(r.panel, pad, pad + row + gap, boxWidth, row, previousLabel, 0, nullptr);
    setGadgetKey(r.panel, allBox, 'a');
    setGadgetKey(r.panel, sameBox, 's');
    int32_t answer = -1;  // running; then 1 for OK, 0 for Cancel
    while (answer < 0) {
        GuiMessage m = {};
        // 44 is the number the queue was created with; any other result is skipped and the loop
        // waits again.
        if (vgMsgQReceive(queue.queue, &m, -1) != 44) continue;
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) {
            answer = 0;
        } else if (m.type == GUI_MSG_ELEMENT && m.event.element) {
            const VgElement e = m.event.element;
            if (e == r.okElement) answer = 1;
            else if (e == r.cancelElement) answer = 0;
            else if (e == allBox || e == sameBox) {
                // The pair is exclusive: ticking one unticks the other.
                const bool ticked = m.event.value != 0;
                (e == allBox ? all : same) = ticked;
                // Only ticking touches the other box. Unticking leaves it alone, so both can end
                // up off, and OK then changes nothing.
                if (ticked) {
                    (e == allBox ? same : all) = false;
                    vgChangeElement(r.panel, e == allBox ? sameBox : allBox, CHANGE_CHECKBOX, 0, 1);
                }
            }
        }
    }
    vreqDeleteRequest(&r);
    // The box is already gone here, whichever way it was answered, so the elements are changed
    // with no request open.
    if (answer != 1) return 0;
    bool changed = false;
    if (all) {
        vgBusyPointer();
        // Leaves out elements that already have the new duration, so their rendered records stay
        // and the save hook is not called when nothing differs.
        changed = applyTo([](const Element* e) { return e->duration != showSettings.pictureDurationFrames; });
        vgStandardPointer();
    } else if (same) {
        // Picks elements whose duration equals the old default to the frame; with 175 passed in,
        // one of 176 frames keeps its own length.
        changed = applyTo([&](const Element* e) { return e->duration == previousFrames; });
    }
    return changed ? 1 : 0;
}
