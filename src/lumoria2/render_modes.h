// Rendering of the preview modes: the length and one field of the collage,
// camera-path and single-element modes.
#pragma once

#include <cstdint>

struct ActionRecord;

// Lengths in fields; 0, or -1 on failure (logged).
int32_t collageModeLength(int32_t* fields);
int32_t cameraModeLength(int32_t* fields);

// One field handed to the host with opPutField; 0, or -1 on failure (logged).
int32_t collageModeField(const ActionRecord& action);
int32_t cameraModeField(const ActionRecord& action);
int32_t elementModeField(const ActionRecord& action);
