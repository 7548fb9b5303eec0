// What the collage model tells the editors that show a collage. An editor
// registers one function per notice; a notice nobody registered does nothing.
// The model never includes an editor: this is the only way up.
#pragma once

#include <cstdint>

struct CollageItem;

// An item is about to be freed (removed, or its collage freed): whoever
// holds it as its selection lets go.
using CollageItemFreedNotice = void (*)(const CollageItem* item);
void collageOnItemFreed(CollageItemFreedNotice notice);
void collageNotifyItemFreed(const CollageItem* item);

// The background's zoom range was worked out again (with the zoom lowered
// into it): the zoom slider follows.
using CollageZoomRangeNotice = void (*)(int32_t minimum, int32_t maximum, int32_t value);
void collageOnZoomRange(CollageZoomRangeNotice notice);
void collageNotifyZoomRange(int32_t minimum, int32_t maximum, int32_t value);
