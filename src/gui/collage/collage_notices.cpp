/*
 * Keeps one registered function for each notice and passes calls on to it; registering again
 * replaces the earlier function, and registering null silences the notice.
 */
#include "gui/collage/collage_notices.h"

namespace {

CollageItemFreedNotice itemFreed = nullptr;
CollageZoomRangeNotice zoomRange = nullptr;

}  // namespace

void collageOnItemFreed(CollageItemFreedNotice notice) { itemFreed = notice; }

void collageNotifyItemFreed(const CollageItem* item) {
    if (itemFreed) itemFreed(item);
}

void collageOnZoomRange(CollageZoomRangeNotice notice) { zoomRange = notice; }

void collageNotifyZoomRange(int32_t minimum, int32_t maximum, int32_t value) {
    if (zoomRange) zoomRange(minimum, maximum, value);
}
