// `collage`, `render SHOW.json` and `preview` (see show_command.h). The
// show's elements are made in the plug-in's element list by its own
// functions, the plug-in is registered with the stand-in host by its
// operator description, and the host finds its exports by name in this
// program.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "failure_words.h"
#include "gui/camera_path/camera_path_preview.h"
#include "gui/collage/collage_model.h"
#include "lumoria2/render/element_render.h"
#include "host_image.h"
#include "host_nsl.h"
#include "operator.h"
#include "lumoria2/entry/exports.h"
#include "project_command.h"
#include "project_records.h"
#include "show_command.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

// Filled by parse, then read without change. An element of -1 means --element was not given: the
// range asked of readInteger starts at 0, so -1 stays free for that use. While hasOutputFormat is
// false, format is not handed to the host, which then keeps its own.
struct Options {
    std::string command, show, output, frames;
    int element = -1;
    int field = 0;
    bool hasOutputFormat = false;
    StandinOutputFormat format = {720, 576, 1067};
};

// Returns the exit status for bad arguments, so a caller can print the reason and leave in one
// statement.
int usage(const std::string& message) {
    std::fprintf(stderr, "lumoria2: %s\nusage:\n%s", message.c_str(), showCommandUsage());
    return 2;
}

// The option table writes straight into o through references, so o may be partly filled when this
// returns false. Limits that depend on the show or the collage are checked later, in run and
// writeCollageField, because no file has been read yet.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    if (args.empty()) {
        error = "a command is needed";
        return false;
    }
    o.command = args[0];
    if (o.command != "collage" && o.command != "render" && o.command != "preview") {
        error = "unknown command '" + o.command + "'";
        return false;
    }
    std::vector<CommandOption> options = {
        textOption("-o", o.output),
        {"--element", true, [&](const std::string& v) { return readInteger(v, 0, 1000000, o.element); },
         "--element takes the index N of elements[N] in the show file"},
        {"--output", true,
         [&](const std::string& v) { return o.hasOutputFormat = readOutputFormat(v, o.format); },
         kOutputFormatRefused},
    };
    // An option that belongs to one command enters the table for that command alone: --field is
    // not offered to render or preview, nor --frames to collage or preview.
    if (o.command == "collage")
        options.push_back({"--field", true, [&](const std::string& v) { return readInteger(v, 0, 1000000, o.field); },
                           "--field takes a field number from 0"});
    if (o.command == "render") options.push_back(textOption("--frames", o.frames));
    CommandLineError refused;
    // args[0] is the command and is skipped; the empty check at the top is what makes subspan(1)
    // valid.
    if (!readCommandLine(std::span(args).subspan(1), options, oneOperand(o.show), "one show file only", refused)) {
        error = refused.message;
        return false;
    }
    if (o.show.empty() || o.element < 0 || o.output.empty()) {
        error = "a show file, --element N and -o OUT are needed";
        return false;
    }
    return true;
}

// This program, opened as the library the host looks the exports up in.
void* self = nullptr;

int writeCollageField(Element* element, const Options& o) {
    if (element->kind != ELEM_COLLAGE) {
        std::fprintf(stderr, "lumoria2: elements[%d] is not a collage\n", o.element);
        return 2;
    }
    // Two fields for each frame: a length of 75 gives fields 0 to 149, so --field 150 is refused
    // with status 2.
    const int32_t fields = 2 * collageLength(element->collage);
    if (o.field >= fields) {
        std::fprintf(stderr, "lumoria2: --field %d: the collage has %d fields\n", o.field, fields);
        return 2;
    }
    // As a host asks: the export found by name in the registered library.
    auto finalCollage = reinterpret_cast<GetFinalPictureFn>(dlsym(self, EXPORT_FINAL_COLLAGE));
    if (!finalCollage) {
        std::fprintf(stderr, "lumoria2: the plug-in does not export lumoria2GetFinalCollage\n");
        return 1;
    }
    // Opened before the render, so a path that cannot be opened ends the command before any
    // picture is made.
    PendingOutput output;
    std::string reason;
    if (!output.open(o.output, reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    Image* picture = finalCollage(element, 0, o.field, 0);
    if (!picture) {
        std::fprintf(stderr, "lumoria2: field %d of elements[%d] failed%s\n", o.field, o.element,
                     failureWords().c_str());
        return 1;
    }
    // The result is kept in a flag so that the picture is freed whether or not the write worked;
    // no return below has to release it.
    const bool written = standinWritePng(picture, output.temporary());
    opFreeImage(picture);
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

// Both outputs are written under temporary names and committed at the end, so a failed render or
// write returns before either commit.
int renderElement(Element* element, const Options& o) {
    PendingOutput output;
    PendingOutput frames;
    std::string reason;
    // A refused --frames folder counts as a bad option and gives 2, whereas a refused output file
    // gives 1.
    if (!o.frames.empty() && !frames.openFolder(o.frames, reason)) {
        std::fprintf(stderr, "lumoria2: --frames %s\n", reason.c_str());
        return 2;
    }
    if (!output.open(o.output, reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    if (elementRender(element, 0) != 0) {
        std::fprintf(stderr, "lumoria2: the render of elements[%d] failed%s; %s is left as it was\n", o.element,
                     failureWords().c_str(), o.output.c_str());
        return 1;
    }
    // Read after elementRender has succeeded, since the render is what fills these records. An
    // element with a camera path has its result in the path's renderedClip; the others have it in
    // renderedRecord.
    const AVRecord clip = element->cameraPath ? element->cameraPath->renderedClip : element->renderedRecord;
    if (!o.frames.empty() && !standinWriteAVRecordPngs(clip, frames.temporary())) {
        std::fprintf(stderr, "lumoria2: cannot write the frames into %s\n", o.frames.c_str());
        return 1;
    }
    std::string why;
    if (!standinWriteAVRecordVideo(clip, output.temporary(), &why)) {
        std::fprintf(stderr, "lumoria2: cannot write %s: %s; it is left as it was\n", o.output.c_str(), why.c_str());
        return 1;
    }
    // The video is committed first, and the frames folder only once that has worked; without
    // --frames the second half is skipped.
    if (!output.commit(reason) || (!o.frames.empty() && !frames.commit(reason))) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}

// The camera path is tested before the kind, so a collage that has a camera path is played by
// cameraPathPreview and not by collageElementPreview.
int previewElement(Element* element, const Options& o) {
    PendingOutput output;
    std::string reason;
    if (!output.open(o.output, reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    // Must come before the preview call below, which takes no path of its own: this is where it
    // learns to go to the temporary video file.
    standinSetPreviewOutput(StandinPreviewOutput::Video, output.temporary());
    // The preview each kind of element gets in the element list's view.
    const int32_t result = element->cameraPath               ? cameraPathPreview(element)
                           : element->kind == ELEM_COLLAGE ? collageElementPreview(element)
                                                           : elementPreview(element);
    if (result != 0) {
        std::fprintf(stderr, "lumoria2: the preview of elements[%d] failed%s; %s is left as it was\n", o.element,
                     failureWords().c_str(), o.output.c_str());
        return 1;
    }
    if (!output.commit(reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%s\n", o.output.c_str());
    return 0;
}

// Checks run from cheap to costly: the show file, the output path and the element index are
// settled before the plug-in is registered and the elements are built.
int run(const Options& o) {
    std::string error;

    ShowDescription show;
    if (const int status = readShowFile(o.show, show, stderr)) return status;
    // The show file joins the files it names, so that the output path is checked against every
    // input of the command.
    std::vector<std::string> inputs = showFiles(show);
    inputs.push_back(o.show);
    if (!checkOutputPath("-o", o.output, o.command == "collage" ? ".png" : ".mp4", inputs, error)) {
        std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
        return 2;
    }
    // The cast is sound because parse has refused a negative index. With 3 elements, 0 to 2 pass
    // and 3 is refused.
    if (static_cast<size_t>(o.element) >= show.elements.size()) {
        std::fprintf(stderr, "lumoria2: --element %d: the show has %zu elements\n", o.element, show.elements.size());
        return 2;
    }
    // The plug-in's objects are part of this program: it is the library the host looks in.
    self = dlopen(nullptr, RTLD_NOW);
    if (!self || !standinRegisterOperator(GetOperatorInfo(), self)) {
        std::fprintf(stderr, "lumoria2: the operator cannot be registered with the host\n");
        return 1;
    }
    // Owns the elements until run returns, so they are released before runShowCommand resets the
    // host.
    ShowElements elements;
    if (!elements.build(show, error)) {
        std::fprintf(stderr, "lumoria2: %s: %s\n", o.show.c_str(), error.c_str());
        return 2;
    }
    Element* element = elements.at(static_cast<size_t>(o.element));
    // Such a collage has nothing to render. One with a camera path is let through, since its
    // output comes from the path's clip.
    if (element->kind == ELEM_COLLAGE && !element->cameraPath && collageLength(element->collage) == 0) {
        std::fprintf(stderr, "lumoria2: elements[%d]: the collage follows its videos but shows none: it has no frames\n",
                     o.element);
        return 2;
    }
    // The tool says the plug-in's errors in its own lines; the log goes to stderr only when asked for.
    if (!std::getenv("LUMORIA2_LOG_LEVEL")) standinSetLogLevel(0);
    // Drops what was logged or noted as a failure while the elements were built, so that a message
    // printed after a failed render speaks of that render.
    standinClearLog();
    standinForgetFailures();
    if (o.command == "collage") return writeCollageField(element, o);
    if (o.command == "render") return renderElement(element, o);
    return previewElement(element, o);
}

}  // namespace

// Bad arguments return before the host is touched, so there is nothing to reset on that way out.
int runShowCommand(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) return usage(error);
    // Has to precede run, because building the elements takes the output format from the host.
    if (o.hasOutputFormat) standinSetOutputFormat(o.format);
    const int status = run(o);
    // The host lets go of its records and the frames of rendered clips.
    standinReset();
    return status;
}
