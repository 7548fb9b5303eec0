// The finished show and its renders timed as a user runs them: the lumoria2
// tool started as a program (posix_spawn, no shell), wall time and peak
// resident set (wait4) of each run, several runs with their range.
//
// 1. The demo show (resources/demo-show.json) through `lumoria2 show`: the
//    project made, the editor opened through ACTION_GUI, Finish pressed,
//    every element rendered, the storyboard built and written as one video.
//    Its real-time factor is the show's play time over the wall time less
//    the builder's deliberate pauses (200 ms after every scene but the
//    first, counted from the scenes the tool reports).
// 2. A 10-s clip of a still 12-MP photo at 720x576 (`lumoria2 render PHOTO
//    --clip 250`) against the ffmpeg program making the same clip
//    (-loop 1 ... -flags +ildct+ilme -c:v libx264), time and memory.
// 3. 10 s at 1920x1080 of the same photo with a camera path (`lumoria2
//    render SHOW.json --element 0`): peak memory against three times the
//    decoded photo, and ffmpeg's encode of a 1920x1080 clip of the same
//    length as the encoder's own share.
//
// Run it pinned to two cores as `taskset -c 0,1 finished_show_bench`: the
// children inherit the affinity. `--runs N` (default 3).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_image.h"
#include "standin/standin.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr double kPauseSeconds = 0.2;

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
    std::string out;
};

// Runs a program with its arguments, its standard output kept, standard error thrown away.
Run spawnAndWait(const std::vector<std::string>& args) {
    Run run;
    const std::string outPath = (fs::temp_directory_path() / ("lumoria2-bench-out-" + std::to_string(getpid()))).string();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outPath);
    run.out.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(outPath);
    return run;
}

struct Range {
    double low = 0, middle = 0, high = 0;
};
Range rangeOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    return {v.front(), v[v.size() / 2], v.back()};
}
void print(const char* what, const Range& r, const char* unit) {
    std::printf("  %-44s %8.2f %s  (runs %.2f .. %.2f)\n", what, r.middle, unit, r.low, r.high);
}

// Runs a command `runs` times; the wall times and peaks of the runs. Empty when one failed.
std::vector<Run> repeat(const std::vector<std::string>& args, int runs, const std::string& scratch) {
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        std::error_code ec;
        fs::remove_all(scratch + "/project", ec);
        Run run = spawnAndWait(args);
        if (!run.ok) {
            std::fprintf(stderr, "finished_show_bench: failed:");
            for (const std::string& a : args) std::fprintf(stderr, " %s", a.c_str());
            std::fprintf(stderr, "\n");
            return {};
        }
        all.push_back(run);
    }
    return all;
}

std::vector<double> seconds(const std::vector<Run>& runs) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.seconds);
    return v;
}
std::vector<double> peaksMb(const std::vector<Run>& runs) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.peakKb / 1024.0);
    return v;
}

// A photo with detail everywhere: gradients and a fine pattern.
bool writePhoto(const std::string& path) {
    Image* image = opAllocImage(kPhotoWidth, kPhotoHeight, IMAGE_FORMAT_YUVA, 0);
    if (!image) return false;
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const uint32_t luma = 16 + (x * 219 / kPhotoWidth + ((x / 7 + y / 5) % 3) * 9) % 220;
            const uint32_t cb = 64 + (y * 128 / kPhotoHeight), cr = 192 - (x * 128 / kPhotoWidth);
            p[static_cast<size_t>(y) * kPhotoWidth + x] = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
        }
    const bool ok = standinWriteJpeg(image, path, 90, 1);
    opFreeImage(image);
    return ok;
}

std::string folderOfThisProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    const std::string tool = folderOfThisProgram() + "/lumoria2";
    const std::string source = LUMORIA2_SOURCE_DIR;
    const std::string scratch =
        (fs::temp_directory_path() / ("lumoria2-show-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(scratch);
    const std::string photo = scratch + "/photo.jpg";
    if (!writePhoto(photo)) {
        std::fprintf(stderr, "finished_show_bench: cannot write %s\n", photo.c_str());
        return 1;
    }
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("finished_show_bench: %d runs each, on %d cores\n", runs, cores);

    // 1. The demo show.
    const std::vector<Run> show = repeat({tool, "show", source + "/resources/demo-show.json", "--project",
                                          scratch + "/project", "-o", scratch + "/show.mp4"},
                                         runs, scratch);
    if (!show.empty()) {
        int scenes = 0, transitions = 0, frames = 0;
        const size_t at = show[0].out.find(": ");
        if (at == std::string::npos ||
            std::sscanf(show[0].out.c_str() + at + 2, "%d scenes, %d transitions, %d frames", &scenes, &transitions,
                        &frames) != 3) {
            std::fprintf(stderr, "finished_show_bench: the show's length was not reported\n");
            return 1;
        }
        const double play = frames / 25.0, pauses = kPauseSeconds * std::max(0, scenes - 1);
        std::vector<double> factors;
        for (const Run& r : show) factors.push_back(play / std::max(1e-3, r.seconds - pauses));
        std::printf("demo show: %d scenes, %d transitions, %.2f s of play; %.1f s of pauses left out\n", scenes,
                    transitions, play, pauses);
        print("wall time", rangeOf(seconds(show)), "s");
        print("real-time factor (play / work)", rangeOf(factors), "x");
        print("peak memory", rangeOf(peaksMb(show)), "MB");
    }

    // 2. A still photo as a 10-s clip at 720x576, against ffmpeg.
    const std::vector<Run> still =
        repeat({tool, "render", photo, "--clip", "250", "-o", scratch + "/still.mp4"}, runs, scratch);
    const std::vector<Run> ffStill =
        repeat({"ffmpeg", "-nostdin", "-v", "error", "-y", "-loop", "1", "-i", photo, "-t", "10", "-vf",
                "scale=720:576,format=yuv420p", "-flags", "+ildct+ilme", "-c:v", "libx264", scratch + "/ff.mp4"},
               runs, scratch);
    if (!still.empty() && !ffStill.empty()) {
        std::printf("10-s clip of a still 12-MP photo at 720x576:\n");
        print("ours: wall time", rangeOf(seconds(still)), "s");
        print("ours: peak memory", rangeOf(peaksMb(still)), "MB");
        print("ffmpeg -loop 1 ... libx264: wall time", rangeOf(seconds(ffStill)), "s");
        print("ffmpeg: peak memory", rangeOf(peaksMb(ffStill)), "MB");
        std::printf("  ratio of times ours / ffmpeg: %.2f, of peaks: %.2f\n",
                    rangeOf(seconds(still)).middle / rangeOf(seconds(ffStill)).middle,
                    rangeOf(peaksMb(still)).middle / rangeOf(peaksMb(ffStill)).middle);
    }

    // 3. 10 s at 1920x1080 with a camera path over the photo.
    std::ofstream(scratch + "/path.json")
        << R"({"elements": [{"file": ")" << photo
        << R"(", "cameraPath": [
             {"type": "keyframe", "x": 2000, "y": 1500, "travel": 250, "widthIn": 4000, "widthOut": 4000},
             {"type": "keyframe", "x": 2200, "y": 1400, "widthIn": 1334}]}]})";
    const std::vector<Run> path = repeat({tool, "render", scratch + "/path.json", "--element", "0", "--output",
                                          "1920x1080:1000", "-o", scratch + "/path.mp4"},
                                         runs, scratch);
    const std::vector<Run> ffHd =
        repeat({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25",
                "-t", "10", "-vf", "format=yuv420p", "-flags", "+ildct+ilme", "-c:v", "libx264", scratch + "/ffhd.mp4"},
               runs, scratch);
    if (!path.empty()) {
        const double decoded = 4.0 * kPhotoWidth * kPhotoHeight / (1024.0 * 1024.0);
        std::printf("10 s at 1920x1080 of the 12-MP photo with a camera path:\n");
        print("ours: wall time", rangeOf(seconds(path)), "s");
        print("ours: peak memory", rangeOf(peaksMb(path)), "MB");
        std::printf("  three times the decoded photo: %.1f MB\n", 3 * decoded);
        if (!ffHd.empty()) print("an encoder's share (ffmpeg, 1920x1080 x264)", rangeOf(peaksMb(ffHd)), "MB");
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return show.empty() || still.empty() || path.empty() ? 1 : 0;
}
