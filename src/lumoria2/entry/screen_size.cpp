/*
 * Treats the two dimensions as one answer: if either is zero or negative, both outputs become 0.
 * Either pointer may be null.
 */
#include "lumoria2/entry/screen_size.h"

#include "host_gui.h"
#include "lumoria2/entry/log.h"

namespace {

constexpr int32_t kScreenSizeMissing = 1290;

}  // namespace

int32_t currentScreenSize(int32_t* width, int32_t* height) {
    const int32_t w = vgGetScreenWidth(), h = vgGetScreenHeight();
    const bool known = w > 0 && h > 0;
    if (!known) logError(kScreenSizeMissing);
    if (width) *width = known ? w : 0;
    if (height) *height = known ? h : 0;
    return known ? 0 : -1;
}
