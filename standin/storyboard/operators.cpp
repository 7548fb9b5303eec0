// Loaded operators and their preference records.
#include <cstring>
#include <new>

#include "host_image.h"
#include "host_main.h"
#include "standin/standin.h"
#include "standin/storyboard/storyboard.h"

namespace {
// Creates and frees operators for callers of the host API and passes their preference records in
// and out as plain bytes. A new operator starts with the standard record of its kind, and a
// replacement is taken only if it is valid for that kind. The counter follows the operators loaded
// here and not yet unloaded.
int loadedOperators = 0;
}

HOST_API HostOperator* mainLoadOperator(const char* operatorName, int32_t) {
    const standin::TransitionKind* kind = operatorName ? standin::findTransitionKind(operatorName) : nullptr;
    if (!kind) return nullptr;
    auto* op = new (std::nothrow) HostOperator;
    if (!op) return nullptr;
    op->kind = kind;
    op->name = operatorName;
    op->prefs = standin::standardPrefs(*kind);
    ++loadedOperators;
    return op;
}

HOST_API void mainUnloadOperator(HostOperator* op) {
    if (!op) return;
    --loadedOperators;
    delete op;
}

HOST_API int32_t opGetPrefsSize(const HostOperator* op) { return op ? static_cast<int32_t>(op->prefs.size()) : 0; }

HOST_API int32_t opGetPrefs(const HostOperator* op, void* buffer, int32_t size) {
    // The size must match exactly, so callers ask opGetPrefsSize first.
    if (!op || !buffer || size < 0 || static_cast<size_t>(size) != op->prefs.size()) return -1;
    if (size) std::memcpy(buffer, op->prefs.data(), static_cast<size_t>(size));
    return 0;
}

HOST_API int32_t opSetPrefs(HostOperator* op, const void* data, int32_t size) {
    if (!op || !data || size < 0) return -1;
    // The bytes are checked in a copy, so a refused record leaves the operator's own unchanged.
    std::vector<uint8_t> prefs(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    if (!standin::prefsValid(*op->kind, prefs)) return -1;
    op->prefs = std::move(prefs);
    return 0;
}

HOST_API int32_t opSetUniqueID(HostOperator* op, int32_t id) {
    if (!op) return -1;
    op->uniqueId = id;
    return 0;
}

int standinLoadedOperators() { return loadedOperators; }
