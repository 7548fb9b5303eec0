/*
 * Holds the shared list view state and converts between elements and their places in the show by
 * walking the element list.
 */
#include "gui/element_list/list_view.h"

#include "host_list.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

ListView listView = {};

int32_t elementPosition(const Element* element) {
    int32_t n = 1;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)), ++n)
        if (e == element) return n;
    return 0;
}

Element* elementAtPosition(int32_t position) {
    if (position < 0) return nullptr;
    // listNth counts from 1, so grid position 0 asks for entry 1.
    return static_cast<Element*>(listNth(&ElementList, position + 1));
}
