// The host's requesters and meters: modal text questions, progress meters.
#pragma once

#include "host_types.h"

// Text requester styles.
enum { TEXT_REQUEST_NOTICE = 1, TEXT_REQUEST_YES_NO = 67 };

// A text requester description, 44 bytes; zeroed before use.
struct TextRequest {
    const xchar* title;     // 0
    const xchar* text;      // 4
    int32_t reserved8[3];   // 8
    int32_t style;          // 20: TEXT_REQUEST_*
    int32_t reserved24;     // 24
    int32_t answer;         // 28: out, 1 = yes
    int32_t reserved32[3];  // 32
};
HOST_ASSERT_OFFSET(TextRequest, title, 0);
HOST_ASSERT_OFFSET(TextRequest, text, 4);
HOST_ASSERT_OFFSET(TextRequest, style, 20);
HOST_ASSERT_OFFSET(TextRequest, answer, 28);
HOST_ASSERT_SIZE(TextRequest, 44);

// A progress meter description; zeroed before use.
struct MeterRecord {
    const xchar* text;      // 0
    int32_t reserved4[3];   // 4
    int32_t maximum;        // 16
    int32_t style;          // 20
    int32_t reserved24[2];  // 24
};
HOST_ASSERT_OFFSET(MeterRecord, text, 0);
HOST_ASSERT_OFFSET(MeterRecord, maximum, 16);
HOST_ASSERT_OFFSET(MeterRecord, style, 20);

struct Meter;  // opaque

// Requester library version: which 0 = major, 1 = minor.
HOST_API int32_t vreqVersion(int32_t which);
// Shows a text requester and waits for the answer. 0 = shown, -1 on failure.
HOST_API int32_t vreqTextRequest(TextRequest* request);

// Meters: open (null on failure), update (mode 3 = set the position to n), close.
HOST_API Meter* vreqOpenMeter(MeterRecord* record);
HOST_API int32_t vreqUpdateMeter(Meter* meter, int32_t mode, int32_t n);
HOST_API void vreqCloseMeter(Meter* meter);

struct RequestRecord;

// Opens a window described by a zeroed RequestRecord; fills its panel and the
// OK and Cancel elements the style asks for. 0 = opened.
HOST_API int32_t vreqCreateRequest(RequestRecord* record);
HOST_API void vreqDeleteRequest(RequestRecord* record);
