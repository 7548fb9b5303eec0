// A collage of nine 12-MP photos with frames, shadows and turns and one
// styled text: fields per second (wall clock) of collageRender at 720 x 576
// and 1920 x 1080, and of collagePreview at a 1280-wide screen size, with
// the prepared pictures kept from field to field and, as "Cold", prepared
// again for every field; the stand-in's row threads against one thread, as
// a ratio of times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "gui/collage/collage_model.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_sources.h"
#include "host_gui.h"
#include "host_image.h"
#include "list_free.h"
#include "row_split.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "standin/standin.h"
#include "collage_show.h"
#include "ratio_reporter.h"
#include "support/collage_elements.h"

namespace {

// `cold` forgets the prepared pictures before every field, so that each
// field prepares its nine pictures from the 12-MP photos again; otherwise
// one field is painted before the timing starts.
void render(benchmark::State& state, int width, int height, int threads, bool cold = false) {
    Collage* c = buildCollage(width, height);
    common::setRowSplitThreads(threads);
    int field = 0;
    if (!cold) opFreeImage(collageRender(c, width, height, field++, 0, 1.0, 1.0));
    for (auto _ : state) {
        if (cold) collagePictureCacheFree();
        Image* picture = collageRender(c, width, height, field++, 0, 1.0, 1.0);
        benchmark::DoNotOptimize(picture);
        opFreeImage(picture);
    }
    common::setRowSplitThreads(0);
    state.counters["fields/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    stillCacheFree();
}

void BM_Render720(benchmark::State& state) { render(state, 720, 576, 0); }
void BM_Render1080(benchmark::State& state) { render(state, 1920, 1080, 0); }
void BM_Render1080OneThread(benchmark::State& state) { render(state, 1920, 1080, 1); }
void BM_Render720Cold(benchmark::State& state) { render(state, 720, 576, 0, true); }
void BM_Render1080Cold(benchmark::State& state) { render(state, 1920, 1080, 0, true); }

void preview(benchmark::State& state, bool cold) {
    Collage* c = buildCollage(1920, 1080);
    const int w = 1280, h = 720;
    const auto paint = [&] { return collagePreview(c, w, h, 1920.0 / w, 1080.0 / h, 0, 1, nullptr, nullptr); };
    if (!cold) opFreeImage(paint());
    for (auto _ : state) {
        if (cold) collagePictureCacheFree();
        Image* picture = paint();
        benchmark::DoNotOptimize(picture);
        opFreeImage(picture);
    }
    state.counters["fields/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    stillCacheFree();
}

// A collage of `n` small (16 x 12) colour items spread over a 720 x 576
// canvas: the cost of a field grows with the items' own pixels, so ten
// times the items should cost about ten times as much, not ten canvases.
void manyItems(benchmark::State& state, int n) {
    standinReset();
    standinSetOutputFormat({720, 576, 1000});
    takeOutputFormat();
    listInit(&ElementList);
    Element* k = newElement(ELEM_COLLAGE);
    collageNew(k);
    Collage* c = k->collage;
    for (int i = 0; i < n; ++i) {
        CollageItem* item = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
        // Every item its own colour, so no two share a kept picture.
        item->source.colour = 0x50000000u | (uint32_t(16 + i % 200) << 16) | (uint32_t(16 + i / 200) << 8) | 0xFFu;
        item->itemWidth = 16;
        item->itemHeight = 12;
        item->centreX = static_cast<int16_t>(16 + (i * 37) % 688);
        item->centreY = static_cast<int16_t>(12 + (i * 53) % 552);
        item->placed = 1;
    }
    int field = 0;
    opFreeImage(collageRender(c, 720, 576, field++, 0, 1.0, 1.0));
    for (auto _ : state) {
        Image* picture = collageRender(c, 720, 576, field++, 0, 1.0, 1.0);
        benchmark::DoNotOptimize(picture);
        opFreeImage(picture);
    }
    state.counters["fields/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    collagePictureCacheFree();
    common::listFreeAll(&ElementList);
}
void BM_SmallColourItems20(benchmark::State& state) { manyItems(state, 20); }
void BM_SmallColourItems200(benchmark::State& state) { manyItems(state, 200); }
void BM_SmallColourItems2000(benchmark::State& state) { manyItems(state, 2000); }
BENCHMARK(BM_SmallColourItems20)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SmallColourItems200)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SmallColourItems2000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_Preview1280(benchmark::State& state) { preview(state, false); }
void BM_Preview1280Cold(benchmark::State& state) { preview(state, true); }

BENCHMARK(BM_Render720)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Render1080)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Render1080OneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Preview1280)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Render720Cold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Render1080Cold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Preview1280Cold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const double r = reporter.ratio("BM_Render1080OneThread", "BM_Render1080"); r > 0)
        std::printf("collageRender 1920 x 1080, one thread / row threads: %.2fx\n", r);
    // The reference is the collage of 20 items: 2000 items have a hundred times their pixels.
    for (const char* many : {"BM_SmallColourItems200", "BM_SmallColourItems2000"})
        if (const double r = reporter.ratio(many, "BM_SmallColourItems20"); r > 0)
            std::printf("collageRender of small colour items, %s / 20 items: %.2fx\n", many + 19, r);
    return 0;
}
