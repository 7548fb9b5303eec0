// Host entry points the plug-in finds by name at start-up rather than linking
// to them, because older hosts may lack them.
#pragma once

#include "host_main.h"

// The host's "mainSaveProject", or null when the host has none.
extern MainSaveProjectFn saveProjectHook;

// Looks up the save hook by name.
void findSaveProjectHook();
// Calls the save hook with 1 when it was found: after every creation or
// deletion of a host AV record.
void callSaveHook();
