/*
 * Builds the process-wide State on first use and puts it back to its defaults on a reset.
 * Environment variables that are set and not empty win over the built-in resource directory and
 * print level. Both are read again on each reset, so a changed variable takes effect then.
 */
#include "standin/core/state.h"

#include <cstdlib>

#include "host_image.h"
#include "host_logger.h"
#include "standin/storyboard/storyboard.h"
#include "standin/video/video_store.h"

namespace standin {

static std::string defaultResourceDir() {
    if (const char* env = std::getenv("LUMORIA2_RESOURCES"); env && *env) return env;
    return STANDIN_RESOURCE_DIR;
}

static int defaultPrintLevel() {
    if (const char* env = std::getenv("LUMORIA2_LOG_LEVEL"); env && *env) return std::atoi(env);
    return LOG_LEVEL_ERROR;
}

State& state() {
    static State* instance = [] {
        auto* s = new State;
        s->resourceDir = defaultResourceDir();
        s->printLevel = defaultPrintLevel();
        return s;
    }();
    return *instance;
}

void freeKeptFields() {
    for (Image* field : state().fields) opFreeImage(field);
    state().fields.clear();
    for (Image* frame : state().playedFrames) opFreeImage(frame);
    state().playedFrames.clear();
}

}  // namespace standin

void standinReset() {
    using namespace standin;
    // The images go first: their pointers are kept in State, and assigning a fresh State below
    // would lose them unfreed.
    freeKeptFields();
    resetGui();
    storeReset();
    storyboardReset();
    State& s = state();
    const int liveImages = s.liveImages;  // images still held by the caller stay counted
    s = State{};
    s.resourceDir = defaultResourceDir();
    s.printLevel = defaultPrintLevel();
    s.liveImages = liveImages;
}
