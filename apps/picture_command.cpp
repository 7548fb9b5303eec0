/*
 * Carries out the picture and render commands on one photo. The arguments are parsed into an
 * Options, the photo is loaded through the host, and its size and the options are copied into an
 * Element that describes the wanted picture. From there control splits: a clip length hands the
 * Element to the host's renderer and a video is written, otherwise one call to the plug-in gives a
 * single picture, written as PNG. Both ways write to a PendingOutput's temporary file and commit
 * it last. Status 2 means refused options or an unreadable photo, 1 a failure after that.
 */
#include "picture_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "failure_words.h"
#include "host_image.h"
#include "host_nsl.h"
#include "plugin_loader.h"
#include "project_records.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

// Picks the plug-in call in runPictureCommand: doPhoto, getImageNew or getFinalField. A clip
// ignores it.
enum class Output { Adjusted, Fitted, Field };

struct Options {
    std::string input, output;
    Output what = Output::Adjusted;
    // Starts at 1, so render, which sets only the kind of output, gives the first field unless
    // --field 2 is passed.
    int field = 1;
    int rotation = 0;
    bool mirror = false;
    bool crop = false;
    // X, Y, width, height. Read only when crop is set; otherwise the whole picture is used.
    int cropRect[4] = {};
    int levels[4] = {100, 100, 100, 0};
    double angle = 0.0;
    StandinOutputFormat format = {720, 576, 1067};
    int clipFrames = 0;  // render: a clip of this many frames instead of one field
};

// Returns 2 so that a caller can write "return fail(...)". Failures that must end with status 1
// print their own line instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "lumoria2: %s\n", message.c_str());
    return 2;
}

// The option handlers write straight into o, so after a false return o may be half filled and only
// error counts.
bool parse(const std::vector<std::string>& args, bool render, Options& o, std::string& error) {
    // Set before the options are read, so that --fit or --field on the command line can still
    // replace it.
    if (render) o.what = Output::Field;
    // The upper end is also what limits --clip to 32767 frames, since that handler itself checks
    // only for more than 0.
    auto number = [](const std::string& v, int& out) { return readInteger(v, -32768, 32767, out); };
    std::vector<CommandOption> options = {
        textOption("-o", o.output),
        {"--rotation", true,
         [&](const std::string& v) {
             return number(v, o.rotation) &&
                    (o.rotation == 0 || o.rotation == 90 || o.rotation == 180 || o.rotation == 270);
         },
         "--rotation takes 0, 90, 180 or 270"},
        {"--mirror", false, [&](const std::string&) { return o.mirror = true; }},
        {"--crop", true,
         [&](const std::string& v) {
             o.crop = true;
             // Only the numbers are checked here: 0,0,0,10 is refused for its zero width. Whether
             // the rectangle lies inside the picture is checked in runPictureCommand, once the
             // photo's size is known.
             return readIntegers(v, 0, 32767, o.cropRect) && o.cropRect[2] > 0 && o.cropRect[3] > 0;
         },
         "--crop takes X,Y,W,H: a corner from 0,0 and a width and height from 1"},
        {"--levels", true, [&](const std::string& v) { return readIntegers(v, -32768, 32767, o.levels); },
         "--levels takes B,C,S,G: brightness, contrast and saturation 0 to 200, gamma -100 to 100"},
        {"--angle", true,
         [&](const std::string& v) {
             char* end = nullptr;
             o.angle = std::strtod(v.c_str(), &end);
             // The whole value must be a number: an empty one leaves end at the start, and "12x"
             // leaves it at the x. strtod also accepts "nan" and "inf", which isfinite turns away.
             return end != v.c_str() && !*end && std::isfinite(o.angle) && o.angle >= -45 && o.angle <= 45;
         },
         "--angle: must be between -45 and 45 degrees"},
        {"--output", true, [&](const std::string& v) { return readOutputFormat(v, o.format); }, kOutputFormatRefused},
        {"--fit", false, [&](const std::string&) {
             o.what = Output::Fitted;
             return true;
         }},
        {"--field", true,
         [&](const std::string& v) {
             o.what = Output::Field;
             return number(v, o.field) && (o.field == 1 || o.field == 2);
         },
         "--field takes 1 or 2"},
    };
    // Only render knows --clip, so for picture clipFrames stays 0 and the output is a PNG.
    if (render)
        options.push_back({"--clip", true,
                           [&](const std::string& v) { return number(v, o.clipFrames) && o.clipFrames > 0; },
                           "--clip takes a number of frames from 1 to 32767"});
    CommandLineError refused;
    if (!readCommandLine(args, options, oneOperand(o.input), "one photo only", refused)) {
        error = refused.message;
        return false;
    }
    // The limits of the show file's levels.
    const struct {
        const char* name;
        int low, high;
    } levels[4] = {{"brightness", 0, 200}, {"contrast", 0, 200}, {"saturation", 0, 200}, {"gamma", -100, 100}};
    // The --levels handler takes any 16-bit number, so that this loop can name the level at fault:
    // 100,250,100,0 is read, then stops at i = 1 with "--levels contrast: must be between 0 and
    // 200".
    for (int i = 0; i < 4; ++i)
        if (o.levels[i] < levels[i].low || o.levels[i] > levels[i].high) {
            error = std::string("--levels ") + levels[i].name + ": must be between " + std::to_string(levels[i].low) +
                    " and " + std::to_string(levels[i].high);
            return false;
        }
    if (o.input.empty() || o.output.empty()) {
        error = o.clipFrames > 0 ? "a photo and -o OUT.mp4 are needed" : "a photo and -o OUT.png are needed";
        return false;
    }
    return checkOutputPath("-o", o.output, o.clipFrames > 0 ? ".mp4" : ".png", {o.input}, error);
}

// The element rendered by the host into a clip and written as a video file.
int renderClip(PluginLibrary& plugin, Element& element, const Options& o) {
    if (!standinRegisterOperator(plugin.info, plugin.handle)) {
        std::fprintf(stderr, "lumoria2: the plug-in names no action entry\n");
        return 1;
    }
    element.duration = o.clipFrames;
    PendingOutput output;
    std::string reason;
    // Opened before the render, so an output that cannot be opened is reported before the work is
    // done.
    if (!output.open(o.output, reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    if (nslRenderLumoria2Element(&element, o.clipFrames, 0, 0) != 0) {
        std::fprintf(stderr, "lumoria2: the render of %s failed%s; %s is left as it was\n", o.input.c_str(),
                     failureWords().c_str(), o.output.c_str());
        return 1;
    }
    std::string why;
    const bool written = standinWriteAVRecordVideo(element.renderedRecord, output.temporary(), &why);
    // The render leaves its record in the element, and it is deleted here before the result of the
    // write is looked at, so both outcomes release it.
    nslDeleteAVRecord(element.renderedRecord);
    if (!written) {
        std::fprintf(stderr, "lumoria2: cannot write %s: %s; it is left as it was\n", o.output.c_str(), why.c_str());
        return 1;
    }
    if (!output.commit(reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}

}  // namespace

// The option names, accepted values and default format repeat what parse and Options hold; a
// change there needs one here.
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

// The photo belongs to this function until doPhoto takes it, so each return before that has to
// free it.
int runPictureCommand(PluginLibrary& plugin, const std::vector<std::string>& args, bool render) {
    Options o;
    std::string error;
    if (!parse(args, render, o, error)) return fail(error);
    // The tool says the plug-in's errors in its own lines; the log goes to stderr only when asked for.
    if (!std::getenv("LUMORIA2_LOG_LEVEL")) standinSetLogLevel(0);
    // The host project's output format, which the plug-in reads from its default image.
    standinSetOutputFormat(o.format);
    const AVRecord scene = standinAddSceneFile(o.input);
    // The host's reason names the file.
    if (!scene) return fail(standinLastSceneError());
    Image* photo = nslGetLumoria(scene);
    if (!photo) return fail(standinLastSceneError());
    Element element = {};
    element.kind = ELEM_PHOTO;
    element.uid = 1;
    element.avRecord = scene;
    element.rotation = static_cast<int16_t>(o.rotation);
    element.mirror = o.mirror ? 1 : 0;
    // Clearing the lowest bit rounds an odd size down: 641 becomes 640.
    const int fullW = photo->width & ~1, fullH = photo->height & ~1;  // the plug-in evens photos
    // Measured against the evened size: X 100 with width 541 ends at 641 and is refused for a
    // photo 641 wide. The sums are of ints up to 32767 each, so they cannot overflow.
    if (o.crop && (o.cropRect[0] + o.cropRect[2] > fullW || o.cropRect[1] + o.cropRect[3] > fullH)) {
        opFreeImage(photo);
        return fail("--crop: outside the " + std::to_string(fullW) + " x " + std::to_string(fullH) + " picture");
    }
    const int rect[4] = {o.crop ? o.cropRect[0] : 0, o.crop ? o.cropRect[1] : 0, o.crop ? o.cropRect[2] : fullW,
                         o.crop ? o.cropRect[3] : fullH};
    element.cropX = static_cast<int16_t>(rect[0]), element.cropY = static_cast<int16_t>(rect[1]);
    element.cropWidth = static_cast<int16_t>(rect[2]), element.cropHeight = static_cast<int16_t>(rect[3]);
    element.sourceWidth = static_cast<int16_t>(fullW), element.sourceHeight = static_cast<int16_t>(fullH);
    element.brightness = o.levels[0], element.contrast = o.levels[1];
    element.saturation = o.levels[2], element.gamma = o.levels[3];
    element.fineAngle = o.angle;
    element.inShow = 1;
    standinClearLog();
    standinForgetFailures();
    if (o.clipFrames > 0) {
        // A clip needed the photo only for its size; renderClip works from the scene record in the
        // element.
        opFreeImage(photo);
        return renderClip(plugin, element, o);
    }
    PendingOutput output;
    std::string reason;
    if (!output.open(o.output, reason)) {
        opFreeImage(photo);
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    Image* result = nullptr;
    switch (o.what) {
        case Output::Adjusted:
            // The host hands the photo over; the fine angle is not applied here.
            result = plugin.doPhoto(&element, photo);
            // Cleared because the plug-in now owns the photo; the free after the switch would
            // otherwise release it a second time.
            photo = nullptr;
            break;
        // This call and the next get only the element, so the photo is still ours and is freed
        // below.
        case Output::Fitted: result = plugin.getImageNew(&element, 0); break;
        case Output::Field: result = plugin.getFinalField(&element, o.field); break;
    }
    opFreeImage(photo);
    if (!result) {
        std::fprintf(stderr, "lumoria2: the plug-in gave no picture of %s%s\n", o.input.c_str(), failureWords().c_str());
        return 1;
    }
    const bool written = standinWritePng(result, output.temporary());
    opFreeImage(result);
    if (!written) {
        std::fprintf(stderr, "lumoria2: cannot write %s; it is left as it was\n", o.output.c_str());
        return 1;
    }
    if (!output.commit(reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}
