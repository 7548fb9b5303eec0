#include "lumoria2/entry/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/collage/collage_editor_state.h"
#include "portable.h"
#include "gui/collage/collage_sources.h"
#include "gui/shell/main_editor.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/entry/host_entries.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/picture/picture_source.h"
#include "lumoria2/render/preview_state.h"
#include "lumoria2/entry/screen_size.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

char projectDir[kProjectDirSize] = {};
ResCatalogue* stringCatalogue = nullptr;
ResCatalogue* imageCatalogue = nullptr;
MsgQueue* editorQueue = nullptr;

namespace {

constexpr char kCatalogueName[] = "lumoria2";
constexpr int32_t kStringsMissing = 1363;
constexpr int32_t kImagesMissing = 1370;
constexpr int32_t kQueueMissing = 1376;
constexpr int32_t kNoBaseDirectory = 1413;
constexpr int32_t kProjectDirTooLong = 1414;
constexpr int32_t kRenderedInOtherMode = 3701;  // catalogue string of the notice
constexpr int32_t kHostFlagMode10 = 0x10;

// Appends formatted text to projectDir; false when it does not fit.
template <typename... Args>
bool appendToProjectDir(const char* format, Args... args) {
    const size_t used = std::strlen(projectDir);
    const int n = std::snprintf(projectDir + used, sizeof projectDir - used, format, args...);
    if (n < 0 || static_cast<size_t>(n) >= sizeof projectDir - used) {
        projectDir[0] = '\0';
        logError(kProjectDirTooLong);
        return false;
    }
    return true;
}

// An existing directory is fine; a directory that cannot be made shows later,
// when the settings and the element list cannot be written there (logged).
void makeDirectory(const char* path) { portable::makeFolder(path); }

int32_t makeProjectDirectory() {
    projectDir[0] = '\0';
    const char* base = nslGetLumoria2Path();
    if (!base) {
        logError(kNoBaseDirectory);
        return -1;
    }
    if (!appendToProjectDir("%slumoria2", base)) return -1;
    makeDirectory(projectDir);
    if (!appendToProjectDir("/project%ld", static_cast<long>(mainGetActiveProjectNumber()) + 1)) return -1;
    makeDirectory(projectDir);
    return 0;
}

bool anyRendered() {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e)))
        if (e->renderedRecord || (e->cameraPath && e->cameraPath->renderedClip)) return true;
    return false;
}

void deleteRendered(AVRecord& record) {
    if (!record) return;
    nslDeleteAVRecord(record);
    record = 0;
    callSaveHook();
}

// Scenes rendered under the other host mode are of no use in this one.
void clearRenderedScenes() {
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        if (e->cameraPath) deleteRendered(e->cameraPath->renderedClip);
        deleteRendered(e->renderedRecord);
    }
}

// Keeps renderedInMode10 equal to the host's mode bit of this opening.
void reconcileHostMode(int32_t flags) {
    ShowSettings& s = showSettings;
    const bool mode10 = (flags & kHostFlagMode10) != 0;
    if (s.renderedInMode10 == 0 && mode10) {
        s.renderedInMode10 = 1;
        writeSettings(projectDir);
    } else if (s.renderedInMode10 == 1 && !mode10) {
        s.renderedInMode10 = 0;
        writeSettings(projectDir);
        if (anyRendered()) {
            TextRequest request = {};
            request.text = resGetString(stringCatalogue, kRenderedInOtherMode);
            request.style = TEXT_REQUEST_NOTICE;
            vreqTextRequest(&request);
            clearRenderedScenes();
        }
    }
}

// Picture editor frames follow the screen when its size changed since they were stored.
void rescaleEditRects() {
    int32_t width = 0, height = 0;
    if (currentScreenSize(&width, &height) != 0) return;
    const int32_t savedWidth = showSettings.savedScreenWidth, savedHeight = showSettings.savedScreenHeight;
    if ((width == savedWidth && height == savedHeight) || savedWidth <= 0 || savedHeight <= 0) return;
    auto scale = [](int16_t value, int32_t now, int32_t saved) {
        const double v = std::trunc(static_cast<double>(value) * now / saved);
        return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    };
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        int16_t* r = e->editRect;
        if (r[0] == -1 || r[1] == -1 || r[2] == -1 || r[3] == -1) continue;
        r[0] = scale(r[0], width, savedWidth);
        r[1] = scale(r[1], height, savedHeight);
        r[2] = scale(r[2], width, savedWidth);
        r[3] = scale(r[3], height, savedHeight);
    }
}

void resetState() {
    resetEditorDialogs();
    stillCacheFree();
    collagePictureCacheFree();
    collageEditorStateReset();
    previewState.cameraPicture = nullptr;
    projectDir[0] = '\0';
    resetSettings();  // initial values, empty transition and pan-effect lists, no jingle
    listInit(&ElementList);
    listInit(&DeletedElementList);
}

}  // namespace

int32_t startup(int32_t flags) {
    resetState();

    if (!(stringCatalogue = resLoadStrings(kCatalogueName))) {
        logError(kStringsMissing);
        return -1;
    }
    if (!(imageCatalogue = resLoadImages(kCatalogueName))) {
        logError(kImagesMissing);
        return -1;
    }
    if (!(editorQueue = msgQCreate(100, 44, 0))) {
        logError(kQueueMissing);
        return -1;
    }

    findHostEntries();

    if (makeProjectDirectory() != 0) return -1;

    readSettings(projectDir, flags);
    nslReadLumoria2Project(projectDir, &ElementList);
    reconcileHostMode(flags);
    rescaleEditRects();
    return 0;
}

int32_t shutdown() {
    // selectedElementIndex keeps the value read at start-up until the list
    // view, which knows the selected entry, is part of the editor.
    const bool haveProject = projectDir[0] != '\0';
    if (haveProject) nslWriteLumoria2Project(projectDir, &ElementList, 2);
    nslFreeLumoria2Project(projectDir, &ElementList, 0);
    collageEditorStateReset();  // the collages it named are freed
    purgeDeletedElements(projectDir);
    if (haveProject) writeSettings(projectDir);
    freeSettingsLists();

    closeEditorDialogs();

    if (stringCatalogue) resFreeStrings(stringCatalogue);
    if (imageCatalogue) resFreeImages(imageCatalogue);
    if (editorQueue) msgQDelete(editorQueue);
    stringCatalogue = imageCatalogue = nullptr;
    editorQueue = nullptr;
    freeJingle();
    stillCacheFree();
    collagePictureCacheFree();  // the kept collage pictures go with the stills
    // The transition order array is released by the storyboard builder that owns it.
    return 0;
}
