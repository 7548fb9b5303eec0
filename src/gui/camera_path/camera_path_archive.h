// Camera path archive files: a path kept relative to its picture's size and
// in seconds, so that it can be applied to any element at any frame rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "project_records.h"

// The archive directory "<VXHOME>/programs/lumoria2/campatharchives/" into
// `out`. 0, or -1 after logging when VXHOME is not set or the name does not fit.
int32_t cameraPathArchiveDirectory(char* out, size_t size);

// Lets the user choose an archive in the archive directory with the host's
// file requester (title: a catalogue text, mode FILE_REQUEST_*, names of up to
// `nameSize` characters). The chosen base name with its directory, or empty
// when none was chosen or the directory is unknown (logged).
std::string cameraPathChooseArchive(int32_t title, int32_t mode, int16_t nameSize);
// Writes `path` for a W x H picture to baseName + ".lmc" (an existing file is
// overwritten in place). 0, or -1 after logging the item that failed.
int32_t cameraPathWriteArchive(const CameraPath* path, const char* baseName, int32_t width, int32_t height);

// Reads baseName + ".lmc" for a W x H picture into a new camera path that
// replaces the element's. 0, or -1 with the element unchanged.
int32_t cameraPathReadArchive(Element* element, const char* baseName, int32_t width, int32_t height);

// The main editor's entry: learns the size of the element's adjusted picture
// (for a collage the size it is composed at in the camera path editor) and
// reads the archive for it. 0, or -1 with the element's path unchanged.
int32_t cameraPathApplyArchive(Element* element, const char* baseName);

// The reader's core on bytes already in memory: a new path (the caller owns
// it) with id `pathId`, or null after logging the code of the item that came
// short. Counts and values from the bytes are never trusted.
CameraPath* cameraPathParseArchive(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t fps,
                                   int32_t pathId);
