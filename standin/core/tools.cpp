// Small host services: unique ids, symbol lookup, the save hook, library
// versions, screens and pointers.
#include <cstring>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_main.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_screen.h"

namespace {

struct Symbol {
    const char* name;
    void* address;
};

// Entry points the plug-in may look up by name.
const Symbol kSymbols[] = {
    {"mainSaveProject", reinterpret_cast<void*>(&mainSaveProject)},
    {"opScaleImage", reinterpret_cast<void*>(&opScaleImage)},
    {"vgGetScaledResImage2", reinterpret_cast<void*>(&vgGetScaledResImage2)},
};

// Index 0 gives the major number and 1 the minor; other indexes give 0.
int32_t version(const int (&v)[2], int32_t which) { return which == 0 ? v[0] : which == 1 ? v[1] : 0; }

}  // namespace

// Ids count up from 1 and start again at 1 after standinReset, so they are unique only between two
// resets.
HOST_API int32_t zrtlGetUniqueID(void) { return standin::state().nextUniqueId++; }

// Answers for library 0 alone. Hidden names are checked before the table, so a test can make an
// existing entry point look absent; unknown and null names give null as well.
HOST_API void* zrsSymFind(int32_t library, const char* name) {
    if (library != 0 || !name) return nullptr;
    if (standin::state().hiddenSymbols.count(name)) return nullptr;
    for (const Symbol& s : kSymbols)
        if (std::strcmp(s.name, name) == 0) return s.address;
    return nullptr;
}

HOST_API int32_t mainSaveProject(int32_t) {
    ++standin::state().saveHookCalls;
    return 0;
}

HOST_API int32_t nslVersion(int32_t which) { return version(standin::state().sceneList, which); }
HOST_API int32_t opcVersion(int32_t which) { return version(standin::state().operatorSupport, which); }
HOST_API int32_t vreqVersion(int32_t which) { return version(standin::state().requesters, which); }

// Either output pointer may be null when the caller wants just the other value.
HOST_API int32_t parserGetCurrentScreen(int32_t* screen, int32_t* mode) {
    const auto& s = standin::state();
    if (screen) *screen = s.screen.screen;
    if (mode) *mode = s.screen.mode;
    return 0;
}

// Each call is added to the list of switches, even one that sets the screen already in use.
HOST_API int32_t parserSetCurrentScreen(int32_t screen, int32_t mode) {
    auto& s = standin::state();
    s.screen = {screen, mode};
    s.screenSwitches.push_back(s.screen);
    return 0;
}

// Counted on each call, also when the pointer is already the standard one.
HOST_API void vgStandardPointer(void) {
    auto& s = standin::state();
    s.pointer = StandinPointer::Standard;
    ++s.standardPointerCalls;
    standin::gui::setRealPointer(false);
}

HOST_API void vgBusyPointer(void) {
    standin::state().pointer = StandinPointer::Busy;
    standin::gui::setRealPointer(true);
}
HOST_API void vgPointerBeep(void) { ++standin::state().beeps; }

// Picks the pair that the matching version call reads: after setting SceneList to 12 and 3,
// nslVersion(0) gives 12 and nslVersion(1) gives 3. A library other than the first two falls
// through to the requesters.
void standinSetVersion(StandinLibrary library, int major, int minor) {
    auto& s = standin::state();
    int* v = library == StandinLibrary::SceneList         ? s.sceneList
             : library == StandinLibrary::OperatorSupport ? s.operatorSupport
                                                          : s.requesters;
    v[0] = major;
    v[1] = minor;
}

// Affects later lookups only; an address that zrsSymFind has already handed out keeps working.
void standinHideSymbol(const char* name, bool hidden) {
    auto& set = standin::state().hiddenSymbols;
    if (hidden)
        set.insert(name);
    else
        set.erase(name);
}

int standinSaveHookCalls() { return standin::state().saveHookCalls; }
StandinPointer standinPointer() { return standin::state().pointer; }
int standinStandardPointerCalls() { return standin::state().standardPointerCalls; }
int standinBeepCount() { return standin::state().beeps; }
StandinScreen standinCurrentScreen() { return standin::state().screen; }
std::vector<StandinScreen> standinScreenSwitches() { return standin::state().screenSwitches; }
