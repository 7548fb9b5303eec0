/*
 * Shows two popups, a checkbox and a reset button for the show settings and writes the choices
 * back on OK. openSettingsDialog makes the popup entries, then the window and its gadgets, and
 * registers the window last, so onMessage works on a complete window. OK goes through store, which
 * must read the gadgets before closeWindow deletes them. The reset acts at once while the window
 * stays open, so a later Cancel does not undo it. The shared `dialog` owns the popup entries and
 * frees them after the window.
 */
#include "gui/dialogs/settings_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "gui/collage/collage_editor_state.h"
#include "gui/dialogs/levels_dialog.h"
#include "gui/dialogs/picture_view_dialog.h"
#include "gui/element_list/previews.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/editor_dialogs.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/main_editor.h"
#include "gui/shell/main_window.h"
#include "host_gui.h"
#include "host_list.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

namespace {

constexpr int32_t kNoWindow = 23077;
constexpr int32_t kStyle = 0x10001E | REQUEST_OK | REQUEST_CANCEL;
constexpr int32_t kTitle = 170;
constexpr int32_t kDurationLabel = 173, kFirstDuration = 24, kDurations = 10;
constexpr int32_t kThumbnailLabel = 130, kFirstThumbnail = 131, kThumbnails = 5;
constexpr int32_t kReset = 178, kResetQuestion = 179;
constexpr int32_t kSmoothMotion = 4100;

struct SettingsDialog {
    RequestRecord request;  // panel null while closed
    HostList durations, thumbnails;
    VgElement duration, thumbnail, smooth, reset;
};
SettingsDialog dialog = {};

const xchar* text(int32_t number) {
    // catalogue numbers: 24 25 26 27 28 29 30 31 32 33 130 131 132 133 134 135 170 173 178 4100
    return resGetString(stringCatalogue, number);
}

// Takes the first entry again each round and unlinks it before the free, so no link is read from
// freed memory. The list ends up empty, which makes a second call harmless. The texts are not
// freed here: they come from resGetString, not from an allocation of the entry.
void freeItems(HostList* items) {
    for (void* n; (n = listFirst(items));) {
        listUnlink(items, n);
        std::free(n);
    }
}

// Popup entries of the consecutive texts first .. first + count - 1. 0 or -1.
int32_t fillItems(HostList* items, int32_t first, int32_t count) {
    // A failure part way leaves the entries made so far in the list; the caller frees them with
    // freeItems.
    listInit(items);
    for (int32_t i = 0; i < count; ++i) {
        auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
        if (!item) return -1;
        item->flags = LIST_ITEM_POPUP;
        item->text = text(first + i);
        listAppend(items, item);
    }
    return 0;
}

VgElement addPopup(int32_t y, int32_t width, int32_t row, int32_t label, HostList* items, int32_t value) {
    const int32_t pad = vgConvertWidth(6) + 2;
    VgGadExt* ext = vgAllocGadExt();
    if (!ext) return 0;
    ext->label = text(label);
    // The result is 0 when either the extension or the popup cannot be made; openSettingsDialog
    // tests for that after adding all four gadgets.
    const VgElement e = vgAddPopup(dialog.request.panel, pad, y, width, row, items, value, ext);
    vgFreeGadExt(ext);
    return e;
}

int32_t textWidest(int32_t first, int32_t count) {
    int32_t w = 0;
    for (int32_t i = 0; i < count; ++i) w = std::max(w, vgGetTextWidth(text(first + i), 0));
    return w;
}

// Used for OK, Cancel and failed opening alike. The panel is unregistered while its pointer is
// still valid, and the entries go last because the popups were given these lists.
void closeWindow() {
    if (dialog.request.panel) {
        editorDialogClosed(dialog.request.panel);
        vreqDeleteRequest(&dialog.request);
    }
    dialog.request.panel = nullptr;
    freeItems(&dialog.durations);
    freeItems(&dialog.thumbnails);
}

// With the element list empty the window shows no grid and offers no chooser.
void afterClosing() {
    // Runs after Cancel as well as OK, because a confirmed reset has already changed the project
    // by then. Without a main panel there is no grid to empty.
    if (listCount(&ElementList) != 0 || !mainPanel()) return;
    emptyGrid();
    setChoosersEnabled(false);
}

// Declared ahead because openSettingsDialog registers it; the definition at the end is in the same
// unnamed namespace.
void onMessage(const GuiMessage& m);

// A close request, or the editor leaving: as Cancel.
void onClose() {
    closeWindow();
    afterClosing();
}

// What the editor shows of an element list that is gone: nothing that points into it.
void forgetElements() {
    closeLevelsDialog();
    closePictureView();
    emptyGrid();
    lastEditedCollageId = 0;
    currentItem = nullptr;
    editorMode = COLLAGE_PAGE_BACKGROUND;
}

void resetEverything() {
    if (!askYesNo(kResetQuestion)) return;
    // The grid, the preview and the dialogs on elements let go of the list first.
    forgetElements();
    nslFreeLumoria2Project(projectDir, &ElementList, 1);
    resetSettings();
    // Index 4 is the duration entry with text 28 (24 + 4), and the frames are derived from the
    // same index so the two agree. Thumbnail size 3 counts from 1, so it is popup entry 2, text
    // 133.
    showSettings.pictureDurationIndex = 4;
    showSettings.pictureDurationFrames = pictureDurationToFrames(4);
    showSettings.reservedOption = 1;
    showSettings.thumbnailSize = 3;
}

void store() {
    VgPanel* panel = dialog.request.panel;
    // The popups count from 0. All three values are read here because the gadgets are gone after
    // closeWindow.
    const auto durationIndex = static_cast<int32_t>(vgGetElementInfo(panel, dialog.duration, INFO_POPUP));
    const auto thumbnailIndex = static_cast<int32_t>(vgGetElementInfo(panel, dialog.thumbnail, INFO_POPUP));
    const bool smooth = vgGetElementInfo(panel, dialog.smooth, INFO_CHECKBOX) != 0;
    closeWindow();
    if (smooth)
        showSettings.reservedOption2 |= kSmoothCameraMotionBit;
    else
        showSettings.reservedOption2 &= ~kSmoothCameraMotionBit;
    // The setting counts from 1: popup entry 2 is stored as 3. The comparison must come before the
    // assignment, and its result is used at the end, once the duration is dealt with.
    const bool thumbnailChanged = thumbnailIndex + 1 != showSettings.thumbnailSize;
    showSettings.thumbnailSize = thumbnailIndex + 1;
    if (durationIndex != showSettings.pictureDurationIndex) {
        // The old frame count is kept because applyDurationBox uses it to find the elements that
        // still have the previous default.
        const int32_t previousFrames = showSettings.pictureDurationFrames;
        showSettings.pictureDurationIndex = durationIndex;
        showSettings.pictureDurationFrames = pictureDurationToFrames(durationIndex);
        // With no elements there is nothing to apply the new default to, so the box is not shown.
        if (listCount(&ElementList) > 0) {
            applyDurationBox(previousFrames);
            vgChangeElement(mainPanel(), gadget(MainGadget::Grid), CHANGE_REDRAW_ALL, 0, 1);
            applyEnableRules();
        }
    }
    if (thumbnailChanged) {
        // Only a new thumbnail size writes the settings here and rebuilds the main window; a new
        // duration or motion option just changes showSettings.
        writeSettings(projectDir);
        rebuildMainWindow();
    }
}

}  // namespace

// A panel the editor no longer has registered counts as closed, so a stale pointer does not block
// opening the dialog again.
bool settingsDialogOpen() { return dialog.request.panel && editorDialogOf(dialog.request.panel); }

void openSettingsDialog() {
    if (settingsDialogOpen()) return;
    // A window of an earlier run that the editor forgot is no longer there.
    dialog = SettingsDialog{};
    if (fillItems(&dialog.durations, kFirstDuration, kDurations) != 0 ||
        fillItems(&dialog.thumbnails, kFirstThumbnail, kThumbnails) != 0) {
        freeItems(&dialog.durations);
        freeItems(&dialog.thumbnails);
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    const int32_t pad = vgConvertWidth(6) + 2, gap = vgConvertWidth(4);
    const int32_t row = vgGetFontHeight(0) + vgGetAddHeight() + 4;
    const int32_t labels = std::max(vgGetTextWidth(text(kDurationLabel), 0), vgGetTextWidth(text(kThumbnailLabel), 0));
    const int32_t entries = std::max(textWidest(kFirstDuration, kDurations), textWidest(kFirstThumbnail, kThumbnails));
    // Each popup row must hold the wider label and the widest entry side by side, with three row
    // heights to spare. The reset and checkbox texts can widen it further.
    int32_t width = std::max(labels + entries + 3 * row, 6 * vgConvertGadgetWidth(32));
    width = std::max({width, vgGetTextWidth(text(kReset), 0) + 2 * row, vgGetTextWidth(text(kSmoothMotion), 0) + 3 * row});
    RequestRecord& r = dialog.request;
    r = RequestRecord{};
    r.width = static_cast<int16_t>(width + 2 * pad);
    // Four rows with three gaps between them: with row 20 and gap 4 that is 92 plus the padding,
    // and the last row starts 72 below the first.
    r.height = static_cast<int16_t>(4 * row + 3 * gap + 2 * pad);
    r.queue = editorQueue;
    r.style = kStyle;
    r.title = text(kTitle);
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        // A null panel marks the dialog as closed, whatever the failed call left in the record.
        r.panel = nullptr;
        freeItems(&dialog.durations);
        freeItems(&dialog.thumbnails);
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    // Turns the size that counts from 1 into a popup index and brings odd values into range: 3
    // gives 2, 0 gives 0 and 9 gives 4.
    const int32_t thumbnail = std::clamp(showSettings.thumbnailSize, 1, kThumbnails) - 1;
    dialog.duration = addPopup(pad, width, row, kDurationLabel, &dialog.durations, showSettings.pictureDurationIndex);
    dialog.thumbnail = addPopup(pad + row + gap, width, row, kThumbnailLabel, &dialog.thumbnails, thumbnail);
    dialog.smooth = vgAddCheckBox(r.panel, pad, pad + 2 * (row + gap), width, row, text(kSmoothMotion),
                                  (showSettings.reservedOption2 & kSmoothCameraMotionBit) ? 1 : 0, nullptr);
    dialog.reset = vgAddTextButton(r.panel, pad, pad + 3 * (row + gap), width, row, text(kReset), 0, nullptr);
    if (!dialog.duration || !dialog.thumbnail || !dialog.smooth || !dialog.reset) {
        closeWindow();
        logError(kNoWindow, MODULE_GUI);
        return;
    }
    setGadgetKey(r.panel, dialog.duration, 't');
    setGadgetKey(r.panel, dialog.thumbnail, 's');
    setGadgetKey(r.panel, dialog.smooth, 'm');
    setGadgetKey(r.panel, dialog.reset, 'd');
    if (editorDialogOpened({r.panel, onMessage, onClose}) != 0) {
        closeWindow();
        logError(kNoWindow, MODULE_GUI);
    }
}

// Unlike onClose this leaves the grid and the choosers as they are, even when the element list is
// empty.
void closeSettingsDialog() { closeWindow(); }

namespace {

void onMessage(const GuiMessage& m) {
    // An element of 0 is dropped first, so it cannot match a gadget id that is still 0.
    if (m.type != GUI_MSG_ELEMENT || !m.event.element) return;
    if (m.event.element == dialog.request.okElement) {
        store();
        afterClosing();
    } else if (m.event.element == dialog.request.cancelElement) {
        onClose();
    } else if (m.event.element == dialog.reset) {
        resetEverything();
    }
}

}  // namespace
