// What each log code means, in words: the logger prints them beside the
// code, and the tool says them when a command fails. The table is made from
// the README's list of log codes when the build is configured.
#include "standin/core/log_texts.h"

#include <cstring>

namespace standin {
namespace {

// In order of lookup: the first entry whose module and range hold the code.
constexpr LogText kTexts[] = {
#include "log_texts.inc"
};

}  // namespace

std::span<const LogText> logTexts() { return kTexts; }

const char* logText(int code, const char* module) {
    for (const LogText& t : kTexts)
        if (code >= t.low && code <= t.high && module && !std::strcmp(module, t.module)) return t.text;
    return nullptr;
}

}  // namespace standin
