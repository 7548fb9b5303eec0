// Stamps: the thumbnails of the elements in the grid, one per element, kept
// by the host as a file per element in the project directory.
#pragma once

#include <cstdint>

struct Element;

struct StampSize {
    int32_t width, height;
};
// The stamp size for a screen width and a thumbnail size setting (1..5,
// any other value counts as 3): the width scaled from a 1024-pixel screen,
// taken as an integer and raised to even; the height the output frame's
// shape at that width on this screen's pixels.
StampSize stampSizeFor(int32_t screenWidth, int32_t thumbnailSize);

// Builds the element's stamp at listView's stamp size when it has none. No
// stamp when its picture cannot be had.
void makeStamp(Element* element);
// Builds every missing stamp with a progress meter; nothing when the meter
// cannot be opened.
void makeMissingStamps();
// Frees the stamp and deletes its stored file.
void dropStamp(Element* element);
// Drops the stamp and makes it again.
void refreshStamp(Element* element);
