/*
 * Shows the show's elements other than collages in a modal grid and returns the uids of those
 * selected. pictureChooser first fills a list of grid items, then creates the queue, the window
 * and the grid over that list. Each OK reads the selection through chosen, and the loop goes round
 * again while too many are selected. The list has to outlive the grid that shows it, so the window
 * is deleted before the guards run.
 */
#include "gui/automatic/picture_chooser.h"

#include "gui/automatic/automatic_collage.h"
#include "gui/automatic/automatic_dialog_support.h"
#include "gui/element_list/element_grid.h"
#include "gui/shell/gui_helpers.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "list_free.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoQueue = 10067;
constexpr int32_t kNoWindow = 10122;
constexpr int32_t kTitle = 1861;
constexpr int32_t kTooMany = 3901;
constexpr int32_t kGridStyle = 0x40490000;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;

// Owns the grid items, so that every return from pictureChooser frees those gathered so far.
struct ItemsGuard {
    HostList items = {};
    ItemsGuard() { listInit(&items); }
    ~ItemsGuard() { common::listFreeAll(&items); }
};

void tooManyNotice() {
    TextRequest request = {};
    request.text = resGetString(stringCatalogue, kTooMany);
    request.style = TEXT_REQUEST_NOTICE;
    vreqTextRequest(&request);
}

// The chosen uids, or empty (after the notice) when there are too many.
std::vector<int32_t> chosen(VgPanel* panel, VgElement grid) {
    std::vector<int32_t> uids;
    if (vgGetElementInfo(panel, grid, INFO_MULTIPLE) == 1) {
        const intptr_t count = vgGetElementInfo(panel, grid, INFO_SELECTED_COUNT);
        if (count > kAutomaticCollagePictures) {
            tooManyNotice();
            return {};
        }
        if (count < 1) return {};
        // INFO_USER_VALUE is asked without a position, so each uid is read right after the step
        // that reached its entry and before the next one. A negative position ends the walk.
        for (intptr_t at = vgGetElementInfo(panel, grid, INFO_FIRST_SELECTED); at >= 0;
             at = vgGetElementInfo(panel, grid, INFO_NEXT_SELECTED))
            uids.push_back(static_cast<int32_t>(vgGetElementInfo(panel, grid, INFO_USER_VALUE)));
    } else {
        const intptr_t uid = vgGetElementInfo(panel, grid, INFO_USER_VALUE);
        if (uid > 0) uids.push_back(static_cast<int32_t>(uid));
    }
    // The closing 0 is added just to a real choice, so that an empty vector still means nothing
    // chosen. Uids 5, 9 and 12 give 5, 9, 12, 0.
    if (!uids.empty()) uids.push_back(0);
    return uids;
}

}  // namespace

std::vector<int32_t> pictureChooser() {
    ItemsGuard items;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        if (e->kind == ELEM_COLLAGE) continue;
        ListItem* item = newGridItem(e);
        if (!item) return {};
        listAppend(&items.items, item);
    }
    // With no element to offer, this returns before any queue or window is made.
    if (listCount(&items.items) == 0) return {};
    automatic::QueueGuard queue;
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return {};
    }
    // About a third of the screen, reduced to whole cells.
    const int32_t boxWidth = (vgGetScreenWidth() / 3) & ~1, boxHeight = (vgGetScreenHeight() / 3) & ~1;
    // The grid takes the area and cell size worked out here, while the window below keeps the full
    // box.
    const GridGeometry g = gridGeometry(0, 0, boxWidth, boxHeight);
    RequestRecord r = {};
    r.width = static_cast<int16_t>(boxWidth);
    r.height = static_cast<int16_t>(boxHeight);
    r.queue = queue.queue;
    r.style = kStyle;
    r.title = resGetString(stringCatalogue, kTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return {};
    }
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->label = r.title;  // names the grid for help and scripts
    const VgElement grid = vgAddGridview(r.panel, g.area.x, g.area.y, g.area.width, g.area.height, g.cellWidth,
                                         g.cellHeight, &items.items, reinterpret_cast<void*>(&drawGridCell),
                                         kGridStyle, ext);
    if (ext) vgFreeGadExt(ext);
    std::vector<int32_t> result;
    if (grid) {
        setGadgetKey(r.panel, grid, 'l');
        vgChangeElement(r.panel, grid, CHANGE_GRID_SELECT, 0, 1);
        // OK with too many pictures shows the notice and the chooser stays.
        while (automatic::runDialog(queue.queue, r, [](const GuiMessage&) {})) {
            // The selection is read from the grid at OK, so the loop's handler has nothing to do.
            // With ten selected, chosen gives the notice and an empty result, and the test below
            // keeps the loop going; a Cancel after that returns this empty result.
            result = chosen(r.panel, grid);
            if (vgGetElementInfo(r.panel, grid, INFO_SELECTED_COUNT) <= kAutomaticCollagePictures) break;
        }
    } else {
        logError(kNoWindow, MODULE_GUI);
    }
    // Runs on the path without a grid too, and before the queue and the items are released on
    // return.
    vreqDeleteRequest(&r);
    return result;
}
