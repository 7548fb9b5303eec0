// Automatic collages: up to nine chosen pictures laid out row by row on a
// grid of equal places, in a new collage element of the chosen size and length.
#pragma once

#include <cstdint>

struct CollageItem;
struct Element;

// The most pictures an automatic collage takes; later ones are left out.
constexpr int32_t kAutomaticCollagePictures = 9;

// The places of the pictures: each picture is fitted into a box and centred
// on its place; places run from the first centre by stepX along a row of
// perRow places, then by stepY to the next row.
struct AutomaticLayout {
    int32_t boxWidth, boxHeight;
    int32_t firstX, firstY;
    int32_t stepX, stepY;
    int32_t perRow;
};
// The layout of `count` pictures (1 to 9; more count as 9) on a W x H canvas.
AutomaticLayout automaticCollageLayout(int32_t count, int32_t width, int32_t height);

// A new collage element of W x H and `length` frames, in no list, with one
// picture item per uid of the zero-terminated `uids` (null: none; at most
// kAutomaticCollagePictures), laid out as above, each fitted to its
// picture's proportions when the picture can be had. `first` receives the
// item of the first picture (null without pictures). The caller owns the
// element. Null when memory is short: nothing is left over.
Element* automaticCollageElement(int32_t width, int32_t height, int32_t length, const int32_t* uids,
                                 CollageItem** first);
