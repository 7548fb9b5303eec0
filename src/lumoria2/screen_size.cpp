#include "lumoria2/screen_size.h"

#include "lumoria2/log.h"

namespace {

constexpr int32_t kScreenSizeMissing = 1290;

}  // namespace

// The toolkit's screen queries are not part of this build yet: the size is
// unknown, which is logged, and callers keep stored positions as they are.
int32_t currentScreenSize(int32_t* width, int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    logError(kScreenSizeMissing);
    return -1;
}
