// Smooth camera motion: the window of a field at its exact fractional centre
// and width, resampled with a low-pass filter from a pyramid of the picture
// at about the output's size, in place of the window cut at whole pixels.
#pragma once

#include <cstdint>

struct CameraPath;
struct Image;

constexpr int32_t kPyramidLevels = 16;

// A picture and its halvings: level 0 is the picture itself (borrowed),
// level n + 1 is level n low-passed and halved, each a new image the pyramid
// owns. Beyond its edges every level is opaque black, as the window is.
struct CameraPyramid {
    const Image* levels[kPyramidLevels];
    int32_t count;
    bool opaque;  // every pixel of the picture is opaque, and so of every level
};

// Builds the levels of `picture` (format 1) down to `deepest` (at most
// kPyramidLevels - 1), stopping where a level would be one pixel wide or
// high. 0, or -1 when memory is short (nothing is kept then).
int32_t cameraPyramidBuild(const Image* picture, int32_t deepest, CameraPyramid& pyramid);
// Frees the levels the pyramid owns and leaves it empty.
void cameraPyramidFree(CameraPyramid& pyramid);
// The deepest level a render of the whole path reads.
int32_t cameraPyramidDeepestFor(const Image* picture, const CameraPath* path);

// How the host puts a field's window into its frame: scaled into the lines
// of the field (`line` 0 or 1: the frame's first line of the field, -1 when
// the window is scaled into a field image with no frame lines in mind), and
// whether a window of exactly the frame's size is taken line by line instead.
struct FieldLines {
    int32_t line;
    bool frameSizeTakenByLines;
};

// The window of field `index` at its exact centre and width: a new image of
// the output's width and the window's shape, carrying the picture's pixel
// aspect, resampled from `pyramid` (or from a pyramid of `picture` made for
// the call when `pyramid` is null or of another picture). Rows sit where the
// field's own lines fall; a window the host takes line by line has the
// field's lines made and each other line a copy of the field line of its
// pair. Black where the picture does not reach. The caller owns it. Null without built fields, beyond them, for samples no
// image could use, or when memory is short.
Image* cameraPathSmoothWindow(const Image* picture, const CameraPyramid* pyramid, const CameraPath* path,
                              int32_t index, FieldLines lines);

// The widest vector instructions windows of opaque pictures may use: 0 the
// plain fixed-point filters, 1 SSE2, 2 AVX2 (the default), each giving the
// same bytes; for tests comparing them. Gives what will be used: the widest
// allowed that the processor has.
int32_t cameraSmoothKernels(int32_t widest);
