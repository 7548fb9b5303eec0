// Field samples of a 60-second route (5 keyframes, 10 control points): the
// literal arc-length point search against the fast one, as a ratio of times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "ratio_reporter.h"

namespace {

// One row of the route table. buildRoute copies each field into a path node, so the column order
// here must match the initialisers in kRoute.
struct BenchNode {
    int type;
    double x, y;
    int hold, travel, easeOut, easeIn;
};

// 25 frames per second: holds 250 frames and travels 1250 frames, 1500 in all.
constexpr BenchNode kRoute[] = {
    {SPL_NODE_KEYFRAME, 200, 300, 60, 313, 1, 0},  {SPL_NODE_CONTROL, 600, 150, 0, 0, 0, 0},
    {SPL_NODE_CONTROL, 1100, 400, 0, 0, 0, 0},     {SPL_NODE_CONTROL, 1500, 200, 0, 0, 0, 0},
    {SPL_NODE_KEYFRAME, 1800, 700, 50, 312, 2, 1}, {SPL_NODE_CONTROL, 1400, 1000, 0, 0, 0, 0},
    {SPL_NODE_CONTROL, 900, 1100, 0, 0, 0, 0},     {SPL_NODE_KEYFRAME, 500, 900, 50, 313, 3, 2},
    {SPL_NODE_CONTROL, 300, 600, 0, 0, 0, 0},      {SPL_NODE_CONTROL, 700, 500, 0, 0, 0, 0},
    {SPL_NODE_CONTROL, 1000, 800, 0, 0, 0, 0},     {SPL_NODE_KEYFRAME, 1300, 500, 50, 312, 0, 3},
    {SPL_NODE_CONTROL, 1600, 300, 0, 0, 0, 0},     {SPL_NODE_CONTROL, 1700, 900, 0, 0, 0, 0},
    {SPL_NODE_KEYFRAME, 1900, 1100, 40, 0, 0, 1},
};
// Tied to kRoute: its holds (60+50+50+50+40) and travels (313+312+313+312) add up to this, so
// change them together.
constexpr uint32_t kFrames = 1500;

// Appends the nodes in table order, which is the order of travel. All get the same size, 800, so
// only position varies along the route.
SplPath* buildRoute() {
    SplPath* path = splPathNew(2000, 1200);
    for (const BenchNode& b : kRoute) {
        SplPathNode* n = splPathNodeNew(b.type, b.x, b.y);
        n->holdFrames = b.hold;
        n->travelFrames = b.travel;
        n->easeOut = b.easeOut;
        n->easeIn = b.easeIn;
        n->sizeIn = n->sizeOut = 800;
        listAppend(&path->nodes, n);
    }
    return path;
}

// The path is built before the loop, leaving only the field sampling timed; both searches get an
// identical route.
void fields(benchmark::State& state, SplArcSearch search) {
    standinReset();
    SplPath* path = buildRoute();
    for (auto _ : state) {
        if (splPathBuildFieldsWith(path, kFrames, search) != 0) state.SkipWithError("route rejected");
        // There are two fields per frame, so index 2999 is the last one; using it keeps the
        // compiler from dropping the work.
        benchmark::DoNotOptimize(path->fieldX[2 * kFrames - 1]);
    }
    splPathFree(path);
}

void BM_FieldsLiteralSearch(benchmark::State& state) { fields(state, SplArcSearch::Literal); }
void BM_FieldsFastSearch(benchmark::State& state) { fields(state, SplArcSearch::Fast); }
// Registered under the function's own name, which main() passes to ratio().
BENCHMARK(BM_FieldsLiteralSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsFastSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Literal time over fast time: 50 ms against 5 ms prints 10.0x. When a filter leaves one out,
    // ratio() gives 0 and nothing is printed.
    if (const double r = reporter.ratio("BM_FieldsLiteralSearch", "BM_FieldsFastSearch"); r > 0)
        std::printf("literal / fast point search: %.1fx\n", r);
    return 0;
}
