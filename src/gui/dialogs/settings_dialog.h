// The settings dialog: the default picture duration, the thumbnail size, the
// smooth camera motion option and the reset of the whole project. It is a
// non-modal window registered with the main editor, whose loop hands it its
// messages.
#pragma once

#include <cstdint>

// Opens the dialog with the current settings; nothing when it is open.
void openSettingsDialog();
bool settingsDialogOpen();
// Closes the window without storing anything.
void closeSettingsDialog();

// The apply-duration box after the default picture duration changed from
// `previousFrames`: the new default for every element, or for the elements
// that had the previous one. 1 when elements changed, 0 when none did or the
// box was cancelled (or could not open, logged).
int32_t applyDurationBox(int32_t previousFrames);

// Bit 0 of the settings' reservedOption2: smooth camera motion.
constexpr int32_t kSmoothCameraMotionBit = 0x1;
