/*
 * Runs the dialog that collects camera path archives and the options for dealing them, then starts
 * the deal. Dialog owns the request, the three lists shown in its gadgets and the CameraPathDeal
 * that handle() fills in from gadget messages. After the user accepts, the list lines are
 * converted to UTF-8 names, the window is deleted and dealCameraPaths gets the names and options.
 * The lists must outlive the panel, because the gadgets are given pointers to them.
 */
#include "gui/automatic/automatic_camera_paths_dialog.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gui/automatic/automatic_camera_paths.h"
#include "gui/automatic/automatic_dialog_support.h"
#include "gui/camera_path/camera_path_archive.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_window.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_text.h"
#include "list_free.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"

namespace {

constexpr int32_t kNoQueue = 25055;
constexpr int32_t kNoWindow = 25099;
constexpr int32_t kTitle = 3301;
constexpr int32_t kAddText = 3800;
constexpr int32_t kRemoveText = 3801;
constexpr int32_t kOrderLabel = 215;
constexpr int32_t kStepLabel = 3802;
constexpr int32_t kReplaceText = 3808;
constexpr int32_t kDeleteText = 3403;
constexpr int32_t kRequesterTitle = 3000;
constexpr int32_t kArchiveLine = 265;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;
constexpr int32_t kNameSize = 300;

const xchar* text(int32_t number) {
    // catalogue numbers: 215 216 217 3000 3301 3403 3800 3801 3802 3803 3804 3805 3806 3807 3808
    return resGetString(stringCatalogue, number);
}

// A 16-bit host text as UTF-8, the form file names take.
std::string narrow(const xchar* s) {
    // Builds the UTF-8 bytes by code point range: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
    // A null pointer gives an empty string.
    std::string out;
    for (; s && *s; ++s) {
        uint32_t c = *s;
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, written as F0 9F 98 80. Reading s[1] stays within the text, since at worst it
        // is the terminating zero.
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
            ++s;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Must match the malloc in copied(). The cast drops the const that ListItem puts on its text,
// which is correct just for lists that own their texts.
void freeLineText(void* node) { std::free(const_cast<xchar*>(static_cast<ListItem*>(node)->text)); }

// Lists of items whose texts the list owns (archive lines) or the catalogue owns (popup entries).
struct Items {
    HostList list = {};
    bool ownsTexts;
    explicit Items(bool owns) : ownsTexts(owns) { listInit(&list); }
    // Catalogue texts do not belong to the list, so without ownsTexts no text callback is passed.
    ~Items() { common::listFreeAll(&list, ownsTexts ? &freeLineText : nullptr); }
    // Copying is ruled out because two objects would free the same nodes and texts.
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    // Stores the text pointer as it is, without a copy, so the text has to live as long as the
    // list. False means that memory ran out and nothing was appended.
    bool add(int32_t flags, const xchar* s) {
        auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
        if (!item) return false;
        item->flags = flags;
        item->text = s;
        listAppend(&list, item);
        return true;
    }
};

// A copy of a 16-bit text that the archive list frees; null when memory is short.
xchar* copied(const xchar* s) {
    // The extra element holds the terminating zero, and the size is in bytes, two for each
    // character.
    auto* copy = static_cast<xchar*>(std::malloc((xcslen(s) + 1) * sizeof(xchar)));
    if (copy) xcscpy(copy, s);
    return copy;
}

struct Dialog {
    RequestRecord r = {};
    Items archives{true};
    Items orders{false};
    Items steps{false};
    VgElement add = 0, remove = 0, order = 0, step = 0, replace = 0, deleteFirst = 0, list = 0;
    // All zero at the start, which agrees with the popups and check boxes being created with value
    // 0. An option the user never touches therefore needs no message to be right.
    CameraPathDeal deal = {};

    // Adds a labelled popup with a shortcut key. Gives 0 when the extension record or the gadget
    // cannot be made, which build() treats as failure.
    VgElement popup(int32_t x, int32_t y, int32_t width, Items& items, int32_t label, int32_t key) {
        VgGadExt* ext = vgAllocGadExt();
        if (!ext) return 0;
        ext->label = text(label);
        const automatic::Units u;
        const VgElement e = vgAddPopup(r.panel, x, y, width, u.row, &items.list, 0, ext);
        vgFreeGadExt(ext);
        if (e) setGadgetKey(r.panel, e, key);
        return e;
    }

    // Fills the panel with a column of six controls on the left and the archive list on the right.
    // False on any failure; the caller then deletes the request, so nothing is undone here.
    bool build(int32_t columnWidth, int32_t listWidth) {
        const automatic::Units u;
        // Entry order carries meaning, because handle() stores the popup's value directly: 216 is
        // order 0 (as listed) and 217 is order 1 (shuffled).
        if (!orders.add(LIST_ITEM_POPUP, text(216)) || !orders.add(LIST_ITEM_POPUP, text(217))) return false;
        // Five entries, 3803 to 3807, stand for steps 0 to 4 in that order.
        for (int32_t n = 3803; n <= 3807; ++n)
            if (!steps.add(LIST_ITEM_POPUP, text(n))) return false;
        const int32_t x = 2 * u.pad, height = r.height - 2 * u.pad;
        vgAddFrame(r.panel, u.pad, u.pad, columnWidth + 2 * u.pad, height, nullptr);
        vgAddFrame(r.panel, columnWidth + 4 * u.pad, u.pad, listWidth + 2 * u.pad, height, nullptr);
        int32_t y = 2 * u.pad;
        add = vgAddTextButton(r.panel, x, y, columnWidth, u.row, text(kAddText), 0, nullptr);
        y += u.step();
        remove = vgAddTextButton(r.panel, x, y, columnWidth, u.row, text(kRemoveText), 0, nullptr);
        y += u.step();
        order = popup(x, y, columnWidth, orders, kOrderLabel, 'o');
        y += u.step();
        step = popup(x, y, columnWidth, steps, kStepLabel, 'f');
        y += u.step();
        replace = vgAddCheckBox(r.panel, x, y, columnWidth, u.row, text(kReplaceText), 0, nullptr);
        y += u.step();
        deleteFirst = vgAddCheckBox(r.panel, x, y, columnWidth, u.row, text(kDeleteText), 0, nullptr);
        VgGadExt* ext = vgAllocGadExt();
        if (ext) ext->label = r.title;  // names the list for help and scripts
        // The left edge is the second frame's own edge, columnWidth + 4 pads, plus one pad of
        // inner margin. The gadget shows archives.list itself, which archiveNames() later reads.
        list = vgAddListview(r.panel, columnWidth + 5 * u.pad, 2 * u.pad, listWidth, height - 2 * u.pad,
                             &archives.list, 0, ext);
        if (ext) vgFreeGadExt(ext);
        if (!add || !remove || !order || !step || !replace || !deleteFirst || !list) return false;
        setGadgetKey(r.panel, add, 'a');
        setGadgetKey(r.panel, remove, KEY_CUT);
        setGadgetKey(r.panel, replace, '1');
        setGadgetKey(r.panel, deleteFirst, '2');
        setGadgetKey(r.panel, list, 'l');
        return true;
    }

    // Asks for a file and inserts its path as a new line. Cancelling, a failed requester or a lack
    // of memory leaves the list unchanged.
    void addArchive() {
        char directory[1000] = {};
        std::u16string start;
        if (cameraPathArchiveDirectory(directory, sizeof directory) == 0)
            for (const char* c = directory; *c; ++c) start.push_back(static_cast<unsigned char>(*c));
        xchar path[kNameSize] = {};
        xchar name[kNameSize] = {};
        FileRequest request = {};
        request.title = text(kRequesterTitle);
        request.directory = reinterpret_cast<const xchar*>(start.c_str());
        request.mode = FILE_REQUEST_LOAD;
        request.path = path;
        request.pathSize = kNameSize;
        request.name = name;
        request.nameSize = kNameSize;
        if (vreqFileRequest(&request) != 0 || request.answer != 1) return;
        path[kNameSize - 1] = 0;
        auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
        xchar* line = copied(path);
        // Either allocation may have failed alone; free accepts null, so both can be released
        // without asking which.
        if (!item || !line) {
            std::free(item);
            std::free(line);
            return;
        }
        item->flags = kArchiveLine;
        item->text = line;
        // On success the node and its text belong to the list, and the Items destructor releases
        // them. On failure they were not taken over and are freed here.
        if (vgChangeElement(r.panel, list, CHANGE_LIST_INSERT_AFTER, reinterpret_cast<intptr_t>(item), 1) != 0) {
            std::free(line);
            std::free(item);
        }
    }

    void removeArchive() {
        const intptr_t line = vgGetElementInfo(r.panel, list, INFO_SELECTED_LINE);
        auto* item = reinterpret_cast<ListItem*>(vgGetElementInfo(r.panel, list, INFO_LINE_DETAILS));
        // Both a negative line number and details of 0 or -1 count as no selected line.
        if (line < 0 || !item || item == reinterpret_cast<ListItem*>(-1)) return;
        // The text pointer is fetched before the removal, so the node is not touched afterwards.
        // The text is freed just when the removal succeeded; otherwise the line still uses it.
        xchar* lineText = const_cast<xchar*>(item->text);
        if (vgChangeElement(r.panel, list, CHANGE_LIST_REMOVE, line, 1) == 0) std::free(lineText);
    }

    std::vector<std::string> archiveNames() const {
        std::vector<std::string> names;
        for (auto* item = static_cast<const ListItem*>(listFirst(&archives.list)); item;
             item = static_cast<const ListItem*>(listNext(item)))
            names.push_back(narrow(item->text));
        return names;
    }

    // Copies each option into deal as its gadget reports a change, so the gadgets need not be
    // queried when the dialog ends.
    void handle(const GuiMessage& m) {
        const VgElement e = m.event.element;
        if (e == add) addArchive();
        else if (e == remove) removeArchive();
        else if (e == order) deal.order = m.event.value;
        else if (e == step) deal.step = m.event.value;
        else if (e == replace) deal.replace = m.event.value != 0;
        else if (e == deleteFirst) deal.deleteFirst = m.event.value != 0;
    }
};

}  // namespace

// Returns -1 when the queue or window cannot be set up, and 0 otherwise, including when the user
// cancels or accepts an empty list.
int32_t automaticCameraPaths() {
    automatic::QueueGuard queue;
    if (!queue.queue) {
        logError(kNoQueue, MODULE_GUI);
        return -1;
    }
    const automatic::Units u;
    int32_t x0 = 0, y0 = 0, x1 = vgGetScreenWidth() - 1, y1 = vgGetScreenHeight() - 1;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    // Three quarters of the visible width; the + 1 is there because x1 is the last column, not one
    // past it.
    const int32_t width = 3 * (x1 - x0 + 1) / 4;
    const int32_t columnWidth = 6 * u.G + 5 * vgConvertWidth(2);
    // The 7 pads are one outside each frame edge and one between the frames (3), plus two inside
    // each of the two frames (4).
    const int32_t listWidth = width - columnWidth - 7 * u.pad;
    Dialog d;
    d.r.width = static_cast<int16_t>(width);
    // Six rows with no gap after the last, plus an outer and an inner pad at both top and bottom.
    d.r.height = static_cast<int16_t>(6 * u.step() - u.gap + 4 * u.pad);
    d.r.queue = queue.queue;
    d.r.style = kStyle;
    d.r.title = text(kTitle);
    if (listWidth <= 0 || vreqCreateRequest(&d.r) != 0 || !d.r.panel) {
        logError(kNoWindow, MODULE_GUI);
        return -1;
    }
    if (!d.build(columnWidth, listWidth)) {
        logError(kNoWindow, MODULE_GUI);
        vreqDeleteRequest(&d.r);
        return -1;
    }
    const bool accepted = automatic::runDialog(queue.queue, d.r, [&](const GuiMessage& m) { d.handle(m); });
    const std::vector<std::string> names = accepted ? d.archiveNames() : std::vector<std::string>{};
    // The names are already copied, so the window can go before the deal opens its meter. The
    // lists themselves are freed later, when d goes out of scope.
    vreqDeleteRequest(&d.r);
    if (names.empty()) return 0;
    // The clock in seconds is the seed, so shuffled deals started in different seconds begin from
    // different generator states.
    dealCameraPaths(names, d.deal, static_cast<uint32_t>(std::time(nullptr)));
    // The deal may have changed paths throughout the show, so the whole grid is redrawn and the
    // enable rules are applied again.
    if (mainPanel()) vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ALL, 0, 1);
    applyEnableRules();
    return 0;
}
