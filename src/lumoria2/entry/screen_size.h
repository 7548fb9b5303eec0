// The host screen's size, the one place the plug-in asks for it.
#pragma once

#include <cstdint>

// Width and height of the host screen in pixels. 0, or -1 when the host
// cannot tell (logged, 1290); both are then 0.
int32_t currentScreenSize(int32_t* width, int32_t* height);
