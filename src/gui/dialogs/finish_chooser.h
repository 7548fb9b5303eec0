// The finish chooser: transitions, or build the show; and whether the
// storyboard is cleared first when it already holds scenes.
#pragma once

#include <cstdint>

// Runs the chooser modally. 1: the transitions dialog, 2: build the show,
// 0: cancelled (or the chooser could not open, logged). The transitions box
// stores useTransitions at once; the storyboard pair stores clearStoryboardFirst.
int32_t finishChooser();
