// The host's image and operator services: image records and their formats,
// allocation, scaling and conversion, the operator protocol (length, fields,
// preview), video field reading and the small tools (unique ids, symbol lookup).
#pragma once

#include "host_types.h"

// Pixel formats.
enum {
    IMAGE_FORMAT_PLANAR = 0,  // a luma plane then a chroma plane, width x height bytes each
    IMAGE_FORMAT_YUVA = 1,    // 32-bit words: luma in the top byte, then Cb, Cr, alpha in the low byte
    IMAGE_FORMAT_PACKED = 2,  // two bytes per pixel: chroma, luma
    IMAGE_FORMAT_YUV420 = 7,  // the filter library's: luma plane, two quarter-size chroma planes
};

// Opaque black in format 1.
constexpr uint32_t IMAGE_BLACK = 0x108080FFu;

// The host image record. Only the members below are used by the plug-in; the
// reserved words are the host's.
struct Image {
    uint8_t* pixels;         // 0: first plane
    int16_t width;           // 4
    int16_t height;          // 6
    int32_t hostReserved1;   // 8
    int32_t hostReserved2;   // 12
    int32_t format;          // 16: IMAGE_FORMAT_*
    int32_t hostReserved3;   // 20
    int32_t hostReserved4;   // 24
    int32_t hostReserved5;   // 28
    int16_t pixelStride;     // 32: bytes from one pixel to the next (first plane)
    int16_t rowStride;       // 34: bytes from one row to the next (first plane)
    uint16_t pixelAspect;    // 36: thousandths, 1000 = square
    int16_t hostReserved6;   // 38
    uint8_t* plane2;         // 40: second plane, or null
    uint8_t* plane3;         // 44: third plane, or null
};
HOST_ASSERT_OFFSET(Image, pixels, 0);
HOST_ASSERT_OFFSET(Image, width, 4);
HOST_ASSERT_OFFSET(Image, height, 6);
HOST_ASSERT_OFFSET(Image, format, 16);
HOST_ASSERT_OFFSET(Image, pixelStride, 32);
HOST_ASSERT_OFFSET(Image, rowStride, 34);
HOST_ASSERT_OFFSET(Image, pixelAspect, 36);
HOST_ASSERT_OFFSET(Image, plane2, 40);
HOST_ASSERT_OFFSET(Image, plane3, 44);
HOST_ASSERT_SIZE(Image, 48);

// One (tag, value) pair of an operator's description, which the host reads
// from GetOperatorInfo. Both words are 32-bit on the host; the list ends with tag 0.
struct OperatorTag {
    uintptr_t tag;
    uintptr_t value;
};

// Action types of the operator protocol.
enum {
    ACTION_LENGTH = 1,  // report the length in fields with opSetLength
    ACTION_FIELD = 3,   // render field `fieldNumber` and hand it over with opPutField
    ACTION_GUI = 4,     // open the operator's editor
    ACTION_RESET = 7,   // reset the preview state
};

// The host's action record, read only by the operator.
struct ActionRecord {
    uint16_t type;            // 0: ACTION_*
    uint16_t hostReserved0;   // 2
    int32_t flags;            // 4: host flags
    int32_t hostReserved1;    // 8
    int32_t fieldNumber;      // 12: 0-based field to render
    int32_t hostReserved2;    // 16
    int32_t hostReserved3;    // 20
    int16_t scaleNum;         // 24: render scale numerator for camera-path pictures
    int16_t scaleDen;         // 26: its denominator
    int32_t hostReserved4;    // 28
};
HOST_ASSERT_OFFSET(ActionRecord, type, 0);
HOST_ASSERT_OFFSET(ActionRecord, flags, 4);
HOST_ASSERT_OFFSET(ActionRecord, fieldNumber, 12);
HOST_ASSERT_OFFSET(ActionRecord, scaleNum, 24);
HOST_ASSERT_OFFSET(ActionRecord, scaleDen, 26);
HOST_ASSERT_SIZE(ActionRecord, 32);

// New image of the given size and format, filled with opaque black; the caller
// owns it. Width and height -1, -1 (or 0, 0) give the project's default field
// size. Flags 0, or 4 for a short-lived work image. Null when memory is short
// or the size is not valid.
HOST_API Image* opAllocImage(int32_t width, int32_t height, int32_t format, int32_t flags);
// Frees an image and its planes; null is ignored.
HOST_API void opFreeImage(Image* image);
// New copy of an image with its pixels; the caller owns it. Null on failure.
HOST_API Image* opCloneImage(const Image* image, int32_t flags);
// Fills every pixel of a format-1 image with a colour word. 0, or -1 for another format.
HOST_API int32_t gxSetImage(Image* image, uint32_t colour, int32_t flags);
// Writes the legal luma minimum and maximum, then chroma minimum and maximum. 0.
HOST_API int32_t opGetPixelRange(uint8_t range[4], int32_t flags);

// Operator protocol: the length of the operator in fields, and the fields it renders.
HOST_API int32_t opSetLength(int32_t fields, int32_t flags);  // 0
HOST_API int32_t opPutField(Image* field);  // hands the image to the host for good; 0, -1 for null

// Operator support library version: which 0 = major, 1 = minor.
HOST_API int32_t opcVersion(int32_t which);

// Tools.
HOST_API int32_t zrtlGetUniqueID(void);  // a new id, never 0, unique in the process
// Address of a host entry point found by name, or null. `library` is 0 for the main program.
HOST_API void* zrsSymFind(int32_t library, const char* name);
