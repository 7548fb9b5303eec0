/*
 * Fills a list view from showSettings, handing over one heap-allocated line at a time. Each stage
 * runs only while the result is still 0, so the first failure ends the filling: no separator or
 * jingle follows an incomplete list of transitions.
 */
#include "lumoria2/project/settings_list.h"

#include <cstdlib>

#include "host_main.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/entry/startup.h"

namespace {

constexpr int32_t kLineAlloc = 1316;
constexpr int32_t kLineRefused = 1317;
constexpr int32_t kJingleIcon = 34;

bool appendLine(VgPanel* panel, VgElement view, int32_t flags, const xchar* text, Image* image) {
    auto* line = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    if (!line) {
        logError(kLineAlloc);
        return false;
    }
    line->flags = flags;
    // The line holds this pointer and not a copy, so the text has to outlive the line.
    line->text = text;
    line->image = image;
    if (vgChangeElement(panel, view, CHANGE_LIST_APPEND, reinterpret_cast<intptr_t>(line), 0) != 0) {
        std::free(line);  // the view did not take it
        logError(kLineRefused);
        return false;
    }
    return true;
}

}  // namespace

int32_t showTransitionList(VgPanel* panel, VgElement listView) {
    int32_t result = 0;
    for (auto* e = static_cast<OperatorEntry*>(listFirst(&showSettings.transitionList)); e && result == 0;
         e = static_cast<OperatorEntry*>(listNext(e)))
        if (!appendLine(panel, listView, LIST_ITEM_LINE, mainGetOperatorName(e->operatorName, 0), nullptr))
            result = -1;
    // Static because the separator line still points to it after the function has returned.
    static const xchar kEmpty[1] = {0};
    if (result == 0 && !appendLine(panel, listView, LIST_ITEM_SEPARATOR, kEmpty, nullptr)) result = -1;
    if (result == 0 && showSettings.jingleTitle &&
        !appendLine(panel, listView, LIST_ITEM_LINE_IMAGE, showSettings.jingleTitle,
                    resGetImage(imageCatalogue, kJingleIcon)))
        result = -1;
    // Runs after a failure too, so the lines that were added become visible.
    vgChangeElement(panel, listView, CHANGE_REDRAW_ALL, 0, 1);
    return result;
}
