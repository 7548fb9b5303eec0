// Control surface of the stand-in host for the tests and the lumoria2 tool:
// configuration (output format, library versions, hidden symbols, resources)
// and what the host saw (log, fields put, beeps, requesters, save hook calls).
// The plug-in never includes this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host_image.h"
#include "host_types.h"

#if defined(__GNUC__)
#define STANDIN_API __attribute__((visibility("default")))
#else
#define STANDIN_API
#endif

// Back to the state of a fresh host: default format and versions, no records,
// empty log, no kept fields, no hidden symbols, counters at zero.
STANDIN_API void standinReset();

// Logger. Messages with a level up to `maxLevel` are printed on stderr
// (default 4: errors only; LUMORIA2_LOG_LEVEL in the environment sets it).
struct StandinLogEntry {
    int level;
    int code;
    std::string module;
    std::string text;
};
STANDIN_API void standinSetLogLevel(int maxLevel);
STANDIN_API std::vector<StandinLogEntry> standinLogEntries();
STANDIN_API std::vector<int> standinLogCodes();
STANDIN_API bool standinLogged(int code);
STANDIN_API void standinClearLog();
// What a code of a module means, in words; empty when it has no text.
STANDIN_API std::string standinLogText(int code, const std::string& module);
// The errors logged since the log was cleared, in words, each with its code:
// "a camera key lies below the picture, code 246", joined by "; ".
STANDIN_API std::string standinLoggedErrors();
// Every code logged since the process started that has no text (whatever
// resets came between), each once.
STANDIN_API std::vector<StandinLogEntry> standinCodesWithoutText();
// Why the last nslRenderLumoria2Element failed ("field 3 of 50 failed: ..."),
// empty after one that succeeded; the caller names the element.
STANDIN_API std::string standinLastRenderError();
// Forgets the last scene and render failures (standinLastSceneError,
// standinLastRenderError), so that a later one is known to be new.
STANDIN_API void standinForgetFailures();

// Library versions reported by nslVersion, opcVersion and vreqVersion.
enum class StandinLibrary { SceneList, OperatorSupport, Requesters };
STANDIN_API void standinSetVersion(StandinLibrary library, int major, int minor);

// Symbol lookup: a hidden name is not found by zrsSymFind.
STANDIN_API void standinHideSymbol(const char* name, bool hidden);
STANDIN_API int standinSaveHookCalls();

// Output format of the host project (default 720 x 576, pixel aspect 1067).
struct StandinOutputFormat {
    int width;
    int frameHeight;
    int pixelAspect;
};
STANDIN_API void standinSetOutputFormat(StandinOutputFormat format);
STANDIN_API StandinOutputFormat standinOutputFormat();
// Video clock: frames per second (default 25), field order reported by
// cmGetFirstFieldStatus (default 0: field 0 first), hardware status word (default 0).
STANDIN_API void standinSetFramesPerSecond(int fps);
STANDIN_API void standinSetFirstFieldStatus(int status);
STANDIN_API void standinSetHardwareStatus(int status);

// Images allocated and not yet freed (for leak checks).
STANDIN_API int standinLiveImageCount();

// Operator protocol: the last length set and the fields put, oldest first.
// Taking the fields hands them to the caller, who frees them with opFreeImage.
STANDIN_API int standinLastLength();
STANDIN_API int standinLengthCalls();
STANDIN_API std::vector<Image*> standinTakeFields();

// Pointer state and beeps.
enum class StandinPointer { Standard, Busy };
STANDIN_API StandinPointer standinPointer();
STANDIN_API int standinStandardPointerCalls();
STANDIN_API int standinBeepCount();

// Screens: the current screen and every switch made, in order.
struct StandinScreen {
    int screen;
    int mode;
};
STANDIN_API StandinScreen standinCurrentScreen();
STANDIN_API std::vector<StandinScreen> standinScreenSwitches();

// AV records.
enum class StandinMedia { Photo, Video };
STANDIN_API AVRecord standinNewAVRecord(const char* name, StandinMedia media, int lengthFrames);
STANDIN_API bool standinAVRecordExists(AVRecord record);
STANDIN_API int standinAVRecordCount();
STANDIN_API int standinStampDeletions();

// Resources: the folder holding catalogue/<name>/ and icons/<name>/. Defaults
// to the bundled resources, or LUMORIA2_RESOURCES from the environment.
STANDIN_API void standinSetResourceDir(const std::string& directory);
STANDIN_API std::string standinResourceDir();

// Text requesters: what was shown, and the answers given to yes/no questions
// (queued; 0 = no once the queue is empty).
struct StandinTextRequest {
    std::u16string title;
    std::u16string text;
    int style;
};
STANDIN_API std::vector<StandinTextRequest> standinTextRequests();
STANDIN_API void standinQueueAnswer(int answer);

// UTF-8 <-> 16-bit host text.
STANDIN_API std::u16string standinToText(const std::string& utf8);
STANDIN_API std::string standinFromText(const xchar* text);

// ---- Picture pipeline ----

// Pixel aspect of the screen, as vgGetPixelAspect(2) and (4) report it (default 1000).
STANDIN_API void standinSetScreenPixelAspect(int aspect);

// GUI toolkit. The screen is a framebuffer of 1280 x 720 unless set (before a
// window opens; setting it closes every window). Pixels read back as 0xAARRGGBB.
STANDIN_API void standinSetScreenSize(int width, int height);
STANDIN_API bool standinSaveScreen(const std::string& path);  // PNG; false on failure
// Where the screenshot lines of a script with a relative file name write (default:
// the working folder; an empty folder restores that).
STANDIN_API void standinSetScreenshotFolder(const std::string& folder);
STANDIN_API uint32_t standinScreenPixel(int x, int y);          // 0 outside the screen
STANDIN_API int standinRefreshDisabled();                       // nesting of vgDisableRefresh
// Screen areas read (vgReadImage) that reach past the screen's edge: black is
// made up there, where a real host's framebuffer simply ends.
STANDIN_API int standinScreenReadsOutside();
// The event script that drives the toolkit headless (its format is described in
// standin/gui/input.cpp). Loops waiting on an empty queue after the script has
// ended receive a close request, counted by standinEmptyScriptCloses.
STANDIN_API void standinSetScript(const std::string& text);
STANDIN_API bool standinLoadScript(const std::string& path);  // false when unreadable
STANDIN_API int standinEmptyScriptCloses();
STANDIN_API int standinScriptErrors();  // lines not understood or naming no gadget
STANDIN_API int standinScriptLinesLeft();  // lines with an event not run yet
// Help boxes shown, oldest first.
STANDIN_API std::vector<std::u16string> standinHelpShown();
// Answers for the requesters other than yes/no questions, taken in order; with
// none queued a requester is cancelled. `text` is a path, a text or a font name,
// `values` a colour, a choice, a rectangle (x, y, width, height) or a font size.
struct StandinAnswer {
    bool accepted;
    std::string text;
    std::vector<int> values;
};
STANDIN_API void standinQueueRequesterAnswer(const StandinAnswer& answer);
// A style requester's answer: `values` holds pairs of a member and its value
// (colours as 0xRRGGBBAA, sizes in pixels); members not named stay.
enum StandinStyleMember {
    STANDIN_STYLE_FACE = 1,
    STANDIN_STYLE_OUTLINE = 2,
    STANDIN_STYLE_OUTLINE_SIZE = 3,
    STANDIN_STYLE_SHADOW = 4,
    STANDIN_STYLE_SHADOW_SIZE = 5,
};
// What each requester was asked, oldest first: its name and title.
struct StandinRequesterCall {
    std::string requester;
    std::u16string title;
};
STANDIN_API std::vector<StandinRequesterCall> standinRequesterCalls();
// While set, the extended file requester fails (-1) as when the host cannot show it.
STANDIN_API void standinFailFileRequesters(bool fail);

// Video clock: while unavailable, cmOpen fails (default: available).
STANDIN_API void standinSetVideoStreamAvailable(bool available);

// Project store. The base directory the host gives (nslGetLumoria2Path, with a
// trailing '/'): by default LUMORIA2_HOST_DIR from the environment, else
// $XDG_DATA_HOME/lumoria2-host/, else $HOME/.local/share/lumoria2-host/.
// A null path makes the host give none. The active project number
// (mainGetActiveProjectNumber): LUMORIA2_PROJECT_NUMBER, else 0.
STANDIN_API void standinSetBasePath(const char* path);
STANDIN_API void standinSetActiveProject(int number);
// File name of the stored element list inside a project directory.
STANDIN_API const char* standinProjectFileName();

// Scenes. A photo scene shows a JPEG or PNG file, a video scene a video file
// of the video store. Each call appends to the project's scene list and
// returns the scene's record, or 0 when the file is not one the host takes,
// with the reason in standinLastSceneError (which names the file: the
// caller prints it as it is).
STANDIN_API AVRecord standinAddSceneFile(const std::string& path);
// A photo scene whose picture is `picture` (format 1; copied), not a file.
STANDIN_API AVRecord standinAddPictureScene(const char* name, const Image* picture);
// Makes the scene list the folder's pictures (.jpg, .jpeg, .png) and videos
// (.mp4, .mov, .mkv, .avi), in file-name order; other files are skipped. The
// number of scenes, or -1 when the folder cannot be read.
STANDIN_API int standinLoadProjectFolder(const std::string& folder);
// Makes the scene list the given files, in the order given; files that are
// not scenes are skipped (their reasons on stderr). The number of scenes.
STANDIN_API int standinLoadProjectFiles(const std::vector<std::string>& files);
// The scene bin: the names of the scenes the plug-in added to it (nslAddScene),
// in scene-list order; the file name the project directory keeps them in; the
// names kept in a folder's file (their number, 0 without a file, -1 when it
// cannot be read); and the kept scenes appended to the scene list (the same
// counts). standinLoadProjectFolder loads the folder's bin after its files.
STANDIN_API std::vector<std::u16string> standinSceneBin();
STANDIN_API const char* standinSceneBinFileName();
STANDIN_API int standinReadSceneBin(const std::string& folder, std::vector<std::u16string>& names);
STANDIN_API int standinLoadSceneBin(const std::string& folder);
// Sleep: every wait asked for, in milliseconds, oldest first; whether the
// waits really wait (default yes; tests count them instead).
STANDIN_API std::vector<uint32_t> standinWaits();
STANDIN_API void standinSetRealWaits(bool real);
// Empties the scene list (the records stay).
STANDIN_API void standinClearSceneList();
STANDIN_API std::string standinLastSceneError();
// Trims a video record to frames [inPoint, outPoint) of its clip; -1 = the end.
// False for an unknown record or a range outside the clip.
STANDIN_API bool standinSetTrim(AVRecord record, int inPoint, int outPoint);
// The clip frame shown as the record's still (default: the in point).
STANDIN_API bool standinSetReferenceFrame(AVRecord record, int frame);
// How many times photo pictures were handed out with nslGetLumoria.
STANDIN_API int standinPhotoFetches();
// The fraction (1, 2, 4 or 8) the last photo file was decoded at; 0 before any.
STANDIN_API int standinLastPhotoDecodeScale();
// Writes a format-1 picture as PNG, or as JPEG with an EXIF orientation
// (0 = none). True on success.
STANDIN_API bool standinWritePng(const Image* image, const std::string& path);
STANDIN_API bool standinWriteJpeg(const Image* image, const std::string& path, int quality, int orientation);

// Video: frames decoded by the video store since the last reset, and a
// writer of small clips (format-1 frames of one size; ".mkv" is lossless).
// Both need a build with video decoding; without it the writer fails.
STANDIN_API int standinVideoFramesDecoded();
STANDIN_API bool standinWriteVideo(const std::string& path, const std::vector<Image*>& frames, int fps);
STANDIN_API bool standinHasVideo();

// Meters: every meter opened, as the host showed it (a progress bar on the
// terminal when headless). standinFailMeters makes vreqOpenMeter refuse.
struct StandinMeter {
    std::u16string title;
    int maximum;
    std::vector<int> positions;  // every position set, in order
    bool closed;
};
STANDIN_API std::vector<StandinMeter> standinMeters();
STANDIN_API void standinFailMeters(bool fail);
// Where headless meters print their bar: `stream`, or with null (the default,
// again after standinReset) stderr when it is a terminal or LUMORIA2_METER_BAR=1.
// While the desktop window is open nothing is printed.
STANDIN_API void standinSetMeterStream(FILE* stream);

// Makes the n-th image allocation from now fail once (1 = the next one), as
// when memory is short; 0 cancels.
STANDIN_API void standinFailAllocation(int nth);
// Image allocations asked for since the reset, failed ones too: how far an
// allocation sweep over a run has to go.
STANDIN_API int standinImageAllocations();
// The real window: the screen shown in a desktop window (SDL2), whose mouse,
// keys and wheel drive the toolkit once the script has run out; Escape or
// closing the window is a close request. False when there is no display or
// the build has no SDL2. A width and height of 0 take the screen's size.
STANDIN_API bool standinOpenWindow(int width, int height);
STANDIN_API void standinCloseWindow();
// The toolkit demo: a window with a gadget of every kind; its loop echoes every
// message it receives on `echo` (null: quietly) until a close request or its
// Done or Cancel button. The number of messages received, or -1 when the window
// cannot be opened.
STANDIN_API int standinRunToolkitDemo(FILE* echo);

// ---- Previews and rendering ----

// The loaded operator, as a host learns it: its tag list (the action entry is
// found through it) and the library its rendering exports are looked up in by
// name (a dlopen handle; dlopen(nullptr) for a program linked with the
// plug-in). False when the tag list names no action entry. standinReset
// forgets the operator.
STANDIN_API bool standinRegisterOperator(const OperatorTag* info, void* library);
// Where opPreview sends the fields the operator puts: kept in memory (taken
// with standinTakeFields), written as a PNG sequence into the folder `path`
// (frame-00000.png, ...), or encoded as a video file at `path`.
// Window plays them in the desktop window (standinOpenWindow) over the whole
// screen at the frame rate, rendered as they are shown, until the end or until
// Escape, Space or a click stops it (a stopped play has succeeded); without an
// open window a preview or play sent there fails, saying so.
enum class StandinPreviewOutput { Memory, PngSequence, Video, Window };
// Frames shown in the desktop window by previews and plays since the start.
STANDIN_API int standinWindowFramesShown();
STANDIN_API void standinSetPreviewOutput(StandinPreviewOutput output, const std::string& path);
// The render scale the host hands to the operator's actions (default 1 / 1).
STANDIN_API void standinSetPreviewScale(int num, int den);
STANDIN_API int standinPreviewCalls();
STANDIN_API int standinRenderCalls();  // calls of nslRenderLumoria2Element
// Where mainPlayScene sends the frames of the clip it plays, as the preview's
// fields go: kept in memory (taken with standinTakePlayedFrames, which the
// caller frees), PNG files in the folder `path`, or a video file at `path`.
STANDIN_API void standinSetPlayOutput(StandinPreviewOutput output, const std::string& path);
STANDIN_API std::vector<Image*> standinTakePlayedFrames();
STANDIN_API int standinPlayCalls();

// Rendered clips and other video records: the record's trimmed frames as
// format-1 frames (the caller frees them), written as PNG files
// (frame-00000.png, ...) into a folder, or encoded as H.264 in MP4 (MPEG-4
// part 2 where the build's libraries have no H.264 encoder), marked
// interlaced in the host's field order when the frames were woven from
// fields. False with the reason in `why`, or on stderr without it.
STANDIN_API std::vector<Image*> standinAVRecordFrames(AVRecord record);
STANDIN_API bool standinWriteAVRecordPngs(AVRecord record, const std::string& folder);
STANDIN_API bool standinWriteAVRecordVideo(AVRecord record, const std::string& path, std::string* why = nullptr);
// True for a record rendered from fields woven into frames.
STANDIN_API bool standinAVRecordInterlaced(AVRecord record);
// Image files: a reference naming the file at `path` with the default
// opacity `alpha`, as the host's file requester fills it. False when the path
// does not fit a reference (99 bytes at most).
struct ImageFileRef;
STANDIN_API bool standinImageFileRef(const std::string& path, int alpha, ImageFileRef* reference);

// The host's transition operators, as mainSelectOperatorRequesterMulti lists
// them: names under "transition/", each at most 23 bytes (default: cross_fade,
// soft_wipe, slide_left, iris_round, zoom_in, tidalmistfx, dip_colour,
// quiltwipe; the two refused ones have no operator here). False, and
// nothing changed, when a name is empty or too long.
STANDIN_API bool standinSetTransitionOperators(const std::vector<std::string>& names);

// ---- Storyboard ----
// One scene of the host storyboard as a test reads it, with the transition
// into the next scene (an empty operator name when there is none).
struct StandinStoryboardScene {
    AVRecord record = 0;  // the storyboard's copy
    AVRecord source = 0;  // the record it was copied from
    int start = 0;
    int length = 0;
    std::string transition;
    int transitionLength = 0;
    int audio = 0;
    std::vector<uint8_t> prefs;
    int uniqueId = 0;
    bool prefsUpdated = false;
    bool audioCalculated = false;
    bool loaded = false;  // its operator still loaded
    std::string jingleFile;
    std::string jingleTitle;
};
STANDIN_API std::vector<StandinStoryboardScene> standinStoryboard();
// The project's undo sequences in the order they were started, with how many
// were open around each.
struct StandinUndoSequence {
    std::string name;
    int depth = 0;
    bool closed = false;
};
STANDIN_API std::vector<StandinUndoSequence> standinUndoSequences();
STANDIN_API int standinOpenUndoSequences();
// The ranges the plug-in asked the host to complete (first and last frame).
STANDIN_API std::vector<std::pair<int, int>> standinCompletedRanges();
// Operators loaded with mainLoadOperator and not yet released.
STANDIN_API int standinLoadedOperators();
// Writes the storyboard as one interlaced H.264 MP4 with AAC sound: the
// transitions blended field by field over their overlaps, each jingle
// sounding over its transition, silence elsewhere; progress in a meter.
// False with the reason in `reason` (printed when it is null), e.g. in a
// build without FFmpeg. With `contactSheet`, also a PNG of one frame from
// the middle of every scene's own part and of every transition, in show
// order, four to a row.
STANDIN_API bool standinWriteStoryboard(const std::string& path, std::string* reason = nullptr,
                                        const std::string& contactSheet = {});
