/*
 * Defines the stamp hook as a function that does nothing.
 */
#include "gui/list_view_hooks.h"

void listViewRemakeStamp(Element*, int32_t) {}
