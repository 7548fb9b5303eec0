// The transitions dialog. Its list shows one line per entry of the
// transition list, in order, then a separator, then the jingle when there is
// one; line i < n is entry i + 1.
#include "gui/dialogs/transitions_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/finish_operator_window.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "gui/shell/gui_helpers.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_main.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_text.h"
#include "list_free.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/output/show_requests.h"
#include "lumoria2/project/settings_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoWindow = 24108;
constexpr int32_t kNoMemory = 24131;
constexpr int32_t kTitle = 200;
constexpr int32_t kAddText = 201;
constexpr int32_t kSettingsText = 202;
constexpr int32_t kJingleText = 203;
constexpr int32_t kRemoveText = 204;
// Each popup takes consecutive texts, and its value is the offset from the first: duration 0 is
// text 206 and duration 8 is text 214.
constexpr int32_t kDurationLabel = 205, kFirstDuration = 206, kDurations = 9;
constexpr int32_t kOrderLabel = 215, kFirstOrder = 216, kOrders = 2;
constexpr int32_t kChangeLabel = 218, kFirstChange = 219, kChanges = 6;
constexpr int32_t kRefusedBefore = 4000, kRefusedAfter = 4001;
constexpr int32_t kJingleIcon = 34;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK;
constexpr int32_t kListRows = 7;
constexpr char kFolder[] = "transition/";

// The gadget and the entries it shows. The entries belong to the dialog and must stay until the
// window is deleted.
struct Popup {
    VgElement element;
    HostList items;
};

// State of the one dialog; a non-null request.panel means open. Transition and jingle edits go
// straight into showSettings, while the three popup values wait here until OK.
struct TransitionsDialog {
    RequestRecord request;
    VgElement add, settings, jingle, remove, list;
    Popup duration, order, change;
    HostList lines;
    int32_t durationIndex, randomOrder, changeIndex;  // the working values
    // Handed to the next operator requester as its starting name. Opening or closing the dialog
    // clears it.
    char lastPicked[sizeof(OperatorName::name)];
    void (*afterClose)();
};
TransitionsDialog dialog = {};

bool isOpen() { return dialog.request.panel != nullptr; }

const xchar* text(int32_t number) {
    // catalogue numbers: 200 201 202 203 204 205 206 207 208 209 210 211 212 213 214
    // catalogue numbers: 215 216 217 218 219 220 221 222 223 224 4000 4001
    return resGetString(stringCatalogue, number);
}

// The text and image pointers are stored as they are, so what they point to must outlive the line.
// The caller owns the line until a list takes it. A failure is logged here, so callers need not
// log it again.
ListItem* newLine(int32_t flags, const xchar* lineText, Image* image) {
    auto* line = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    if (!line) {
        logError(kNoMemory, MODULE_GUI);
        return nullptr;
    }
    line->flags = flags;
    line->text = lineText;
    line->image = image;
    return line;
}

// On false the entries made so far stay in the popup's list, and the caller clears them with
// freeLists.
bool fillPopup(Popup& popup, int32_t first, int32_t count) {
    listInit(&popup.items);
    for (int32_t i = 0; i < count; ++i) {
        ListItem* item = newLine(LIST_ITEM_POPUP, text(first + i), nullptr);
        if (!item) return false;
        listAppend(&popup.items, item);
    }
    return true;
}

VgElement addPopup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, Popup& popup, int32_t label,
                   int32_t value) {
    VgGadExt* ext = vgAllocGadExt();
    if (!ext) return 0;
    ext->label = text(label);
    // The id is kept because takeElement compares events with it. If the extension cannot be made
    // it stays 0, which no handled event carries.
    popup.element = vgAddPopup(panel, x, y, width, height, &popup.items, value, ext);
    vgFreeGadExt(ext);
    return popup.element;
}

void freeLists() {
    common::listFreeAll(&dialog.lines);
    common::listFreeAll(&dialog.duration.items);
    common::listFreeAll(&dialog.order.items);
    common::listFreeAll(&dialog.change.items);
}

int32_t transitionCount() { return listCount(&showSettings.transitionList); }
int32_t selectedLine() {
    return static_cast<int32_t>(vgGetElementInfo(dialog.request.panel, dialog.list, INFO_SELECTED_LINE));
}
bool isJingleLine(int32_t line) { return showSettings.jingleTitle && line == transitionCount() + 1; }
OperatorEntry* entryAtLine(int32_t line) {
    // Null for no selection (a negative line), the separator and the jingle, so commands can test
    // the entry alone.
    if (line < 0 || line >= transitionCount()) return nullptr;
    return static_cast<OperatorEntry*>(listNth(&showSettings.transitionList, line + 1));
}
// Drops the result of the change; jingleCommand calls vgChangeElement itself where it needs to
// know whether the line was taken.
void change(int32_t code, intptr_t value) { vgChangeElement(dialog.request.panel, dialog.list, code, value, 1); }

void refuse(const std::string& file) {
    // The notice: text 4000, the operator's display name, text 4001.
    const xchar* parts[3] = {text(kRefusedBefore), mainGetOperatorName(file.c_str(), 0), text(kRefusedAfter)};
    std::vector<xchar> notice;
    for (const xchar* part : parts) {
        // A missing part is skipped, and a space goes in only once something is there, so the
        // notice has no leading or doubled blank from a gap.
        if (!part) continue;
        if (!notice.empty()) notice.push_back(' ');
        notice.insert(notice.end(), part, part + xcslen(part));
    }
    notice.push_back(0);
    TextRequest request = {};
    request.text = notice.data();
    request.style = TEXT_REQUEST_NOTICE;
    vreqTextRequest(&request);
}

// One picked operator: a new entry after `*after` (null: at the end when
// `atEnd`, else first) and its line after the selected one.
bool addPicked(const char* name, OperatorEntry** after, bool& atEnd) {
    const std::string file = std::string(kFolder) + name;
    if (refusedTransitionName(name)) {
        refuse(file);
        // A refusal is not a failure: true lets addCommand go on with the remaining picks.
        return true;
    }
    std::snprintf(dialog.lastPicked, sizeof dialog.lastPicked, "%s", name);
    // Entry, name and line are all made before either list is touched, so running out of memory
    // leaves the transition list and the shown lines in step.
    auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
    char* copy = static_cast<char*>(std::malloc(file.size() + 1));
    ListItem* line = entry && copy ? newLine(LIST_ITEM_LINE, mainGetOperatorName(file.c_str(), 0), nullptr) : nullptr;
    if (!entry || !copy || !line) {
        if (!entry || !copy) logError(kNoMemory, MODULE_GUI);  // a line that failed logged itself
        std::free(entry);
        std::free(copy);
        std::free(line);
        return false;
    }
    // The entry gets its own copy of the name with the folder in front, since `file` ends with
    // this call.
    std::memcpy(copy, file.c_str(), file.size() + 1);
    entry->operatorName = copy;
    // Counted before the insertion below, so `count` still matches the transition lines on screen.
    const int32_t count = transitionCount(), selected = selectedLine();
    // `*after` then moves to the new entry, so several picks keep their order in the transition
    // list: with A selected, picking X and Y gives A, X, Y.
    if (*after)
        listInsert(&showSettings.transitionList, entry, *after);
    else if (atEnd)
        listInsert(&showSettings.transitionList, entry, listLast(&showSettings.transitionList));
    else
        listInsert(&showSettings.transitionList, entry, nullptr);
    *after = entry;
    atEnd = false;
    // The separator or the jingle selected: the line goes after the last transition line.
    if (selected >= 0 && selected < count) {
        change(CHANGE_LIST_INSERT_AFTER, reinterpret_cast<intptr_t>(line));
    } else if (count > 0) {
        change(CHANGE_LIST_SELECT, count - 1);
        change(CHANGE_LIST_INSERT_AFTER, reinterpret_cast<intptr_t>(line));
    } else {
        // With no transitions yet the line goes to the top, above the separator.
        change(CHANGE_LIST_INSERT_FIRST, reinterpret_cast<intptr_t>(line));
    }
    return true;
}

void addCommand() {
    const int32_t selected = selectedLine();
    OperatorEntry* after = entryAtLine(selected);
    // With the separator or the jingle selected the entries go at the end of
    // the list, where their lines go.
    bool atEnd = !after && transitionCount() > 0;
    HostNameArray names = {};
    if (mainSelectOperatorRequesterMulti(&names, 0, dialog.lastPicked[0] ? dialog.lastPicked : nullptr, 0) == 0)
        for (OperatorName* n = names.begin; n && n != names.end; ++n) {
            // One byte longer than the field and zeroed, so a name that fills the whole field is
            // still terminated.
            char name[sizeof n->name + 1] = {};
            std::memcpy(name, n->name, sizeof n->name);
            // Stops at the first failed allocation; entries added before it stay. The array is
            // freed below in either case.
            if (!addPicked(name, &after, atEnd)) break;
        }
    std::free(names.begin);
}

void settingsCommand() {
    // Does nothing when the separator, the jingle or no line is selected.
    if (OperatorEntry* entry = entryAtLine(selectedLine())) openOperatorWindow(entry);
}

void jingleCommand() {
    std::vector<char> file(JINGLE_TEXT_SIZE, 0);
    std::vector<xchar> title(JINGLE_TEXT_SIZE, 0);
    int32_t orientation = 0;
    // Any answer but 1 leaves the present jingle and its line untouched.
    if (chooseJingle(file.data(), title.data(), &orientation) != 1) return;
    const size_t fileLength = std::strlen(file.data()), titleLength = static_cast<size_t>(xcslen(title.data()));
    // Both copies are made before the old jingle is freed, so a failed allocation keeps the old
    // one.
    char* newFile = static_cast<char*>(std::malloc(fileLength + 1));
    auto* newTitle = static_cast<xchar*>(std::malloc((titleLength + 1) * sizeof(xchar)));
    if (!newFile || !newTitle) {
        logError(kNoMemory, MODULE_GUI);
        std::free(newFile);
        std::free(newTitle);
        return;
    }
    std::memcpy(newFile, file.data(), fileLength + 1);
    std::memcpy(newTitle, title.data(), (titleLength + 1) * sizeof(xchar));
    // The old jingle line goes before the title it shows.
    const int32_t lines = static_cast<int32_t>(vgGetElementInfo(dialog.request.panel, dialog.list, INFO_LINE_COUNT));
    if (showSettings.jingleTitle && lines > 0) change(CHANGE_LIST_REMOVE, lines - 1);
    freeJingle();
    showSettings.jingleFile = newFile;
    showSettings.jingleTitle = newTitle;
    // The line shows newTitle without owning it; showSettings does. If no line can be made, the
    // jingle is still set.
    if (ListItem* line = newLine(LIST_ITEM_LINE_IMAGE, newTitle, resGetImage(imageCatalogue, kJingleIcon))) {
        // A line the list view did not take belongs to nobody else, so it is freed here.
        if (vgChangeElement(dialog.request.panel, dialog.list, CHANGE_LIST_APPEND, reinterpret_cast<intptr_t>(line), 1) != 0)
            std::free(line);
    }
}

void removeCommand() {
    const int32_t selected = selectedLine();
    if (isJingleLine(selected)) {
        // The line goes before freeJingle because it shows the title that call releases.
        change(CHANGE_LIST_REMOVE, selected);
        freeJingle();
        return;
    }
    OperatorEntry* entry = entryAtLine(selected);
    if (!entry) return;
    // The settings window must not go on editing an entry that is gone.
    if (operatorWindowEntry() == entry) closeOperatorWindow();
    // The line number is valid for this one removal; the entry is then unlinked before it is
    // freed, so the list does not point at freed memory.
    change(CHANGE_LIST_REMOVE, selected);
    listUnlink(&showSettings.transitionList, entry);
    freeOperatorEntry(entry);
}

// Closes the window; with `store` (OK) the working values are kept. Then the
// finish chooser runs again, unless the editor is leaving.
void close(bool store) {
    if (!isOpen()) return;
    editorDialogClosed(dialog.request.panel);
    vreqDeleteRequest(&dialog.request);
    freeLists();
    if (store) {
        showSettings.transitionDurationIndex = dialog.durationIndex;
        showSettings.randomTransitionOrder = dialog.randomOrder;
        showSettings.transitionChangeIndex = dialog.changeIndex;
        showSettings.useTransitions = transitionCount() > 0 ? 1 : 0;
    } else if (transitionCount() == 0) {
        // Even on Cancel an emptied list switches transitions off, since removals took effect at
        // once. With entries left, the flag keeps its value.
        showSettings.useTransitions = 0;
    }
    // Taken out before the record is cleared. The callback runs last, with the dialog already
    // marked closed, so it may open the dialog again.
    void (*afterClose)() = dialog.afterClose;
    dialog = {};
    if (afterClose && !leaveRequested) afterClose();
}

void takeElement(const GuiMessage& m) {
    const VgElement e = m.event.element;
    if (!e) return;
    // close clears `dialog`, so nothing may use its gadgets after these two branches; the else
    // chain ensures that.
    if (e == dialog.request.okElement) close(true);
    else if (e == dialog.request.cancelElement) close(false);
    else if (e == dialog.add) addCommand();
    else if (e == dialog.settings) settingsCommand();
    else if (e == dialog.jingle) jingleCommand();
    else if (e == dialog.remove) removeCommand();
    else if (e == dialog.duration.element) dialog.durationIndex = m.event.value;
    else if (e == dialog.order.element) dialog.randomOrder = m.event.value;
    else if (e == dialog.change.element) dialog.changeIndex = m.event.value;
}

// A message of the dialog's window from the editor's loop.
void takeMessage(const GuiMessage& m) {
    if (m.type == GUI_MSG_ELEMENT) takeElement(m);
}
// A close request acts as Cancel.
void cancel() { close(false); }

}  // namespace

// Matches a listed word anywhere in the name, with case counting: "my_pebblefade" is refused,
// "PebbleFade" is not. A null name is not refused.
bool refusedTransitionName(const char* name) {
    static constexpr const char* kRefused[] = {"quiltwipe",   "orbisroll",   "pebblefade",
                                               "tidalmistdraw", "tidalmistfx", "tidalmistmorph"};
    if (!name) return false;
    return std::any_of(std::begin(kRefused), std::end(kRefused),
                       [&](const char* refused) { return std::strstr(name, refused) != nullptr; });
}

int32_t openTransitionsDialog(void (*afterClose)()) {
    // When it is already open this reports success but ignores the new `afterClose`; the first one
    // stays.
    if (isOpen()) return 0;
    dialog = {};
    listInit(&dialog.lines);
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    const int32_t pad = vgConvertWidth(6) + 2, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    // Three quarters of the visible width: an area from 0 to 1023 gives 768. `inner` is what
    // remains between the paddings.
    const int32_t width = 3 * (x1 - x0 + 1) / 4, inner = width - 2 * pad;
    if (!fillPopup(dialog.duration, kFirstDuration, kDurations) || !fillPopup(dialog.order, kFirstOrder, kOrders) ||
        !fillPopup(dialog.change, kFirstChange, kChanges)) {
        freeLists();
        dialog = {};
        return -1;
    }
    dialog.request.width = static_cast<int16_t>(width);
    // One button row and three popup rows, each with a gap, then the list: row 20, gap 4 and pad 8
    // give 16 + 96 + 140 = 252.
    dialog.request.height = static_cast<int16_t>(2 * pad + 4 * (row + gap) + kListRows * row);
    dialog.request.queue = editorQueue;
    dialog.request.style = kStyle;
    dialog.request.title = text(kTitle);
    if (vreqCreateRequest(&dialog.request) != 0 || !dialog.request.panel ||
        editorDialogOpened({dialog.request.panel, takeMessage, cancel}) != 0) {
        logError(kNoWindow, MODULE_GUI);
        // The panel exists here when creating it worked but registering it failed.
        if (dialog.request.panel) vreqDeleteRequest(&dialog.request);
        freeLists();
        dialog = {};
        return -1;
    }
    VgPanel* panel = dialog.request.panel;
    dialog.durationIndex = showSettings.transitionDurationIndex;
    dialog.randomOrder = showSettings.randomTransitionOrder;
    dialog.changeIndex = showSettings.transitionChangeIndex;
    dialog.afterClose = afterClose;

    // Four equal buttons share the width less three gaps: an inner width of 300 with gap 4 gives
    // 72 each.
    const int32_t button = (inner - 3 * gap) / 4;
    VgElement* buttons[4] = {&dialog.add, &dialog.settings, &dialog.jingle, &dialog.remove};
    const int32_t texts[4] = {kAddText, kSettingsText, kJingleText, kRemoveText};
    const int32_t keys[4] = {'a', 's', 'm', KEY_CUT};
    for (int32_t i = 0; i < 4; ++i) {
        *buttons[i] = vgAddTextButton(panel, pad + i * (button + gap), pad, button, row, text(texts[i]), 0, nullptr);
        setGadgetKey(panel, *buttons[i], keys[i]);
    }
    const int32_t popupX = pad, popupWidth = inner;  // each shows its label before its value
    int32_t y = pad + row + gap;
    // The clamp affects what the popup shows; durationIndex itself keeps the stored number until
    // the user picks an entry. The order and change popups work the same way.
    setGadgetKey(panel, addPopup(panel, popupX, y, popupWidth, row, dialog.duration, kDurationLabel,
                                 std::clamp(dialog.durationIndex, 0, kDurations - 1)), 't');
    y += row + gap;
    setGadgetKey(panel, addPopup(panel, popupX, y, popupWidth, row, dialog.order, kOrderLabel,
                                 std::clamp(dialog.randomOrder, 0, kOrders - 1)), 'o');
    y += row + gap;
    setGadgetKey(panel, addPopup(panel, popupX, y, popupWidth, row, dialog.change, kChangeLabel,
                                 std::clamp(dialog.changeIndex, 0, kChanges - 1)), 'c');
    y += row + gap;
    // The list is named by the dialog's title, for scripts and help.
    VgGadExt* ext = vgAllocGadExt();
    // The label is optional: without the extension the list is still made, just unnamed.
    if (ext) ext->label = text(kTitle);
    dialog.list = vgAddListview(panel, pad, y, inner, kListRows * row, &dialog.lines, 0, ext);
    if (ext) vgFreeGadExt(ext);
    setGadgetKey(panel, dialog.list, 'l');
    showTransitionList(panel, dialog.list);
    change(CHANGE_LIST_SELECT_FIRST, 0);
    return 0;
}

bool transitionsDialogOpen() { return isOpen(); }

void closeTransitionsDialog() {
    closeOperatorWindow();
    // Cleared before close, which would otherwise run the callback. The settings window is closed
    // first because it may be editing an entry of this list.
    dialog.afterClose = nullptr;
    close(false);
}
