// The host's main program: project services and the save hook.
#pragma once

#include "host_types.h"

// Marks the host project as changed so it is saved with the plug-in's records.
// Found by name ("mainSaveProject") at start-up; called with 1. Returns 0.
HOST_API int32_t mainSaveProject(int32_t changed);
typedef int32_t (*MainSaveProjectFn)(int32_t changed);

// Number of the host's active project, counted from 0.
HOST_API int32_t mainGetActiveProjectNumber(void);

// The scene of project `project` (counted from 1) after which new scenes go:
// the scene the user chose last, else the last scene of its scene list; 0 when
// the list is empty or `project` is not the active project.
HOST_API AVRecord mainGetActSceneSample(int32_t project);
// Names the AV record `copy` after `name`, made unique among the scenes of
// project `project` (counted from 1) and at most `maxLength` characters long:
// the name itself when no scene has it, else the name with " 2", " 3", ...
// (the name shortened to make room). 0, or -1 for an unknown record, a null
// name, a length below 1 or another project than the active one.
HOST_API int32_t mainMakeUniqueName(int32_t project, const xchar* name, AVRecord copy, int32_t maxLength);

// The display name of an operator given by its file name relative to the
// host's operator directory; owned by the host. `flags` 0.
HOST_API const xchar* mainGetOperatorName(const char* operatorName, int32_t flags);

// ---- Scene and operator choosers ----

// A growable array the host fills for the caller: the values run from `begin`
// to `end`, the room to `capacity`. Zeroed before the first use; the host
// allocates it on the C heap, and the caller frees `begin` with free().
struct HostIdArray {
    int32_t* begin;     // 0
    int32_t* end;       // 4
    int32_t* capacity;  // 8
};
HOST_ASSERT_OFFSET(HostIdArray, begin, 0);
HOST_ASSERT_OFFSET(HostIdArray, end, 4);
HOST_ASSERT_OFFSET(HostIdArray, capacity, 8);
HOST_ASSERT_SIZE(HostIdArray, 12);

// An operator's name as the host keeps it: its file name relative to the
// operator folder of its kind, without the folder, zero-terminated.
struct OperatorName {
    char name[24];
};
HOST_ASSERT_SIZE(OperatorName, 24);
// The same kind of array for operator names.
struct HostNameArray {
    OperatorName* begin;     // 0
    OperatorName* end;       // 4
    OperatorName* capacity;  // 8
};
HOST_ASSERT_OFFSET(HostNameArray, begin, 0);
HOST_ASSERT_OFFSET(HostNameArray, end, 4);
HOST_ASSERT_OFFSET(HostNameArray, capacity, 8);
HOST_ASSERT_SIZE(HostNameArray, 12);

// Lets the user pick scenes of the host project, several at once (flags 1). `ids`
// receives the identifiers of the picked scenes in order (none when
// cancelled). `state` is what the previous call returned (0 at first): the
// chooser opens where it was left. Returns the new state; `state` unchanged
// when `ids` is null.
HOST_API int32_t mainSelectSceneRequesterMulti(int32_t state, HostIdArray* ids, int32_t flags);
// The scene of an identifier in project `project`; owned by the host (copy it
// to keep it). 0 when no scene of that project has that identifier.
HOST_API AVRecord mainGetAVRecordFromId(int32_t id, int32_t project, int32_t flags);
// Lets the user pick operators of a kind (0: transitions) among the host's;
// `lastPicked` (may be null) names the one shown first. `names` receives the
// picked names in order (none when cancelled). 0 = shown; -1 for a null
// array or an unknown kind.
HOST_API int32_t mainSelectOperatorRequesterMulti(HostNameArray* names, int32_t kind, const char* lastPicked,
                                                  int32_t flags);
// Plays the trimmed clip of a video record (a scene or a rendered clip) in
// the host's player, as its play is configured; returns when it has played.
// 0, or -1 when the record is no video scene or the clip cannot be played.
// `flags` 0.
HOST_API int32_t mainPlayScene(AVRecord record, int32_t flags);

// ---- Storyboard and operators ----

// Removes every scene and transition from the storyboard. `flags` 0. 0.
HOST_API int32_t mainClearStoryboard(int32_t flags);

// Flags of an operator given by its file name: bit value 4 = it blends
// sound too. 0 for an unknown operator. `flags` 0.
enum { OPERATOR_FLAG_AUDIO = 4 };
HOST_API int32_t mainGetOperatorFlags(const char* operatorName, int32_t flags);

struct HostOperator;  // a loaded operator with its preferences; opaque
struct VgPanel;
struct GuiMessage;

// Loads an operator by its file name; the caller releases it with
// mainUnloadOperator. Null for an unknown operator. `flags` 0.
HOST_API HostOperator* mainLoadOperator(const char* operatorName, int32_t flags);
// Releases a loaded operator (null is ignored).
HOST_API void mainUnloadOperator(HostOperator* op);

// The operator's own settings gadgets, built into `panel` inside the given
// area; `state` receives what mainDoOpGui and mainRemoveOpGui need. 0, or -1
// when the gadgets cannot be made (none are left then).
HOST_API int32_t mainBuildOpGui(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                HostOperator* op, int32_t* state);
// Serves one message of the panel for the operator's gadgets: 0 when it was
// one of them and the preferences changed, 1 when it was not theirs.
// `result1`, `result2` (may be null) receive the gadget number and its value.
HOST_API int32_t mainDoOpGui(const GuiMessage* message, int32_t state, HostOperator* op, VgPanel* panel,
                             int32_t flags1, int32_t flags2, int32_t flags3, int32_t* result1, int32_t* result2);
// Removes the operator's gadgets from the panel. 0, -1 for an unknown state.
HOST_API int32_t mainRemoveOpGui(VgPanel* panel, int32_t state);
