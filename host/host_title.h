// The host's title library: text styles and text rendered into pictures with
// a style (face colour, outline, shadow), a font face and a size in pixels.
#pragma once

#include "host_types.h"

struct Image;

// A text style record, 1360 bytes. The members named here are read and set by
// the plug-in; the reserved bytes belong to the library and are kept as they are.
struct SaveStyle {
    char tag[4];                 // 0: "SAH1"
    int32_t reserved4;           // 4
    int32_t reserved8;           // 8
    uint32_t faceColour;         // 12: colour word of the letters, alpha included
    uint32_t outlineColour;      // 16: colour word of the outline; 0xFFFFFFFF = opaque black
    int32_t outlineSize;         // 20: outline width in pixels, 0 = none
    int32_t reserved24;          // 24
    int32_t reserved28;          // 28: -1 in a new style
    int32_t reserved32;          // 32
    int32_t shadowSize;          // 36: shadow distance in pixels (down and right), 0 = none
    uint32_t shadowColour;       // 40: colour word of the shadow, alpha included
    int32_t reserved44[3];       // 44
    int32_t reserved56;          // 56: -1 in a new style
    int32_t reserved60;          // 60
    uint8_t reserved64[396];     // 64
    int32_t reserved460;         // 460: 112 in a new style
    uint8_t reserved464[896];    // 464
};
HOST_ASSERT_OFFSET(SaveStyle, tag, 0);
HOST_ASSERT_OFFSET(SaveStyle, reserved4, 4);
HOST_ASSERT_OFFSET(SaveStyle, reserved8, 8);
HOST_ASSERT_OFFSET(SaveStyle, faceColour, 12);
HOST_ASSERT_OFFSET(SaveStyle, outlineColour, 16);
HOST_ASSERT_OFFSET(SaveStyle, outlineSize, 20);
HOST_ASSERT_OFFSET(SaveStyle, reserved24, 24);
HOST_ASSERT_OFFSET(SaveStyle, reserved28, 28);
HOST_ASSERT_OFFSET(SaveStyle, reserved32, 32);
HOST_ASSERT_OFFSET(SaveStyle, shadowSize, 36);
HOST_ASSERT_OFFSET(SaveStyle, shadowColour, 40);
HOST_ASSERT_OFFSET(SaveStyle, reserved44, 44);
HOST_ASSERT_OFFSET(SaveStyle, reserved56, 56);
HOST_ASSERT_OFFSET(SaveStyle, reserved60, 60);
HOST_ASSERT_OFFSET(SaveStyle, reserved64, 64);
HOST_ASSERT_OFFSET(SaveStyle, reserved460, 460);
HOST_ASSERT_OFFSET(SaveStyle, reserved464, 464);
HOST_ASSERT_SIZE(SaveStyle, 1360);
static_assert(sizeof(SaveStyle) == 1360, "a style record is 1360 bytes on every build");

// What to render: a zeroed record of 72 bytes (on the host) filled in.
struct TextImageRequest {
    int32_t size;             // 0: 72, the record size on the host
    const xchar* text;        // 4: zero-terminated; a line feed starts a new line
    const xchar* fontName;    // 8: face name; an unknown name gives the library's default face
    int32_t fontSize;         // 12: font size in pixels
    int32_t flags;            // 16: 9
    const SaveStyle* style;   // 20
    int32_t reserved[12];     // 24
};
HOST_ASSERT_OFFSET(TextImageRequest, size, 0);
HOST_ASSERT_OFFSET(TextImageRequest, text, 4);
HOST_ASSERT_OFFSET(TextImageRequest, fontName, 8);
HOST_ASSERT_OFFSET(TextImageRequest, fontSize, 12);
HOST_ASSERT_OFFSET(TextImageRequest, flags, 16);
HOST_ASSERT_OFFSET(TextImageRequest, style, 20);
HOST_ASSERT_SIZE(TextImageRequest, 72);

// New format-1 picture of the text with an alpha channel: transparent where
// there is no ink. The caller owns it. Null for an empty text, a size out of
// range, a missing font or short memory.
HOST_API Image* vtTextImageStyle(const TextImageRequest* request);

// New style record with the library's defaults; the caller frees it with
// vtFreeSaveStyle. Null when memory is short.
HOST_API SaveStyle* vtAllocSaveStyle(void);
// Frees a style record; null is ignored.
HOST_API void vtFreeSaveStyle(SaveStyle* style);

// The style requester's record, 48 bytes on the host; zeroed before use.
enum { STYLE_REQUEST_CANCELLED = 1 };
struct StyleRequest {
    int32_t size;             // 0: 48, the record size on the host
    const xchar* text;        // 4: the text shown in the preview
    const xchar* fontName;    // 8: its face
    int32_t fontSize;         // 12: its size, for a canvas 720 pixels wide
    int32_t flags;            // 16: 9
    SaveStyle* style;         // 20: in and out; changed only when accepted
    int32_t reserved24;       // 24: 0
    int32_t mode;             // 28: 2
    int32_t result;           // 32: out, STYLE_REQUEST_CANCELLED when cancelled
    Image* previewPicture;    // 36: what the text is shown on (the caller's), or null
    int32_t reserved40[2];    // 40
};
HOST_ASSERT_OFFSET(StyleRequest, size, 0);
HOST_ASSERT_OFFSET(StyleRequest, text, 4);
HOST_ASSERT_OFFSET(StyleRequest, fontName, 8);
HOST_ASSERT_OFFSET(StyleRequest, fontSize, 12);
HOST_ASSERT_OFFSET(StyleRequest, flags, 16);
HOST_ASSERT_OFFSET(StyleRequest, style, 20);
HOST_ASSERT_OFFSET(StyleRequest, mode, 28);
HOST_ASSERT_OFFSET(StyleRequest, result, 32);
HOST_ASSERT_OFFSET(StyleRequest, previewPicture, 36);
HOST_ASSERT_SIZE(StyleRequest, 48);

// Lets the user edit a style: the face, outline and shadow colours and the
// outline and shadow sizes, shown on the text in its face and size. 0 = shown
// (see `result`); -1 for a null record or style or a size that is not 48.
HOST_API int32_t vtStyleRequest(StyleRequest* request);
