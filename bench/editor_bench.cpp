// The main editor's two costs a user waits for, in one run each:
//
// stamps: the stamps of N photos of 12 megapixels (4000 x 3000 JPEG files,
// N = LUMORIA2_BENCH_PHOTOS, default 100), made as the editor's start makes
// them (the photo decoded small by the host, crop, fit to the stamp, levels),
// against the djpeg program of libjpeg-turbo decoding the same files at a
// scale of 1/8 to /dev/null (started with posix_spawnp, no shell; its starts
// are timed with it). The ratio ours / djpeg is printed.
//
// grid: redraws per second of a grid of 200 stamps at 1920 x 1080, every
// visible cell painted by the list view's cell painter.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/element_list/element_grid.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "project_records.h"
#include "ratio_reporter.h"
#include "standin/standin.h"

// Times photo decoding and grid painting against test data it makes for itself. main first writes
// the JPEG files and lists their paths in photoFiles, which both stamp benchmarks read, so the
// list must be filled before the benchmarks run. The stamp and grid benchmarks share the global
// ElementList, outputFormat and listView: useScreen sets the last two, and each benchmark fills
// the list itself and empties it through freeElements. At the end main divides the two stamp times
// by name and deletes the files.
extern char** environ;

namespace {

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
std::vector<std::string> photoFiles;

// Builds a colour ramp with a fine repeating pattern on top. The caller owns the picture and must
// release it with opFreeImage.
Image* makePhoto(int seed) {
    Image* image = opAllocImage(kPhotoWidth, kPhotoHeight, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            // The modulo keeps luma within 16 to 235: at x = 3999 the ramp gives 218, a pattern
            // step of 2 adds 18, and 236 % 220 + 16 wraps round to 32.
            const uint32_t luma = 16 + (x * 219 / kPhotoWidth + ((x / 7 + y / 5 + seed) % 3) * 9) % 220;
            const uint32_t cb = 64 + (y * 128 / kPhotoHeight), cr = 192 - (x * 128 / kPhotoWidth);
            p[static_cast<size_t>(y) * kPhotoWidth + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    return image;
}

// Takes the first element afresh on each turn, because the one before has been freed; the unlink
// must come before the free, as it still uses the node. Grid elements are given no avRecord, hence
// the test.
void freeElements() {
    for (Element* e; (e = static_cast<Element*>(listFirst(&ElementList)));) {
        listUnlink(&ElementList, e);
        opFreeImage(e->stamp);
        if (e->avRecord) nslDeleteAVRecord(e->avRecord);
        std::free(e);
    }
}

// A 1920 x 1080 screen with stamps of the default size for that output.
StampSize useScreen(OutputFormat output) {
    standinSetScreenSize(1920, 1080);
    outputFormat = output;
    const StampSize size = stampSizeFor(1920, 3);
    listView.stampWidth = size.width;
    listView.stampHeight = size.height;
    return size;
}

// Elements and scenes are set up before the timed loop, so only dropping the old stamp and cache
// and making the new stamp are measured.
void BM_StampsOurs(benchmark::State& state) {
    useScreen({1920, 1080, 1000});
    listInit(&ElementList);
    for (const std::string& file : photoFiles) {
        Element* e = elementNew(ELEM_PHOTO);
        e->avRecord = standinAddSceneFile(file);
        e->cropWidth = e->sourceWidth = kPhotoWidth;
        e->cropHeight = e->sourceHeight = kPhotoHeight;
        e->duration = 125;
        listAppend(&ElementList, e);
    }
    for (auto _ : state) {
        for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
            opFreeImage(e->stamp);
            e->stamp = nullptr;
            // Without this a decoded picture kept from earlier could be used again, while djpeg
            // decodes its file every time.
            stillCacheFree();
            makeStamp(e);
            benchmark::DoNotOptimize(e->stamp);
        }
    }
    freeElements();
    stillCacheFree();
}

// Returns true only if djpeg started, ended normally and gave exit status 0. Waiting for each
// process before returning keeps the decodes one after another.
bool runDjpeg(const std::string& file) {
    std::vector<char*> argv;
    std::string args[] = {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file};
    // posix_spawnp wants writable char pointers and a closing null; these point into args, which
    // must outlive the call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StampsDjpeg(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& file : photoFiles)
            if (!runDjpeg(file)) {
                state.SkipWithError("djpeg did not run (Debian's libjpeg-turbo-progs)");
                return;
            }
}

void BM_GridRedraw(benchmark::State& state) {
    const StampSize size = useScreen({720, 576, 1067});
    listView.iconSize = 12;
    listInit(&ElementList);
    for (int i = 0; i < 200; ++i) {
        Element* e = elementNew(ELEM_PHOTO);
        e->stamp = opAllocImage(size.width, size.height, IMAGE_FORMAT_YUVA, 0);
        // The top byte is luma: it runs from 0x40 in steps of 0x18 to 0xE8 at i % 8 = 7, so the
        // sum never overflows.
        gxSetImage(e->stamp, 0x408080FFu + static_cast<uint32_t>(i % 8) * 0x18000000u, 0);
        e->cropWidth = e->sourceWidth = 720;
        e->cropHeight = e->sourceHeight = 576;
        listAppend(&ElementList, e);
    }
    HostList items = {};
    listInit(&items);
    fillGridItems(&items);
    MsgQueue* queue = msgQCreate(100, 44, 0);
    RequestRecord window = {};
    window.width = 1920;
    window.height = 1080;
    window.style = REQUEST_FULL_SCREEN | REQUEST_BORDERLESS;
    window.queue = queue;
    vreqCreateRequest(&window);
    const GridGeometry g = gridGeometry(20, 300, 1880, 760);
    const VgElement grid = vgAddGridview(window.panel, g.area.x, g.area.y, g.area.width, g.area.height, g.cellWidth,
                                         g.cellHeight, &items, reinterpret_cast<void*>(&drawGridCell), 0, nullptr);
    for (auto _ : state) vgChangeElement(window.panel, grid, CHANGE_REDRAW_ALL, 0, 1);
    state.counters["redraws_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The cells that fit in the grid's area, which need not be the 200 items in the list.
    state.counters["cells_shown"] = g.columns * g.rows;
    // The window goes first, since it still refers to the queue and its grid to the items freed
    // below.
    vreqDeleteRequest(&window);
    msgQDelete(queue);
    for (void* n; (n = listFirst(&items));) {
        listUnlink(&items, n);
        std::free(n);
    }
    releaseIconCache();
    freeElements();
}

// One iteration is already a pass over all the photos, so the count is fixed at 1.
BENCHMARK(BM_StampsOurs)->Name("stamps/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StampsDjpeg)->Name("stamps/djpeg")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridRedraw)->Name("grid/redraw")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    standinReset();
    int count = 100;
    // Text that is not a number reads as 0 and becomes 1, so there is at least one photo.
    if (const char* n = std::getenv("LUMORIA2_BENCH_PHOTOS")) count = std::max(1, std::atoi(n));
    // The process id keeps runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("lumoria2-editor-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // A few different pictures, written under as many names as photos are asked for.
    for (int i = 0; i < count; ++i) {
        const std::string file = (folder / ("photo-" + std::to_string(i) + ".jpg")).string();
        if (i < 4) {
            Image* photo = makePhoto(i);
            const bool written = standinWriteJpeg(photo, file, 90, 0);
            opFreeImage(photo);
            if (!written) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        } else {
            // Only reached once the first four paths are in photoFiles; photo 6, for example, is a
            // copy of photo 2.
            std::filesystem::copy_file(photoFiles[static_cast<size_t>(i % 4)], file);
        }
        photoFiles.push_back(file);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    // A benchmark that left no time reads as 0 here, and then no ratio is printed.
    const double ours = reporter.times["stamps/ours"], djpeg = reporter.times["stamps/djpeg"];
    if (ours > 0 && djpeg > 0) std::printf("stamps of %d photos, ours / djpeg -scale 1/8: %.2fx the time\n", count, ours / djpeg);
    return 0;
}
