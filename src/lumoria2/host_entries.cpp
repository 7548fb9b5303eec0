/*
 * Keeps the looked-up save function in a global; without it callSaveHook does nothing.
 */
#include "lumoria2/host_entries.h"

#include "host_image.h"

MainSaveProjectFn saveProjectHook = nullptr;

void findSaveProjectHook() { saveProjectHook = reinterpret_cast<MainSaveProjectFn>(zrsSymFind(0, "mainSaveProject")); }

void callSaveHook() {
    if (saveProjectHook) saveProjectHook(1);
}
