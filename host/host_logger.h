// The host logger. Every failure of the plug-in is reported here with its
// level (4 error, 6 information), its code and its module.
#pragma once

#include "host_types.h"

enum { LOG_LEVEL_ERROR = 4, LOG_LEVEL_INFO = 6 };

// Records one message. `module` is a path-like name such as "src\\lumoria2",
// `moduleId` the plug-in's module code (0x3780000); `text` is free text. Returns 0.
HOST_API int32_t loggerMessage(int32_t level, int32_t code, const char* module, int32_t moduleId,
                               const char* text);
