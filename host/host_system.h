// The system services the host's platform gives every program.
#pragma once

#include <cstdint>

#include "host_types.h"

// Waits `milliseconds` before returning.
HOST_API void Sleep(uint32_t milliseconds);
