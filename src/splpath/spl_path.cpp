// The spline path record: creation, release, nodes and route validation.
#include "splpath/spl_path.h"

#include <cstdlib>

#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "splpath/spl_curve.h"
#include "list_free.h"

namespace {

// Creates and releases the path record and its nodes, and decides whether a route may be built.
// The path owns two lists and three field arrays, each with its own release so that a rebuild can
// replace one part and keep the rest. Both builders call the validation before they drop old
// results, and a refusal is logged under one of these codes.
constexpr int32_t kNewAlloc = 28;
constexpr int32_t kFreeNull = 70;
constexpr int32_t kNodeAlloc = 111;
constexpr int32_t kValidateNull = 207;
constexpr int32_t kFirstNotKeyframe = 214;
constexpr int32_t kLastNotKeyframe = 221;
constexpr int32_t kXNegative = 231;
constexpr int32_t kXBeyondWidth = 236;
constexpr int32_t kYNegative = 241;
constexpr int32_t kYBeyondHeight = 246;
constexpr int32_t kStraightBeforeControl = 263;

int32_t fail(int32_t code) {
    logError(code, MODULE_SPLPATH);
    return -1;
}

}  // namespace

void splPathFreeSegments(SplPath* path) {
    // The callback releases the two arrays a segment owns, which must happen while the segment
    // itself still exists.
    common::listFreeAll(&path->segments, [](void* node) {
        auto* segment = static_cast<SplPathSegment*>(node);
        std::free(segment->xs);
        std::free(segment->ys);
    });
}

void splPathFreeFields(SplPath* path) {
    std::free(path->fieldX);
    std::free(path->fieldY);
    std::free(path->fieldSize);
    // The nulls make a repeated call harmless. The field builder also relies on them: when its
    // size check skips the allocation, the null pointers lead it to report failure.
    path->fieldX = path->fieldY = path->fieldSize = nullptr;
    path->fieldCount = 0;
}

SplPath* splPathNew(int32_t width, int32_t height) {
    // Zeroed memory leaves the field pointers null and their count 0, so a path that was never
    // built can be freed.
    auto* path = static_cast<SplPath*>(std::calloc(1, sizeof(SplPath)));
    if (!path) {
        logError(kNewAlloc, MODULE_SPLPATH);
        return nullptr;
    }
    path->width = width;
    path->height = height;
    listInit(&path->nodes);
    listInit(&path->segments);
    return path;
}

int32_t splPathFree(SplPath* path) {
    if (!path) return fail(kFreeNull);
    common::listFreeAll(&path->nodes);
    splPathFreeSegments(path);
    splPathFreeFields(path);
    std::free(path);
    return 0;
}

SplPathNode* splPathNodeNew(int32_t type, double x, double y) {
    // Easing, window widths and the knot exponent start at 0, and the link header is unmarked, so
    // listAppend accepts the node.
    auto* node = static_cast<SplPathNode*>(std::calloc(1, sizeof(SplPathNode)));
    if (!node) {
        logError(kNodeAlloc, MODULE_SPLPATH);
        return nullptr;
    }
    node->type = type;
    node->x = x;
    node->y = y;
    if (type == SPL_NODE_KEYFRAME) {
        node->moveMode = SPL_MOVE_CURVED;
        const int32_t fps = framesPerSecond();
        // At 25 frames per second this is 50 frames of rest and 250 of travel.
        node->holdFrames = 2 * fps;
        node->travelFrames = 10 * fps;
    }
    return node;
}

int32_t splPathValidate(const SplPath* path) {
    if (!path) return fail(kValidateNull);
    const auto* first = static_cast<const SplPathNode*>(listFirst(&path->nodes));
    const auto* last = static_cast<const SplPathNode*>(listLast(&path->nodes));
    if (!first || first->type != SPL_NODE_KEYFRAME) return fail(kFirstNotKeyframe);
    // A non-null first node means the list has a last one too, so no null test is needed.
    if (last->type != SPL_NODE_KEYFRAME) return fail(kLastNotKeyframe);
    // The right edge is compared unsigned, so a zero width admits every x.
    const double maxX = static_cast<double>(static_cast<uint32_t>(path->width - 1));
    // This limit stays signed: a height of 0 gives -1, and then no y passes.
    const double maxY = static_cast<double>(path->height - 1);
    for (const SplPathNode* n = first; n; n = splNext(n)) {
        if (n->x < 0) return fail(kXNegative);
        if (n->x > maxX) return fail(kXBeyondWidth);
        if (n->y < 0) return fail(kYNegative);
        if (n->y > maxY) return fail(kYBeyondHeight);
    }
    for (const SplPathNode* n = first; n; n = splNext(n)) {
        const SplPathNode* after = splNext(n);
        // A straight travel ends at the very next node, so a control point there would become its
        // destination instead of shaping a curve.
        if (splIsStraightKeyframe(n) && after && after->type != SPL_NODE_KEYFRAME) return fail(kStraightBeforeControl);
    }
    return 0;
}
