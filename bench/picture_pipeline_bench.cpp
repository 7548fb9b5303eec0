// The picture pipeline's per-pixel work: rotateImage mode 1, applyLevels and
// fitToFrame on output-sized and 12-megapixel pictures, and the whole
// element-mode field render of a 12-megapixel JPEG (fields per second). Each
// time is also printed as a ratio to copying the same picture in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_image.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_adjust.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "standin/standin.h"
#include "ratio_reporter.h"

namespace {

// A picture with detail everywhere: gradients and a fine pattern, opaque.
Image* makePicture(int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Luma stays within 16..235 because the sum is wrapped at 220 before 16 is added. At w
            // = 720, x = 719 the gradient gives 218: on row 0 the pattern adds 0 and luma is 234,
            // on row 5 it adds 9, 227 wraps to 7 and luma is 23.
            const uint32_t luma = 16 + (x * 219 / w + ((x / 7 + y / 5) % 3) * 9) % 220;
            // Cb rises from 64 to 191 down the picture while Cr falls from 192 to 65 across it.
            const uint32_t cb = 64 + (y * 128 / h), cr = 192 - (x * 128 / w);
            p[static_cast<size_t>(y) * w + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    return image;
}

// Pictures are cached by size and live until the process ends, so the benchmarks share them: a
// caller must neither free nor change what it gets, and clones it first if the code under test
// writes to its input.
Image* picture(int w, int h) {
    static std::map<std::pair<int, int>, Image*> made;
    // A size not seen before gets a null entry here; the reference lets the next line fill that
    // entry in place.
    Image*& image = made[{w, h}];
    if (!image) image = makePicture(w, h);
    return image;
}

void copy(benchmark::State& state) {
    const Image* source = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Allocation and release are timed along with the copying, as the release of the result is in
    // rotate and fit.
    for (auto _ : state) opFreeImage(opCloneImage(source, 0));
    state.SetItemsProcessed(state.iterations() * source->width * source->height);
}

void rotate(benchmark::State& state) {
    const Image* source = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Image* turned = rotateImage(source->width / 2.0, source->height / 2.0, source, 1, 7.5);
        if (!turned) state.SkipWithError("rotation failed");
        opFreeImage(turned);
    }
    state.SetItemsProcessed(state.iterations() * source->width * source->height);
}

// In place: each pass works on the result of the last, which costs the same.
void levels(benchmark::State& state) {
    // applyLevels writes into the picture it is given, so it works on a clone and the shared one
    // keeps its pixels for the other benchmarks.
    Image* image = opCloneImage(picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), 0);
    for (auto _ : state) {
        applyLevels(image, 120, 110, 90, 10);
        // Makes the compiler treat the written pixels as observed, so the stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * image->width * image->height);
    opFreeImage(image);
}

// The 12-megapixel picture fitted into an output frame (its copy is not timed).
void fit(benchmark::State& state) {
    const Image* source = picture(4000, 3000);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs its own clone, because the picture is handed over to fitToFrame:
        // afterwards only the result is freed here.
        Image* input = opCloneImage(source, 0);
        state.ResumeTiming();
        Image* fitted = fitToFrame(input, w, h, static_cast<int32_t>(state.range(2)));
        if (!fitted || fitted->width != w || fitted->height != h) state.SkipWithError("fit failed");
        opFreeImage(fitted);
    }
    // Counts source pixels, not output pixels, so the rate compares with copy/4000x3000.
    state.SetItemsProcessed(state.iterations() * source->width * source->height);
}

// The element-mode preview of a 12-megapixel JPEG, field after field, as the
// host asks for them during opPreview. With `cold` the still cache is emptied
// before every field, so each one decodes the JPEG again.
void elementField(benchmark::State& state, bool adjusted, bool cold) {
    // The benchmark library may call this several times with growing iteration counts, so the
    // setup and the cleanup at the end run in full on each call.
    standinReset();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumoria2-bench-" + std::to_string(getpid()) + ".jpg")).string();
    if (!standinWriteJpeg(picture(4000, 3000), path, 90, 1)) {
        state.SkipWithError("cannot write the JPEG");
        return;
    }
    takeOutputFormat();
    Element element = {};
    // Comes before the fields below are set, so that its initial values do not replace them.
    elementInit(&element, ELEM_PHOTO);
    element.uid = 77;
    element.avRecord = standinAddSceneFile(path);
    element.cropWidth = 4000;
    element.cropHeight = 3000;
    if (adjusted) {
        // The crop ends at 3400 x 2550, inside the picture, and keeps its 4:3 shape with 7.68 of
        // the 12 megapixels.
        element.cropX = 200, element.cropY = 150, element.cropWidth = 3200, element.cropHeight = 2400;
        element.rotation = 90;
        element.brightness = 115, element.contrast = 110, element.saturation = 90, element.gamma = 10;
        element.mirror = 1;
        element.fineAngle = 3.0;
    }
    previewState = {};
    previewState.elementPreviewActive = 1;
    // The global state now points at a local variable, so it has to be cleared before this
    // function returns.
    previewState.previewElement = &element;
    ActionRecord action = {};
    action.type = ACTION_FIELD;
    int32_t field = 0;
    for (auto _ : state) {
        // Emptying the cache is inside the timed loop, so its cost counts towards the field.
        if (cold) stillCacheFree();
        action.fieldNumber = field++;
        if (OperatorAction(&action) != 0) state.SkipWithError("no field");
        for (Image* f : standinTakeFields()) opFreeImage(f);
    }
    // One iteration is one field, so iterations divided by elapsed time gives fields per second.
    state.counters["fields_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    previewState = {};
    // Drops the decoded still, so the next variant does not start with this one's.
    stillCacheFree();
    std::filesystem::remove(path);
}

// These names are the keys main looks up for its ratios: if one changes here alone, its ratio line
// silently disappears. Wall time is used so that work done on other threads counts as well.
BENCHMARK(copy)->Name("copy/720x576")->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copy)->Name("copy/1920x1080")->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copy)->Name("copy/4000x3000")->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rotate)->Name("rotateImage1/720x576")->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rotate)->Name("rotateImage1/1920x1080")->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(levels)->Name("applyLevels/720x576")->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(levels)->Name("applyLevels/1920x1080")->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(levels)->Name("applyLevels/4000x3000")->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
// The third argument is passed on as fitToFrame's last parameter.
BENCHMARK(fit)->Name("fitToFrame/4000x3000/720x576")->Args({720, 576, 1067})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fit)->Name("fitToFrame/4000x3000/1920x1080")->Args({1920, 1080, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(elementField, neutral, false, false)->Name("elementField/neutral")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(elementField, adjusted, true, false)->Name("elementField/adjusted")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(elementField, cold, false, true)->Name("elementField/decodeEachField")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    standinReset();
    for (auto [w, h] : {std::pair{720, 576}, {1920, 1080}, {4000, 3000}}) picture(w, h);  // made before any timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto time = [&](const std::string& name) {
        const auto it = reporter.times.find(name );
        // A benchmark that did not run, for instance one filtered out on the command line, reads
        // as 0, and the loop below skips its ratios.
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    // Each benchmark is paired with the copy of its source size, not its output size, so
    // fitToFrame and elementField are measured against the 12-megapixel copy. A time of 30 ms
    // against a copy of 6 ms prints as 5.0x.
    const std::pair<const char*, const char*> ratios[] = {
        {"rotateImage1/720x576", "copy/720x576"},        {"rotateImage1/1920x1080", "copy/1920x1080"},
        {"applyLevels/720x576", "copy/720x576"},         {"applyLevels/1920x1080", "copy/1920x1080"},
        {"applyLevels/4000x3000", "copy/4000x3000"},     {"fitToFrame/4000x3000/720x576", "copy/4000x3000"},
        {"fitToFrame/4000x3000/1920x1080", "copy/4000x3000"}, {"elementField/neutral", "copy/4000x3000"},
        {"elementField/adjusted", "copy/4000x3000"},     {"elementField/decodeEachField", "copy/4000x3000"},
    };
    for (const auto& [name, base] : ratios)
        if (time(name) > 0 && time(base) > 0) std::printf("%s / %s: %.1fx\n", name, base, time(name) / time(base));
    return 0;
}
