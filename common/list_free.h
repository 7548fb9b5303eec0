// Empties a host list whose nodes were allocated with malloc, freeing every
// node. Header-only, so that each side calls the list facility it is built
// with: the plug-in the host's, the stand-in its own.
#pragma once

#include <cstdlib>

#include "host_list.h"

namespace common {

// Unlinks every node of `list` from the first on and frees it; `release`,
// when given, first frees what the node owns (the node is already unlinked).
inline void listFreeAll(HostList* list, void (*release)(void* node) = nullptr) {
    while (void* node = listFirst(list)) {
        listUnlink(list, node);
        if (release) release(node);
        std::free(node);
    }
}

}  // namespace common
