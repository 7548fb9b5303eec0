// What went wrong in a render or a picture, in words, for the tool's error
// lines: what the host says of its last scene and render failures and the
// errors logged since the log was cleared, each with its code. A command
// clears both (standinClearLog, standinForgetFailures) before it starts.
#pragma once

#include <string>

#include "standin/standin.h"

// ": WORDS" for the end of an error line, or "" when nothing says more.
inline std::string failureWords() {
    std::string words;
    for (const std::string& said : {standinLastSceneError(), standinLastRenderError(), standinLoggedErrors()})
        if (!said.empty()) words += (words.empty() ? "" : "; ") + said;
    return words.empty() ? "" : ": " + words;
}
