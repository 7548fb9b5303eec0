// The stand-in host's process-wide state. Everything runs on the host's GUI
// thread, as the plug-in expects, so nothing here is locked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "standin/standin.h"

namespace standin {

// A file the host made for a record (a rendered clip); removed with the last
// record that shares it.
struct ClipFile {
    std::string path;
    ClipFile() = default;
    ClipFile(const ClipFile&) = delete;
    ClipFile& operator=(const ClipFile&) = delete;
    ~ClipFile();
};

struct AVRecordData {
    std::u16string name;
    StandinMedia media = StandinMedia::Photo;
    int lengthFrames = 0;
    // picture pipeline: the file behind a scene and its trimming
    std::string path;
    int inPoint = 0;          // first frame of the trimmed clip
    int outPoint = -1;        // one past its last frame; -1 = the clip's end
    int referenceFrame = -1;  // frame of the clip shown as a still; -1 = the in point
    int storeFirstFrame = -1; // where the clip starts in the video store; -1 = not stored
    std::shared_ptr<const std::vector<uint32_t>> picture;  // an in-memory photo, format 1
    int pictureWidth = 0;
    int pictureHeight = 0;
    // rendered clips: -1 progressive frames, else frames woven from two fields,
    // 0 with the even lines first in time, 1 with the odd lines first
    int fieldOrder = -1;
    std::shared_ptr<const ClipFile> clipFile;  // the rendered clip's file, when the host made one
};

struct State {
    // logger
    int printLevel = 4;
    std::vector<StandinLogEntry> log;
    // versions: {major, minor}
    int sceneList[2] = {12, 0};
    int operatorSupport[2] = {5, 20};
    int requesters[2] = {118, 0};
    // tools
    int nextUniqueId = 1;
    std::set<std::string> hiddenSymbols;
    int saveHookCalls = 0;
    // images
    StandinOutputFormat output = {720, 576, 1067};
    int liveImages = 0;
    // video clock
    int framesPerSecond = 25;
    int firstFieldStatus = 0;
    int hardwareStatus = 0;
    // operator protocol
    int lastLength = 0;
    int lengthCalls = 0;
    std::vector<Image*> fields;
    // pointers and screens
    StandinPointer pointer = StandinPointer::Standard;
    int standardPointerCalls = 0;
    int beeps = 0;
    StandinScreen screen = {1, 0};
    std::vector<StandinScreen> screenSwitches;
    // AV records
    std::map<AVRecord, AVRecordData> records;
    AVRecord nextRecord = 1000;
    int stampDeletions = 0;
    // resources and requesters
    std::string resourceDir;
    std::vector<StandinTextRequest> textRequests;
    std::vector<int> answers;
    // picture pipeline
    int screenPixelAspect = 1000;
    std::vector<AVRecord> scenes;  // the project's scene list, in order
    // video clock: cmOpen fails while this is set
    bool videoStreamUnavailable = false;
    // project store: base directory (configured, or from the environment) and active project
    bool basePathConfigured = false;
    bool basePathMissing = false;
    std::string basePath;
    int activeProject = -1;  // -1: taken from the environment when first asked
    std::string lastSceneError;
    std::string lastRenderError;  // why the last element render failed
    int photoFetches = 0;
    int lastPhotoDecodeScale = 0;  // 1, 2, 4 or 8: the fraction the last photo was decoded at
    std::vector<StandinMeter> meters;
    bool failMeters = false;
    int allocationsUntilFailure = 0;  // 0 = none fails; n = the n-th from now fails
    int imageAllocations = 0;         // image allocations asked for since the reset
    // the loaded operator (standinRegisterOperator) and where its previews go
    const OperatorTag* operatorInfo = nullptr;
    void* operatorLibrary = nullptr;
    int32_t (*operatorAction)(ActionRecord*) = nullptr;
    StandinPreviewOutput previewOutput = StandinPreviewOutput::Memory;
    std::string previewPath;
    int previewScaleNum = 1;
    int previewScaleDen = 1;
    int previewCalls = 0;
    int renderCalls = 0;
    FILE* meterStream = nullptr;  // standinSetMeterStream; null: stderr when it is a terminal
    // the host's transition operators, as the operator chooser lists them
    // (the stand-in's own operators, and two whose names the plug-in refuses)
    std::vector<std::string> transitionOperators = {"cross_fade", "soft_wipe", "slide_left", "iris_round",
                                                    "zoom_in",    "tidalmistfx", "dip_colour", "quiltwipe"};
    // where mainPlayScene sends the clips it plays, and the frames kept in memory
    StandinPreviewOutput playOutput = StandinPreviewOutput::Memory;
    std::string playPath;
    std::vector<Image*> playedFrames;
    int playCalls = 0;
    // the scenes added to the host project's scene bin (nslAddScene), in scene-list order
    std::vector<AVRecord> sceneBin;
    // Sleep: the waits asked for, and whether they really wait
    std::vector<uint32_t> waits;
    bool realWaits = true;
};

State& state();

// Called by standinReset for the parts that own host objects: the kept
// fields and played frames.
void freeKeptFields();
// Closes every window and brings the screen and its input back to their defaults.
void resetGui();

}  // namespace standin
