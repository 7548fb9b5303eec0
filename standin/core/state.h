// The stand-in host's process-wide state. Everything runs on the host's GUI
// thread, as the plug-in expects, so nothing here is locked.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "standin.h"

namespace standin {

struct AVRecordData {
    std::u16string name;
    StandinMedia media = StandinMedia::Photo;
    int lengthFrames = 0;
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
    // video clock: cmOpen fails while this is set
    bool videoStreamUnavailable = false;
    // project store: base directory (configured, or from the environment) and active project
    bool basePathConfigured = false;
    bool basePathMissing = false;
    std::string basePath;
    int activeProject = -1;  // -1: taken from the environment when first asked
};

State& state();

// Called by standinReset for the parts that own host objects.
void freeKeptFields();

}  // namespace standin
