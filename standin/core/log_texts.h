// The words for the log codes of the plug-in and the stand-in host.
#pragma once

#include <span>

namespace standin {

// Codes `low` to `high` of one module mean `text`.
struct LogText {
    int low, high;
    const char* module;
    const char* text;
};

// Every entry, in the order they are looked up.
std::span<const LogText> logTexts();
// The words for a code of a module, or null when it has none.
const char* logText(int code, const char* module);

}  // namespace standin
