// The host's image and operator services: image records and their formats,
// allocation, scaling and conversion, the operator protocol (length, fields,
// preview), video field reading and the small tools (unique ids, symbol lookup).
#pragma once

#include "host_types.h"
#include "operator.h"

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


// New image of the given size and format with unspecified pixels: the caller
// writes every pixel or fills it (gxSetImage). The caller owns it. Width and
// height -1, -1 (or 0, 0) give the project's default field size. Flags 0, or 4
// for a short-lived work image. Null when memory is short or the size is not valid.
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

// ---- Operator preferences ----
// A loaded operator (mainLoadOperator, nslSBTransitionGetOperator) keeps its
// settings as a record of preference bytes of a size fixed by the operator.
struct HostOperator;
// Bytes of the operator's preference record; 0 for null.
HOST_API int32_t opGetPrefsSize(const HostOperator* op);
// Copies the preference record into `buffer` of `size` bytes. 0, or -1 when
// `size` is not the record's size (nothing copied).
HOST_API int32_t opGetPrefs(const HostOperator* op, void* buffer, int32_t size);
// Replaces the preference record with `size` bytes of `data`. 0, or -1 when
// the size is not the record's or a value is out of range (nothing changed).
HOST_API int32_t opSetPrefs(HostOperator* op, const void* data, int32_t size);
// Gives the operator instance an identifier. 0, -1 for null.
HOST_API int32_t opSetUniqueID(HostOperator* op, int32_t id);

// Tools.
HOST_API int32_t zrtlGetUniqueID(void);  // a new id, never 0, unique in the process
// Address of a host entry point found by name, or null. `library` is 0 for the main program.
HOST_API void* zrsSymFind(int32_t library, const char* name);

// ---- Scaling, conversion, fitting and fields ----

// Scales the whole source into the target's size and format; the target's
// pixels are replaced, the source is left as it is. Areas are averaged when
// shrinking, bicubic when enlarging; transparent pixels do not bleed their
// colour. 0, or -1 on failure (null images, unknown formats, memory).
HOST_API int32_t opScaleImage(const Image* source, Image* target, int32_t flags);
// The same scaler as opScaleImage, for hosts that lack it by name. 0 or -1.
HOST_API int32_t txOpScale(const Image* source, Image* target, int32_t flags);
// Scales the source rectangle (x, y, width, height; clipped to the source)
// into the whole target. 0, or -1 when nothing of the rectangle is inside.
HOST_API int32_t fastPartScale(const Image* source, int32_t x, int32_t y, int32_t width, int32_t height,
                               Image* target, int32_t flags);

// New image holding `image` in `format` (0, 1, 2 or 7); the caller owns it.
// With flags 0 the source is taken over (freed, or returned itself when it is
// already in that format); with 1 it stays with the caller. Null on failure;
// with flags 0 the source is freed then too.
HOST_API Image* opConvertImage(Image* image, int32_t format, int32_t flags);

// Fits a width x height picture of pixel aspect `sourceAspect` into a target
// in place; aspects are thousandths. Modes:
//   1: the same displayed picture measured in target pixels (only the width
//      changes, by sourceAspect / targetAspect); no box.
//   2: as 4, but never larger than the picture itself.
//   4: the largest size inside targetWidth x targetHeight that keeps the
//      picture's displayed proportions (enlarging or shrinking).
// Results are at least 1. 0, or -1 for a bad argument or mode (sizes kept).
HOST_API int32_t opCalcDims(int32_t* width, int32_t* height, int32_t sourceAspect, int32_t targetWidth,
                            int32_t targetHeight, int32_t targetAspect, int32_t mode);

// New frame woven from two fields of one size and format: `first` gives the
// even lines (0, 2, ...), `second` the odd ones. The fields stay with the
// caller. Null on failure (formats 1 and 2 only).
HOST_API Image* opMakeFrame(const Image* first, const Image* second, int32_t flags, int32_t reserved);
// New field of a frame: field 0 the even lines, 1 the odd lines; the frame
// stays with the caller. Null on failure (formats 1 and 2 only).
HOST_API Image* opMakeField(const Image* frame, int32_t flags, int32_t field);

// ---- The image filter library ----

// Setup of a filter: nine 32-bit words. size 36; the input picture's width
// and height; then the time base (1/25) and sample aspect (1000/1000) of the
// stream, and two reserved words.
struct PadFilterSetup {
    int32_t size;           // 0: 36
    int32_t width;          // 4
    int32_t height;         // 8
    int32_t timeBaseNum;    // 12: 1
    int32_t timeBaseDen;    // 16: 25
    int32_t aspectNum;      // 20: 1000
    int32_t aspectDen;      // 24: 1000
    int32_t reserved28;     // 28: 0
    int32_t reserved32;     // 32: 0
};
HOST_ASSERT_OFFSET(PadFilterSetup, width, 4);
HOST_ASSERT_OFFSET(PadFilterSetup, height, 8);
HOST_ASSERT_OFFSET(PadFilterSetup, aspectDen, 24);
HOST_ASSERT_SIZE(PadFilterSetup, 36);

struct ImpFilter;  // opaque

// A filter for pictures of the setup's size, described by a text; the only
// filter is "pad=width=W:height=H:x=X:y=Y", which places the picture at
// (X, Y) on a black W x H canvas. Null for a malformed description or setup;
// free with imp_filter_destroy.
HOST_API ImpFilter* imp_filter_create(const PadFilterSetup* setup, const char* description);
// Runs the filter on a picture of the setup's size in format 7 or 1; the
// picture stays with the caller. 0, or -1 when it does not fit the filter.
HOST_API int32_t imp_filter_put_frame(ImpFilter* filter, const Image* image, int32_t flags);
// The oldest result not yet taken, in the format put; the caller owns it. Null when none.
HOST_API Image* imp_filter_get_frame(ImpFilter* filter, int32_t flags);
// Frees the filter and the results not taken; null is ignored.
HOST_API void imp_filter_destroy(ImpFilter* filter);

// ---- Composition ----

// Composition modes of fxComposeSP.
enum {
    COMPOSE_OVER_OPAQUE = 1,  // colours blended by the picture's alpha; the target's alpha is kept
    COMPOSE_OVER_ALPHA = 9,   // as 1, and the target's alpha becomes the union of both (for keyed output)
};

// Lays a format-1 picture onto a format-1 target with its top-left corner at
// (x, y), which may be fractional (the picture is then resampled between
// pixels). Each pixel weighs by its alpha times `opacity` (0.0 to 1.0);
// clipped to the target. Both stay with the caller. 0, or -1 for null or
// non-format-1 images or an unknown mode.
HOST_API int32_t fxComposeSP(const Image* picture, Image* target, double x, double y, double opacity, int32_t mode);

// ---- Operator preview ----

// Previews the operator synchronously: calls its action entry with
// ACTION_LENGTH once, then with ACTION_FIELD for every field of the length
// set, and shows or keeps the fields put. `flags` 0. 0, or -1 when an action
// failed (the preview stops there).
HOST_API int32_t opPreview(int32_t flags);
