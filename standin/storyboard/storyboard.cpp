// The host project's storyboard: scenes (copies of AV records) in play order,
// transitions that overlap neighbours, handles naming places in it, and the
// project's undo sequences around changes to it.
#include "standin/storyboard/storyboard.h"

#include <algorithm>
#include <new>

#include "host_main.h"
#include "host_nsl.h"
#include "standin/standin.h"

// Keeps one storyboard for the whole process, as a vector of scenes in play order, and answers the
// host API from it. A handle carries only a scene id that is looked up on use, so it still names
// its scene after others are inserted. A transition is stored with the scene it leads out of, and
// start positions are summed from the lengths on demand. To edit a transition's record, callers
// load its operator, change that, update and then unload.
struct SBScene {
    int id = 0;  // 0 names no scene
};

namespace standin {

namespace {

struct Storyboard {
    std::vector<StoryScene> scenes;
    // Starts at 1 because id 0 means no scene.
    int nextId = 1;
    std::vector<StandinUndoSequence> undo;
    int undoDepth = 0;
    std::vector<std::pair<int32_t, int32_t>> completed;
};

Storyboard& board() {
    static Storyboard b;
    return b;
}

// Index of the scene a handle names, or -1.
long indexOf(const SBScene* handle) {
    if (!handle || handle->id == 0) return -1;
    const auto& scenes = board().scenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == handle->id) return static_cast<long>(i);
    return -1;
}

// The transition into scene i is stored with scene i - 1, so the first scene has none.
int32_t incomingLength(size_t i) {
    const auto& scenes = board().scenes;
    return i > 0 && scenes[i - 1].transition ? scenes[i - 1].transition->length : 0;
}

int32_t maxTransitionLength(size_t i) {
    const auto& scenes = board().scenes;
    if (i + 1 >= scenes.size()) return 0;
    // What the incoming transition leaves of this scene, limited by the next scene's length: 100
    // frames with 30 incoming, before a scene of 50, give min(70, 50) = 50.
    return std::max(0, std::min(scenes[i].length - incomingLength(i), scenes[i + 1].length));
}

}  // namespace

const std::vector<StoryScene>& storyboardScenes() { return board().scenes; }

int32_t storyboardStart(size_t i) {
    const auto& scenes = board().scenes;
    int32_t start = 0;
    // Each transition pulls the following scenes forward by its length: scenes of 100, 80 and 60
    // frames with a transition of 20 after the first start at 0, 80 and 160.
    for (size_t j = 0; j < i && j < scenes.size(); ++j)
        start += scenes[j].length - (scenes[j].transition ? scenes[j].transition->length : 0);
    return start;
}

void storyboardReset() {
    // The board owns the record copies made by nslSBAddScene, and dropping the vector alone would
    // not delete them.
    for (StoryScene& scene : board().scenes) nslDeleteAVRecord(scene.record);
    board() = Storyboard{};
}

}  // namespace standin

using standin::board;
using standin::indexOf;

HOST_API SBScene* nslSBAllocScene(void) { return new (std::nothrow) SBScene; }
HOST_API void nslSBFreeScene(SBScene* scene) { delete scene; }

HOST_API int32_t nslSBSceneCopy(const SBScene* from, SBScene* to) {
    if (!from || !to) return -1;
    to->id = from->id;
    return 0;
}

HOST_API int32_t nslSBGetNextScene(const SBScene* scene, SBScene* next) {
    // The index is found before next is written, so a caller can walk the storyboard with one
    // handle passed as both arguments.
    const long i = indexOf(scene);
    if (!next) return -1;
    if (i < 0 || static_cast<size_t>(i) + 1 >= board().scenes.size()) {
        next->id = 0;
        return -1;
    }
    next->id = board().scenes[static_cast<size_t>(i) + 1].id;
    return 0;
}

HOST_API int32_t nslSBGetLastScene(SBScene* scene) {
    if (!scene) return -1;
    scene->id = board().scenes.empty() ? 0 : board().scenes.back().id;
    return board().scenes.empty() ? -1 : 0;
}

HOST_API int32_t nslSBAddScene(const SBScene* position, AVRecord record, SBScene* added) {
    const int32_t length = nslGetTrimmedAVRecordLength(record);
    if (length <= 0) return -1;
    // The storyboard keeps its own copy; the caller's record is only remembered as the source.
    const AVRecord copy = nslCopyAVRecord(record, 0);
    if (!copy) return -1;
    auto& scenes = board().scenes;
    // A null, empty or unknown position gives -1, which puts the new scene at the front; otherwise
    // it goes right after the named one.
    const long at = indexOf(position);
    // A scene put between two others ends the transition that joined them.
    if (at >= 0) scenes[static_cast<size_t>(at)].transition.reset();
    standin::StoryScene scene;
    scene.id = board().nextId++;
    scene.record = copy;
    scene.source = record;
    scene.length = length;
    scenes.insert(scenes.begin() + (at + 1), std::move(scene));
    if (added) added->id = scenes[static_cast<size_t>(at + 1)].id;
    return 0;
}

HOST_API int32_t nslSBGetLength(int32_t) {
    // The start of the last scene already has the overlaps taken off, so 100 and 80 frames with a
    // transition of 20 give 80 + 80 = 160.
    return board().scenes.empty() ? 0 : standin::storyboardStart(board().scenes.size() - 1) + board().scenes.back().length;
}

HOST_API int32_t nslSBSceneGetAbsolutePos(const SBScene* scene) {
    const long i = indexOf(scene);
    return i < 0 ? -1 : standin::storyboardStart(static_cast<size_t>(i));
}

HOST_API int32_t nslSBSceneGetMaxTransitionLength(const SBScene* scene) {
    const long i = indexOf(scene);
    return i < 0 ? 0 : standin::maxTransitionLength(static_cast<size_t>(i));
}

HOST_API int32_t nslSBCompleteRange(int32_t from, int32_t to, int32_t) {
    // Both ends are inclusive: a storyboard of 160 frames accepts 0 to 159 and refuses 160.
    if (from < 0 || to < from || to >= nslSBGetLength(0)) return -1;
    board().completed.emplace_back(from, to);
    return 0;
}

HOST_API int32_t nslSBGetSceneInfo(const SBScene* scene, SBSceneInfo* info) {
    const long i = indexOf(scene);
    if (i < 0 || !info) return -1;
    const standin::StoryScene& s = board().scenes[static_cast<size_t>(i)];
    info->record = s.record;
    info->start = standin::storyboardStart(static_cast<size_t>(i));
    info->length = s.length;
    // The storyboard still owns this transition; the pointer is null if there is none and ends
    // with the transition when that is replaced or its scene is cleared.
    info->transition = s.transition.get();
    return 0;
}

HOST_API int32_t nslSBAddTransition22(SBScene* scene, const char* operatorName, int32_t length, int32_t audio,
                                      SBSceneInfo* info) {
    const long i = indexOf(scene);
    const standin::TransitionKind* kind = operatorName ? standin::findTransitionKind(operatorName) : nullptr;
    // The last scene has a maximum of 0, so a transition is refused there whatever its length.
    if (i < 0 || !kind || length < 1 || length > standin::maxTransitionLength(static_cast<size_t>(i))) return -1;
    auto transition = std::make_unique<SBTransition>();
    transition->operatorName = operatorName;
    transition->kind = kind;
    transition->length = length;
    transition->audio = audio ? 1 : 0;
    transition->prefs = standin::standardPrefs(*kind);
    // Replaces an earlier transition of this scene and frees it together with its loaded operator.
    board().scenes[static_cast<size_t>(i)].transition = std::move(transition);
    if (info) nslSBGetSceneInfo(scene, info);
    return 0;
}

HOST_API int32_t nslSBTransitionLoad(SBTransition* transition) {
    if (!transition) return -1;
    // Loading again keeps the operator already there, with the changes made to it.
    if (!transition->loaded) {
        auto op = std::make_unique<HostOperator>();
        op->kind = transition->kind;
        op->name = transition->operatorName;
        op->prefs = transition->prefs;
        op->uniqueId = transition->uniqueId;
        transition->loaded = std::move(op);
    }
    return 0;
}

HOST_API HostOperator* nslSBTransitionGetOperator(SBTransition* transition) {
    // The transition owns the operator, so it must be released with nslSBTransitionUnload;
    // mainUnloadOperator would delete it a second time. Null until the transition is loaded.
    return transition ? transition->loaded.get() : nullptr;
}

HOST_API int32_t nslSBTransitionUpdatePrefs(SBTransition* transition) {
    if (!transition || !transition->loaded) return -1;
    // The operator works on a copy of the record, so its changes reach the transition only through
    // this call.
    transition->prefs = transition->loaded->prefs;
    transition->uniqueId = transition->loaded->uniqueId;
    transition->prefsUpdated = true;
    return 0;
}

HOST_API int32_t nslSBCalcTransitionAudio(SBTransition* transition) {
    if (!transition) return -1;
    transition->audioCalculated = true;
    return 0;
}

HOST_API int32_t nslSBTransitionUnload(SBTransition* transition) {
    if (!transition) return -1;
    // Changes not yet written back by nslSBTransitionUpdatePrefs are lost with the operator.
    transition->loaded.reset();
    return 0;
}

HOST_API int32_t nslSBTransitionAddJingle(SBTransition* transition, const char* file, const xchar* title, int32_t) {
    if (!transition || !file || !title) return -1;
    transition->jingleFile = file;
    transition->jingleTitle.clear();
    for (const xchar* c = title; *c; ++c) transition->jingleTitle.push_back(static_cast<char16_t>(*c));
    transition->audioCalculated = false;  // the sound changed
    return 0;
}

HOST_API int32_t nslProjectUndoExtSeqStart(const xchar* name) {
    auto& b = board();
    // The depth is stored before it is raised, so an outermost sequence has 0 and one nested in it
    // has 1.
    b.undo.push_back({name ? standinFromText(name) : std::string(), b.undoDepth, false});
    ++b.undoDepth;
    return 0;
}

HOST_API int32_t nslProjectUndoExtSeqEnd(void) {
    auto& b = board();
    if (b.undoDepth == 0) return -1;
    --b.undoDepth;
    // Searching from the back closes the innermost open sequence: with A and then B started, the
    // first end closes B and the second A. Closed sequences stay in the list.
    for (auto it = b.undo.rbegin(); it != b.undo.rend(); ++it)
        if (!it->closed) {
            it->closed = true;
            break;
        }
    return 0;
}

HOST_API int32_t mainClearStoryboard(int32_t) {
    for (standin::StoryScene& scene : board().scenes) nslDeleteAVRecord(scene.record);
    // Unlike storyboardReset this keeps nextId, so handles to the removed scenes cannot match
    // scenes added later. The undo sequences and completed ranges stay too.
    board().scenes.clear();
    return 0;
}

HOST_API int32_t mainGetOperatorFlags(const char* operatorName, int32_t) {
    const standin::TransitionKind* kind = operatorName ? standin::findTransitionKind(operatorName) : nullptr;
    return kind ? kind->flags : 0;
}

std::vector<StandinStoryboardScene> standinStoryboard() {
    std::vector<StandinStoryboardScene> out;
    const auto& scenes = board().scenes;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const standin::StoryScene& s = scenes[i];
        StandinStoryboardScene scene;
        scene.record = s.record;
        scene.source = s.source;
        scene.start = standin::storyboardStart(i);
        scene.length = s.length;
        // Without a transition these fields keep their defaults. The record reported is the
        // transition's own, so changes in a loaded operator show only after an update.
        if (const SBTransition* t = s.transition.get()) {
            scene.transition = t->operatorName;
            scene.transitionLength = t->length;
            scene.audio = t->audio;
            scene.prefs = t->prefs;
            scene.uniqueId = t->uniqueId;
            scene.prefsUpdated = t->prefsUpdated;
            scene.audioCalculated = t->audioCalculated;
            scene.loaded = t->loaded != nullptr;
            scene.jingleFile = t->jingleFile;
            scene.jingleTitle = standinFromText(reinterpret_cast<const xchar*>(t->jingleTitle.c_str()));
        }
        out.push_back(std::move(scene));
    }
    return out;
}

std::vector<StandinUndoSequence> standinUndoSequences() { return board().undo; }
int standinOpenUndoSequences() { return board().undoDepth; }
std::vector<std::pair<int, int>> standinCompletedRanges() {
    return {board().completed.begin(), board().completed.end()};
}
