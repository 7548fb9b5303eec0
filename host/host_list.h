// The host's ordered list facility. A list is a 16-byte header; every node
// starts with a 12-byte link header owned by the facility, followed by the
// record's own fields. Nodes are allocated with malloc by whoever creates
// them and freed with free by whoever unlinks them last. A node starts zeroed;
// a node that is already in a list is not inserted again.
#pragma once

#include "host_types.h"

struct HostListNode {
    HostListNode* next;      // 0
    HostListNode* previous;  // 4
    int32_t linkMark;        // 8: set by the facility while the node is in a list
};
HOST_ASSERT_OFFSET(HostListNode, next, 0);
HOST_ASSERT_OFFSET(HostListNode, previous, 4);
HOST_ASSERT_OFFSET(HostListNode, linkMark, 8);
HOST_ASSERT_SIZE(HostListNode, 12);

struct HostList {
    HostListNode* first;  // 0
    HostListNode* last;   // 4
    int32_t count;        // 8
    int32_t reserved;     // 12
};
HOST_ASSERT_OFFSET(HostList, first, 0);
HOST_ASSERT_OFFSET(HostList, last, 4);
HOST_ASSERT_OFFSET(HostList, count, 8);
HOST_ASSERT_SIZE(HostList, 16);

// The facility's operations, exported by number; the number is in each name's comment.
HOST_API void* listFirst(const HostList* list);                      // 1: first node, null when empty
HOST_API void* listLast(const HostList* list);                       // 3: last node, null when empty
HOST_API void* listNext(const void* node);                           // 5: next node, null at the end
HOST_API void* listNth(const HostList* list, int32_t n);             // 6: n-th node from 1, null out of range
HOST_API void* listPrevious(const void* node);                       // 7: previous node, null at the start
HOST_API int32_t listCount(const HostList* list);                    // 8: number of nodes
HOST_API void listAppend(HostList* list, void* node);                // 10: append at the end
HOST_API void listUnlink(HostList* list, void* node);                // 13: unlink; the caller frees the node
HOST_API void listInit(HostList* list);                              // 16: make the header an empty list
HOST_API void listInsert(HostList* list, void* node, void* after);   // 17: insert after `after`; null = first
