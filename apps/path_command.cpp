// `lumoria2 path`, run in the developer program. An archive is read with the
// plug-in's own reader for a W x H picture, turned into the spline path with
// the plug-in's builder and sampled per field, exactly as a render does.
//   samples: one line per field, "index x y width", 17 significant digits.
//   plot:    the route over the picture and x, y, width against time, as PNG.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "failure_words.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/camera_path/camera_path_model.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_video.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/image_guard.h"
#include "path_command.h"
#include "project_records.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

struct Options {
    std::string command;  // "samples" or "plot"
    std::string archive;
    std::string photo;
    std::string output;
    int width = 0;
    int height = 0;
    int fps = 0;  // 0: the host's rate
};

int fail(const std::string& message) {
    std::fprintf(stderr, "lumoria2 path: %s\n", message.c_str());
    return 2;
}

bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    if (args.empty() || (args[0] != "samples" && args[0] != "plot")) {
        error = "the commands are samples and plot";
        return false;
    }
    o.command = args[0];
    const bool plot = o.command == "plot";
    std::vector<CommandOption> options = {
        {"--picture", true,
         [&](const std::string& v) {
             const size_t x = v.find('x');
             return x != std::string::npos && readInteger(v.substr(0, x), 1, 32767, o.width) &&
                    readInteger(v.substr(x + 1), 1, 32767, o.height);
         },
         "--picture takes WIDTHxHEIGHT, each 1 to 32767", "--picture needs a value"},
        {"--fps", true, [&](const std::string& v) { return readInteger(v, 1, 1000, o.fps); },
         "--fps takes a number of frames per second from 1 to 1000"},
    };
    if (plot) {
        options.push_back(textOption("--over", o.photo));
        options.push_back(textOption("-o", o.output));
    }
    CommandLineError refused;
    if (!readCommandLine(std::span(args).subspan(1), options, oneOperand(o.archive), "one archive only", refused)) {
        error = refused.message;
        return false;
    }
    if (o.archive.empty()) error = "an archive is needed";
    else if (!o.width) error = "--picture WxH is needed";
    else if (plot && o.output.empty()) error = "-o PLOT.png is needed";
    else if (plot) checkOutputPath("-o", o.output, ".png", {o.archive, o.photo}, error);
    return error.empty();
}


// The camera path of an archive with its field arrays built for a W x H picture.
struct SampledPath {
    CameraPath* path = nullptr;
    ~SampledPath() { cameraPathFree(path); }
    const SplPath* spl() const { return path->splPath; }
};

// Reads and samples the archive. 0, or the exit status after a one-line error.
int sample(const Options& o, SampledPath& out) {
    std::string bytes, reason;
    if (!readBoundedFile(o.archive, kArchiveLimit, bytes, reason)) return fail("cannot read " + o.archive + ": " + reason);

    if (o.fps) standinSetFramesPerSecond(o.fps);
    const int32_t fps = framesPerSecond();
    standinClearLog();
    standinForgetFailures();
    out.path = cameraPathParseArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), o.width, o.height,
                                      fps, 1);
    if (!out.path)
        return fail(o.archive + " is not a whole camera path archive" + failureWords());

    Element element = {};
    element.cameraPath = out.path;
    if (cameraPathBuildSplPath(&element, o.width, o.height) != 0) {
        std::fprintf(stderr, "lumoria2 path: the spline path cannot be built%s\n", failureWords().c_str());
        return 1;
    }
    if (splPathValidate(out.spl()) != 0) {
        std::fprintf(stderr, "lumoria2 path: the route fails validation%s\n", failureWords().c_str());
        return 1;
    }
    const int32_t frames = cameraPathLength(out.path);
    if (frames <= 0) {
        std::fprintf(stderr, "lumoria2 path: the route is 0 frames long\n");
        return 1;
    }
    if (splPathBuildFields(out.path->splPath, static_cast<uint32_t>(frames)) != 0) {
        std::fprintf(stderr, "lumoria2 path: the fields of %d frames cannot be built%s\n", frames,
                     failureWords().c_str());
        return 1;
    }
    return 0;
}

int runSamples(const Options& o) {
    SampledPath sampled;
    if (const int status = sample(o, sampled)) return status;
    const SplPath* spl = sampled.spl();
    for (uint64_t i = 0; i < spl->fieldCount; ++i)
        std::printf("%llu %.17g %.17g %.17g\n", static_cast<unsigned long long>(i), spl->fieldX[i], spl->fieldY[i],
                    spl->fieldSize[i]);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// --- drawing ---------------------------------------------------------------

// A format-1 canvas with clipped drawing in colour words.
struct Canvas {
    Image* image;
    void dot(int x, int y, uint32_t colour) const {
        if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
        auto* p = reinterpret_cast<uint32_t*>(image->pixels + ptrdiff_t{y} * image->width * 4);
        p[x] = colour;
    }
    void square(int cx, int cy, int radius, uint32_t colour) const {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) dot(x, y, colour);
    }
    // A line of thickness 2 * radius + 1 (radius 0: one pixel).
    void line(double x0, double y0, double x1, double y1, int radius, uint32_t colour) const {
        const double steps = std::max({std::fabs(x1 - x0), std::fabs(y1 - y0), 1.0});
        if (!std::isfinite(steps) || steps > 1e6) return;
        for (int k = 0; k <= static_cast<int>(steps); ++k) {
            const double t = k / steps;
            square(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
                   radius, colour);
        }
    }
    void frame(int left, int top, int right, int bottom, uint32_t colour) const {
        line(left, top, right, top, 0, colour);
        line(left, bottom, right, bottom, 0, colour);
        line(left, top, left, bottom, 0, colour);
        line(right, top, right, bottom, 0, colour);
    }
    void fill(int left, int top, int right, int bottom, uint32_t colour) const {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) dot(x, y, colour);
    }
};

// The photo the path is drawn over, or null for a grey canvas.
Image* loadPhoto(const Options& o, std::string& error) {
    if (o.photo.empty()) return nullptr;
    const AVRecord scene = standinAddSceneFile(o.photo);
    Image* photo = scene ? nslGetLumoria(scene) : nullptr;
    if (!photo || photo->format != IMAGE_FORMAT_YUVA || photo->width <= 0 || photo->height <= 0) {
        const std::string reason = standinLastSceneError();
        // The host's reason names the file.
        error = "--over takes a photo; cannot read the photo: " +
                (!reason.empty() ? reason
                                 : o.photo + (photo ? ": not a picture of the host's format" : ": not a photo the host reads"));
        opFreeImage(photo);
        return nullptr;
    }
    return photo;
}

// Field `index`'s window in picture pixels, as the render cuts it
// (cameraPathFieldWindow), measured without cutting it. False when the field
// has no window.
bool fieldWindow(const SplPath* spl, uint64_t index, int32_t pixelAspect, int& cx, int& cy, int& w, int& h) {
    const double x = spl->fieldX[index], y = spl->fieldY[index], size = spl->fieldSize[index];
    if (!(std::fabs(x) < 32768.0) || !(std::fabs(y) < 32768.0) || !(std::fabs(size) < 32768.0)) return false;
    cx = static_cast<int16_t>(static_cast<int32_t>(x));
    cy = static_cast<int16_t>(static_cast<int32_t>(y));
    w = static_cast<int32_t>(size);
    if (size - w >= 0.5) ++w;
    if (w % 2) ++w;
    h = cmCalcDims(0, outputFormat.outputWidth, outputFormat.outputFrameHeight, outputFormat.outputPixelAspect, w,
                   30000, pixelAspect, 3) &
        0xFFFF;
    return w > 0 && h > 0;
}

constexpr int kPanelHeight = 120;
constexpr int kGap = 8;
constexpr int kWindowEvery = 25;  // fields between two drawn windows
constexpr int kLongestSide = 1200;  // the picture is drawn at most this large

int runPlot(const Options& o) {
    SampledPath sampled;
    if (const int status = sample(o, sampled)) return status;
    const SplPath* spl = sampled.spl();
    std::string error;
    // Only the plot is allocated: the picture is drawn into it scaled, and
    // the windows are measured, never cut.
    ImageGuard photo{loadPhoto(o, error)};
    if (!error.empty()) return fail(error);
    const int32_t pixelAspect = photo.image ? photo.image->pixelAspect : 1000;
    takeOutputFormat();

    const double scale = std::min(1.0, static_cast<double>(kLongestSide) / std::max(o.width, o.height));
    const int plotW = std::max(1, static_cast<int>(o.width * scale));
    const int picH = std::max(1, static_cast<int>(o.height * scale));
    const int plotH = picH + 3 * (kPanelHeight + kGap) + kGap;
    ImageGuard plot{opAllocImage(plotW, plotH, IMAGE_FORMAT_YUVA, 0)};
    if (!plot.image) return fail("no memory for the plot");
    const Canvas c{plot.image};
    gxSetImage(plot.image, vgRGB2YUV(0x101010FF), 0);

    // The picture, scaled to the plot: the photo stretched to W x H (nearest
    // pixel), or grey.
    const uint32_t grey = vgRGB2YUV(0x808080FF);
    for (int y = 0; y < picH; ++y)
        for (int x = 0; x < plotW; ++x) {
            if (!photo.image) {
                c.dot(x, y, grey);
                continue;
            }
            const Image& p = *photo.image;
            const int sx = std::min(o.width - 1, static_cast<int>(x / scale));
            const int sy = std::min(o.height - 1, static_cast<int>(y / scale));
            const auto* row = reinterpret_cast<const uint32_t*>(p.pixels) +
                              static_cast<ptrdiff_t>(int64_t{sy} * p.height / o.height) * p.width;
            c.dot(x, y, row[int64_t{sx} * p.width / o.width]);
        }
    auto px = [&](double x) { return x * scale; };

    // Windows of every 25th field, as the render cuts them.
    const uint32_t windowColour = vgRGB2YUV(0xFFFFFFFF);
    for (uint64_t i = 0; i < spl->fieldCount; i += kWindowEvery) {
        int cx = 0, cy = 0, w = 0, h = 0;
        if (!fieldWindow(spl, i, pixelAspect, cx, cy, w, h)) continue;
        c.frame(static_cast<int>(px(cx - w / 2)), static_cast<int>(px(cy - h / 2)),
                static_cast<int>(px(cx + w / 2 - 1)), static_cast<int>(px(cy + h / 2 - 1)), windowColour);
    }
    // The route through every field's centre.
    const uint32_t routeColour = vgRGB2YUV(0xFFD000FF);
    for (uint64_t i = 0; i < spl->fieldCount; ++i) {
        const uint64_t j = i ? i - 1 : 0;
        c.line(px(spl->fieldX[j]), px(spl->fieldY[j]), px(spl->fieldX[i]), px(spl->fieldY[i]), 1, routeColour);
    }
    // The keys: keyframes as red squares, control points as smaller cyan ones.
    const uint32_t outline = vgRGB2YUV(0x000000FF);
    std::vector<uint64_t> keyFields;  // first field of every keyframe's hold and of every travel
    uint64_t frame = 0;
    for (auto* k = static_cast<const CameraKey*>(listFirst(&sampled.path->keys)); k;
         k = static_cast<const CameraKey*>(listNext(k))) {
        const int x = static_cast<int>(px(k->x)), y = static_cast<int>(px(k->y));
        const bool keyframe = k->type == CAMERA_KEY_KEYFRAME;
        c.square(x, y, keyframe ? 5 : 3, outline);
        c.square(x, y, keyframe ? 4 : 2, vgRGB2YUV(keyframe ? 0xE02020FF : 0x20C0E0FF));
        if (!keyframe) continue;
        keyFields.push_back(2 * frame);
        frame += static_cast<uint32_t>(k->holdFrames);
        if (cameraKeyNext(k)) {
            keyFields.push_back(2 * frame);
            frame += static_cast<uint32_t>(k->travelFrames);
        }
    }

    // Three panels: x (0 .. W), y (0 .. H) and the window width (0 .. W) against the field index.
    const double last = std::max<double>(1, static_cast<double>(spl->fieldCount - 1));
    auto tx = [&](double field) { return kGap + field * (plotW - 1 - 2 * kGap) / last; };
    const struct {
        const double* values;
        double top;
        uint32_t rgba;
    } panels[3] = {{spl->fieldX, static_cast<double>(o.width), 0xFF6060FF},
                   {spl->fieldY, static_cast<double>(o.height), 0x60E060FF},
                   {spl->fieldSize, static_cast<double>(o.width), 0x6090FFFF}};
    for (int p = 0; p < 3; ++p) {
        const int top = picH + kGap + p * (kPanelHeight + kGap), bottom = top + kPanelHeight - 1;
        c.fill(0, top, plotW - 1, bottom, vgRGB2YUV(0x282828FF));
        for (const uint64_t f : keyFields) c.line(tx(f), top, tx(f), bottom, 0, vgRGB2YUV(0x505050FF));
        c.frame(0, top, plotW - 1, bottom, vgRGB2YUV(0x707070FF));
        auto ty = [&](double v) { return bottom - 2 - v * (kPanelHeight - 5) / panels[p].top; };
        const uint32_t colour = vgRGB2YUV(panels[p].rgba);
        for (uint64_t i = 0; i < spl->fieldCount; ++i) {
            const uint64_t j = i ? i - 1 : 0;
            c.line(tx(j), ty(panels[p].values[j]), tx(i), ty(panels[p].values[i]), 0, colour);
        }
    }

    PendingOutput output;
    if (!output.open(o.output, error) || !standinWritePng(plot.image, output.temporary()) || !output.commit(error)) {
        std::fprintf(stderr, "lumoria2 path: cannot write %s%s%s\n", o.output.c_str(), error.empty() ? "" : ": ",
                     error.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}

}  // namespace

int runPathCommand(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(pathCommandUsage(), stdout);
        return 0;
    }
    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        std::fprintf(stderr, "lumoria2 path: %s (lumoria2 --help lists the options)\n", error.c_str());
        return 2;
    }
    // The tool reports the plug-in's codes itself; the log goes to stderr only when asked for.
    if (!std::getenv("LUMORIA2_LOG_LEVEL")) standinSetLogLevel(0);
    return o.command == "samples" ? runSamples(o) : runPlot(o);
}
