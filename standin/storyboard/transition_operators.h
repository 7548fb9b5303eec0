// The stand-in's own transition operators: what each is called, its
// preference record and how it blends the outgoing and incoming pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image;

namespace standin {

// One setting of an operator: a 32-bit value of its preference record.
struct TransitionSetting {
    const char* label;
    int32_t minimum, maximum, standard;
};

struct TransitionKind {
    const char* name;  // file name under "transition/", without ".op"
    int32_t flags;     // OPERATOR_FLAG_*
    std::vector<TransitionSetting> settings;  // the preference record, one int32 each
};

// The operator of a file name ("transition/cross_fade.op", "cross_fade.op" or
// "cross_fade"); null for one the host does not have.
const TransitionKind* findTransitionKind(const std::string& operatorName);
// Every operator the host has, in the order its chooser lists them.
const std::vector<TransitionKind>& transitionKinds();

// The standard preference record of an operator.
std::vector<uint8_t> standardPrefs(const TransitionKind& kind);
// True when `prefs` is a record of the operator's size with every value in range.
bool prefsValid(const TransitionKind& kind, const std::vector<uint8_t>& prefs);
// Value n of a record (the standard when the record is short).
int32_t prefsValue(const TransitionKind& kind, const std::vector<uint8_t>& prefs, size_t n);
void setPrefsValue(std::vector<uint8_t>& prefs, size_t n, int32_t value);

// Blends the lines firstLine, firstLine + lineStep, ... of two format-1
// pictures of one size into `out` (same size and format) at `progress`
// (0 = all outgoing, 1 = all incoming). Geometry is that of the whole
// picture, so one field of a frame is blended with lineStep 2. False when
// the pictures do not match.
bool blendTransition(const TransitionKind& kind, const std::vector<uint8_t>& prefs, const Image* outgoing,
                     const Image* incoming, Image* out, double progress, int firstLine, int lineStep);

}  // namespace standin
