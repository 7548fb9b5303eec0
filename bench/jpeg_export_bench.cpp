// Saving a 12-megapixel picture as a JPEG file: exportJpeg (encoding from the
// format-1 picture and writing the file where the requester says) against
// the JPEG library's own cjpeg at the same settings (-quality 100 -baseline)
// reading the same pixels as a PPM file and writing its JPEG file. Both run
// in the same process tree and write to the same folder; the ratio printed
// is cjpeg's time over exportJpeg's (above 1: exportJpeg is faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host_gui.h"
#include "host_image.h"
#include "lumoria2/output/jpeg_export.h"
#include "ratio_reporter.h"
#include "standin/standin.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

Image* gPicture = nullptr;
std::filesystem::path gFolder;

// Gradients, a fine pattern and a little noise: detail everywhere, as in a photo.
Image* makePicture() {
    Image* image = opAllocImage(kWidth, kHeight, IMAGE_FORMAT_YUVA, 0);
    if (!image) return nullptr;
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t noise = (seed >> 16) & 7;
            const uint32_t luma = 16 + (x * 200 / kWidth + ((x / 7 + y / 5) % 3) * 6 + noise) % 220;
            const uint32_t cb = 64 + (y * 128 / kHeight), cr = 192 - (x * 128 / kWidth);
            p[static_cast<size_t>(y) * kWidth + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    return image;
}

// The same pixels in RGB, as the PPM file cjpeg reads.
bool writePpm(const Image* image, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
    const auto* p = reinterpret_cast<const uint32_t*>(image->pixels);
    std::string row(static_cast<size_t>(image->width) * 3, '\0');
    bool ok = true;
    for (int y = 0; y < image->height && ok; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const uint32_t argb = vgYUV2ARGB(p[static_cast<size_t>(y) * image->width + x]);
            row[3 * x] = static_cast<char>((argb >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<char>((argb >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>(argb & 0xFF);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

void exportJpegBench(benchmark::State& state) {
    const std::string path = (gFolder / "ours.jpg").string();
    for (auto _ : state) {
        standinQueueRequesterAnswer({true, path, {}});
        if (exportJpeg(gPicture) != 0) {
            state.SkipWithError("exportJpeg failed");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void cjpegBench(benchmark::State& state) {
    const std::string ppm = (gFolder / "picture.ppm").string(), out = (gFolder / "cjpeg.jpg").string();
    const std::string command = "cjpeg -quality 100 -baseline -outfile '" + out + "' '" + ppm + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cjpeg failed (is libjpeg-turbo-progs installed?)");
            break;
        }
    }
    if (std::filesystem::exists(out)) state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}

BENCHMARK(exportJpegBench)->Name("exportJpeg/4000x3000")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(cjpegBench)->Name("cjpeg/4000x3000")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    standinReset();
    standinSetLogLevel(4);
    gFolder = std::filesystem::temp_directory_path() / ("lumoria2-jpeg-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(gFolder);
    gPicture = makePicture();
    if (!gPicture || !writePpm(gPicture, (gFolder / "picture.ppm").string())) {
        std::fprintf(stderr, "cannot make the picture in %s\n", gFolder.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    opFreeImage(gPicture);
    std::filesystem::remove_all(gFolder);
    const double ours = reporter.times["exportJpeg/4000x3000"], theirs = reporter.times["cjpeg/4000x3000"];
    if (ours > 0 && theirs > 0) std::printf("speed exportJpeg / cjpeg at 4000x3000: %.2fx\n", theirs / ours);
    return 0;
}
