// Redraws per second of the collage editor's move mode while an item is
// dragged over the collage of nine 12-MP pictures on a 1920 x 1080 screen:
// each pointer step copies the preview kept without the item, paints the
// item and shows the result. The reference is one full collagePreview of
// the collage at the same size, as a ratio of times.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "collage_show.h"
#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_sources.h"
#include "gui/shell/overlay_draw.h"
#include "host_msgq.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/picture/picture_source.h"
#include "ratio_reporter.h"

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;

struct Setup {
    Collage* collage = nullptr;
    bool ready = false;
};

// The editor's state in the move mode on the collage's fifth item, without
// its window and panel; the pictures are kept from a first preview.
Setup& setup() {
    static Setup s;
    if (s.ready) return s;
    s.collage = buildCollage(kScreenW, kScreenH);
    standinSetScreenSize(kScreenW, kScreenH);
    findHostEntries();
    overlayStyle.lineThickness = 4;
    overlayStyle.dashLength = 20;
    CollageEditorRun& r = collageRun;
    r = CollageEditorRun{};
    r.element = static_cast<Element*>(listFirst(&ElementList));
    r.width = kScreenW;
    r.height = kScreenH;
    r.sx = r.sy = 1.0;
    r.handle = HANDLE_NONE;
    r.queue = msgQCreate(100, sizeof(GuiMessage), 0);
    currentItem = static_cast<CollageItem*>(listNth(&s.collage->items, 5));
    opFreeImage(collagePreview(s.collage, kScreenW, kScreenH, 1.0, 1.0, 0, 1, nullptr, currentItem));
    collageModeStart(MODE_MOVE, HANDLE_NONE);
    s.ready = true;
    return s;
}

void BM_FullPreview(benchmark::State& state) {
    const Setup& s = setup();
    for (auto _ : state) {
        Image* picture = collagePreview(s.collage, kScreenW, kScreenH, 1.0, 1.0, 0, 1, nullptr, currentItem);
        benchmark::DoNotOptimize(picture);
        opFreeImage(picture);
    }
}
BENCHMARK(BM_FullPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ShowPreview(benchmark::State& state) {
    setup();
    for (auto _ : state) collageShowPreview(collageRun.previewPicture);
}
BENCHMARK(BM_ShowPreview)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_MoveStep(benchmark::State& state) {
    setup();
    GuiMessage moved = {};
    moved.type = GUI_MSG_POINTER_MOVED;
    int16_t dx = 7;
    for (auto _ : state) {
        // A step each way in turn: the item stays near its place, every step redraws.
        moved.moved.x = static_cast<int16_t>(collageRun.middleX + dx);
        moved.moved.y = static_cast<int16_t>(collageRun.middleY);
        dx = static_cast<int16_t>(-dx);
        collageModeMessage(moved);
    }
}
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double r = reporter.ratio("BM_MoveStep", "BM_FullPreview");
    const auto t = reporter.times.find("BM_MoveStep");
    if (r > 0 && t != reporter.times.end())
        std::printf("move mode at %d x %d: %.1f redraws per second, %.3f x the time of one full collagePreview\n",
                    kScreenW, kScreenH, 1000.0 / t->second, r);
    benchmark::Shutdown();
    return 0;
}
