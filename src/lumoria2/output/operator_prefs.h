// Preference bytes of a transition entry, read back from its loaded operator.
#pragma once

#include <cstdint>

#include "project_records.h"

struct HostOperator;

// Replaces the entry's preferences with the operator's: a new buffer of
// opGetPrefsSize bytes is made and filled first, and only then are buffer
// and size swapped in together, so the entry never holds a size that its
// buffer does not have. A size of 0 frees the old buffer. 0, or -1 (logged,
// the entry as it was) when the buffer cannot be made or filled.
int32_t entryTakeOperatorPrefs(OperatorEntry* entry, const HostOperator* op);
