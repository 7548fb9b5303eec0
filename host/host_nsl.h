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
// Trimming a video record for a while (a play from a later point): Begin reads
// its in point (the first frame of the trimmed clip) and its out point (one
// past the last) into `in` and `out`; End sets them, the trimmed clip becoming
// frames in .. out - 1. 0, or -1 for a record that is no video, and from End
// also for points outside the clip or an in point after the out point (the
// record is left as it was).
HOST_API int32_t nslBeginAVRecordTrim(AVRecord record, int32_t* in, int32_t* out);
HOST_API int32_t nslEndAVRecordTrim(AVRecord record, int32_t in, int32_t out);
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
// Adds `record` to the scene bin of the active host project: into its scene
// list after `after` (0, or a scene not in the list: at the end). The host
// project owns the record from then on. 0, or -1 for an unknown record or one
// already in the list.
HOST_API int32_t nslAddScene(AVRecord after, AVRecord record);

// Size of the buffer nslAVRecordGetPhoto fills.
enum { NSL_PHOTO_PATH_SIZE = 260 };
// What a record shows: 0 a photo, -1 a video, 1 anything else (or an unknown
// record). When `buffer` is not null it receives the file name of the
// record's source, zero-terminated, cut to NSL_PHOTO_PATH_SIZE bytes.
HOST_API int32_t nslAVRecordGetPhoto(AVRecord record, char* buffer);
// New format-1 picture of a photo record, upright; the caller owns it. Null
// when the record is not a photo or its file cannot be read.
HOST_API Image* nslGetLumoria(AVRecord record);
// The upright size of a photo record's picture without decoding it; 0, or -1
// when the record is not a photo or its file cannot be read.
HOST_API int32_t nslGetLumoriaSize(AVRecord record, int32_t* width, int32_t* height);
// New format-1 picture of a photo record, upright and scaled to width x height;
// the caller owns it. Asked at a quarter of the photo's size or less, a JPEG is
// decoded at the decoder's nearest reduced size that is still at least twice as
// large (1/2, 1/4, 1/8) before the final scale: much less work for a small picture, which
// differs from the whole decode scaled down by less than a step on average (at
// most 1% of the bytes by more than 8, none by more than 32). Null when
// the record is not a photo, its file cannot be read or a size is below 1.
HOST_API Image* nslGetLumoriaScaled(AVRecord record, int32_t width, int32_t height);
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

// ---- Storyboard ----
// The host project's storyboard: its scenes in play order, each a copy of an
// AV record, and transitions between neighbours that overlap the two scenes.
// A scene handle names one place in the storyboard (or none); the caller
// makes and frees handles, the storyboard owns scenes and transitions.

struct SBScene;       // opaque scene handle
struct SBTransition;  // opaque; owned by the storyboard, valid while its scene is there
struct HostOperator;

// What the storyboard knows of a scene; filled by nslSBGetSceneInfo.
struct SBSceneInfo {
    AVRecord record;           // 0: the storyboard's copy of the scene's record
    int32_t start;             // 4: first frame in the storyboard
    int32_t length;            // 8: frames
    SBTransition* transition;  // 12: the transition into the next scene, or null
};
HOST_ASSERT_OFFSET(SBSceneInfo, record, 0);
HOST_ASSERT_OFFSET(SBSceneInfo, start, 4);
HOST_ASSERT_OFFSET(SBSceneInfo, length, 8);
HOST_ASSERT_OFFSET(SBSceneInfo, transition, 12);
HOST_ASSERT_SIZE(SBSceneInfo, 16);

// A new handle naming no scene; the caller frees it with nslSBFreeScene. Null when memory is short.
HOST_API SBScene* nslSBAllocScene(void);
// Frees a handle (null is ignored); the scene it names stays.
HOST_API void nslSBFreeScene(SBScene* scene);
// Makes `to` name the scene `from` names. 0, -1 for a null handle.
HOST_API int32_t nslSBSceneCopy(const SBScene* from, SBScene* to);
// Makes `next` name the scene after `scene`. 0, or -1 at the end (or for a
// handle naming no scene); `next` then names none.
HOST_API int32_t nslSBGetNextScene(const SBScene* scene, SBScene* next);
// Makes `scene` name the storyboard's last scene. 0, or -1 when the storyboard is empty.
HOST_API int32_t nslSBGetLastScene(SBScene* scene);
// Adds a copy of `record` after the scene `position` names (null or naming
// none: at the start); `added` (may be null) then names the new scene. 0, or
// -1 for an unknown or empty record, which adds nothing.
HOST_API int32_t nslSBAddScene(const SBScene* position, AVRecord record, SBScene* added);
// Frames of the whole storyboard: its scenes' lengths less the transitions' overlaps. `flags` 0.
HOST_API int32_t nslSBGetLength(int32_t flags);
// First frame of the scene in the storyboard; -1 for a handle naming no scene.
HOST_API int32_t nslSBSceneGetAbsolutePos(const SBScene* scene);
// The longest transition the scene can have into its next: at most the
// shorter of the two (less the part of the scene an incoming transition
// covers); 0 for the last scene or a handle naming none.
HOST_API int32_t nslSBSceneGetMaxTransitionLength(const SBScene* scene);
// Asks the host to make the frames from `from` to `to` (inclusive) ready to
// play. 0, -1 for a range outside the storyboard. `flags` 0.
HOST_API int32_t nslSBCompleteRange(int32_t from, int32_t to, int32_t flags);
// Fills `info` for the scene. 0, -1 for a handle naming none.
HOST_API int32_t nslSBGetSceneInfo(const SBScene* scene, SBSceneInfo* info);

// Puts a transition operator (file name relative to the host's operator
// directory) of `length` frames between the scene and its next, replacing
// one already there; `audio` 1 when the operator blends sound too. `info`
// (may be null) receives the scene's information afterwards. 0, or -1 when
// there is no next scene, the operator is unknown or the length is not from
// 1 to the scene's maximum.
HOST_API int32_t nslSBAddTransition22(SBScene* scene, const char* operatorName, int32_t length, int32_t audio,
                                      SBSceneInfo* info);
// Loads the transition's operator so its preferences can be changed. 0, -1 for null.
HOST_API int32_t nslSBTransitionLoad(SBTransition* transition);
// The loaded operator of the transition, owned by it until nslSBTransitionUnload; null when not loaded.
HOST_API HostOperator* nslSBTransitionGetOperator(SBTransition* transition);
// Takes the loaded operator's preferences and unique id into the transition. 0, -1 when not loaded.
HOST_API int32_t nslSBTransitionUpdatePrefs(SBTransition* transition);
// Works out the transition's sound from its audio flag and jingle. 0, -1 for null.
HOST_API int32_t nslSBCalcTransitionAudio(SBTransition* transition);
// Releases the loaded operator. 0, -1 for null.
HOST_API int32_t nslSBTransitionUnload(SBTransition* transition);
// Puts a sound (`file`, shown as `title`; both copied) on the transition. 0, -1 for null arguments.
HOST_API int32_t nslSBTransitionAddJingle(SBTransition* transition, const char* file, const xchar* title,
                                          int32_t flags);

// ---- Project undo ----
// Everything the plug-in changes in the host project between a start and its
// end is undone as one step, named `name` (copied). Sequences nest. 0.
HOST_API int32_t nslProjectUndoExtSeqStart(const xchar* name);
// Ends the sequence started last. 0, -1 with none open.
HOST_API int32_t nslProjectUndoExtSeqEnd(void);
