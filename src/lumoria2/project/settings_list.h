// The transitions list of the settings dialogs: the chosen transitions by
// their display names, a separator, and the jingle.
#pragma once

#include <cstdint>

#include "host_gui.h"

// Appends the lines to the list view (its HostList then owns them) and
// redraws it once. 0, or -1 (logged) when a line cannot be allocated; the
// lines added so far stay.
int32_t showTransitionList(VgPanel* panel, VgElement listView);
