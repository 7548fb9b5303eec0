/*
 * Hands camera path archives out to the elements of ElementList in one forward pass, starting
 * again at the first archive when the names run out. The names arrive by value, so shuffling
 * leaves the caller's order alone. Paths are removed through deleteElementCameraPath, which also
 * clears the element's pointer, so a new archive is applied to an element without a path.
 */
#include "gui/automatic/automatic_camera_paths.h"

#include <utility>

#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"

namespace {

constexpr int32_t kMeterText = 3301;
constexpr int32_t kShuffleExchanges = 100;

struct MeterGuard {
    Meter* meter;
    ~MeterGuard() {
        if (meter) vreqCloseMeter(meter);
    }
};

}  // namespace

int32_t shuffleRandomNext(ShuffleRandom* random) {
    random->state = random->state * 1103515245u + 12345u;
    return static_cast<int32_t>((random->state >> 16) & 0x7FFF);
}

void shuffleArchiveNames(std::vector<std::string>& names, ShuffleRandom* random) {
    const int64_t count = static_cast<int64_t>(names.size());
    for (int32_t i = 0; i < kShuffleExchanges; ++i) {
        // The highest draw still lands inside the list: with 5 names, 32767 * 5 / 32768 gives 4.
        const int64_t a = shuffleRandomNext(random) * count / 32768;
        const int64_t b = shuffleRandomNext(random) * count / 32768;
        if (a < count && b < count) std::swap(names[a], names[b]);
    }
}

void deleteElementCameraPath(Element* element) {
    if (!element || !element->cameraPath) return;
    // The free deletes the rendered clip and calls the save hook: deleting
    // the clip here first would delete it twice.
    cameraPathFree(element->cameraPath);
    element->cameraPath = nullptr;
}

void dealCameraPaths(std::vector<std::string> archives, const CameraPathDeal& deal, uint32_t seed) {
    if (archives.empty()) return;
    if (deal.order == 1) {
        ShuffleRandom random{seed};
        shuffleArchiveNames(archives, &random);
    }
    MeterRecord record = {};
    record.text = resGetString(stringCatalogue, kMeterText);
    record.maximum = listCount(&ElementList);
    record.style = 6;
    MeterGuard meter{vreqOpenMeter(&record)};
    if (deal.deleteFirst)
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
            deleteElementCameraPath(e);
    size_t k = 0;
    int32_t passed = 0;
    auto* e = static_cast<Element*>(listFirst(&ElementList));
    while (e) {
        if (!e->cameraPath || deal.replace) {
            deleteElementCameraPath(e);
            cameraPathApplyArchive(e, archives[k].c_str());
            // Advances just when an archive was used, so kept paths use up no archive; with 3
            // archives the fourth use takes archives[0] again.
            k = (k + 1) % archives.size();
        }
        // Makes step + 1 moves: step 2 visits elements 0, 3, 6. An element whose path was kept
        // starts the same skip, and skipped elements count on the meter too.
        for (int32_t skip = 0; e && skip <= deal.step; ++skip) {
            e = static_cast<Element*>(listNext(e));
            if (meter.meter) vreqUpdateMeter(meter.meter, 3, ++passed);
        }
    }
}
