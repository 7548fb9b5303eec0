#include "picture_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_image.h"
#include "host_nsl.h"
#include "plugin_loader.h"
#include "project_records.h"
#include "standin/standin.h"

namespace {

enum class Output { Adjusted, Fitted, Field };

struct Options {
    std::string input, output;
    Output what = Output::Adjusted;
    int field = 1;
    int rotation = 0;
    bool mirror = false;
    bool crop = false;
    int cropRect[4] = {};
    int levels[4] = {100, 100, 100, 0};
    double angle = 0.0;
    StandinOutputFormat format = {720, 576, 1067};
    int clipFrames = 0;  // render: a clip of this many frames instead of one field
};

int fail(const std::string& message) {
    std::fprintf(stderr, "lumoria2: %s\n", message.c_str());
    return 2;
}

// Reads n comma-separated integers.
bool readInts(const std::string& text, int* out, int n) {
    const char* p = text.c_str();
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p || v < -32768 || v > 32767) return false;
        out[i] = static_cast<int>(v);
        p = end;
        if (i + 1 < n) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == 0;
}

}  // namespace

bool readOutputFormat(const std::string& text, StandinOutputFormat& format) {
    const size_t x = text.find('x'), colon = text.find(':');
    if (x == std::string::npos || (colon != std::string::npos && colon < x)) return false;
    int size[2] = {}, aspect = 1067;
    if (!readInts(text.substr(0, x), &size[0], 1)) return false;
    if (!readInts(text.substr(x + 1, colon == std::string::npos ? std::string::npos : colon - x - 1), &size[1], 1))
        return false;
    if (colon != std::string::npos && !readInts(text.substr(colon + 1), &aspect, 1)) return false;
    if (size[0] < 16 || size[0] > 8192 || size[1] < 16 || size[1] > 8192 || size[1] % 2 || aspect < 100 ||
        aspect > 10000)
        return false;
    format = {size[0], size[1], aspect};
    return true;
}

namespace {

bool parse(const std::vector<std::string>& args, bool render, Options& o, std::string& error) {
    if (render) o.what = Output::Field;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-o") {
            if (!value(o.output)) return false;
        } else if (a == "--rotation") {
            if (!value(v) || !readInts(v, &o.rotation, 1) ||
                (o.rotation != 0 && o.rotation != 90 && o.rotation != 180 && o.rotation != 270)) {
                error = "--rotation takes 0, 90, 180 or 270";
                return false;
            }
        } else if (a == "--mirror") {
            o.mirror = true;
        } else if (a == "--crop") {
            if (!value(v) || !readInts(v, o.cropRect, 4) || o.cropRect[2] <= 0 || o.cropRect[3] <= 0) {
                error = "--crop takes X,Y,W,H with a positive width and height";
                return false;
            }
            o.crop = true;
        } else if (a == "--levels") {
            if (!value(v) || !readInts(v, o.levels, 4)) {
                error = "--levels takes B,C,S,G";
                return false;
            }
        } else if (a == "--angle") {
            char* end = nullptr;
            if (!value(v) || (o.angle = std::strtod(v.c_str(), &end), end == v.c_str() || *end) || o.angle < -360 ||
                o.angle > 360) {
                error = "--angle takes degrees between -360 and 360";
                return false;
            }
        } else if (a == "--output") {
            if (!value(v) || !readOutputFormat(v, o.format)) {
                error = "--output takes WxH[:ASPECT]: 16 to 8192 pixels, an even height, an aspect of 100 to 10000";
                return false;
            }
        } else if (a == "--clip" && render) {
            if (!value(v) || !readInts(v, &o.clipFrames, 1) || o.clipFrames <= 0) {
                error = "--clip takes a positive number of frames";
                return false;
            }
        } else if (a == "--fit") {
            o.what = Output::Fitted;
        } else if (a == "--field") {
            if (!value(v) || !readInts(v, &o.field, 1) || (o.field != 1 && o.field != 2)) {
                error = "--field takes 1 or 2";
                return false;
            }
            o.what = Output::Field;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            error = "one photo only";
            return false;
        }
    }
    if (o.input.empty() || o.output.empty()) {
        error = "a photo and -o OUT.png are needed";
        return false;
    }
    return true;
}

// The element rendered by the host into a clip and written as a video file.
int renderClip(PluginLibrary& plugin, Element& element, const Options& o) {
    if (!standinRegisterOperator(plugin.info, plugin.handle)) {
        std::fprintf(stderr, "lumoria2: the plug-in names no action entry\n");
        return 1;
    }
    element.duration = o.clipFrames;
    if (nslRenderLumoria2Element(&element, o.clipFrames, 0, 0) != 0) {
        std::fprintf(stderr, "lumoria2: the render failed\n");
        return 1;
    }
    const bool written = standinWriteAVRecordVideo(element.renderedRecord, o.output);
    nslDeleteAVRecord(element.renderedRecord);
    if (!written) {
        std::fprintf(stderr, "lumoria2: cannot write %s\n", o.output.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}

}  // namespace

const char* pictureCommandUsage() {
    return "  picture IN [options] -o OUT.png\n"
           "                  apply an element's adjustments to one photo through the\n"
           "                  plug-in's exports: --rotation 0|90|180|270, --mirror,\n"
           "                  --crop X,Y,W,H, --levels B,C,S,G, --angle DEG; the adjusted\n"
           "                  picture by default, --fit fitted to the output frame,\n"
           "                  --field 1|2 one finished field; --output WxH[:ASPECT] the\n"
           "                  host's output format (default 720x576:1067)\n"
           "  render IN [options] -o OUT.png\n"
           "                  as picture --field 1: the first field of the finished photo\n"
           "  render IN [options] --clip FRAMES -o OUT.mp4\n"
           "                  the photo shown for FRAMES frames, rendered by the host\n"
           "                  through the plug-in's exports, as an interlaced H.264 MP4\n";
}

int runPictureCommand(PluginLibrary& plugin, const std::vector<std::string>& args, bool render) {
    Options o;
    std::string error;
    if (!parse(args, render, o, error)) return fail(error);
    // The host project's output format, which the plug-in reads from its default image.
    standinSetOutputFormat(o.format);
    const AVRecord scene = standinAddSceneFile(o.input);
    if (!scene) return fail("cannot read " + o.input + ": " + standinLastSceneError());
    Image* photo = nslGetLumoria(scene);
    if (!photo) return fail("cannot read " + o.input + ": " + standinLastSceneError());
    Element element = {};
    element.kind = ELEM_PHOTO;
    element.uid = 1;
    element.avRecord = scene;
    element.rotation = static_cast<int16_t>(o.rotation);
    element.mirror = o.mirror ? 1 : 0;
    const int fullW = photo->width & ~1, fullH = photo->height & ~1;  // the plug-in evens photos
    const int rect[4] = {o.crop ? o.cropRect[0] : 0, o.crop ? o.cropRect[1] : 0, o.crop ? o.cropRect[2] : fullW,
                         o.crop ? o.cropRect[3] : fullH};
    element.cropX = static_cast<int16_t>(rect[0]), element.cropY = static_cast<int16_t>(rect[1]);
    element.cropWidth = static_cast<int16_t>(rect[2]), element.cropHeight = static_cast<int16_t>(rect[3]);
    element.sourceWidth = static_cast<int16_t>(fullW), element.sourceHeight = static_cast<int16_t>(fullH);
    element.brightness = o.levels[0], element.contrast = o.levels[1];
    element.saturation = o.levels[2], element.gamma = o.levels[3];
    element.fineAngle = o.angle;
    element.inShow = 1;
    if (o.clipFrames > 0) {
        opFreeImage(photo);
        return renderClip(plugin, element, o);
    }
    Image* result = nullptr;
    switch (o.what) {
        case Output::Adjusted:
            // The host hands the photo over; the fine angle is not applied here.
            result = plugin.doPhoto(&element, photo);
            photo = nullptr;
            break;
        case Output::Fitted: result = plugin.getImageNew(&element, 0); break;
        case Output::Field: result = plugin.getFinalField(&element, o.field); break;
    }
    opFreeImage(photo);
    if (!result) {
        std::fprintf(stderr, "lumoria2: the plug-in gave no picture\n");
        return 1;
    }
    const bool written = standinWritePng(result, o.output);
    opFreeImage(result);
    if (!written) {
        std::fprintf(stderr, "lumoria2: cannot write %s\n", o.output.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}
