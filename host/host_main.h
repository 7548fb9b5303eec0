// The host's main program: project services and the save hook.
#pragma once

#include "host_types.h"

// Marks the host project as changed so it is saved with the plug-in's records.
// Found by name ("mainSaveProject") at start-up; called with 1. Returns 0.
HOST_API int32_t mainSaveProject(int32_t changed);
typedef int32_t (*MainSaveProjectFn)(int32_t changed);

// Number of the host's active project, counted from 0.
HOST_API int32_t mainGetActiveProjectNumber(void);

// The display name of an operator given by its file name relative to the
// host's operator directory; owned by the host. `flags` 0.
HOST_API const xchar* mainGetOperatorName(const char* operatorName, int32_t flags);

// Plays the trimmed clip of a video record (a scene or a rendered clip) in
// the host's player, as its play is configured; returns when it has played.
// 0, or -1 when the record is no video scene or the clip cannot be played.
// `flags` 0.
HOST_API int32_t mainPlayScene(AVRecord record, int32_t flags);
