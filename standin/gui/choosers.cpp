// The host's choosers: scenes of the project and transition operators, each a
// list with multiple selection in a requester window. A queued choice answer
// gives the picked lines (counted from 0, in its order); without one the
// window runs and the script or the user picks lines and presses OK.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "standin/core/state.h"
#include "standin/gui/toolkit.h"
#include "host_gui.h"
#include "host_main.h"
#include "host_nsl.h"
#include "list_free.h"

namespace {

using namespace standin::gui;

const xchar* x(const std::u16string& s) { return reinterpret_cast<const xchar*>(s.c_str()); }

// Appends to a host array on the C heap; false when memory is short.
template <typename T>
bool push(T*& begin, T*& end, T*& capacity, const T& value) {
    // An empty array has three equal pointers and gets room for 8, then 16, 32 and so on. realloc
    // moves the elements as plain bytes, so T must be trivially copyable. When it fails, the old
    // block and all three pointers are unchanged and what was pushed so far remains valid.
    if (end == capacity) {
        const size_t used = static_cast<size_t>(end - begin);
        const size_t room = std::max<size_t>(8, 2 * used);
        auto* grown = static_cast<T*>(std::realloc(begin, room * sizeof(T)));
        if (!grown) return false;
        begin = grown;
        end = grown + used;
        capacity = grown + room;
    }
    *end++ = value;
    return true;
}

struct Choice {
    bool accepted = false;
    std::vector<int> lines;  // picked, in order
    int topRow = 0;          // first line shown when it was left
};

// Shows `lines` in a list with multiple selection, opened with line `top`
// first, and returns what was picked.
Choice chooseLines(const char* requester, const std::u16string& title, const std::u16string& label,
                   const std::vector<std::u16string>& lines, int top) {
    Choice choice;
    recordRequesterCall(requester, title);
    const int n = static_cast<int>(lines.size());
    const int row = rowHeight(), pad = vgConvertWidth(8);
    const int listHeight = 12 * row + 2;
    int width = vgConvertWidth(360);
    // The widest line sets the width, with room for the padding and 16 pixels more; the screen
    // width caps it below.
    for (const auto& line : lines) width = std::max(width, vgGetTextWidth(x(line), 0) + 2 * pad + 16);
    RequesterWindow window(title, std::min(width, vgGetScreenWidth() - 8), listHeight + 2 * pad);
    StandinAnswer answer;
    const bool answered = takeAnswer(answer);  // taken even when the window does not fit the screen
    // Without a window a queued answer still counts, so scripted runs do not depend on the screen
    // size. With neither, the choice comes back as not accepted.
    if (!window.open()) {
        toolkitWarning("%s chooser: the window does not fit the screen", requester);
        if (!answered) return choice;
    }

    HostList items;
    listInit(&items);
    for (const auto& line : lines) {
        auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
        if (!item) break;
        item->flags = LIST_ITEM_LINE;
        // The item borrows the characters of the caller's string, so `lines` has to outlive the
        // list.
        item->text = x(line);
        listAppend(&items, item);
    }
    VgGadExt* ext = vgAllocGadExt();
    if (ext) ext->label = x(label);
    const int listWidth = std::min(width, vgGetScreenWidth() - 8) - 2 * pad;
    const VgElement list =
        window.open() ? vgAddListview(window.panel(), pad, pad, listWidth, listHeight, &items, GRID_MULTIPLE, ext) : 0;
    vgFreeGadExt(ext);
    Gadget* g = list ? findElement(list) : nullptr;
    if (g) {
        // scrollRows clamps to the last full page: with 30 lines and 12 visible rows, a top of 25
        // ends at 18.
        scrollRows(g, std::max(0, top));
        drawGadget(g);
    }

    if (answered) {
        choice.accepted = answer.accepted;
        if (answer.accepted)
            for (int v : answer.values) {
                // Line numbers from a script are checked here because the callers index their own
                // vectors with them. With 5 lines, the answer 2, 0, 9, 2 gives 2, 0: the 9 is
                // reported and skipped, and the repeated 2 is dropped.
                if (v < 0 || v >= n) {
                    toolkitWarning("%s chooser: no line %d", requester, v);
                    continue;
                }
                if (std::find(choice.lines.begin(), choice.lines.end(), v) == choice.lines.end()) choice.lines.push_back(v);
            }
    } else if (g) {
        // The selection is read after run returns, while the window and its list still exist; a
        // negative position ends the walk.
        choice.accepted = window.run(nullptr);
        if (choice.accepted && vgGetElementInfo(window.panel(), list, INFO_SELECTED_COUNT) > 0)
            for (intptr_t p = vgGetElementInfo(window.panel(), list, INFO_FIRST_SELECTED); p >= 0;
                 p = vgGetElementInfo(window.panel(), list, INFO_NEXT_SELECTED))
                choice.lines.push_back(static_cast<int>(p));
    }
    // Filled in for a cancelled choice too, so that the caller can open the list at the same place
    // next time.
    choice.topRow = g ? g->topRow : std::max(0, top);
    common::listFreeAll(&items);
    return choice;
}

// Record 0 stands for no scene and is refused even if the list should hold it.
bool knownScene(AVRecord record) {
    const auto& scenes = standin::state().scenes;
    return record != 0 && std::find(scenes.begin(), scenes.end(), record) != scenes.end();
}

}  // namespace

HOST_API int32_t mainSelectSceneRequesterMulti(int32_t state, HostIdArray* ids, int32_t) {
    if (!ids) return state;
    // Empties the array but keeps its memory for the pushes below. A cancelled chooser therefore
    // leaves an empty array, not the picks of the call before.
    ids->end = ids->begin;
    // The picked line numbers index this copy, so a change to the project's scenes while the
    // window runs cannot shift them.
    const std::vector<AVRecord> scenes = standin::state().scenes;
    std::vector<std::u16string> lines;
    for (AVRecord scene : scenes) {
        const xchar* name = nslGetAVRecordName(scene);
        std::u16string line = name ? reinterpret_cast<const char16_t*>(name) : u"";
        if (nslAVRecordGetPhoto(scene, nullptr) == -1) line += u"  (video)";
        lines.push_back(line);
    }
    const Choice choice = chooseLines("scenes", u"Add scenes", u"Scenes", lines, state);
    if (!choice.accepted) return choice.topRow;
    for (int line : choice.lines)
        if (!push(ids->begin, ids->end, ids->capacity, static_cast<int32_t>(scenes[line]))) {
            toolkitWarning("scene chooser: no memory for the picked scenes");
            break;
        }
    // The return value is the first line shown, which the caller can pass back as `state`.
    return choice.topRow;
}

// The stand-in identifies a scene by its record number.
HOST_API AVRecord mainGetAVRecordFromId(int32_t id, int32_t project, int32_t) {
    // Gives 0 for another project's number and for a record that is not in the scene list.
    if (project != mainGetActiveProjectNumber() || !knownScene(id)) return 0;
    return id;
}

HOST_API int32_t mainSelectOperatorRequesterMulti(HostNameArray* names, int32_t kind, const char* lastPicked,
                                                  int32_t) {
    // A return of -1 means the request was not served. Cancelling returns 0 like a normal choice,
    // and just the empty array tells the two apart.
    if (!names || kind != 0) return -1;
    names->end = names->begin;
    const std::vector<std::string> operators = standin::state().transitionOperators;
    std::vector<std::u16string> lines;
    int top = 0;
    for (size_t i = 0; i < operators.size(); ++i) {
        const std::string file = "transition/" + operators[i];
        const xchar* shown = mainGetOperatorName(file.c_str(), 0);
        lines.push_back(shown ? reinterpret_cast<const char16_t*>(shown) : standinToText(operators[i]));
        // The operator picked last is scrolled into view; when it is not in the list, the list
        // opens at its start.
        if (lastPicked && operators[i] == lastPicked) top = static_cast<int>(i);
    }
    const Choice choice = chooseLines("operators", u"Add transitions", u"Transitions", lines, top);
    if (!choice.accepted) return 0;
    for (int line : choice.lines) {
        OperatorName name = {};
        // The name was zeroed and at most size minus one bytes are copied, so it stays terminated.
        std::memcpy(name.name, operators[line].data(), std::min(operators[line].size(), sizeof name.name - 1));
        if (!push(names->begin, names->end, names->capacity, name)) {
            toolkitWarning("operator chooser: no memory for the picked names");
            break;
        }
    }
    return 0;
}

// All names are checked before the list is replaced, so one bad name leaves the old list
// untouched. A name must leave room for its terminator in OperatorName.
bool standinSetTransitionOperators(const std::vector<std::string>& names) {
    for (const auto& name : names)
        if (name.empty() || name.size() >= sizeof(OperatorName::name)) return false;
    standin::state().transitionOperators = names;
    return true;
}
