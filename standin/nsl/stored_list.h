// Lists inside stored records: a record's nodes follow it one after the
// other, each listed by a members function that serves store and load.
#pragma once

#include <cstdlib>

#include "byte_stream.h"
#include "host_list.h"

namespace standin {

// Zeroed memory for a record read from the store (malloc'd, as the plug-in
// frees it), or null with the stream failed when fewer than `bytes` are left
// or memory is short.
template <typename Record>
Record* newStoredRecord(common::MemoryReader& in, size_t bytes) {
    Record* record = in.left() < bytes ? nullptr : static_cast<Record*>(std::calloc(1, sizeof(Record)));
    if (!record) in.fail();
    return record;
}

template <typename Node, typename Members>
void storeNodes(common::MemoryWriter& out, const HostList& list, Members members) {
    for (auto* node = static_cast<const Node*>(listFirst(&list)); node; node = static_cast<const Node*>(listNext(node)))
        members(out, *node);
}

// Appends `count` nodes of `nodeBytes` each to `list`; false, with the stream
// failed, for a count the stream cannot hold or when memory is short. Nodes
// loaded so far stay in the list for the caller to free.
template <typename Node, typename Members>
bool loadNodes(common::MemoryReader& in, HostList& list, int32_t count, size_t nodeBytes, Members members) {
    if (!in.ok() || count < 0 || static_cast<uint64_t>(count) > in.left() / nodeBytes) return in.fail();
    for (int32_t i = 0; i < count; ++i) {
        auto* node = newStoredRecord<Node>(in, nodeBytes);
        if (!node) return false;
        members(in, *node);
        if (!in.ok()) {
            std::free(node);
            return false;
        }
        listAppend(&list, node);
    }
    return true;
}

}  // namespace standin
