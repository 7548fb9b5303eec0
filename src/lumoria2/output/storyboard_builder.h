// Building the show in the host storyboard: every element in the show becomes
// a scene, in list order, joined by the chosen transitions with the jingle on
// each, as one undoable step of the host project.
#pragma once

#include <cstdint>

// The order in which the transition list's entries are used while a build
// runs: the 1-based entry numbers, then -1. Null outside a build.
extern int32_t* transitionOrder;

// Puts the show into the host storyboard; `clearFirst` 1 empties the
// storyboard first. Refused scenes and transitions are simply missing. 0.
int32_t buildStoryboard(int32_t clearFirst);

// Fills transitionOrder for the transition list: 1 ... n and -1, shuffled by
// 100 random exchanges when randomTransitionOrder is 1 (seeded with the time).
// Leaves it null for an empty list or when memory is short.
void makeTransitionOrder();
// The same with the generator seeded with `seed`.
void makeTransitionOrderSeeded(uint32_t seed);
// Frees transitionOrder (null is fine) and sets it to null.
void freeTransitionOrder();

// The standard 15-bit pseudo-random generator of the host's runtime (values
// 0 to 32767), which the shuffle is made for; a 31-bit generator would
// almost never exchange two entries.
void showRandomSeed(uint32_t seed);
int32_t showRandom();

// The number of scenes that share one transition for a change index.
int32_t scenesPerTransition(int32_t changeIndex);
