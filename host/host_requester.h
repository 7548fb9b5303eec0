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

// File requester record, 36 bytes; zeroed before use. The chosen path (its
// directory and base name) comes back in `path`, the base name in `name`, each
// cut to its buffer's size in characters (the end mark included).
enum { FILE_REQUEST_LOAD = 1, FILE_REQUEST_SAVE = 2, FILE_REQUEST_DELETE = 3 };
struct FileRequest {
    const xchar* title;      // 0
    const xchar* directory;  // 4: where it starts
    int32_t reserved8;       // 8
    int32_t mode;            // 12: FILE_REQUEST_*
    xchar* path;             // 16: out
    int16_t pathSize;        // 20
    int16_t reserved22;      // 22
    xchar* name;             // 24: in and out
    int16_t nameSize;        // 28
    int16_t reserved30;      // 30
    int32_t answer;          // 32: out, 1 = a file was chosen
};
HOST_ASSERT_OFFSET(FileRequest, title, 0);
HOST_ASSERT_OFFSET(FileRequest, directory, 4);
HOST_ASSERT_OFFSET(FileRequest, mode, 12);
HOST_ASSERT_OFFSET(FileRequest, path, 16);
HOST_ASSERT_OFFSET(FileRequest, pathSize, 20);
HOST_ASSERT_OFFSET(FileRequest, name, 24);
HOST_ASSERT_OFFSET(FileRequest, nameSize, 28);
HOST_ASSERT_OFFSET(FileRequest, answer, 32);
HOST_ASSERT_SIZE(FileRequest, 36);
// Shows a file requester and waits. 0 = shown (see `answer`), -1 for a bad record.
HOST_API int32_t vreqFileRequest(FileRequest* request);

// Extended file requester record, 24 bytes: an 8-bit path buffer of `size` bytes,
// which holds the chosen file's path when `answer` is 1.
struct ExtFileRequest {
    const xchar* title;      // 0
    const char* directory;   // 4: where it starts
    char* path;              // 8: in and out
    int32_t size;            // 12: bytes of `path`
    int32_t kind;            // 16: requester kind word (0x10002: save a picture)
    int32_t answer;          // 20: out, 1 = confirmed
};
HOST_ASSERT_OFFSET(ExtFileRequest, title, 0);
HOST_ASSERT_OFFSET(ExtFileRequest, directory, 4);
HOST_ASSERT_OFFSET(ExtFileRequest, path, 8);
HOST_ASSERT_OFFSET(ExtFileRequest, size, 12);
HOST_ASSERT_OFFSET(ExtFileRequest, kind, 16);
HOST_ASSERT_OFFSET(ExtFileRequest, answer, 20);
HOST_ASSERT_SIZE(ExtFileRequest, 24);
HOST_API int32_t vreqExtFileRequest(ExtFileRequest* request);  // 0 = shown, -1 on failure

struct Image;
// Crop requester record, 32 bytes: the smallest and largest crop, the rectangle
// (in and out), the picture shown (the caller's) and the pixel aspects.
struct ImageRequest {
    int16_t minWidth, minHeight;   // 0, 2
    int16_t maxWidth, maxHeight;   // 4, 6
    int16_t x, y, width, height;   // 8, 10, 12, 14: in and out
    Image* picture;                // 16
    int32_t pictureAspect;         // 20
    int32_t screenAspect;          // 24
    int32_t answer;                // 28: out, 1 = a new rectangle
};
HOST_ASSERT_OFFSET(ImageRequest, minWidth, 0);
HOST_ASSERT_OFFSET(ImageRequest, minHeight, 2);
HOST_ASSERT_OFFSET(ImageRequest, maxWidth, 4);
HOST_ASSERT_OFFSET(ImageRequest, maxHeight, 6);
HOST_ASSERT_OFFSET(ImageRequest, y, 10);
HOST_ASSERT_OFFSET(ImageRequest, width, 12);
HOST_ASSERT_OFFSET(ImageRequest, x, 8);
HOST_ASSERT_OFFSET(ImageRequest, height, 14);
HOST_ASSERT_OFFSET(ImageRequest, picture, 16);
HOST_ASSERT_OFFSET(ImageRequest, pictureAspect, 20);
HOST_ASSERT_OFFSET(ImageRequest, screenAspect, 24);
HOST_ASSERT_OFFSET(ImageRequest, answer, 28);
HOST_ASSERT_SIZE(ImageRequest, 32);
// 0 = shown; the rectangle is kept inside the picture. -1 without a picture.
HOST_API int32_t vreqImageRequest(ImageRequest* request);

// Palette requester record, 20 bytes: a colour word in and out.
struct PaletteRequest {
    int32_t reserved0;   // 0
    int32_t mode;        // 4: 3
    uint32_t colour;     // 8: in and out, a colour word
    int16_t flags;       // 12: 0x6400
    int16_t reserved14;  // 14
    int32_t answer;      // 16: out, 1 = a colour was chosen
};
HOST_ASSERT_OFFSET(PaletteRequest, mode, 4);
HOST_ASSERT_OFFSET(PaletteRequest, colour, 8);
HOST_ASSERT_OFFSET(PaletteRequest, flags, 12);
HOST_ASSERT_OFFSET(PaletteRequest, answer, 16);
HOST_ASSERT_SIZE(PaletteRequest, 20);
HOST_API int32_t vreqPaletteRequest(PaletteRequest* request);  // 0 = shown

// Text entry requester record, 20 bytes: the text buffer holds `maximum`
// characters with its end mark.
struct KeyRequest {
    const xchar* title;  // 0
    int32_t reserved4;   // 4
    xchar* text;         // 8: in and out
    int16_t maximum;     // 12
    int16_t reserved14;  // 14
    int32_t answer;      // 16: out, 1 = accepted
};
HOST_ASSERT_OFFSET(KeyRequest, title, 0);
HOST_ASSERT_OFFSET(KeyRequest, text, 8);
HOST_ASSERT_OFFSET(KeyRequest, maximum, 12);
HOST_ASSERT_OFFSET(KeyRequest, answer, 16);
HOST_ASSERT_SIZE(KeyRequest, 20);
HOST_API int32_t vreqKeyRequest(KeyRequest* request);  // 0 = shown

// Font requester record, 48 bytes.
struct FontRequest {
    int32_t reserved0;        // 0
    int16_t size;             // 4: in and out
    int16_t reserved6;        // 6
    const xchar* fontName;    // 8: the current font
    int32_t answer;           // 12: out, 1 = accepted
    xchar* chosenName;        // 16: out
    int16_t chosenNameSize;   // 20: characters, the end mark included
    int16_t screenWidth;      // 22
    int16_t screenHeight;     // 24
    int16_t reserved26;       // 26
    int32_t screenAspect;     // 28
    int16_t pictureWidth;     // 32
    int16_t pictureHeight;    // 34
    int32_t pictureAspect;    // 36
    alignas(8) double ratio;  // 40
};
HOST_ASSERT_OFFSET(FontRequest, size, 4);
HOST_ASSERT_OFFSET(FontRequest, fontName, 8);
HOST_ASSERT_OFFSET(FontRequest, answer, 12);
HOST_ASSERT_OFFSET(FontRequest, chosenName, 16);
HOST_ASSERT_OFFSET(FontRequest, chosenNameSize, 20);
HOST_ASSERT_OFFSET(FontRequest, screenWidth, 22);
HOST_ASSERT_OFFSET(FontRequest, screenHeight, 24);
HOST_ASSERT_OFFSET(FontRequest, screenAspect, 28);
HOST_ASSERT_OFFSET(FontRequest, pictureWidth, 32);
HOST_ASSERT_OFFSET(FontRequest, pictureHeight, 34);
HOST_ASSERT_OFFSET(FontRequest, pictureAspect, 36);
HOST_ASSERT_OFFSET(FontRequest, ratio, 40);
HOST_ASSERT_SIZE(FontRequest, 48);
HOST_API int32_t vreqFontRequestNew(FontRequest* request, int32_t flags);  // 0 = shown

// Archive chooser record, 8 bytes: the answer is 4 load, 5 save, 6 delete, 0 cancelled.
struct ArchivesRequest {
    const xchar* title;  // 0
    int32_t answer;      // 4: out
};
HOST_ASSERT_OFFSET(ArchivesRequest, title, 0);
HOST_ASSERT_OFFSET(ArchivesRequest, answer, 4);
HOST_ASSERT_SIZE(ArchivesRequest, 8);
HOST_API int32_t vreqArchivesRequest(ArchivesRequest* request);  // 0 = shown
