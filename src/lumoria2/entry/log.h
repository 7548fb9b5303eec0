// The plug-in's logging convention: every failure and a few notices go to the
// host logger with a code, a level and the module they come from.
#pragma once

#include <cstdint>

constexpr int32_t kModuleId = 0x3780000;

constexpr const char* MODULE_LUMORIA2 = "src\\lumoria2";
constexpr const char* MODULE_GUI = "src\\gui";
constexpr const char* MODULE_SPLPATH = "src\\splpath";

// Level 4: a failure.
void logError(int32_t code, const char* module = MODULE_LUMORIA2);
// Level 6: information.
void logInfo(int32_t code, const char* module = MODULE_LUMORIA2);
