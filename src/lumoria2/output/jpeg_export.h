// Saving a picture as a JPEG file where the user chooses.
#pragma once

#include <cstdint>

struct Image;

// Encodes the format-1 picture (alpha dropped) as a baseline JPEG of the best
// quality, asks for a file name with the host's file requester and writes the
// file there, replacing one of that name. The picture stays with the caller.
// 0 when the file was written or the user cancelled, -1 on failure (logged).
int32_t exportJpeg(const Image* picture);
