// Stand-in internals of the storyboard: its scenes and transitions, read by
// the finished-show writer and the operators' settings windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_types.h"
#include "standin/storyboard/transition_operators.h"

// A loaded operator: its kind and a working copy of its preferences.
struct HostOperator {
    const standin::TransitionKind* kind = nullptr;
    std::string name;
    std::vector<uint8_t> prefs;
    int32_t uniqueId = 0;
};

struct SBTransition {
    std::string operatorName;
    const standin::TransitionKind* kind = nullptr;
    int32_t length = 0;
    int32_t audio = 0;
    std::vector<uint8_t> prefs;
    int32_t uniqueId = 0;
    std::string jingleFile;
    std::u16string jingleTitle;
    bool prefsUpdated = false;
    bool audioCalculated = false;
    std::unique_ptr<HostOperator> loaded;
};

namespace standin {

struct StoryScene {
    int id = 0;
    AVRecord record = 0;  // the storyboard's own copy
    AVRecord source = 0;  // the record it was copied from
    int32_t length = 0;
    std::unique_ptr<SBTransition> transition;  // into the next scene
};

// The scenes in play order.
const std::vector<StoryScene>& storyboardScenes();
// First frame of scene i in the storyboard.
int32_t storyboardStart(size_t i);
// Forgets the storyboard, its undo record and completed ranges (standinReset).
void storyboardReset();

}  // namespace standin
