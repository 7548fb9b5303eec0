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

struct HostList;

// Project store: the plug-in's element list kept with the host project, in the
// project directory. Reading appends the stored elements to `list` (the list
// then owns them) and gives 0; -1 when the stored list cannot be read, which
// leaves the list as it was and keeps the stored file aside.
HOST_API int32_t nslReadLumoria2Project(const char* projectDirectory, HostList* list);
// Stores the elements of `list`, replacing the stored list only once the new
// one is complete. 0, or -1 with the old stored list kept.
HOST_API int32_t nslWriteLumoria2Project(const char* projectDirectory, const HostList* list, int32_t flags);
// Releases every element of `list` with what it owns (its AV records, stamp,
// collage and camera path) and leaves the list empty. 0.
HOST_API int32_t nslFreeLumoria2Project(const char* projectDirectory, HostList* list, int32_t flags);
// The host's base directory for plug-in data, ending in '/'; owned by the host.
// Null when the host has none.
HOST_API const char* nslGetLumoria2Path(void);

struct Image;

// ---- Scene list and sources ----

// The project's scene list in order: the first scene (0 when the list is
// empty), the scene after `scene` (0 at the end or for a scene not in the
// list), and the number of scenes.
HOST_API AVRecord nslGetFirstScene(void);
HOST_API AVRecord nslGetNextScene(AVRecord scene);
HOST_API int32_t nslGetSceneListCount(void);

// Size of the buffer nslAVRecordGetPhoto fills.
enum { NSL_PHOTO_PATH_SIZE = 260 };
// What a record shows: 0 a photo, -1 a video, 1 anything else (or an unknown
// record). When `buffer` is not null it receives the file name of the
// record's source, zero-terminated, cut to NSL_PHOTO_PATH_SIZE bytes.
HOST_API int32_t nslAVRecordGetPhoto(AVRecord record, char* buffer);
// New format-1 picture of a photo record, upright; the caller owns it. Null
// when the record is not a photo or its file cannot be read.
HOST_API Image* nslGetLumoria(AVRecord record);
// Frame of the video store shown as the record's still; -1 when the record is
// not a video in the store.
HOST_API int32_t nslAVRecordGetReferenceFrame(AVRecord record);
// Frame of the video store holding frame `frame` (0 = the in point) of the
// record's trimmed clip; -1 when the record is not a stored video or the
// frame lies outside the trimmed clip.
HOST_API int32_t nslGetVideoFrameOffset(AVRecord record, int32_t frame);

// ---- Rendering an element ----

// Renders `element` into a new video AV record of `length` frames by calling
// the plug-in's rendering exports for every field, two fields woven into each
// frame: with a camera path lumoria2GetFinalCameraPath, else with mode 1 the
// collage export, a played video lumoria2GetImageNew, a still
// lumoria2GetFinalField. The record (owned by the element) becomes the camera
// path's renderedClip, or the element's renderedRecord; a record already there
// is deleted first. `operatorContext` is the flags word of the operator's
// action. 0, or -1 when a field fails (no record is made then).
HOST_API int32_t nslRenderLumoria2Element(Element* element, int32_t length, int32_t mode, int32_t operatorContext);
