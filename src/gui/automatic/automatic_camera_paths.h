// Automatic camera paths: camera path archives dealt out over the elements
// of the show, in the order listed or shuffled, skipping elements between
// the ones that get a path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Element;

struct CameraPathDeal {
    int32_t order;        // 0 as listed, 1 shuffled
    int32_t step;         // 0 to 4: elements passed over after each one that gets a path
    int32_t replace;      // 1: an element that has a path gets a new one; 0: it is left alone
    int32_t deleteFirst;  // 1: every element's path is deleted before the deal
};

// A 15-bit generator (values 0 to 32767), the same on every host: a 31-bit
// library generator would put nearly every draw of the shuffle below the
// count's range check and the shuffle would almost never exchange anything.
struct ShuffleRandom {
    uint32_t state;
};
int32_t shuffleRandomNext(ShuffleRandom* random);

// 100 exchanges of two positions, each drawn as next() x count / 32768.
void shuffleArchiveNames(std::vector<std::string>& names, ShuffleRandom* random);

// Deletes the element's camera path and its rendered clip (once, followed
// by the save hook); nothing when it has none.
void deleteElementCameraPath(Element* element);

// Deals the archives (base names, without ".lmc") over the element list
// under a meter; `seed` starts the shuffle. An archive that cannot be read
// for an element leaves it without a path and the deal goes on.
void dealCameraPaths(std::vector<std::string> archives, const CameraPathDeal& deal, uint32_t seed);
