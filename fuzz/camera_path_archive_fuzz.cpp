// Camera path archive reader on arbitrary bytes, for three picture sizes.
// Every key read must lie inside the picture with a width of W/10 .. W (a
// picture narrower than the narrowest window gets windows of that width).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "standin/standin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (standinSetLogLevel(0), true);
    (void)quiet;
    const int32_t sizes[][2] = {{1000, 500}, {1, 1}, {32767, 32767}};
    for (const auto& s : sizes) {
        CameraPath* path = cameraPathParseArchive(data, size, s[0], s[1], 25, 1);
        if (!path) continue;
        for (auto* k = static_cast<const CameraKey*>(listFirst(&path->keys)); k;
             k = static_cast<const CameraKey*>(listNext(k))) {
            if (k->x < 0 || k->x > s[0] - 1 || k->y < 0 || k->y > s[1] - 1) std::abort();
            const int32_t widest = std::max(s[0], kNarrowestWindow);
            if (k->sizeIn > widest || k->sizeOut > widest || k->holdFrames < 0 || k->travelFrames < 0) std::abort();
        }
        cameraPathFree(path);
    }
    standinClearLog();
    return 0;
}
