/*
 * Defines the stamp hook with an empty body that ignores both arguments.
 */
#include "gui/element_list/list_view_hooks.h"

void listViewRemakeStamp(Element*, int32_t) {}
