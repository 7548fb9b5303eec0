// How smoothly camera windows follow their path, side by side in one run:
// the default whole-pixel windows, smooth camera motion, and the ffmpeg
// program's zoompan filter on the same paths, at 720x576.
//
// Smoothness: photos whose colours encode their coordinates (red and green
// a sine and a cosine of x, or of y, 64 pixels a period) are rendered along
// a slow pan and a slow zoom, on a 12-megapixel photo and on a 1000-pixel
// one. The window's centre and width are decoded from every rendered field
// (from each column's or line's phase, fitted over the most whole periods of
// the pattern the field holds, centred) and compared with the ideal
// continuous path: the spline's unrounded samples for ours,
// zoompan's own expressions for it. Errors in output pixels (lines for y),
// RMS and largest. A field is placed on its own frame lines; zoompan's
// frames on all of them.
//
// Quality: a photo of smooth detail on the 12-megapixel zoom; the PSNR of
// the luma of every tenth field against a reference resampled here in
// double precision at the exact window (Lanczos-3 over the field's
// footprint), for both of our modes.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/camera_path/camera_path_model.h"
#include "gui/camera_path/camera_path_preview.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_nsl.h"
#include "host_video.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/element_render.h"
#include "lumoria2/render/preview_state.h"
#include "project_records.h"
#include "spawn_program.h"
#include "splpath/spl_path.h"
#include "standin/standin.h"
#include "support/camera_keys.h"

namespace {

constexpr int kOutW = 720, kOutH = 576, kOutAspect = 1067;
constexpr int kFrames = 100;
constexpr double kPeriod = 64.0;
constexpr double kPi = 3.14159265358979323846;

enum class Pattern { Across, Down, Detail };

// 0xRRGGBBAA of a pixel of the pattern.
uint32_t patternColour(Pattern pattern, int x, int y, int w, int h) {
    if (pattern == Pattern::Detail) {
        const double u = x - w / 2.0, v = y - h / 2.0;
        const double value = 128 + 45 * std::sin(x / 11.3 + y / 23.7) + 30 * std::sin(x / 5.3 + y / 7.7) +
                             25 * std::sin(u * v / (0.02 * w * h));
        const auto g = static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L));
        return (g << 24) | (g << 16) | (g << 8) | 0xFF;
    }
    const double phase = 2 * kPi * ((pattern == Pattern::Across ? x : y) + 0.5) / kPeriod;
    const auto r = static_cast<uint32_t>(std::lround(128 + 100 * std::sin(phase)));
    const auto g = static_cast<uint32_t>(std::lround(128 + 100 * std::cos(phase)));
    return (r << 24) | (g << 16) | (128u << 8) | 0xFF;
}

std::string writePhoto(Pattern pattern, int w, int h) {
    Image* image = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
    auto* p = reinterpret_cast<uint32_t*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = vgRGB2YUV(patternColour(pattern, x, y, w, h));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumoria2-smooth-" + std::to_string(getpid()) + "-" +
                               std::to_string(static_cast<int>(pattern)) + "-" + std::to_string(w) + ".png"))
                                 .string();
    const bool written = standinWritePng(image, path);
    opFreeImage(image);
    return written ? path : std::string();
}

struct Route {
    const char* name;
    int x0, y0, size0, x1, y1, size1;
};

// The window of a field in picture pixels: centre and width (height from the shape).
struct Window {
    double cx, cy, width;
};

double windowHeight(double width) { return width * kOutH * 1000.0 / (kOutW * double{kOutAspect}); }

// Red and green (centred) from luma, Cb and Cr deviations: least squares
// through BT.601, which both the stand-in's conversion and ffmpeg's follow.
void redGreen(double dy, double dcb, double dcr, double& r, double& g) {
    static const double m[3][2] = {{0.2568, 0.5041}, {-0.1482, -0.2910}, {0.4392, -0.3678}};
    double a = 0, b = 0, c = 0, p = 0, q = 0;
    const double d[3] = {dy, dcb, dcr};
    for (int k = 0; k < 3; ++k) {
        a += m[k][0] * m[k][0];
        b += m[k][0] * m[k][1];
        c += m[k][1] * m[k][1];
        p += m[k][0] * d[k];
        q += m[k][1] * d[k];
    }
    const double det = a * c - b * b;
    r = (c * p - b * q) / det;
    g = (a * q - b * p) / det;
}

// One decoded field or frame: luma, Cb and Cr of its rows, the frame line
// (in frame lines, at the row's centre) of each row.
struct Picture {
    int width = 0, rows = 0;
    std::vector<double> y, cb, cr;
    std::vector<double> line;
};

// Positions (picture pixels, mod the period) of samples from their mean
// colours, unwrapped, then fitted as start + step t over the sample places
// t; the start is put within half a period of `expectedStart`.
void fitPlaces(const std::vector<double>& dy, const std::vector<double>& dcb, const std::vector<double>& dcr,
               const std::vector<double>& places, double expectedStart, double& start, double& step) {
    const size_t n = dy.size();
    std::vector<double> u(n);
    double previous = 0;
    for (size_t i = 0; i < n; ++i) {
        double r = 0, g = 0;
        redGreen(dy[i], dcb[i], dcr[i], r, g);
        double phase = std::atan2(r, g);
        if (i > 0) phase += 2 * kPi * std::round((previous - phase) / (2 * kPi));
        previous = phase;
        u[i] = phase / (2 * kPi) * kPeriod;  // pixel x (spanning x .. x + 1) has the phase of x + 0.5
    }
    double st = 0, su = 0, stt = 0, stu = 0;
    for (size_t i = 0; i < n; ++i) {
        st += places[i];
        su += u[i];
        stt += places[i] * places[i];
        stu += places[i] * u[i];
    }
    step = (n * stu - st * su) / (n * stt - st * st);
    start = (su - step * st) / n;
    start += kPeriod * std::round((expectedStart - start) / kPeriod);
}

// The decoded window's centre on the pattern's axis, and its extent there.
void measure(const Picture& p, Pattern pattern, const Window& ideal, double& centre, double& extent) {
    const bool across = pattern == Pattern::Across;
    const int count = across ? p.width : p.rows, other = across ? p.rows : p.width;
    const double idealExtent = across ? ideal.width : windowHeight(ideal.width);
    const double idealCentre = across ? ideal.cx : ideal.cy;
    const double span = across ? kOutW : kOutH;
    // Over a whole number of the pattern's periods, centred: there the mean
    // colour is the pattern's own, and an error of the decoded phase that
    // repeats with the pattern (its colours are rounded, the photo is a
    // JPEG) does not tilt the fitted slope.
    const double periods = std::floor(idealExtent / kPeriod);
    const int used = periods >= 1 ? std::min(count, static_cast<int>(std::lround(periods * kPeriod / idealExtent * count)))
                                  : count;
    const int from = (count - used) / 2;
    std::vector<double> sy(used, 0.0), scb(used, 0.0), scr(used, 0.0), places;
    double my = 0, mcb = 0, mcr = 0;
    for (int i = 0; i < used; ++i) {
        for (int j = 0; j < other; ++j) {
            const size_t at = across ? static_cast<size_t>(j) * p.width + from + i
                                     : static_cast<size_t>(from + i) * p.width + j;
            sy[i] += p.y[at] / other;
            scb[i] += p.cb[at] / other;
            scr[i] += p.cr[at] / other;
        }
        my += sy[i] / used;
        mcb += scb[i] / used;
        mcr += scr[i] / used;
        // Output columns are in output pixels; rows at their frame lines.
        places.push_back(across ? from + i + 0.5 : p.line[from + i]);
    }
    std::vector<double> dy, dcb, dcr;
    for (int i = 0; i < used; ++i) {
        dy.push_back(sy[i] - my);
        dcb.push_back(scb[i] - mcb);
        dcr.push_back(scr[i] - mcr);
    }
    double start = 0, step = 0;
    fitPlaces(dy, dcb, dcr, places, idealCentre - idealExtent / 2, start, step);
    extent = step * span;
    centre = start + extent / 2;
}

struct Errors {
    std::vector<double> x, width, y;
    static void line(const char* what, const std::vector<double>& e) {
        double sum = 0, worst = 0;
        for (double v : e) {
            sum += v * v;
            worst = std::max(worst, std::fabs(v));
        }
        std::printf("  %s RMS %.4f max %.4f", what, e.empty() ? 0.0 : std::sqrt(sum / e.size()), worst);
    }
    void print(const char* who) const {
        std::printf("%-8s", who);
        line("x", x);
        line("width", width);
        line("y (lines)", y);
        std::printf("\n");
    }
};

void addErrors(Errors& errors, Pattern pattern, const Picture& p, const Window& ideal) {
    double centre = 0, extent = 0;
    measure(p, pattern, ideal, centre, extent);
    const double perOutput = ideal.width / kOutW;  // picture pixels per output pixel
    if (pattern == Pattern::Across) {
        errors.x.push_back((centre - ideal.cx) / perOutput);
        errors.width.push_back((extent - ideal.width) / perOutput);
    } else {
        errors.y.push_back((centre - ideal.cy) / (windowHeight(ideal.width) / kOutH));
    }
}

Picture fromField(const Image* field, int firstLine) {
    Picture p;
    p.width = field->width;
    p.rows = field->height;
    const auto* words = reinterpret_cast<const uint32_t*>(field->pixels);
    for (int i = 0; i < p.width * p.rows; ++i) {
        p.y.push_back(words[i] >> 24);
        p.cb.push_back((words[i] >> 16) & 0xFF);
        p.cr.push_back((words[i] >> 8) & 0xFF);
    }
    for (int j = 0; j < p.rows; ++j) p.line.push_back(2 * j + firstLine + 0.5);
    return p;
}

// Renders the route over the photo with our camera path; calls `each` with
// every field of the clip, its first frame line and its ideal window; the
// prepared camera picture is given to `prepared` first. False on failure.
bool renderOurs(const std::string& file, int w, int h, const Route& route, bool smooth,
                const std::function<void(const Image*)>& prepared,
                const std::function<void(const Image*, int, const Window&)>& each) {
    standinReset();
    standinSetOutputFormat({kOutW, kOutH, kOutAspect});
    takeOutputFormat();
    stillCacheFree();
    previewState = {};
    setSmoothCameraMotion(smooth);
    void* self = dlopen(nullptr, RTLD_NOW);
    if (!standinRegisterOperator(GetOperatorInfo(), self)) return false;
    Element element = {};
    elementInit(&element, ELEM_PHOTO);
    element.uid = 5;
    element.avRecord = standinAddSceneFile(file);
    element.cropWidth = element.sourceWidth = static_cast<int16_t>(w);
    element.cropHeight = element.sourceHeight = static_cast<int16_t>(h);
    element.cameraPath = makeCameraPath({{.x = route.x0, .y = route.y0, .moveMode = CAMERA_MOVE_STRAIGHT, .hold = 0,
                                          .travel = kFrames, .sizeIn = route.size0, .sizeOut = route.size0},
                                         {.x = route.x1, .y = route.y1, .hold = 0, .sizeIn = route.size1,
                                          .sizeOut = route.size1}});
    bool ok = elementRender(&element, 0) == 0;
    Image* picture = ok ? cameraPathPicture(&element, 1000) : nullptr;
    ok = picture && cameraPathBuildSplPath(&element, picture->width, picture->height) == 0 &&
         splPathBuildFields(element.cameraPath->splPath, static_cast<uint32_t>(cameraPathLength(element.cameraPath))) == 0;
    if (ok) {
        if (prepared) prepared(picture);
        const SplPath* spl = element.cameraPath->splPath;
        const AVRecord clip = element.cameraPath->renderedClip;
        for (uint64_t n = 0; n < spl->fieldCount; ++n) {
            const int32_t frame = nslGetVideoFrameOffset(clip, static_cast<int32_t>(n / 2));
            Image* field = opAllocImage(-1, -1, IMAGE_FORMAT_YUVA, 0);
            if (cmGetField(cmOpen(0, 0), field, 0, 2 * frame + static_cast<int32_t>(n % 2)) == 0)
                each(field, static_cast<int>(n & 1) ^ (cmGetFirstFieldStatus() ? 1 : 0),
                     {spl->fieldX[n], spl->fieldY[n], spl->fieldSize[n]});
            opFreeImage(field);
        }
    }
    opFreeImage(picture);
    cameraPathFree(element.cameraPath);
    stillCacheFree();
    if (self) dlclose(self);
    return ok;
}

// zoompan on the same route; calls `each` with every frame and its ideal window.
bool renderZoompan(const std::string& file, int w, int h, const Route& route,
                   const std::function<void(const Picture&, const Window&)>& each) {
    const std::string last = std::to_string(kFrames - 1);
    auto along = [&](int a, int b) { return std::to_string(a) + "+(" + std::to_string(b - a) + ")*on/" + last; };
    const std::string filter = "zoompan=z='iw/(" + along(route.size0, route.size1) + ")':x='" +
                               along(route.x0, route.x1) + "-iw/zoom/2':y='" + along(route.y0, route.y1) +
                               "-ih/zoom/2':d=" + std::to_string(kFrames) + ":s=" + std::to_string(kOutW) + "x" +
                               std::to_string(kOutH) + ":fps=25";
    const std::string out = file + ".yuv";
    long rss = 0;
    if (!spawnAndWait("ffmpeg", {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file, "-vf", filter, "-frames:v",
                                 std::to_string(kFrames), "-pix_fmt", "yuv444p", "-f", "rawvideo", out},
                      -1, rss))
        return false;
    std::ifstream in(out, std::ios::binary);
    const size_t plane = static_cast<size_t>(kOutW) * kOutH;
    std::vector<unsigned char> bytes(3 * plane);
    for (int k = 0; k < kFrames; ++k) {
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
        Picture p;
        p.width = kOutW;
        p.rows = kOutH;
        p.y.assign(bytes.begin(), bytes.begin() + plane);
        p.cb.assign(bytes.begin() + plane, bytes.begin() + 2 * plane);
        p.cr.assign(bytes.begin() + 2 * plane, bytes.end());
        for (int j = 0; j < kOutH; ++j) p.line.push_back(j + 0.5);
        const double t = static_cast<double>(k) / (kFrames - 1);
        each(p, {route.x0 + (route.x1 - route.x0) * t, route.y0 + (route.y1 - route.y0) * t,
                 route.size0 + (route.size1 - route.size0) * t});
    }
    std::filesystem::remove(out);
    (void)w;
    (void)h;
    return true;
}

double lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-12) return 1.0;
    if (x >= 3.0) return 0.0;
    const double a = kPi * x;
    return 3.0 * std::sin(a) * std::sin(a / 3.0) / (a * a);
}

// The reference field: the luma of `luma` (w x h, black beyond) resampled
// at the exact window, each field line at its own frame line, Lanczos-3
// widened to the field's footprint on each axis, in double precision.
std::vector<double> referenceField(const std::vector<double>& luma, int w, int h, const Window& win, int firstLine,
                                   int rows) {
    const double height = windowHeight(win.width);
    const double left = win.cx - win.width / 2, top = win.cy - height / 2;
    const double stepX = win.width / kOutW, stepY = height / kOutH;
    const double scaleX = std::max(1.0, stepX), scaleY = std::max(1.0, 2 * stepY);
    auto pixel = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h ? luma[size_t(y) * w + x] : 16.0; };
    std::vector<double> field(static_cast<size_t>(rows) * kOutW);
    for (int j = 0; j < rows; ++j) {
        const double v = top + (2 * j + firstLine + 0.5) * stepY;
        const int y0 = static_cast<int>(std::floor(v - 0.5 - 3 * scaleY)), y1 = static_cast<int>(std::ceil(v - 0.5 + 3 * scaleY));
        for (int i = 0; i < kOutW; ++i) {
            const double u = left + (i + 0.5) * stepX;
            const int x0 = static_cast<int>(std::floor(u - 0.5 - 3 * scaleX)), x1 = static_cast<int>(std::ceil(u - 0.5 + 3 * scaleX));
            double sum = 0, weights = 0;
            for (int y = y0; y <= y1; ++y) {
                const double wy = lanczos3((y + 0.5 - v) / scaleY);
                if (wy == 0) continue;
                double across = 0, acrossWeights = 0;
                for (int x = x0; x <= x1; ++x) {
                    const double wx = lanczos3((x + 0.5 - u) / scaleX);
                    across += wx * pixel(x, y);
                    acrossWeights += wx;
                }
                sum += wy * across;
                weights += wy * acrossWeights;
            }
            field[static_cast<size_t>(j) * kOutW + i] = sum / weights;
        }
    }
    return field;
}

}  // namespace

int main() {
    standinReset();
    const struct {
        const char* name;
        int w, h;
        Route pan, zoom;
    } photos[] = {
        {"12-MP photo 4000x3000", 4000, 3000, {"slow pan", 1000, 1500, 2000, 1100, 1520, 2000},
         {"slow zoom", 2000, 1500, 3600, 2000, 1500, 3200}},
        {"1000-pixel photo 1000x750", 1000, 750, {"slow pan", 300, 375, 500, 340, 385, 500},
         {"slow zoom", 500, 375, 900, 500, 375, 700}},
    };
    std::printf("camera windows against the ideal continuous path, %dx%d output, %d frames; errors in output pixels\n",
                kOutW, kOutH, kFrames);
    for (const auto& photo : photos) {
        const std::string across = writePhoto(Pattern::Across, photo.w, photo.h);
        const std::string down = writePhoto(Pattern::Down, photo.w, photo.h);
        if (across.empty() || down.empty()) {
            std::fprintf(stderr, "cannot write the pattern photos\n");
            return 1;
        }
        for (const Route& route : {photo.pan, photo.zoom}) {
            std::printf("%s, %s: width %d to %d, centre %d,%d to %d,%d\n", photo.name, route.name, route.size0,
                        route.size1, route.x0, route.y0, route.x1, route.y1);
            for (const bool smooth : {false, true}) {
                Errors errors;
                for (const Pattern pattern : {Pattern::Across, Pattern::Down}) {
                    const bool ok = renderOurs(pattern == Pattern::Across ? across : down, photo.w, photo.h, route,
                                               smooth, nullptr, [&](const Image* field, int line, const Window& ideal) {
                                                   addErrors(errors, pattern, fromField(field, line), ideal);
                                               });
                    if (!ok) {
                        std::fprintf(stderr, "render failed\n");
                        return 1;
                    }
                }
                errors.print(smooth ? "smooth" : "default");
            }
            Errors errors;
            bool zoompanRan = true;
            for (const Pattern pattern : {Pattern::Across, Pattern::Down})
                zoompanRan = zoompanRan && renderZoompan(pattern == Pattern::Across ? across : down, photo.w, photo.h,
                                                         route, [&](const Picture& frame, const Window& ideal) {
                                                             addErrors(errors, pattern, frame, ideal);
                                                         });
            if (zoompanRan) errors.print("zoompan");
            else std::printf("zoompan  (the ffmpeg program did not run)\n");
        }
        std::filesystem::remove(across);
        std::filesystem::remove(down);
    }

    // Quality on the 12-megapixel zoom.
    const auto& photo = photos[0];
    const std::string detail = writePhoto(Pattern::Detail, photo.w, photo.h);
    std::printf("PSNR of the luma of every tenth field against an exact double-precision resampling (%s, %s)\n",
                photo.name, photo.zoom.name);
    for (const bool smooth : {false, true}) {
        std::vector<double> luma;
        int w = 0, h = 0, count = 0;
        double squares = 0, samples = 0;
        const bool ok = renderOurs(
            detail, photo.w, photo.h, photo.zoom, smooth,
            [&](const Image* picture) {
                w = picture->width;
                h = picture->height;
                const auto* words = reinterpret_cast<const uint32_t*>(picture->pixels);
                luma.resize(static_cast<size_t>(w) * h);
                for (size_t i = 0; i < luma.size(); ++i) luma[i] = words[i] >> 24;
            },
            [&](const Image* field, int line, const Window& ideal) {
                if (count++ % 10 != 0) return;
                const std::vector<double> reference = referenceField(luma, w, h, ideal, line, field->height);
                const auto* words = reinterpret_cast<const uint32_t*>(field->pixels);
                for (size_t i = 0; i < reference.size(); ++i) {
                    const double d = (words[i] >> 24) - reference[i];
                    squares += d * d;
                }
                samples += static_cast<double>(reference.size());
            });
        if (!ok || samples == 0) {
            std::fprintf(stderr, "render failed\n");
            return 1;
        }
        std::printf("%-8s PSNR %.2f dB\n", smooth ? "smooth" : "default", 10 * std::log10(255.0 * 255.0 / (squares / samples)));
    }
    std::filesystem::remove(detail);
    return 0;
}
