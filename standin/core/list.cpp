// The host list facility: doubly linked nodes under a 16-byte header.
#include "host_list.h"

namespace {

// Keeps records in doubly linked lists without allocating or freeing anything; the caller owns the
// memory. The links live in a header at the start of each record, which is why a plain pointer to
// the record serves as the node. This mark in the header tells linked nodes from loose ones, so
// inserting twice or unlinking a loose node does nothing.
constexpr int32_t kLinked = 0x4C4E4B31;  // "LNK1": the node is in a list

HostListNode* node(void* p) { return static_cast<HostListNode*>(p); }
const HostListNode* node(const void* p) { return static_cast<const HostListNode*>(p); }

}  // namespace

HOST_API void* listFirst(const HostList* list) { return list ? list->first : nullptr; }

HOST_API void* listLast(const HostList* list) { return list ? list->last : nullptr; }

HOST_API void* listNext(const void* p) { return p ? node(p)->next : nullptr; }

HOST_API void* listPrevious(const void* p) { return p ? node(p)->previous : nullptr; }

// Positions count from 1: n = 3 takes two steps from the first node.
HOST_API void* listNth(const HostList* list, int32_t n) {
    if (!list || n < 1 || n > list->count) return nullptr;
    HostListNode* at = list->first;
    while (at && --n > 0) at = at->next;
    return at;
}

HOST_API int32_t listCount(const HostList* list) { return list ? list->count : 0; }

HOST_API void listInit(HostList* list) {
    if (!list) return;
    list->first = list->last = nullptr;
    list->count = 0;
    list->reserved = 0;
}

// A null after puts the node at the front. Otherwise after must already be in this same list,
// which is not checked.
HOST_API void listInsert(HostList* list, void* p, void* after) {
    HostListNode* n = node(p);
    if (!list || !n || n->linkMark == kLinked) return;  // a node is in one list at a time
    HostListNode* a = node(after);
    n->previous = a;
    n->next = a ? a->next : list->first;
    if (n->next)
        n->next->previous = n;
    else
        list->last = n;
    if (a)
        a->next = n;
    else
        list->first = n;
    n->linkMark = kLinked;
    ++list->count;
}

HOST_API void listAppend(HostList* list, void* p) {
    if (list) listInsert(list, p, list->last);
}

HOST_API void listUnlink(HostList* list, void* p) {
    HostListNode* n = node(p);
    if (!list || !n || n->linkMark != kLinked) return;
    if (n->previous)
        n->previous->next = n->next;
    else
        list->first = n->next;
    if (n->next)
        n->next->previous = n->previous;
    else
        list->last = n->previous;
    // The links are cleared, so a loop that unlinks nodes must fetch the next one beforehand.
    // Clearing the mark lets the node be inserted again.
    n->next = n->previous = nullptr;
    n->linkMark = 0;
    --list->count;
}
