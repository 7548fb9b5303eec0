// `storyboard` (see storyboard_command.h).
#include "storyboard_command.h"

#include <dlfcn.h>

#include <cstdio>

#include "command_line.h"
#include "failure_words.h"
#include "host_list.h"
#include "host_nsl.h"
#include "host_res.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/storyboard_builder.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/render/element_render.h"
#include "project_command.h"
#include "project_records.h"
#include "standin/standin.h"
#include "tool_files.h"

namespace {

struct Options {
    std::string show, output;
    bool hasOutputFormat = false;
    // These defaults do not reach the host by themselves: runStoryboardCommand passes the format
    // on only when --output was given.
    StandinOutputFormat format = {720, 576, 1067};
};

int usage(const std::string& message) {
    std::fprintf(stderr, "lumoria2: %s\nusage:\n%s", message.c_str(), storyboardCommandUsage());
    return 2;
}

// The plug-in's settings and string catalogue for the length of the command.
struct PluginState {
    // run declares this before its ShowElements, so the elements are destroyed first, while the
    // settings and the strings still exist.
    PluginState() {
        resetSettings();
        stringCatalogue = resLoadStrings("lumoria2");
    }
    ~PluginState() {
        freeSettingsLists();
        freeJingle();
        if (stringCatalogue) resFreeStrings(stringCatalogue);
        stringCatalogue = nullptr;
    }
};

// Returns the command's exit status. The show file and the output name are checked before anything
// is rendered, and the output is opened only once there is a storyboard to write, so an early
// failure makes no temporary file.
int run(const Options& o) {
    ShowDescription show;
    if (const int status = readShowFile(o.show, show, stderr)) return status;
    std::vector<std::string> inputs = showFiles(show);
    // The show file counts as an input too, so that -o cannot name it.
    inputs.push_back(o.show);
    std::string error;
    if (!checkOutputPath("-o", o.output, ".mp4", inputs, error)) {
        std::fprintf(stderr, "lumoria2: %s\n", error.c_str());
        return 2;
    }
    // A null name gives a handle to the running program itself, not to a separate library.
    void* self = dlopen(nullptr, RTLD_NOW);
    if (!self || !standinRegisterOperator(GetOperatorInfo(), self)) {
        std::fprintf(stderr, "lumoria2: the operator cannot be registered with the host\n");
        return 1;
    }
    PluginState plugin;
    ShowElements elements;
    if (!elements.build(show, error)) {
        std::fprintf(stderr, "lumoria2: %s: %s\n", o.show.c_str(), error.c_str());
        return 2;
    }
    if (!applyShowSettings(show)) {
        std::fprintf(stderr, "lumoria2: no memory for the show's settings\n");
        return 1;
    }
    // As the finish does: every element in the show is rendered first.
    for (size_t i = 0; i < elements.size(); ++i) {
        Element* element = elements.at(i);
        if (element->inShow != 1) continue;
        // Log and failures are cleared before each render, so that what is on record when one
        // fails comes from this element and not from an earlier one.
        standinClearLog();
        standinForgetFailures();
        if (elementRender(element, 0) != 0) {
            std::fprintf(stderr, "lumoria2: the render of elements[%zu] failed%s\n", i, failureWords().c_str());
            return 1;
        }
    }
    buildStoryboard(0);
    const auto board = standinStoryboard();
    if (board.empty()) {
        std::fprintf(stderr, "lumoria2: the show has no element in it: the storyboard is empty\n");
        return 1;
    }
    // Written under a temporary name and renamed into place when complete.
    PendingOutput output;
    std::string reason;
    if (!output.open(o.output, reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    // The video goes to the temporary name. A return from here on without a commit lets the
    // destructor of `output` remove it, and an older file under the final name stays.
    if (!standinWriteStoryboard(output.temporary(), &reason)) {
        std::fprintf(stderr, "lumoria2: cannot write %s: %s; it is left as it was\n", o.output.c_str(), reason.c_str());
        return 1;
    }
    if (!output.commit(reason)) {
        std::fprintf(stderr, "lumoria2: %s\n", reason.c_str());
        return 1;
    }
    int transitions = 0;
    // Each comparison adds 0 or 1: three scenes of which two name a transition give 2.
    for (const auto& scene : board) transitions += !scene.transition.empty();
    std::printf("%s: %zu scenes, %d transitions, %d frames\n", o.output.c_str(), board.size(), transitions,
                nslSBGetLength(0));
    return 0;
}

}  // namespace

int runStoryboardCommand(const std::vector<std::string>& args) {
    Options o;
    std::vector<CommandOption> options = {
        textOption("-o", o.output),
        {"--output", true, [&](const std::string& v) { return o.hasOutputFormat = readOutputFormat(v, o.format); },
         kOutputFormatRefused},
    };
    CommandLineError refused;
    if (!readCommandLine(std::span(args), options, oneOperand(o.show), "one show file only", refused))
        return usage(refused.message);
    if (o.show.empty() || o.output.empty()) return usage("a show file and -o OUT are needed");
    if (!standinHasVideo()) {
        std::fprintf(stderr, "lumoria2: this build has no video encoding (FFmpeg's libraries were not found)\n");
        return 1;
    }
    if (o.hasOutputFormat) standinSetOutputFormat(o.format);
    // The work sits in a function of its own so that its elements, plug-in state and pending
    // output are destroyed on return, before standinReset clears the host.
    const int status = run(o);
    standinReset();
    return status;
}
