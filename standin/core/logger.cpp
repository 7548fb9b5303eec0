// The host logger: keeps every message for the tests and prints those up to
// the configured level on stderr.
#include <cstdio>

#include "standin/core/state.h"
#include "host_logger.h"

HOST_API int32_t loggerMessage(int32_t level, int32_t code, const char* module, int32_t moduleId,
                               const char* text) {
    auto& s = standin::state();
    s.log.push_back({level, code, module ? module : "", text ? text : ""});
    if (level <= s.printLevel)
        std::fprintf(stderr, "[%s %d] %s (module 0x%x) %s\n", level <= LOG_LEVEL_ERROR ? "error" : "info", code,
                     module ? module : "?", static_cast<unsigned>(moduleId), text ? text : "");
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
