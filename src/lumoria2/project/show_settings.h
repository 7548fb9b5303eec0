// The show settings of a host project: picture duration, thumbnail size,
// transitions and pan effects with their operators' preferences, the jingle,
// the editor's last selection and frame, and the screen size at which screen
// positions were stored. They live in memory between start-up and shutdown
// and in the settings file "/lmset.dat" of the project directory.
#pragma once

#include <cstdint>

#include "host_list.h"
#include "host_types.h"
#include "project_records.h"

// The members follow the order of the settings file.
struct ShowSettings {
    int32_t pictureDurationIndex;   // 0..9 into the picture duration table
    int32_t pictureDurationFrames;  // derived from pictureDurationIndex
    int32_t reservedOption;         // stored and restored only
    int32_t thumbnailSize;          // 1..5
    int32_t useTransitions;
    int32_t transitionDurationIndex;  // 0..8 into the transition duration table
    int32_t randomTransitionOrder;    // 0 = list order, 1 = shuffled
    int32_t transitionChangeIndex;    // a new transition every 1, 2, 3, 5, 10 or 20 scenes
    HostList transitionList;          // OperatorEntry nodes
    char* jingleFile;                 // or null
    xchar* jingleTitle;               // or null
    int32_t usePanEffects;
    int32_t randomPanOrder;
    int32_t panChangeIndex;
    HostList panEffectList;  // OperatorEntry nodes
    int32_t selectedElementIndex;
    int32_t clearStoryboardFirst;
    int32_t reservedOption2;  // bit 0: smooth camera motion; the other bits stored and restored only
    int16_t savedScreenWidth;
    int16_t savedScreenHeight;
    int16_t lastEditRect[4];  // x1, y1, x2, y2
    int32_t renderedInMode10;
};

extern ShowSettings showSettings;

// Smooth camera motion (off by default): camera windows cut at their exact
// fractional place and width. Bit 0 of reservedOption2; setting it keeps the
// other bits as they were read.
bool smoothCameraMotion();
void setSmoothCameraMotion(bool on);

// Reads "/lmset.dat" of the project directory into showSettings, taking the
// current screen size from the host. A missing or broken file gives the
// defaults (bit 0x10 of `flags` gives renderedInMode10) and is written back.
// Always 0, except -1 when a list entry cannot be allocated.
int32_t readSettings(const char* projectDir, int32_t flags);
// The same for a given current screen size.
int32_t readSettingsForScreen(const char* projectDir, int32_t flags, int32_t screenWidth, int32_t screenHeight);

// Writes showSettings to "/lmset.dat" of the project directory: under a
// temporary name beside it, renamed over it when complete, with the old
// file's bytes after the new content kept as writing in place would. 0, or
// -1 with the step's code logged and the old file as it was.
int32_t writeSettings(const char* projectDir);

// The values a fresh start-up gives before the file is read; the lists are made empty.
void resetSettings();
// Frees both lists with their names and preference bytes, and both jingle texts.
void freeSettingsLists();
void freeJingle();
// Frees one unlinked list entry with its name and preference bytes (null is fine).
void freeOperatorEntry(OperatorEntry* entry);

// Duration tables: frames for a picture duration index, frames for a
// transition duration index (truncated), and the picture duration index of a
// length in frames (4 when it matches no entry).
int32_t pictureDurationToFrames(int32_t index);
int32_t transitionDurationToFrames(int32_t index);
int32_t framesToPictureDurationIndex(int32_t frames);
