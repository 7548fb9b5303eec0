// Redraws per second of the camera path editor at 1920 x 1080: the overview
// with a route of 20 keys (route, markers, the selected key's windows and
// handles, shown on the screen) and the window view of the entry-width mode
// (the window cut out, fitted to the screen, shown with its bars), each as a
// ratio of times to a plain copy of the screen picture.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "gui/camera_path/camera_path_editor_state.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_res.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/picture/output_fit.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/render/preview_state.h"
#include "ratio_reporter.h"
#include "standin/standin.h"
#include "support/camera_keys.h"

namespace {

constexpr int kW = 4000, kH = 3000;

struct Setup {
    Element element = {};
    Image* picture = nullptr;
    bool ready = false;
};

// The editor's state as opening leaves it, without its window and panel.
Setup& setup() {
    static Setup s;
    if (s.ready) return s;
    standinReset();
    standinSetScreenSize(1920, 1080);
    takeOutputFormat();
    findHostEntries();
    s.picture = opAllocImage(kW, kH, IMAGE_FORMAT_YUVA, 0);
    s.picture->pixelAspect = 1000;
    auto* px = reinterpret_cast<uint32_t*>(s.picture->pixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px[y * kW + x] = vgRGB2YUV(((x * 255 / kW) << 24) | ((y * 255 / kH) << 16) | 0x8000FFu);
    s.element.cameraPath = makeCameraPath({});
    for (int i = 0; i < 20; ++i)
        appendKey(s.element.cameraPath, {.x = 200 + (i % 5) * 800, .y = 300 + (i / 5) * 700, .hold = 25, .travel = 50,
                                         .sizeIn = 1200, .sizeOut = 900});
    CameraPathEditorState& e = cameraEditor;
    e.element = &s.element;
    e.width = kW;
    e.height = kH;
    FitPlacement placement = {};
    e.screenPicture = fitToFrameWithOffsets(s.picture, 1920, 1080, vgGetPixelAspect(4), &placement);
    e.xOffset = static_cast<int16_t>(placement.left);
    e.yOffset = static_cast<int16_t>(placement.top);
    e.xScale = placement.scaleX;
    e.yScale = placement.scaleY;
    e.lineThickness = 4;
    e.dashLength = 20;
    overlayStyle.lineThickness = 4;
    overlayStyle.dashLength = 20;
    previewState.cameraPicture = s.picture;
    previewState.currentKeyPoint = keyAt(s.element.cameraPath, 7);
    imageCatalogue = resLoadImages("lumoria2");
    cameraEditorLoadIcons();
    s.ready = true;
    return s;
}

void BM_CopyScreenPicture(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        Image* copy = opCloneImage(cameraEditor.screenPicture, 0);
        benchmark::DoNotOptimize(copy->pixels);
        opFreeImage(copy);
    }
}
BENCHMARK(BM_CopyScreenPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverviewRedraw(benchmark::State& state) {
    setup();
    for (auto _ : state) cameraEditorRedrawOverview();
}
BENCHMARK(BM_OverviewRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntryWindowView(benchmark::State& state) {
    setup();
    cameraEditor.mode = ADJUST_ENTRY_WINDOW;
    GuiMessage wheel = {};
    wheel.type = GUI_MSG_WHEEL;
    int16_t direction = 1;
    for (auto _ : state) {
        // A turn of the wheel each way in turn: the width stays, every turn redraws.
        wheel.wheel.direction = direction;
        direction = static_cast<int16_t>(-direction);
        cameraModeMessage(wheel);
    }
    cameraEditor.mode = ADJUST_NONE;
}
BENCHMARK(BM_EntryWindowView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_OverviewRedraw", "BM_EntryWindowView"}) {
        const double r = reporter.ratio(name, "BM_CopyScreenPicture");
        const auto t = reporter.times.find(name);
        if (r > 0 && t != reporter.times.end())
            std::printf("%s: %.1f redraws per second, %.1f x the time of a plain copy of the screen picture\n", name,
                        1000.0 / t->second, r);
    }
    benchmark::Shutdown();
    return 0;
}
