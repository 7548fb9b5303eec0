/*
 * Runs two modal windows, each with its own message queue and loop, and returns the choice as a
 * number. chooseElement lists the project's elements in a grid and gives back the chosen list
 * item's value; collageChoice offers three check boxes that act as one choice. In both, Cancel, a
 * close request or a failed receive ends the loop as cancelled. The guards are declared in the
 * order list, queue, window and run in reverse, so the window goes before the queue and the list
 * it uses.
 */
#include "gui/collage/collage_chooser.h"

#include <algorithm>
#include <cstdlib>

#include "gui/element_list/element_grid.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "list_free.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kChooserNoQueue = 9897;
constexpr int32_t kChooserNoWindow = 9952;
constexpr int32_t kChoiceNoQueue = 22099;
constexpr int32_t kChoiceNoWindow = 22138;
constexpr int32_t kChooserTitle = 1860;
constexpr int32_t kChoiceTitle = 1809;
constexpr int32_t kGridStyle = 0x40610000;
constexpr int32_t kModalStyle = 0x1C | REQUEST_OK | REQUEST_CANCEL;

struct QueueGuard {
    MsgQueue* queue;
    ~QueueGuard() {
        if (queue) msgQDelete(queue);
    }
};

// A null panel means there is no window to delete; the callers set it to null when creation fails.
struct RequestGuard {
    RequestRecord record = {};
    ~RequestGuard() {
        if (record.panel) vreqDeleteRequest(&record);
    }
};

bool isClose(const GuiMessage& m) { return m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW; }

}  // namespace

int32_t chooseElement(const Element* edited, int32_t preselected) {
    HostList items;
    listInit(&items);
    struct ItemsGuard {
        HostList* list;
        ~ItemsGuard() { common::listFreeAll(list); }
    } itemsGuard{&items};
    int32_t selected = -1, count = 0;
    // The size is set before the first stamp is made, and it stays in the shared listView after
    // the chooser has closed.
    if (listView.stampWidth <= 0) {
        // Opened without the main window: the stamps get the size it would give them.
        const StampSize size = stampSizeFor(vgGetScreenWidth(), 3);
        listView.stampWidth = size.width;
        listView.stampHeight = size.height;
    }
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        // Skipped elements do not raise count, so count stays the zero-based grid position of the
        // next item and selected can be taken from it.
        if (e == edited || e->kind == ELEM_COLLAGE) continue;
        ListItem* item = newGridItem(e);
        // When an item cannot be made, the grid shows those gathered so far.
        if (!item) break;
        makeStamp(e);
        if (e->uid == preselected) selected = count;
        listAppend(&items, item);
        ++count;
    }
    if (count == 0) return 0;

    QueueGuard queue{msgQCreate(100, sizeof(GuiMessage), 0)};
    if (!queue.queue) {
        logError(kChooserNoQueue, MODULE_GUI);
        return 0;
    }
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    RequestGuard request;
    RequestRecord& r = request.record;
    // The mask applies last: a visible height of 1050 gives 787, made even as 786.
    r.width = static_cast<int16_t>((x1 - x0 + 1) * 3 / 4 & ~1);
    r.height = static_cast<int16_t>((y1 - y0 + 1) * 3 / 4 & ~1);
    r.queue = queue.queue;
    r.style = kModalStyle;
    r.title = resGetString(stringCatalogue, kChooserTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        r.panel = nullptr;
        logError(kChooserNoWindow, MODULE_GUI);
        return 0;
    }
    const int32_t buttonRow = vgConvertGadgetWidth(32) + vgConvertWidth(12);
    const GridGeometry g = gridGeometry(0, 0, r.width, r.height - buttonRow);
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->callback = reinterpret_cast<void*>(&drawGridCell);
    const VgElement grid = vgAddGridview(r.panel, g.area.x, g.area.y, g.area.width, g.area.height, g.cellWidth,
                                         g.cellHeight, &items, nullptr, kGridStyle, ext);
    // Freed before the grid is tested, so the early return below does not leak it.
    vgFreeGadExt(ext);
    if (!grid) {
        logError(kChooserNoWindow, MODULE_GUI);
        return 0;
    }
    if (selected < 0) selected = 0;
    vgChangeElement(r.panel, grid, CHANGE_GRID_SELECT, selected, 1);

    for (;;) {
        GuiMessage m = {};
        const int32_t received = vgMsgQReceive(queue.queue, &m, -1);
        if (received < 0 || isClose(m)) return 0;
        if (received != static_cast<int32_t>(sizeof(GuiMessage)) || m.type != GUI_MSG_ELEMENT) continue;
        const VgElement e = m.event.element;
        // The test of e keeps a message without an element from matching a button that is null.
        if (e && e == r.cancelElement) return 0;
        const bool chosen = (e && e == r.okElement) || (e == grid && (m.event.code & 0xFFFF) == EVENT_DOUBLE);
        // A double click both selects and confirms, so the selection must be taken over before the
        // item is returned.
        if (e == grid) {
            const int32_t code = m.event.code & 0xFFFF;
            if (code == EVENT_SELECTED || code == EVENT_DOUBLE || code == EVENT_KEY_SELECTED)
                selected = std::clamp(m.event.value, 0, count - 1);
        }
        if (chosen) {
            // Grid positions count from 0, listNth from 1: position 2 is the third item.
            const auto* item = static_cast<const ListItem*>(listNth(&items, selected + 1));
            return item ? item->userValue : 0;
        }
    }
}

int32_t collageChoice() {
    QueueGuard queue{msgQCreate(100, sizeof(GuiMessage), 0)};
    if (!queue.queue) {
        logError(kChoiceNoQueue, MODULE_GUI);
        return COLLAGE_CHOICE_CANCELLED;
    }
    // The order is tied to the return value: box 0, 1 or 2 is added to COLLAGE_CHOICE_PICTURE and
    // gives 2, 3 or 4.
    const int32_t labels[3] = {1810, 1811, 1812};
    const xchar* texts[3] = {};
    int32_t textWidth = 0;
    for (int32_t i = 0; i < 3; ++i) {
        texts[i] = resGetString(stringCatalogue, labels[i]);  // catalogue numbers: 1810 1811 1812
        textWidth = std::max(textWidth, vgGetTextWidth(texts[i], 0));
    }
    const int32_t pad = vgConvertWidth(6) + 2, row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    const int32_t boxWidth = textWidth + 2 * row + 8;
    RequestGuard request;
    RequestRecord& r = request.record;
    // The boxes or six gadget widths decide, whichever need more: boxes of 268 with a pad of 8
    // take 284, against 264 for gadgets of 40.
    r.width = static_cast<int16_t>(std::max(boxWidth + 2 * pad, 6 * vgConvertGadgetWidth(32) + 3 * pad));
    r.height = static_cast<int16_t>(3 * row + 2 * vgConvertWidth(4) + 2 * pad);
    r.queue = queue.queue;
    r.style = kModalStyle;
    r.title = resGetString(stringCatalogue, kChoiceTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        r.panel = nullptr;
        logError(kChoiceNoWindow, MODULE_GUI);
        return COLLAGE_CHOICE_CANCELLED;
    }
    VgElement boxes[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        boxes[i] = vgAddCheckBox(r.panel, pad, pad + i * (row + vgConvertWidth(4)), boxWidth, row, texts[i],
                                 i == 0 ? 1 : 0, nullptr);
        setGadgetKey(r.panel, boxes[i], '1' + i);
    }
    // Must agree with the box created ticked above, or OK without a click would return another
    // choice than the one shown.
    int32_t ticked = 0;
    for (;;) {
        GuiMessage m = {};
        const int32_t received = vgMsgQReceive(queue.queue, &m, -1);
        if (received < 0 || isClose(m)) return COLLAGE_CHOICE_CANCELLED;
        if (received != static_cast<int32_t>(sizeof(GuiMessage)) || m.type != GUI_MSG_ELEMENT) continue;
        const VgElement e = m.event.element;
        if (e && e == r.okElement) return COLLAGE_CHOICE_PICTURE + ticked;
        if (e && e == r.cancelElement) return COLLAGE_CHOICE_CANCELLED;
        // One box of the three is always ticked: a box ticks itself and clears the others.
        for (int32_t i = 0; i < 3; ++i) {
            if (e != boxes[i]) continue;
            ticked = i;
            // The clicked box is set too, so a second click on it cannot leave all three empty.
            for (int32_t j = 0; j < 3; ++j) vgChangeElement(r.panel, boxes[j], CHANGE_CHECKBOX, j == i ? 1 : 0, 1);
        }
    }
}
