// The host's screens: the plug-in switches to its own screen while its editor runs.
#pragma once

#include "host_types.h"

HOST_API int32_t parserGetCurrentScreen(int32_t* screen, int32_t* mode);  // current screen into the two words; 0
HOST_API int32_t parserSetCurrentScreen(int32_t screen, int32_t mode);    // switches screens; 0
