// Keeping collages consistent with the elements they show: a collage refers
// to other elements by uid through an element background and picture items.
#pragma once

#include <cstdint>

struct Element;

// A collage changed behind the element list (an element it shows changed or
// left): the list view registers here to make the collage's stamp again and
// redraw its entry at `position` (1-based, in show order).
using CollageRestampNotice = void (*)(Element* collage, int32_t position);
void collagesOnRestamp(CollageRestampNotice notice);

// After `removed` left the project: backgrounds showing it become plain
// colour, picture items showing it are removed, and a collage whose videos
// are gone stops following them.
void collagesDetach(const Element* removed, const char* projectDirectory);

// After the geometry of `changed` changed (rotation, crop, fine rotation,
// trimming): collages showing it lose their renders and stamps, a background
// on it gets its zoom range and centring again, and kept-proportion picture
// items on it take the new proportions.
void collagesRefit(const Element* changed, const char* projectDirectory);

// After the picture of `changed` changed its appearance (levels, mirroring):
// every collage showing it loses its renders and stamp.
void collagesRestamp(const Element* changed, const char* projectDirectory);
