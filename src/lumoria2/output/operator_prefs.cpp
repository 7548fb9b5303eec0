// Preference bytes of a transition entry, read back from its loaded operator.
#include "lumoria2/output/operator_prefs.h"

#include <cstdlib>

#include "host_image.h"
#include "lumoria2/entry/log.h"

namespace {
constexpr int32_t kPrefsNoMemory = 4301;
constexpr int32_t kPrefsUnreadable = 4302;
}  // namespace

int32_t entryTakeOperatorPrefs(OperatorEntry* entry, const HostOperator* op) {
    if (!entry || !op) return -1;
    const int32_t size = opGetPrefsSize(op);
    // Stays null for a size of 0 or less, so the entry then ends up without a buffer.
    void* prefs = nullptr;
    if (size > 0) {
        prefs = std::malloc(static_cast<size_t>(size));
        if (!prefs) {
            logError(kPrefsNoMemory);
            return -1;
        }
        if (opGetPrefs(op, prefs, size) != 0) {
            logError(kPrefsUnreadable);
            std::free(prefs);
            return -1;
        }
    }
    // The entry owns its buffer and frees it with free, so the replacement has to come from malloc
    // as well.
    std::free(entry->prefs);
    entry->prefs = prefs;
    // A negative size is stored as 0, to match the null buffer.
    entry->prefsSize = size > 0 ? size : 0;
    return 0;
}
