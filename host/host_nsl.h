// The host's scene list, AV records and project store, as the plug-in uses them.
#pragma once

#include "host_types.h"

struct Element;

// Scene list library version: which 0 = major, 1 = minor.
HOST_API int32_t nslVersion(int32_t which);

// New copy of an AV record; the caller owns it (release with nslDeleteAVRecord). 0 on failure.
HOST_API AVRecord nslCopyAVRecord(AVRecord record, int32_t flags);
// Releases an AV record. 0, or -1 for an unknown record.
HOST_API int32_t nslDeleteAVRecord(AVRecord record);
// Length of the record between its in and out points, in frames; 0 for an unknown record.
HOST_API int32_t nslGetTrimmedAVRecordLength(AVRecord record);
// The record's name; owned by the record. Null for an unknown record.
HOST_API const xchar* nslGetAVRecordName(AVRecord record);

// Deletes the thumbnail the host keeps for an element in the project directory. 0.
HOST_API int32_t nslDeleteLumoria2Stamp(const char* projectDirectory, const Element* element);
