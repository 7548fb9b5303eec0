// Conversion of a camera path's keys into a spline path for a picture size.
#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/camera_path/camera_path_model.h"
#include "lumoria2/entry/log.h"
#include "splpath/spl_path.h"

namespace {

// These codes go to logError, so a logged failure shows which of the three conversions it came
// from.
constexpr int32_t kBuild = 6084;
constexpr int32_t kBuildScaled = 6128;
constexpr int32_t kBuildFitted = 6192;

// One key's place and sizes in the target picture's pixels; build takes everything else a node
// needs straight from the key.
struct Mapped {
    int32_t x;
    int32_t y;
    int32_t sizeIn;
    int32_t sizeOut;
};

// Replaces the path's splPath with a new one whose nodes are the keys as
// `map` places them; the last node's travel is 0.
int32_t build(Element* element, int32_t width, int32_t height, int32_t code,
              const std::function<Mapped(const CameraKey&)>& map) {
    CameraPath* path = element ? element->cameraPath : nullptr;
    if (!path) {
        logError(code);
        return -1;
    }
    // The old spline path goes before the new one is made, so a failure from here on leaves
    // splPath null, never the former path.
    if (path->splPath) splPathFree(path->splPath);
    path->splPath = splPathNew(width, height);
    if (!path->splPath) {
        logError(code);
        return -1;
    }
    for (auto* k = static_cast<const CameraKey*>(listFirst(&path->keys)); k;
         k = static_cast<const CameraKey*>(listNext(k))) {
        const Mapped m = map(*k);
        SplPathNode* node = splPathNodeNew(k->type, m.x, m.y);
        if (!node) {
            // A half-filled path is dropped whole, so callers find either a node for every key or
            // no path.
            splPathFree(path->splPath);
            path->splPath = nullptr;
            return -1;
        }
        node->moveMode = k->moveMode;
        node->holdFrames = k->holdFrames;
        node->travelFrames = listNext(k) ? k->travelFrames : 0;
        node->easeOut = k->easeOut;
        node->easeIn = k->easeIn;
        node->sizeIn = static_cast<int16_t>(m.sizeIn);
        node->sizeOut = static_cast<int16_t>(m.sizeOut);
        listAppend(&path->splPath->nodes, node);
    }
    return 0;
}

}  // namespace

int32_t cameraPathBuildSplPath(Element* element, int32_t width, int32_t height) {
    return build(element, width, height, kBuild,
                 [](const CameraKey& k) { return Mapped{k.x, k.y, k.sizeIn, k.sizeOut}; });
}

int32_t cameraPathBuildSplPathScaled(Element* element, int32_t width, int32_t height, int32_t num, int32_t den) {
    if (den == 0) {
        logError(kBuildScaled);
        return -1;
    }
    // The product is taken in 64 bits and divided last: 40000 * 60000 would overflow 32 bits, and
    // dividing first would lose the fraction. The result truncates towards zero, so 100 * 2 / 3
    // gives 66.
    auto scale = [=](int32_t v) { return static_cast<int32_t>(int64_t{v} * num / den); };
    return build(element, width, height, kBuildScaled, [&](const CameraKey& k) {
        // Only the upper edge is clamped: at 1/3 scale a key at x = 1920 lands on 640, which in a
        // 640 wide picture becomes 639. Sizes are not clamped.
        return Mapped{std::min(width - 1, scale(k.x)), std::min(height - 1, scale(k.y)), scale(k.sizeIn),
                      scale(k.sizeOut)};
    });
}

int32_t cameraPathBuildSplPathFitted(Element* element, int32_t width, int32_t height, int32_t srcWidth,
                                     int32_t srcHeight) {
    // Source pixels per target pixel: 1920 over 640 gives 3, so a key at x = 960 moves to 320.
    const double fx = static_cast<double>(srcWidth) / width;
    const double fy = static_cast<double>(srcHeight) / height;
    // The negated comparisons also reject NaN, which 0 / 0 gives; a zero target size with a
    // nonzero source gives infinity, caught by isfinite.
    if (!(fx > 0) || !(fy > 0) || !std::isfinite(fx) || !std::isfinite(fy)) {
        logError(kBuildFitted);
        return -1;
    }
    return build(element, width, height, kBuildFitted, [&](const CameraKey& k) {
        // Both sizes are divided by the horizontal factor; fy affects only y.
        return Mapped{std::min(width - 1, static_cast<int32_t>(k.x / fx)),
                      std::min(height - 1, static_cast<int32_t>(k.y / fy)), static_cast<int32_t>(k.sizeIn / fx),
                      static_cast<int32_t>(k.sizeOut / fx)};
    });
}
