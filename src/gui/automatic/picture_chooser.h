// The picture chooser of the automatic collage: a grid of the stamps of
// every element that is not a collage, several of which may be chosen.
#pragma once

#include <cstdint>
#include <vector>

// The chosen elements' uids in grid order followed by a 0, at most
// kAutomaticCollagePictures of them; empty when cancelled, when there is
// nothing to choose from, or when its queue (logged 10067) or window
// (logged 10122) cannot be made. Choosing more shows a notice and keeps
// the chooser open.
std::vector<int32_t> pictureChooser();
