// The storyboard build: scenes, transitions with their stored preferences,
// the jingle, all inside one undo sequence of the host project.
#include "lumoria2/output/storyboard_builder.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "host_image.h"
#include "host_list.h"
#include "host_main.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"

// Allocated by makeTransitionOrderSeeded and released by freeTransitionOrder; orderEntry reads it
// without a null check, so addTransitions tests it first.
int32_t* transitionOrder = nullptr;

namespace {

constexpr int32_t kUndoBuild = 10;
constexpr int32_t kUndoTransition = 301;
constexpr int32_t kMeterTitle = 3402;
// Waited after elements that are left out or refused too, so 100 elements add about 20 seconds to
// a build.
constexpr auto kElementPause = std::chrono::milliseconds(200);

uint32_t randomState = 1;

const xchar* catalogueText(int32_t number) {
    // catalogue numbers: 10 301 3402
    return stringCatalogue ? resGetString(stringCatalogue, number) : nullptr;
}

// The scene of an element: its camera path's clip when it has one, else its rendered record.
AVRecord elementScene(const Element* element) {
    if (element->cameraPath && element->cameraPath->renderedClip) return element->cameraPath->renderedClip;
    return element->renderedRecord;
}

// Scene handles freed on every way out.
struct SceneHandle {
    // Can be null, so the users of a handle test `scene` before they pass it on.
    SBScene* scene = nslSBAllocScene();
    SceneHandle() = default;
    SceneHandle(const SceneHandle&) = delete;
    SceneHandle& operator=(const SceneHandle&) = delete;
    ~SceneHandle() { nslSBFreeScene(scene); }
};

// Adds every element in the show after the storyboard's last scene. True when
// at least one scene was added; `first` then names the first of them.
bool addScenes(SBScene* first, SBScene* last, SBScene* added) {
    // Without a last scene there is nothing to add behind, so the first successful add gets a null
    // position instead of `last`.
    bool empty = nslSBGetLastScene(last) == -1;
    bool haveFirst = false;
    MeterRecord record = {};
    record.text = catalogueText(kMeterTitle);
    record.maximum = listCount(&ElementList);
    Meter* meter = vreqOpenMeter(&record);
    int32_t done = 0;
    for (auto* e = static_cast<Element*>(listFirst(&ElementList)); e; e = static_cast<Element*>(listNext(e))) {
        bool becameFirst = false;
        if (e->inShow == 1 && nslSBAddScene(empty ? nullptr : last, elementScene(e), added) == 0) {
            // `added` is overwritten by the next add, so the first scene is copied into a handle
            // of its own.
            if (!haveFirst) nslSBSceneCopy(added, first);
            becameFirst = !haveFirst;
            haveFirst = true;
            empty = false;
            // Moves `last` on to the scene just added; without this the next one would not go
            // behind it and list order would be lost.
            nslSBGetLastScene(last);
        }
        if (becameFirst) continue;
        if (meter) vreqUpdateMeter(meter, 3, ++done);
        std::this_thread::sleep_for(kElementPause);
    }
    if (meter) vreqCloseMeter(meter);
    return haveFirst;
}

// Hands the entry's stored preferences and a new id to the transition's operator.
void applyEntry(SBTransition* transition, const OperatorEntry* entry) {
    if (nslSBTransitionLoad(transition) != 0) return;
    HostOperator* op = nslSBTransitionGetOperator(transition);
    if (op) {
        // An entry without stored preferences leaves the operator with the settings it was loaded
        // with.
        if (entry->prefs && entry->prefsSize > 0) opSetPrefs(op, entry->prefs, entry->prefsSize);
        opSetUniqueID(op, zrtlGetUniqueID());
    }
    // These two calls come after the preferences are set and before the unload, while the operator
    // is still there.
    nslSBTransitionUpdatePrefs(transition);
    nslSBCalcTransitionAudio(transition);
    nslSBTransitionUnload(transition);
}

const OperatorEntry* orderEntry(int32_t k) {
    return static_cast<const OperatorEntry*>(listNth(&showSettings.transitionList, transitionOrder[k]));
}

void addTransitions(const SBScene* first) {
    makeTransitionOrder();
    SceneHandle a, b;
    if (!transitionOrder || !a.scene || !b.scene) {
        freeTransitionOrder();
        return;
    }
    // `used` counts the scenes the current entry has served, the present one included. With a run
    // of 2 and two entries, joins 1 and 2 take the first entry, 3 and 4 the second, and join 5 the
    // first again.
    const int32_t run = scenesPerTransition(showSettings.transitionChangeIndex);
    int32_t k = 0, used = 1;
    nslSBSceneCopy(first, a.scene);
    // A transition needs a following scene, so a lone scene gets neither transition nor jingle.
    if (nslSBGetNextScene(a.scene, b.scene) == 0 && transitionOrder[0] != -1) {
        const int32_t wanted = transitionDurationToFrames(showSettings.transitionDurationIndex);
        const OperatorEntry* entry = orderEntry(k);
        do {
            nslProjectUndoExtSeqStart(catalogueText(kUndoTransition));
            if (entry && entry->operatorName) {
                const int32_t audio = (mainGetOperatorFlags(entry->operatorName, 0) & OPERATOR_FLAG_AUDIO) ? 1 : 0;
                const int32_t maximum = nslSBSceneGetMaxTransitionLength(a.scene);
                int32_t length = wanted < maximum ? wanted : maximum;
                // A wanted length of 50 frames stays 50 when 80 are possible. When only 40 are
                // possible it becomes 40, and 20 if each join has its own entry.
                if (run == 1 && length == maximum) length /= 2;
                SBSceneInfo info = {};
                // The transition handle is taken from the scene information read after the add,
                // and applyEntry runs only when there is one.
                if (nslSBAddTransition22(a.scene, entry->operatorName, length, audio, &info) == 0 &&
                    nslSBGetSceneInfo(a.scene, &info) == 0 && info.transition)
                    applyEntry(info.transition, entry);
            }
            nslProjectUndoExtSeqEnd();
            if (used == run) {
                used = 1;
                // The -1 at the end of the order is the signal to start again with its first
                // entry.
                if (transitionOrder[++k] == -1) k = 0;
            } else {
                ++used;
            }
            entry = orderEntry(k);
            // `a` steps onto the following scene and the loop condition looks for the one behind
            // it, so the walk stops at the last scene, which gets no transition.
            nslSBSceneCopy(b.scene, a.scene);
        } while (nslSBGetNextScene(a.scene, b.scene) == 0);
        if (showSettings.jingleFile && showSettings.jingleTitle) {
            // Starts a second walk from the first added scene, after the transitions exist, and
            // skips scenes that have none.
            nslSBSceneCopy(first, a.scene);
            do {
                SBSceneInfo info = {};
                if (nslSBGetSceneInfo(a.scene, &info) == 0 && info.transition)
                    nslSBTransitionAddJingle(info.transition, showSettings.jingleFile, showSettings.jingleTitle, 0);
            } while (nslSBGetNextScene(a.scene, b.scene) == 0 && nslSBSceneCopy(b.scene, a.scene) == 0);
        }
    }
    freeTransitionOrder();
}

}  // namespace

int32_t scenesPerTransition(int32_t changeIndex) {
    switch (changeIndex) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return 5;
        case 4: return 10;
        case 5: return 20;
        // Other indexes are the number itself: 7 gives 7 scenes. A result of 0 or less is not met
        // by `used`, which counts up from 1, so the first entry then serves every join.
        default: return changeIndex;
    }
}

void showRandomSeed(uint32_t seed) { randomState = seed; }

int32_t showRandom() {
    // The unsigned product wraps modulo 2^32, which the generator relies on. Seed 1 gives state
    // 2745024, and its upper bits make the first value 41.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

void freeTransitionOrder() {
    std::free(transitionOrder);
    transitionOrder = nullptr;
}

void makeTransitionOrderSeeded(uint32_t seed) {
    freeTransitionOrder();
    const int32_t n = listCount(&showSettings.transitionList);
    if (n <= 0) return;
    // One place more than the list has entries, for the closing -1.
    transitionOrder = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (static_cast<size_t>(n) + 1)));
    if (!transitionOrder) return;
    for (int32_t i = 0; i < n; ++i) transitionOrder[i] = i + 1;
    transitionOrder[n] = -1;
    if (showSettings.randomTransitionOrder != 1) return;
    showRandomSeed(seed);
    for (int swap = 0; swap < 100; ++swap) {
        // Two separate declarations in one statement run left to right, so a given seed repeats
        // the same order.
        const int32_t r1 = showRandom(), r2 = showRandom();
        // Maps 0 to 32767 onto 0 to n - 1: with five entries 16384 gives 2 and 32767 gives 4.
        const auto a = static_cast<int32_t>(r1 * (1.0 / 32768.0) * n);
        const auto b = static_cast<int32_t>(r2 * (1.0 / 32768.0) * n);
        if (a <= n - 1 && b <= n - 1) {
            const int32_t t = transitionOrder[a];
            transitionOrder[a] = transitionOrder[b];
            transitionOrder[b] = t;
        }
    }
}

// The time counts whole seconds, so two shuffles of the same list within one second come out
// alike.
void makeTransitionOrder() { makeTransitionOrderSeeded(static_cast<uint32_t>(std::time(nullptr))); }

int32_t buildStoryboard(int32_t clearFirst) {
    nslProjectUndoExtSeqStart(catalogueText(kUndoBuild));
    // Clearing happens inside the undo sequence, so it belongs to the same step as the scenes that
    // follow.
    if (clearFirst == 1) mainClearStoryboard(0);
    {
        // The block frees the three scene handles before the undo sequence is closed.
        SceneHandle first, last, added;
        // Only a scene actually added can start the transitions and the range.
        if (first.scene && last.scene && added.scene && addScenes(first.scene, last.scene, added.scene)) {
            if (showSettings.useTransitions == 1 && listCount(&showSettings.transitionList) > 0)
                addTransitions(first.scene);
            const int32_t p = nslSBSceneGetAbsolutePos(first.scene);
            // Positions count from 0, hence the - 1: with a length of 1000 and the first added
            // scene at 400, the range is 400 to 999.
            nslSBCompleteRange(p, nslSBGetLength(0) - 1, 0);
        }
    }
    nslProjectUndoExtSeqEnd();
    return 0;
}
