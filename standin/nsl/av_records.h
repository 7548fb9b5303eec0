// Stand-in internals of AV records: the project store writes a record's
// contents and makes an equal record from them when it reads the project.
#pragma once

#include "standin/core/state.h"
#include "host_types.h"
#include "byte_stream.h"

namespace standin {

// The record behind a handle, or null for an unknown handle.
const AVRecordData* findAVRecord(AVRecord record);
// A new handle for a record with these contents.
AVRecord addAVRecord(const AVRecordData& data);

// Bytes of the smallest stored record (empty name and path).
constexpr size_t kStoredAVRecordMinBytes = 36;

// Stored form of a record's contents: every member of AVRecordData, so that a
// record read back behaves as the one written.
void storeAVRecord(common::MemoryWriter& out, const AVRecordData& data);
// Reads what storeAVRecord wrote; false for a malformed record.
bool loadAVRecord(common::MemoryReader& in, AVRecordData& data);

}  // namespace standin
