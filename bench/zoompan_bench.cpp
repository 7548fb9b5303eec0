// A camera path rendered as a clip against FFmpeg's zoompan filter, in one
// run, on the same 12-megapixel photo (written to a temporary JPEG that both
// read), the same straight path (centred, the window shrinking from the full
// width to a third over 250 frames, 10 s at 25 fps) and the same output size.
//
// Ours: elementRender of a photo element with that camera path, the whole
// plug-in render path of one element: the camera picture prepared from the
// JPEG, the spline built and sampled, then the stand-in's
// nslRenderLumoria2Element calling lumoria2GetFinalCameraPath for each of the
// 500 fields, scaling every window straight into its field's lines of one
// of the 250 frames of a new clip in the video store.
// Theirs: the ffmpeg program decoding the same JPEG and running zoompan for
// 250 frames into the null muxer (started with posix_spawnp from a small
// copy of this program, no shell; its start is timed with it).
//
// Ours twice: with the default whole-pixel windows and with smooth camera
// motion (windows resampled at their exact place from a pyramid made once).
// At 1920x1080 the photo is cropped to 16:9 for zoompan first, so that it
// moves the same 16:9 window ours cuts rather than squashing a 4:3 one.
// Ours runs on every thread the row split gets; zoompan on one. The
// windows rows time the plug-in's smooth windows alone, without the host's
// share (placing fields and storing the clip).
//
// Frames per second of both, the ratio ours / zoompan, and peak memory: ours
// as the growth of this process's peak resident set over the render (the
// peak reset through /proc/self/clear_refs first), including the clip the
// render keeps (clip_MB of it); ffmpeg's as its peak resident set from wait4.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/camera_path/camera_path_smooth_view.h"
#include "lumoria2/render/element_render.h"
#include "host_image.h"
#include "host_list.h"
#include "host_nsl.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "ratio_reporter.h"
#include "splpath/spl_path.h"
#include "spawn_program.h"
#include "standin/standin.h"


namespace {

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kFrames = 250;

std::string jpegPath;

// A photo with detail everywhere: gradients and a fine pattern, opaque.
Image* makePhoto() {
    Image* image = opAllocImage(kPhotoWidth, kPhotoHeight, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const uint32_t luma = 16 + (x * 219 / kPhotoWidth + ((x / 7 + y / 5) % 3) * 9) % 220;
            const uint32_t cb = 64 + (y * 128 / kPhotoHeight), cr = 192 - (x * 128 / kPhotoWidth);
            p[static_cast<size_t>(y) * kPhotoWidth + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    return image;
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"); -1 when unreadable.
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::stol(line.substr(length + 1));
    return -1;
}

// Resets the peak resident set to the current one; false where the kernel refuses.
bool resetPeak() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
}

// A straight, centred zoom from the full width to a third: two keyframes,
// no holds, one straight travel of all the frames without easing.
CameraPath* straightZoom() {
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    listInit(&path->keys);
    CameraKey* from = cameraPathNewKey(kPhotoWidth, kPhotoHeight);
    CameraKey* to = cameraPathNewKey(kPhotoWidth, kPhotoHeight);
    from->moveMode = CAMERA_MOVE_STRAIGHT;
    from->holdFrames = to->holdFrames = 0;
    from->travelFrames = kFrames;
    to->travelFrames = 0;
    from->sizeIn = from->sizeOut = kPhotoWidth;
    to->sizeIn = to->sizeOut = (kPhotoWidth / 3 + 1) & ~1;  // made even, as stored sizes are
    listAppend(&path->keys, from);
    listAppend(&path->keys, to);
    return path;
}

void ours(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int aspect = static_cast<int>(state.range(2));
    const bool smooth = state.range(3) != 0;
    void* self = dlopen(nullptr, RTLD_NOW);
    double peakMb = 0, clipMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        standinReset();  // also forgets the clips of earlier iterations
        standinSetOutputFormat({w, h, aspect});
        takeOutputFormat();
        stillCacheFree();
        previewState = {};
        setSmoothCameraMotion(smooth);
        if (!standinRegisterOperator(GetOperatorInfo(), self)) {
            state.SkipWithError("cannot register the operator");
            break;
        }
        Element element = {};
        elementInit(&element, ELEM_PHOTO);
        element.uid = 5;
        element.avRecord = standinAddSceneFile(jpegPath);
        element.cropWidth = element.sourceWidth = kPhotoWidth;
        element.cropHeight = element.sourceHeight = kPhotoHeight;
        element.cameraPath = straightZoom();
        malloc_trim(0);  // what earlier iterations freed leaves the resident set first
        const long before = statusKb("VmRSS");
        const bool peakReset = resetPeak();
        state.ResumeTiming();

        const int32_t rendered = elementRender(&element, 0);

        state.PauseTiming();
        const long peak = statusKb("VmHWM");
        if (peakReset && before >= 0 && peak >= before) peakMb = std::max(peakMb, (peak - before) / 1024.0);
        const AVRecord clip = element.cameraPath->renderedClip;
        if (rendered != 0 || nslGetTrimmedAVRecordLength(clip) != kFrames) state.SkipWithError("render failed");
        clipMb = static_cast<double>(kFrames) * w * h * 4 / (1024.0 * 1024.0);
        cameraPathFree(element.cameraPath);
        stillCacheFree();
        state.ResumeTiming();
    }
    if (self) dlclose(self);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMb;
    state.counters["clip_MB"] = clipMb;
}

// Ours without the host's share: the camera picture prepared, the spline
// sampled and the pyramid built once (untimed), then the 500 smooth windows
// of the export; shows what the plug-in itself costs per frame.
void windows(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    standinReset();
    standinSetOutputFormat({w, h, static_cast<int>(state.range(2))});
    takeOutputFormat();
    stillCacheFree();
    previewState = {};
    setSmoothCameraMotion(true);
    Element element = {};
    elementInit(&element, ELEM_PHOTO);
    element.uid = 5;
    element.avRecord = standinAddSceneFile(jpegPath);
    element.cropWidth = element.sourceWidth = kPhotoWidth;
    element.cropHeight = element.sourceHeight = kPhotoHeight;
    element.cameraPath = straightZoom();
    Image* picture = cameraPathPicture(&element, 1000);
    CameraPyramid pyramid = {};
    if (!picture || cameraPathBuildSplPath(&element, picture->width, picture->height) != 0 ||
        splPathBuildFields(element.cameraPath->splPath, kFrames) != 0 ||
        cameraPyramidBuild(picture, cameraPyramidDeepestFor(picture, element.cameraPath), pyramid) != 0) {
        state.SkipWithError("cannot prepare the camera picture");
    } else {
        previewState.cameraPicture = picture;
        previewState.cameraPictureElement = &element;
        previewState.cameraPyramid = &pyramid;
        for (auto _ : state)
            for (int32_t n = 0; n < 2 * kFrames; ++n) opFreeImage(lumoria2GetFinalCameraPath(&element, 0, n, 0));
    }
    previewState = {};
    cameraPyramidFree(pyramid);
    opFreeImage(picture);
    cameraPathFree(element.cameraPath);
    stillCacheFree();
    setSmoothCameraMotion(false);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

// The peak a child reports includes the resident set of the process it was
// started from, which here is large. So ffmpeg is started by a fresh copy of
// this program (`--measure ffmpeg ...`, below) that is still small and
// prints what wait4 reports for ffmpeg, and its own peak, for us to read.
constexpr const char* kMeasureFlag = "--measure";

int measureChild(int argc, char** argv) {
    std::vector<std::string> args(argv + 2, argv + argc);
    long ffmpegKb = 0;
    const bool ok = spawnAndWait(args[0].c_str(), args, -1, ffmpegKb);
    std::printf("%ld %ld\n", ffmpegKb, statusKb("VmHWM"));
    return ok ? 0 : 1;
}

bool runFfmpeg(const std::vector<std::string>& ffmpegArgs, long& ffmpegKb, long& starterKb) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::vector<std::string> args = {"zoompan_bench", kMeasureFlag};
    args.insert(args.end(), ffmpegArgs.begin(), ffmpegArgs.end());
    long ignored = 0;
    const bool ok = spawnAndWait("/proc/self/exe", args, pipeEnds[1], ignored);
    close(pipeEnds[1]);
    char text[64] = {};
    const ssize_t n = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    return ok && n > 0 && std::sscanf(text, "%ld %ld", &ffmpegKb, &starterKb) == 2;
}

void zoompan(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // The same window: its width falls linearly from iw to iw/3 over the
    // frames, centred; zoompan takes the zoom, iw over the window's width.
    const std::string last = std::to_string(kFrames - 1);
    // A window of the output's shape: the photo cropped to it first, centred.
    const std::string crop =
        state.range(2) ? "crop=iw:iw*" + std::to_string(h) + "/" + std::to_string(w) + "," : std::string();
    const std::string filter = crop + "zoompan=z='1/(1-2/3*on/" + last + ")':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=" +
                               std::to_string(kFrames) + ":s=" + std::to_string(w) + "x" + std::to_string(h) +
                               ":fps=25";
    const std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-i", jpegPath, "-vf", filter,
                                           "-frames:v", std::to_string(kFrames), "-f", "null", "-"};
    long peakKb = 0, starterKb = 0;
    for (auto _ : state) {
        long rss = 0, starter = 0;
        if (!runFfmpeg(args, rss, starter)) {
            state.SkipWithError("ffmpeg failed (is the ffmpeg program installed?)");
            break;
        }
        peakKb = std::max(peakKb, rss);
        starterKb = std::max(starterKb, starter);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    // Exact when above the starter's own peak, which it cannot be told apart from.
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["starter_MB"] = starterKb / 1024.0;
}

// zoompan's third argument: 1 crops the photo to the output's shape first
// (at 720x576 the 4:3 photo is the window's shape on the output's pixels).
BENCHMARK(ours)->Name("ours/720x576")->Args({720, 576, 1067, 0})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ours)->Name("smooth/720x576")->Args({720, 576, 1067, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(windows)->Name("windows/720x576")->Args({720, 576, 1067})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(zoompan)->Name("zoompan/720x576")->Args({720, 576, 0})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ours)->Name("ours/1920x1080")->Args({1920, 1080, 1000, 0})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ours)->Name("smooth/1920x1080")->Args({1920, 1080, 1000, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(windows)->Name("windows/1920x1080")->Args({1920, 1080, 1000})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(zoompan)->Name("zoompan/1920x1080")->Args({1920, 1080, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], kMeasureFlag) == 0) return measureChild(argc, argv);
    standinReset();
    jpegPath = (std::filesystem::temp_directory_path() / ("lumoria2-zoompan-" + std::to_string(getpid()) + ".jpg"))
                   .string();
    Image* photo = makePhoto();
    const bool written = standinWriteJpeg(photo, jpegPath, 90, 1);
    opFreeImage(photo);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", jpegPath.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(jpegPath);
    std::printf("ours runs on all threads, zoompan on one; at 1920x1080 zoompan moves the same 16:9 window\n");
    for (const char* size : {"720x576", "1920x1080"})
        for (const char* mode : {"ours", "smooth", "windows"}) {
            const double mine = reporter.times[std::string(mode) + "/" + size];
            const double theirs = reporter.times[std::string("zoompan/") + size];
            // Times per clip of the same frames: the speed ratio is theirs over ours.
            if (mine > 0 && theirs > 0)
                std::printf("frames per second %s / zoompan at %s: %.2fx\n", mode, size, theirs / mine);
        }
    return 0;
}
