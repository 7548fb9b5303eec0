// The host logger: keeps every message for the tests and prints those up to
// the configured level on stderr, with the words for the code.
#include <cstdio>
#include <mutex>

#include "standin/core/log_texts.h"
#include "standin/core/state.h"
#include "host_logger.h"

namespace {

// Codes without words, kept across resets: a test run fails on any.
std::mutex withoutTextLock;
// The vector is allocated once and not deleted, so it stays usable while other static objects are
// destroyed at exit. Callers hold withoutTextLock for as long as they use the reference.
std::vector<StandinLogEntry>& withoutText() {
    static auto* entries = new std::vector<StandinLogEntry>;
    return *entries;
}

// Keeps one entry per pair of code and module: the level of the first report stays and the message
// text is dropped. Search and append happen under one lock, so two threads cannot both add the
// same pair.
void noteWithoutText(int32_t level, int32_t code, const char* module) {
    std::lock_guard<std::mutex> hold(withoutTextLock);
    for (const StandinLogEntry& e : withoutText())
        if (e.code == code && e.module == module) return;
    withoutText().push_back({level, code, module, ""});
}

}  // namespace

HOST_API int32_t loggerMessage(int32_t level, int32_t code, const char* module, int32_t moduleId,
                               const char* text) {
    auto& s = standin::state();
    if (!module) module = "";
    s.log.push_back({level, code, module, text ? text : ""});
    const char* words = standin::logText(code, module);
    if (!words) noteWithoutText(level, code, module);
    if (level <= s.printLevel)
        std::fprintf(stderr, "[%s %d] %s (module 0x%x): %s%s%s\n", level <= LOG_LEVEL_ERROR ? "error" : "info", code,
                     module, static_cast<unsigned>(moduleId), words ? words : "(no text for this code)",
                     text && *text && *text != ' ' ? "; " : "", text && *text != ' ' ? text : "");
    return 0;
}

void standinSetLogLevel(int maxLevel) { standin::state().printLevel = maxLevel; }
std::vector<StandinLogEntry> standinLogEntries() { return standin::state().log; }
void standinClearLog() { standin::state().log.clear(); }

std::vector<int> standinLogCodes() {
    std::vector<int> codes;
    for (const auto& e : standin::state().log) codes.push_back(e.code);
    return codes;
}

bool standinLogged(int code) {
    for (const auto& e : standin::state().log)
        if (e.code == code) return true;
    return false;
}

std::string standinLogText(int code, const std::string& module) {
    const char* words = standin::logText(code, module.c_str());
    return words ? words : "";
}

// Joins the logged errors in the order they came. An error with the words "disk full", the text
// "clip 3" and code 7 reads "disk full: clip 3, code 7", with "; " between two errors; without
// errors the result is empty.
std::string standinLoggedErrors() {
    std::string said;
    for (const auto& e : standin::state().log) {
        // A lower level is more severe, so levels above LOG_LEVEL_ERROR are not errors.
        if (e.level > LOG_LEVEL_ERROR) continue;
        const char* words = standin::logText(e.code, e.module.c_str());
        if (!said.empty()) said += "; ";
        said += words ? words : "an error without a text";
        if (!e.text.empty() && e.text != " ") said += ": " + e.text;
        said += ", code " + std::to_string(e.code);
    }
    return said;
}

// Returns a copy, which the caller can walk after the lock is released.
std::vector<StandinLogEntry> standinCodesWithoutText() {
    std::lock_guard<std::mutex> hold(withoutTextLock);
    return withoutText();
}
