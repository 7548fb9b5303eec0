// Start-up and shutdown of the editor's process-wide state: catalogues, the
// editor's message queue, the host entries found by name, the project
// directory, the settings and the element list.
#pragma once

#include <cstdint>

struct MsgQueue;
struct ResCatalogue;

constexpr int32_t kProjectDirSize = 1000;

// The directory of the current host project; empty until start-up made it.
extern char projectDir[kProjectDirSize];
extern ResCatalogue* stringCatalogue;  // "lumoria2" strings
extern ResCatalogue* imageCatalogue;   // "lumoria2" icons
extern MsgQueue* editorQueue;          // 100 messages of 44 bytes

// Prepares everything the editor needs; `flags` are the action's flags.
// 0, or -1 (logged) when a catalogue, the queue or the project directory
// cannot be had; what was made so far stays for shutdown to release.
int32_t startup(int32_t flags);

// Writes the element list and the settings back and releases everything
// start-up made. After a start-up that never made the project directory
// nothing is written, so no stored list or settings are replaced by empty
// ones. Always 0.
int32_t shutdown();
