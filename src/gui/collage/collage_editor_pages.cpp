// The pages of the collage editor's tab group: what each page holds of its
// item, background and canvas commands, and their handlers. The picture and
// text pages add, remove and duplicate items and start the positioning
// modes; the background page places the background picture; the collage
// page sets the canvas size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "gui/collage/collage_chooser.h"
#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/collage/collage_notices.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_sources.h"
#include "gui/collage/collage_undo.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_title.h"
#include "host_video.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "project_records.h"

namespace {

// The four fade commands must stay together and in the order of the FADE_ slider numbers. isFade
// tests them as a range, and subtracting PC_FADE_IN_START turns a command into its slider number
// from 0 to 3.
enum PageCommand {
    PC_ADD, PC_ADD_TEXT, PC_REMOVE, PC_DUPLICATE, PC_MOVE, PC_SIZE, PC_ROTATE, PC_POSITION, PC_WIDTH, PC_KEEP_FRAME,
    PC_HEIGHT, PC_FADE_IN_START, PC_FADE_IN_LENGTH, PC_FADE_OUT_START, PC_FADE_OUT_LENGTH, PC_DURATION,
    PC_FOLLOW_VIDEOS, PC_KEEP_PROPORTIONS, PC_OPACITY, PC_FRAME, PC_FRAME_KIND, PC_FRAME_SOURCE, PC_FRAME_WIDTH,
    PC_SHADOW, PC_SHADOW_COLOUR, PC_DIRECTION, PC_DISTANCE, PC_BACKGROUND_KIND, PC_BACKGROUND_SOURCE, PC_FIT, PC_ZOOM,
    PC_ITEM_KIND, PC_ITEM_SOURCE, PC_TEXT, PC_FONT, PC_FONT_NAME, PC_STYLE, PC_FONT_SIZE
};
enum class PageKind { Button, Slider, CheckBox, Popup, TextButton, Text };

// One gadget on one page. The same command can stand on more than one page, as removing and moving
// do, so a gadget is identified by page and command together.
struct PageGadget {
    int32_t page;
    PageCommand command;
    PageKind kind;
    int32_t image;  // buttons: the catalogue image
    int32_t label;  // sliders and check boxes: the label's string, 0 for none
    int32_t help;
    int32_t key;
};

// A row's index is also its slot in the run state's pageGadgets and pageImages. Rows of one page
// are laid out from left to right in this order, so moving a row moves its gadget.
constexpr PageGadget kPageGadgets[] = {
    {COLLAGE_PAGE_PICTURE, PC_ADD, PageKind::Button, 65, 0, 2000, KEY_PASTE},
    {COLLAGE_PAGE_PICTURE, PC_REMOVE, PageKind::Button, 66, 0, 2001, KEY_CUT},
    {COLLAGE_PAGE_PICTURE, PC_DUPLICATE, PageKind::Button, 37, 0, 2027, 'c'},
    {COLLAGE_PAGE_PICTURE, PC_ITEM_KIND, PageKind::Popup, 0, 1809, 0, 't'},
    {COLLAGE_PAGE_PICTURE, PC_ITEM_SOURCE, PageKind::Button, 67, 0, 2023, 0x10074},
    {COLLAGE_PAGE_PICTURE, PC_MOVE, PageKind::Button, 69, 0, 2003, 'p'},
    {COLLAGE_PAGE_PICTURE, PC_SIZE, PageKind::Button, 80, 0, 2004, 's'},
    {COLLAGE_PAGE_PICTURE, PC_KEEP_PROPORTIONS, PageKind::CheckBox, 0, 0, 2005, 0x10073},
    {COLLAGE_PAGE_PICTURE, PC_ROTATE, PageKind::Button, 28, 0, 2006, 'r'},
    {COLLAGE_PAGE_PICTURE, PC_OPACITY, PageKind::Slider, 0, 1814, 0, 'a'},
    {COLLAGE_PAGE_PICTURE, PC_FRAME, PageKind::CheckBox, 0, 1820, 0, 'b'},
    {COLLAGE_PAGE_PICTURE, PC_FRAME_KIND, PageKind::Popup, 0, 0, 0, 0x20062},
    {COLLAGE_PAGE_PICTURE, PC_FRAME_SOURCE, PageKind::Button, 67, 0, 2025, 0x10062},
    {COLLAGE_PAGE_PICTURE, PC_FRAME_WIDTH, PageKind::Slider, 0, 1822, 0, 'v'},
    {COLLAGE_PAGE_PICTURE, PC_SHADOW, PageKind::CheckBox, 0, 1821, 0, 'd'},
    {COLLAGE_PAGE_PICTURE, PC_SHADOW_COLOUR, PageKind::Button, 67, 0, 2025, 0x10064},
    {COLLAGE_PAGE_PICTURE, PC_DIRECTION, PageKind::Popup, 0, 0, 0, 'z'},
    {COLLAGE_PAGE_PICTURE, PC_DISTANCE, PageKind::Slider, 0, 1823, 0, 'w'},
    {COLLAGE_PAGE_TEXT, PC_ADD_TEXT, PageKind::Button, 65, 0, 2008, KEY_PASTE},
    {COLLAGE_PAGE_TEXT, PC_REMOVE, PageKind::Button, 66, 0, 2009, KEY_CUT},
    {COLLAGE_PAGE_TEXT, PC_DUPLICATE, PageKind::Button, 37, 0, 2028, 'c'},
    {COLLAGE_PAGE_TEXT, PC_TEXT, PageKind::Text, 0, 1830, 0, 't'},
    {COLLAGE_PAGE_TEXT, PC_FONT, PageKind::TextButton, 0, 1831, 0, 'f'},
    {COLLAGE_PAGE_TEXT, PC_FONT_NAME, PageKind::Text, 0, 0, 0, 0},
    {COLLAGE_PAGE_TEXT, PC_STYLE, PageKind::TextButton, 0, 1832, 0, 's'},
    {COLLAGE_PAGE_TEXT, PC_FONT_SIZE, PageKind::Slider, 0, 1813, 0, 'w'},
    {COLLAGE_PAGE_TEXT, PC_MOVE, PageKind::Button, 69, 0, 2010, 'p'},
    {COLLAGE_PAGE_TEXT, PC_ROTATE, PageKind::Button, 28, 0, 2011, 'r'},
    {COLLAGE_PAGE_TIME, PC_FADE_IN_START, PageKind::Slider, 0, 1840, 0, 'i'},
    {COLLAGE_PAGE_TIME, PC_FADE_IN_LENGTH, PageKind::Slider, 0, 1842, 0, 'v'},
    {COLLAGE_PAGE_TIME, PC_FADE_OUT_START, PageKind::Slider, 0, 1841, 0, 'o'},
    {COLLAGE_PAGE_TIME, PC_FADE_OUT_LENGTH, PageKind::Slider, 0, 1842, 0, 'w'},
    {COLLAGE_PAGE_BACKGROUND, PC_BACKGROUND_KIND, PageKind::Popup, 0, 1809, 0, 't'},
    {COLLAGE_PAGE_BACKGROUND, PC_BACKGROUND_SOURCE, PageKind::Button, 67, 0, 2023, 0x10074},
    {COLLAGE_PAGE_BACKGROUND, PC_FIT, PageKind::Popup, 0, 1870, 0, 'z'},
    {COLLAGE_PAGE_BACKGROUND, PC_ZOOM, PageKind::Slider, 0, 1874, 0, 's'},
    {COLLAGE_PAGE_BACKGROUND, PC_POSITION, PageKind::Button, 69, 0, 2013, 'p'},
    {COLLAGE_PAGE_COLLAGE, PC_WIDTH, PageKind::Slider, 0, 1807, 0, 'w'},
    {COLLAGE_PAGE_COLLAGE, PC_KEEP_FRAME, PageKind::CheckBox, 0, 0, 2014, 0x10077},
    {COLLAGE_PAGE_COLLAGE, PC_HEIGHT, PageKind::Slider, 0, 1808, 0, 'h'},
    {COLLAGE_PAGE_COLLAGE, PC_DURATION, PageKind::Slider, 0, 1850, 0, 'd'},
    {COLLAGE_PAGE_COLLAGE, PC_FOLLOW_VIDEOS, PageKind::CheckBox, 0, 1852, 0, 'm'},
};
constexpr xchar kPercentText[] = {'%', 'l', 'd', '%', '%', 0};
constexpr int32_t kPageGadgetCount = sizeof kPageGadgets / sizeof kPageGadgets[0];
// The slots for gadgets and images are fixed arrays of kPageGadgetLimit entries, indexed by table
// row. A longer table would write past them.
static_assert(kPageGadgetCount <= kPageGadgetLimit);

// A drag of the width or height slider and the size it started from.
struct SizeDrag {
    // Tells a value that arrives during a drag from one that comes from a key. The size below
    // stays readable after this is cleared, and the release and cancel handling rely on that.
    bool dragging;
    int32_t width, height;
};
SizeDrag sizeDrag = {};

// A drag of a fade slider and the four fades it started from.
struct FadeDrag {
    bool dragging;
    CollageFades start;
};
FadeDrag fadeDrag = {};

// A drag of the duration slider.
bool durationDrag = false;
// A drag of a percent slider: its value applies when it is let go.
bool plainDrag = false;

// The entries of the frame kind and shadow direction popups; they outlive
// the page's gadgets and are freed with them.
HostList frameKindEntries = {};
HostList directionEntries = {};
HostList fillKindEntries = {};
HostList fitEntries = {};

// The entry borrows its text or image and owns neither. An entry with an image is drawn as that
// image, one without as text. False when there is no memory, with the list unchanged.
bool addEntry(HostList* list, const xchar* text, Image* image) {
    auto* entry = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    if (!entry) return false;
    entry->flags = image ? LIST_ITEM_LINE_IMAGE : LIST_ITEM_POPUP;
    entry->text = text;
    entry->image = image;
    listAppend(list, entry);
    return true;
}
void freeEntries(HostList* list) {
    // Takes the first entry until the list is empty, unlinking before freeing so that the list
    // does not run through freed memory.
    while (void* entry = listFirst(list)) {
        listUnlink(list, entry);
        std::free(entry);
    }
}
// Fills a popup's list on first use and returns the same list until collagePageRemoved empties it.
// The item and background kind popups share one list, since they offer the same three kinds.
HostList* entriesOf(PageCommand command) {
    HostList* list = command == PC_FRAME_KIND                                    ? &frameKindEntries
                     : command == PC_BACKGROUND_KIND || command == PC_ITEM_KIND ? &fillKindEntries
                     : command == PC_FIT             ? &fitEntries
                                                     : &directionEntries;
    if (listCount(list) > 0) return list;
    listInit(list);
    if (command != PC_DIRECTION) {
        // The entry positions are the values the handlers receive. The fill kinds run 1810 to 1812
        // for picture, file and colour; the frame has no picture kind and starts at 1811, so its
        // entry 0 is the file and entry 1 the colour.
        const int32_t first = command == PC_FRAME_KIND ? 1811 : command == PC_FIT ? 1871 : 1810;
        const int32_t last = command == PC_FIT ? 1873 : 1812;
        for (int32_t n = first; n <= last; ++n) {
            // catalogue numbers: 1810 1811 1812 1871 1872 1873
            const xchar* text = stringCatalogue ? resGetString(stringCatalogue, n) : nullptr;
            if (!addEntry(list, text, nullptr)) break;
        }
    } else {
        // Eight images for the eight shadow directions, whose entry positions 0 to 7 are stored as
        // the item's shadowDirection.
        for (int32_t n = 21; n <= 28; ++n)
            if (!addEntry(list, nullptr, vgGetGuiResource(n))) break;
    }
    return list;
}

bool isFade(PageCommand c) { return c >= PC_FADE_IN_START && c <= PC_FADE_OUT_LENGTH; }
bool showsTime(PageCommand c) { return isFade(c) || c == PC_DURATION; }

CollageFades fadesOf(const CollageItem* item) {
    return {item->fadeInStart, item->fadeInLength, item->fadeOutStart, item->fadeOutLength};
}
void setFades(CollageItem* item, const CollageFades& f) {
    item->fadeInStart = f.inStart;
    item->fadeInLength = f.inLength;
    item->fadeOutStart = f.outStart;
    item->fadeOutLength = f.outLength;
}
// The array follows the order of the FADE_ numbers. The slider must be from 0 to 3, as there is no
// check here.
uint32_t fadeValue(const CollageFades& f, int32_t slider) {
    const uint32_t values[4] = {f.inStart, f.inLength, f.outStart, f.outLength};
    return values[slider];
}

// Looks on the current page, so a command that appears on two pages finds the gadget now shown.
// The result is -1 when this page has no such gadget, and callers must test for it.
int32_t gadgetOf(PageCommand command) {
    for (int32_t i = 0; i < kPageGadgetCount; ++i)
        if (kPageGadgets[i].command == command && kPageGadgets[i].page == editorMode) return i;
    return -1;
}

// Does nothing when the slider is not on the page or was not created, so handlers can call it
// without knowing the page.
void setSlider(PageCommand command, int32_t value) {
    const CollageEditorRun& r = collageRun;
    const int32_t g = gadgetOf(command);
    if (g >= 0 && r.page && r.pageGadgets[g]) vgChangeElement(r.page, r.pageGadgets[g], CHANGE_SLIDER_VALUE, value, 1);
}

// The canvas sliders show twice their value: the size is always even.
void doubledText(int32_t value, xchar* text) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(2 * value));
    int32_t n = 0;
    for (; digits[n]; ++n) text[n] = static_cast<xchar>(digits[n]);
    text[n] = 0;
}

// The page rule: an item the page edits is current.
bool pageHasItem(int32_t page) {
    const CollageItem* item = currentItem;
    if (!item) return false;
    return page == COLLAGE_PAGE_TEXT ? item->itemKind == ITEM_TEXT : item->itemKind != ITEM_TEXT;
}

// The rule for a gadget when its page is built. The item is read only after a test that it exists,
// so the order within each condition matters.
bool enabled(const PageGadget& g) {
    const CollageFill& b = editedCollage()->background;
    const CollageItem* item = currentItem;
    switch (g.command) {
        // A colour item has no picture whose shape could be kept.
        case PC_KEEP_PROPORTIONS: return pageHasItem(g.page) && item->itemKind != ITEM_COLOUR;
        case PC_FRAME_KIND:
        case PC_FRAME_SOURCE:
        case PC_FRAME_WIDTH: return pageHasItem(g.page) && item->frameOn;
        case PC_SHADOW_COLOUR:
        case PC_DIRECTION:
        case PC_DISTANCE: return pageHasItem(g.page) && item->shadowOn;
        case PC_ADD:
        case PC_ADD_TEXT:
        case PC_WIDTH:
        case PC_KEEP_FRAME:
        case PC_HEIGHT: return true;
        // A stretched or plain background has no offset to choose, so there is nothing to place.
        case PC_POSITION: return b.fillKind != FILL_COLOUR && b.fit != FIT_STRETCH;
        case PC_BACKGROUND_KIND:
        case PC_BACKGROUND_SOURCE: return true;
        case PC_FIT: return b.fillKind != FILL_COLOUR;
        // Zoom takes part in the tiled fit alone; popup changes of the fit therefore also change
        // whether this slider is usable.
        case PC_ZOOM: return b.fillKind != FILL_COLOUR && b.fit == FIT_TILE;
        // A start slider only with its length.
        case PC_FADE_IN_START: return currentItem && currentItem->fadeInLength != 0;
        case PC_FADE_OUT_START: return currentItem && currentItem->fadeOutLength != 0;
        case PC_FADE_IN_LENGTH:
        case PC_FADE_OUT_LENGTH: return currentItem != nullptr;
        // A length mode of 1 means the collage follows its videos, and its own duration is then
        // not in use.
        case PC_DURATION: return editedCollage()->lengthMode != 1;
        case PC_FOLLOW_VIDEOS: return collageVideoLength(editedCollage()) > 0;
        default: return pageHasItem(g.page);
    }
}

// A new item made current on its page, as one undo step taken after the
// choice and before the insertion.
void addItem(int32_t kind, int32_t elementId, const ImageFileRef* file) {
    collageSnapshot();
    CollageItem* item = collageItemNew(editedCollage(), kind, elementId, file);
    if (!item) return;
    collageDiscardRenders();
    collageSelectItem(item);
}

// An image file chosen with the host's image requester, which starts from
// `chosen` (empty: from nothing); false when cancelled, `chosen` unchanged.
bool chooseImageFile(ImageFileRef* chosen) {
    TxRequest* request = txAllocRequest(0);
    if (!request) return false;
    txAddOptions(request, 1);
    txSetPrefs(request, chosen);
    // The requester's choice is read out last, after success and an accepted answer, which is what
    // keeps the caller's file untouched on a cancel.
    const bool ok = txRequest(request, 0) == 0 && txGetStatus(request) == 1 &&
                    txGetPrefs(request, chosen, static_cast<int32_t>(sizeof *chosen)) == 0;
    txFreeRequest(request);
    return ok;
}

void add() {
    switch (collageChoice()) {
        case COLLAGE_CHOICE_PICTURE:
            // A result of 0 means that no element was chosen, and no undo step is taken.
            if (const int32_t uid = chooseElement(collageRun.element, 0)) addItem(ITEM_PICTURE, uid, nullptr);
            break;
        case COLLAGE_CHOICE_FILE: {
            ImageFileRef file = {};  // the requester starts empty
            if (chooseImageFile(&file)) addItem(ITEM_IMAGE_FILE, 0, &file);
            break;
        }
        case COLLAGE_CHOICE_COLOUR: addItem(ITEM_COLOUR, 0, nullptr); break;
        default: break;
    }
}

// Removes the current item; the one in front of it, else the one behind it,
// becomes current. A collage that followed its videos and shows none any
// more goes back to its duration, its fades rescaled to it.
void removeItem() {
    CollageItem* item = currentItem;
    if (!item) return;
    Collage* c = editedCollage();
    // The neighbour is looked up while the item is still linked, since its links are of no use
    // afterwards.
    auto* next = static_cast<CollageItem*>(listPrevious(item));
    if (!next) next = static_cast<CollageItem*>(listNext(item));
    // Measured before the item goes: if it was the last video, this old length is what the
    // remaining fades have to be rescaled from.
    const int32_t videoLength = collageVideoLength(c);
    collageSnapshot();
    listUnlink(&c->items, item);
    // The notification has to come before the memory is released, so that holders of the pointer
    // can let go of it.
    collageNotifyItemFreed(item);
    std::free(item);
    currentItem = next;
    // The page follows the new current item, as a text item and a picture are edited on different
    // pages. With no item left the page stays.
    if (next) editorMode = collagePageFor(next);
    if (c->lengthMode == 1 && collageVideoLength(c) == 0) {
        collageRescaleFades(collageRun.element, videoLength, c->duration);
        c->lengthMode = 0;
    }
    collageDiscardRenders();
    collageRefresh();
}

void duplicateItem() {
    if (!currentItem) return;
    // Cloned before the snapshot, so a failed copy leaves no undo step.
    CollageItem* copy = collageItemClone(currentItem);
    if (!copy) return;
    collageSnapshot();
    listInsert(&editedCollage()->items, copy, nullptr);
    currentItem = copy;
    collageDiscardRenders();
    collageRefresh();
}

// The other side of the frame's proportions for a new width (height): cmCalcDims mode 6.
int32_t frameHeightFor(int32_t width) {
    const OutputFormat& o = outputFormat;
    return cmCalcDims(0, o.outputWidth, o.outputFrameHeight, o.outputPixelAspect, width, 2 * o.outputFrameHeight,
                      o.outputPixelAspect, 6) & 0xFFFF;
}
// The counterpart of frameHeightFor: here the width limit is the generous one, and the width is
// taken from the high 16 bits of the result.
int32_t frameWidthFor(int32_t height) {
    const OutputFormat& o = outputFormat;
    return (cmCalcDims(0, o.outputWidth, o.outputFrameHeight, o.outputPixelAspect, 2 * o.outputWidth, height,
                       o.outputPixelAspect, 6) >> 16) & 0xFFFF;
}

// A width or height slider's event: a press takes the snapshot and starts a
// drag; values during it change the size and the other slider only; the
// release (or a value outside a drag, from a key) applies the size change;
// a cancelled drag puts the size back and forgets its snapshot.
void sizeSlider(bool width, int32_t code, int32_t value) {
    Collage* c = editedCollage();
    const CanvasRange range = collageCanvasRange();
    // The slider works in units of two pixels, so 480 means 960. The value is clamped to the
    // canvas range after doubling. With the frame's proportions kept, the other side is derived
    // and its slider moved along.
    const auto set = [&](int32_t v) {
        if (width) {
            c->width = static_cast<int16_t>(std::clamp(2 * v, range.minimumWidth, range.maximumWidth));
            if (c->keepFrameProportions) {
                c->height = static_cast<int16_t>(lowerToEven(frameHeightFor(c->width)));
                setSlider(PC_HEIGHT, c->height / 2);
            }
        } else {
            c->height = static_cast<int16_t>(std::clamp(2 * v, range.minimumHeight, range.maximumHeight));
            if (c->keepFrameProportions) {
                c->width = static_cast<int16_t>(lowerToEven(frameWidthFor(c->height)));
                setSlider(PC_WIDTH, c->width / 2);
            }
        }
    };
    switch (code) {
        case EVENT_SLIDER_PRESSED:
            collageSnapshot();
            // The starting size is kept for two uses: the release passes it on as the old size,
            // and a cancelled drag puts it back.
            sizeDrag = {true, c->width, c->height};
            break;
        case EVENT_SLIDER_CHANGED:
            if (sizeDrag.dragging) {
                set(value);
            } else {
                // The old size has to be read before set() overwrites it, because
                // collageSizeChange needs both the old and the new one.
                const int32_t oldWidth = c->width, oldHeight = c->height;
                set(value);
                collageSizeChange(oldWidth, oldHeight, true);
            }
            break;
        case EVENT_SLIDER_RELEASED:
            // A release without a press has no starting size to compare with and is ignored.
            if (!sizeDrag.dragging) break;
            sizeDrag.dragging = false;
            set(value);
            // The canvas already has the new size at this point. The size from before the drag is
            // passed, not that of the last step, so the whole drag counts as one change.
            collageSizeChange(sizeDrag.width, sizeDrag.height, true);
            break;
        case EVENT_SLIDER_CANCELLED:
            if (!sizeDrag.dragging) break;
            sizeDrag.dragging = false;
            collageSnapshotDropNewest();
            c->width = static_cast<int16_t>(sizeDrag.width);
            c->height = static_cast<int16_t>(sizeDrag.height);
            // Sets the slider that was not dragged, which may have followed to keep the frame's
            // proportions.
            setSlider(width ? PC_HEIGHT : PC_WIDTH, (width ? c->height : c->width) / 2);
            break;
        default: break;
    }
}

// A change that leaves the preview as it is completes without a refresh:
// the renders dropped, the stacks' buttons set, render enabled, play told so.
void completeInPlace() {
    const CollageEditorRun& r = collageRun;
    collageDiscardRenders();
    collageEnable(CG_UNDO, listCount(&collageUndoStack) > 0);
    collageEnable(CG_REDO, listCount(&collageRedoStack) > 0);
    collageEnable(CG_RENDER, true);
    if (r.panel && r.gadgets[CG_PLAY]) setGadgetHelp(r.panel, r.gadgets[CG_PLAY], 3200);
}

// Acts on the current page's gadget and quietly does nothing when there is none, like setSlider.
void enableGadget(PageCommand command, bool on) {
    const CollageEditorRun& r = collageRun;
    const int32_t g = gadgetOf(command);
    if (g < 0 || !r.page || !r.pageGadgets[g]) return;
    if (on)
        vgEnableElement(r.page, r.pageGadgets[g]);
    else
        vgDisableElement(r.page, r.pageGadgets[g]);
}

// The sliders show the fades, the start sliders enabled by their lengths.
void showFades(const CollageFades& f) {
    const CollageEditorRun& r = collageRun;
    for (int32_t s = FADE_IN_START; s <= FADE_OUT_LENGTH; ++s) {
        // Adds the slider number to the first fade command, which depends on both lists having the
        // same order.
        const int32_t g = gadgetOf(static_cast<PageCommand>(PC_FADE_IN_START + s));
        if (g < 0 || !r.page || !r.pageGadgets[g]) continue;
        vgChangeElement(r.page, r.pageGadgets[g], CHANGE_SLIDER_VALUE, static_cast<intptr_t>(fadeValue(f, s)), 1);
    }
    // A start means nothing while its fade has no length, so the start slider opens as soon as the
    // length leaves 0 and closes when it returns to it.
    enableGadget(PC_FADE_IN_START, f.inLength != 0);
    enableGadget(PC_FADE_OUT_START, f.outLength != 0);
}

// A fade slider's event: the press takes the snapshot; values apply at
// once; the release completes the change; a cancelled drag puts the four
// fades back and forgets its snapshot. Fades are not shown on the preview,
// so nothing is composed again.
void fadeSlider(int32_t slider, int32_t code, int32_t value) {
    CollageItem* item = currentItem;
    if (!item) return;
    switch (code) {
        case EVENT_SLIDER_PRESSED:
            collageSnapshot();
            // The fades are stored whole, since moving one slider can change the other three
            // through collageFadeStep.
            fadeDrag = {true, fadesOf(item)};
            break;
        case EVENT_SLIDER_CHANGED: {
            // A negative value is raised to 0 before the conversion to unsigned, where it would
            // otherwise become a huge one.
            const CollageFades f = collageFadeStep(fadesOf(item), slider, static_cast<uint32_t>(std::max(value, 0)),
                                                   static_cast<uint32_t>(collageLength(editedCollage())));
            setFades(item, f);
            showFades(f);
            // Outside a drag no release follows, so the old renders are dropped here. During a
            // drag that waits for completeInPlace.
            if (!fadeDrag.dragging) collageDiscardRenders();
            break;
        }
        case EVENT_SLIDER_CANCELLED:
            if (!fadeDrag.dragging) break;
            fadeDrag.dragging = false;
            collageSnapshotDropNewest();
            setFades(item, fadeDrag.start);
            showFades(fadeDrag.start);
            break;
        case EVENT_SLIDER_RELEASED:
            fadeDrag.dragging = false;
            completeInPlace();
            break;
        default: break;
    }
}

void keepFrameBox(int32_t ticked) {
    Collage* c = editedCollage();
    collageSnapshot();
    c->keepFrameProportions = ticked ? 1 : 0;
    // Letting go of the proportions alters no size, so there is nothing to resize.
    if (!ticked) {
        collageDiscardRenders();
        return;
    }
    const int32_t oldWidth = c->width, oldHeight = c->height;
    // The width is kept and the height made to fit it. The old height was read above, because this
    // line replaces it.
    c->height = static_cast<int16_t>(lowerToEven(frameHeightFor(c->width)));
    collageSizeChange(oldWidth, oldHeight, true);
}

// The collage's own duration set, its fades rescaled to it.
void setDuration(int32_t frames) {
    Collage* c = editedCollage();
    // The rescaling needs the old duration, so it runs before the new one is stored.
    collageRescaleFades(collageRun.element, c->duration, frames);
    c->duration = frames;
    completeInPlace();
    collageShowLength(collageLength(c));
}

// The duration slider's event: during a drag the length text alone follows
// the value; the release is one undo step; a value outside a drag (from a
// key) applies at once; a cancelled drag shows the stored length again.
void durationSlider(int32_t code, int32_t value) {
    const int32_t fps = std::max(framesPerSecond(), 1);
    // From one second to 300 seconds: at 25 frames a second, 25 to 7500 frames.
    const int32_t frames = std::clamp(value, fps, 300 * fps);
    switch (code) {
        // No snapshot here, unlike the size and fade sliders. The collage stays unchanged until
        // the release, so a cancelled drag has no undo step to drop.
        case EVENT_SLIDER_PRESSED: durationDrag = true; break;
        case EVENT_SLIDER_CHANGED:
            if (durationDrag)
                collageShowLength(frames);
            else
                setDuration(frames);
            break;
        case EVENT_SLIDER_CANCELLED:
            durationDrag = false;
            collageShowLength(collageLength(editedCollage()));
            break;
        case EVENT_SLIDER_RELEASED:
            if (!durationDrag) break;
            durationDrag = false;
            // Taken while the old duration is still in place, so that undo returns to it.
            collageSnapshot();
            setDuration(frames);
            break;
        default: break;
    }
}

// Following the videos makes the collage as long as its longest video, its
// fades rescaled from one length to the other; the duration slider is off
// while it follows.
void followVideosBox(int32_t ticked) {
    // Both directions rescale between the same two lengths, the collage's own duration and its
    // longest video. The duration is kept while the collage follows its videos and serves again
    // when the box is cleared.
    Collage* c = editedCollage();
    const int32_t videoLength = collageVideoLength(c);
    collageSnapshot();
    if (ticked) {
        c->lengthMode = 1;
        collageRescaleFades(collageRun.element, c->duration, videoLength);
    } else {
        c->lengthMode = 0;
        collageRescaleFades(collageRun.element, videoLength, c->duration);
    }
    enableGadget(PC_DURATION, !ticked);
    collageShowLength(collageLength(c));
    completeInPlace();
}

// A colour chosen with the host's palette requester; false when cancelled.
bool chooseColour(uint32_t* colour) {
    PaletteRequest request = {0, 3, *colour, 0x6400, 0, 0};
    if (vreqPaletteRequest(&request) != 0 || request.answer != 1) return false;
    *colour = request.colour;
    return true;
}

// The picture an item shows, for fitting: the caller owns it; null without one.
Image* itemPicture(const CollageItem* item) {
    if (item->itemKind == ITEM_PICTURE) return collageAdjustedPictureByUid(item->source.elementId);
    if (item->itemKind == ITEM_IMAGE_FILE) return txGetOpImage(&item->source.imageFile, 1, 0);
    return nullptr;
}

// Keeping the proportions gives the item its picture's shape at its width.
void keepProportionsBox(int32_t ticked) {
    CollageItem* item = currentItem;
    if (!item || item->itemKind == ITEM_COLOUR) return;
    collageSnapshot();
    if (!ticked) {
        // Clearing the box changes how later resizing behaves and leaves the present size alone.
        item->source.fit = FIT_STRETCH;
        collageDiscardRenders();
        return;
    }
    item->source.fit = FIT_KEEP;
    if (Image* picture = itemPicture(item)) {
        const Collage* c = editedCollage();
        int32_t w = picture->width, h = picture->height;
        // Replaces the picture's pixel size by a fitted size that takes the pixel aspects of
        // picture and output into account. Only the proportion of the two results is used below.
        opCalcDims(&w, &h, picture->pixelAspect, c->width, c->height, outputFormat.outputPixelAspect, 4);
        opFreeImage(picture);
        // The height follows the item's own width: a fitted size of 640 by 480 gives an item 200
        // wide a height of 200 * 480 / 640, which is 150. A side of 0 is refused, as the width is
        // a divisor.
        if (w > 0 && h > 0) collageSetItemSize(item, item->itemWidth, lowerToEven(item->itemWidth * h / w));
    }
    collageDiscardRenders();
    collageRefresh();
}

void applyZoom(int32_t value);
void textChanged(CollageItem* item);

constexpr int32_t kFontSizeMinimum = 10, kFontSizeMaximum = 500;
constexpr int32_t kStyleRequestFailed = 14913;
constexpr int32_t kStyleNotAllocated = 14919;

// A percent slider's value applied to the current item or the background.
void applySlider(PageCommand command, int32_t value) {
    if (command == PC_ZOOM) {
        applyZoom(value);
        return;
    }
    CollageItem* item = currentItem;
    if (!item) return;
    if (command == PC_FONT_SIZE) {
        if (item->itemKind != ITEM_TEXT) return;
        item->fontSize = static_cast<uint32_t>(std::clamp(value, kFontSizeMinimum, kFontSizeMaximum));
        // Returns straight after this call, because textChanged drops the renders and refreshes by
        // itself.
        textChanged(item);
        return;
    }
    switch (command) {
        case PC_OPACITY:
            item->opacity = collageOpacityFromPercent(value);
            // An image file reference carries its own alpha. It is kept equal to the item's
            // opacity, and itemSource reads it back from there when a file is chosen.
            if (item->itemKind == ITEM_IMAGE_FILE) txSetAlpha(&item->source.imageFile, item->opacity);
            // A colour holds its opacity in the lowest byte. At 50 percent the opacity is 127, so
            // 0x336699FF becomes 0x3366997F.
            if (item->itemKind == ITEM_COLOUR)
                item->source.colour = (item->source.colour & ~0xFFu) | static_cast<uint32_t>(item->opacity);
            break;
        case PC_FRAME_WIDTH: item->frameWidth = std::clamp(value, 0, 100); break;
        case PC_DISTANCE: item->shadowDistance = std::clamp(value, 0, 100); break;
        default: return;
    }
    collageDiscardRenders();
    collageRefresh();
}

// The background zoom, kept within its range.
void applyZoom(int32_t value) {
    const ZoomRange range = collageZoomRange(collageRun.element, 0);
    // The upper limit is raised to the lower one if it lies below it, since std::clamp requires
    // limits in order.
    editedCollage()->background.zoom = static_cast<uint32_t>(std::clamp(value, range.minimum, std::max(range.minimum, range.maximum)));
    collageDiscardRenders();
    collageRefresh();
}

// The protocol of the percent sliders: a drag applies its value once, when
// it is let go, as one undo step; a cancelled drag changes nothing; a value
// outside a drag (from a key) applies at once.
void plainSlider(PageCommand command, int32_t code, int32_t value) {
    switch (code) {
        case EVENT_SLIDER_PRESSED: plainDrag = true; break;
        case EVENT_SLIDER_CANCELLED: plainDrag = false; break;
        case EVENT_SLIDER_RELEASED:
            if (!plainDrag) break;
            plainDrag = false;
            collageSnapshot();
            applySlider(command, value);
            break;
        case EVENT_SLIDER_CHANGED:
            // During a drag the value is ignored, so the preview is not composed again at each
            // movement of the slider.
            if (!plainDrag) applySlider(command, value);
            break;
        default: break;
    }
}

// The frame and shadow boxes, popups and colour buttons.
void itemLook(PageCommand command, int32_t value) {
    CollageItem* item = currentItem;
    if (!item) return;
    switch (command) {
        case PC_FRAME:
            collageSnapshot();
            item->frameOn = value ? 1 : 0;
            break;
        case PC_FRAME_KIND:
            // Entry 0 is the file here, because the frame's popup has no picture kind before it.
            if (value == 0) {
                // A file frame needs a file: the requester opens, empty, while none was chosen.
                ImageFileRef file = item->frame.imageFileChosen ? item->frame.imageFile : ImageFileRef{};
                if (!item->frame.imageFileChosen && !chooseImageFile(&file)) {
                    collageRefresh();  // the popup back at the kind there is
                    return;
                }
                collageSnapshot();
                item->frame.imageFile = file;
                item->frame.imageFileChosen = 1;
                item->frame.fillKind = FILL_IMAGE_FILE;
            } else {
                collageSnapshot();
                // The file chosen earlier stays stored with its imageFileChosen mark, so switching
                // back to the file kind needs no requester.
                item->frame.fillKind = FILL_COLOUR;
            }
            break;
        case PC_FRAME_SOURCE:
            if (item->frame.fillKind == FILL_IMAGE_FILE) {
                // The requester works on a copy, and the item's file is replaced once the choice
                // is accepted.
                ImageFileRef file = item->frame.imageFile;
                if (!chooseImageFile(&file)) return;
                collageSnapshot();
                item->frame.imageFile = file;
                item->frame.imageFileChosen = 1;
            } else {
                uint32_t colour = item->frame.colour;
                if (!chooseColour(&colour)) return;
                collageSnapshot();
                item->frame.colour = colour;
            }
            break;
        case PC_SHADOW:
            collageSnapshot();
            item->shadowOn = value ? 1 : 0;
            break;
        case PC_SHADOW_COLOUR: {
            uint32_t colour = item->shadowColour;
            if (!chooseColour(&colour)) return;
            collageSnapshot();
            item->shadowColour = colour;
            break;
        }
        case PC_DIRECTION:
            collageSnapshot();
            // Kept to the eight entries the direction popup offers.
            item->shadowDirection = std::clamp(value, 0, 7);
            break;
        default: return;
    }
    collageDiscardRenders();
    collageRefresh();
}

// The background after a kind, source or fit change: the zoom kept within
// its range, the picture centred, the change completed.
void backgroundChanged() {
    collageZoomRange(collageRun.element, 1);
    collageCentreBackground(collageRun.element);
    collageDiscardRenders();
    collageRefresh();
}

// The background's kind popup and source button: a picture of the show, a
// picture file or a colour. A kind without its picture yet asks for one
// first; cancelled, nothing changes and the popup shows the kind there is.
void backgroundSource(PageCommand command, int32_t value) {
    CollageFill& b = editedCollage()->background;
    // The source button passes no kind, so the background's present kind is used. The popup passes
    // its entry position: 0 picture, 1 file, 2 colour.
    const int32_t kind = command == PC_BACKGROUND_KIND ? value : b.fillKind == FILL_ELEMENT ? 0
                                                             : b.fillKind == FILL_IMAGE_FILE ? 1
                                                                                              : 2;
    // The source button opens a requester even when a source exists. The popup does so only for a
    // kind that has no picture yet.
    const bool ask = command == PC_BACKGROUND_SOURCE;
    if (kind == 0) {
        int32_t uid = b.elementId;
        // The source button starts the chooser at the present element; the popup gets here with
        // none stored and starts from nothing.
        if (ask || uid == 0) uid = chooseElement(collageRun.element, ask ? b.elementId : 0);
        if (uid == 0) {
            // The popup already shows the entry the user picked, although nothing was changed. The
            // refresh brings it back to the stored kind.
            collageRefresh();
            return;
        }
        collageSnapshot();
        b.fillKind = FILL_ELEMENT;
        b.elementId = uid;
    } else if (kind == 1) {
        // An earlier chosen file is remembered while another kind is in use, so returning to the
        // file kind can reuse it without asking.
        ImageFileRef file = b.imageFileChosen ? b.imageFile : ImageFileRef{};
        if ((ask || !b.imageFileChosen) && !chooseImageFile(&file)) {
            collageRefresh();
            return;
        }
        collageSnapshot();
        b.fillKind = FILL_IMAGE_FILE;
        b.imageFile = file;
        b.imageFileChosen = 1;
    } else {
        uint32_t colour = b.colour;
        // Cancelling needs no refresh here: a colour is asked for by the source button alone, and
        // that leaves the kind popup as it was.
        if (ask && !chooseColour(&colour)) return;
        collageSnapshot();
        b.fillKind = FILL_COLOUR;
        b.colour = colour;
    }
    backgroundChanged();
}

void backgroundFit(int32_t value) {
    collageSnapshot();
    // Popup entries count from 0 and the stored fits from 1, so entry 0 becomes 1. popupValue
    // takes the 1 off again, and both must change together.
    editedCollage()->background.fit = std::clamp(value + 1, static_cast<int32_t>(FIT_KEEP), static_cast<int32_t>(FIT_TILE));
    backgroundChanged();
}

// Fits an item that keeps its proportions to its new picture, within the
// box it has; without the picture the size stays.
void refitItem(CollageItem* item) {
    if (item->source.fit != FIT_KEEP) return;
    Image* picture = itemPicture(item);
    if (!picture) return;
    int32_t w = picture->width, h = picture->height;
    // The limits are the item's present width and height, so a new picture takes no more room than
    // the old one had.
    opCalcDims(&w, &h, picture->pixelAspect, item->itemWidth, item->itemHeight, outputFormat.outputPixelAspect, 4);
    opFreeImage(picture);
    if (w > 0 && h > 0) collageSetItemSize(item, w, h);
}

// The picture page's kind popup and source button: a picture of the show,
// a picture file or a colour. A kind without its picture yet asks for one
// first; cancelled, nothing changes and the popup shows the kind there is.
void itemSource(PageCommand command, int32_t value) {
    CollageItem* item = currentItem;
    if (!item || item->itemKind == ITEM_TEXT) return;
    // As in backgroundSource, the button works on the kind there is, and the popup's entry
    // position names a new one.
    const int32_t kind = command == PC_ITEM_KIND                ? value
                         : item->itemKind == ITEM_PICTURE    ? 0
                         : item->itemKind == ITEM_IMAGE_FILE ? 1
                                                             : 2;
    const bool ask = command == PC_ITEM_SOURCE;
    CollageFill& source = item->source;
    if (kind == 0) {
        int32_t uid = source.elementId;  // kept from an earlier picture kind
        if (ask || uid == 0) uid = chooseElement(collageRun.element, ask ? uid : 0);
        if (uid == 0) {
            collageRefresh();
            return;
        }
        collageSnapshot();
        // The item's kind and its source's fill kind describe the same choice and are set together
        // in each branch. The values of the other kinds stay stored for a later switch back.
        item->itemKind = ITEM_PICTURE;
        source.fillKind = FILL_ELEMENT;
        source.elementId = uid;
    } else if (kind == 1) {
        // A copy, so that a cancelled requester leaves the stored file as it is.
        ImageFileRef file = source.imageFile;
        if ((ask || !source.imageFileChosen) && !chooseImageFile(&file)) {
            collageRefresh();
            return;
        }
        collageSnapshot();
        item->itemKind = ITEM_IMAGE_FILE;
        source.fillKind = FILL_IMAGE_FILE;
        source.imageFile = file;
        source.imageFileChosen = 1;
        // The file brings its own alpha, which becomes the item's opacity so that the slider and
        // the file agree.
        item->opacity = txGetAlpha(&source.imageFile);
    } else {
        uint32_t colour = source.colour;
        if (ask && !chooseColour(&colour)) return;
        collageSnapshot();
        item->itemKind = ITEM_COLOUR;
        source.fillKind = FILL_COLOUR;
        source.colour = colour;
        // The counterpart of what applySlider does: the colour's lowest byte becomes the opacity,
        // so 0x33669980 gives 128.
        item->opacity = static_cast<int32_t>(colour & 0xFFu);
    }
    // A colour has no picture to be fitted to, so such an item keeps its size.
    if (kind != 2) refitItem(item);
    collageDiscardRenders();
    collageRefresh();
}

// Turns stored values into popup positions, the reverse of what the popup handlers do with them. A
// change in the order of entriesOf has to be made here and in the handlers.
int32_t popupValue(PageCommand command, const CollageItem* item) {
    const CollageFill& b = editedCollage()->background;
    if (command == PC_BACKGROUND_KIND) return b.fillKind == FILL_ELEMENT ? 0 : b.fillKind == FILL_IMAGE_FILE ? 1 : 2;
    if (command == PC_FIT) return std::clamp(b.fit - 1, 0, 2);
    // The background's popups are answered above this line because they work without a current
    // item.
    if (!item) return 0;
    if (command == PC_ITEM_KIND) return item->itemKind == ITEM_PICTURE ? 0 : item->itemKind == ITEM_IMAGE_FILE ? 1 : 2;
    if (command == PC_FRAME_KIND) return item->frame.fillKind == FILL_IMAGE_FILE ? 0 : 1;
    return std::clamp(item->shadowDirection, 0, 7);
}

int32_t sliderValue(PageCommand command, const CollageItem* item) {
    // Without an item the disabled slider stands at 100 percent, fully opaque; the width and
    // distance sliders stand at 0.
    if (command == PC_OPACITY) return item ? collageOpacityPercent(item->opacity) : 100;
    if (!item) return 0;
    return command == PC_FRAME_WIDTH ? item->frameWidth : item->shadowDistance;
}

// A source button tells what it chooses.
int32_t helpOf(const PageGadget& g) {
    // The help follows the kind now chosen, so it differs between picture, file and colour. For
    // the sources handled here the table's own number is just the fallback.
    if (g.command == PC_BACKGROUND_SOURCE) {
        const int32_t kind = editedCollage()->background.fillKind;
        return kind == FILL_ELEMENT ? 2023 : kind == FILL_IMAGE_FILE ? 2024 : 2025;
    }
    if (g.command == PC_ITEM_SOURCE && pageHasItem(g.page))
        return currentItem->itemKind == ITEM_PICTURE ? 2023 : currentItem->itemKind == ITEM_IMAGE_FILE ? 2024 : 2025;
    if (g.command == PC_FRAME_SOURCE && pageHasItem(g.page) && currentItem->frame.fillKind == FILL_IMAGE_FILE) return 2024;
    return g.help;
}

// After a change of a text item's text, font, style or size: measured
// again and its box recorded, then the change completes.
void textChanged(CollageItem* item) {
    const CollageEditorRun& r = collageRun;
    const ItemSize size = textItemSize(editedCollage(), item, r.sx, r.sy);
    itemScreenBox(item, size.width, size.height, r.sx, r.sy);
    collageDiscardRenders();
    collageRefresh();
}

// The text through the host's text requester. Its maximum counts the end
// mark, so the item's buffer holds at most one character less than its size.
void editText(CollageItem* item) {
    constexpr int32_t kUnits = static_cast<int32_t>(sizeof item->text / sizeof item->text[0]);
    xchar edited[kUnits] = {};
    std::copy_n(item->text, kUnits, edited);
    // Ends the text even if the item's buffer was filled to its last character. The same is done
    // again after the requester has written to it.
    edited[kUnits - 1] = 0;
    // catalogue numbers: 1830
    KeyRequest request = {stringCatalogue ? resGetString(stringCatalogue, 1830) : nullptr, 0, edited,
                          static_cast<int16_t>(kUnits), 0, 0};
    if (vreqKeyRequest(&request) != 0 || request.answer != 1) return;
    edited[kUnits - 1] = 0;
    // The edited copy is accepted but the item still holds the old text, which is what the undo
    // step has to record.
    collageSnapshot();
    std::copy_n(edited, kUnits, item->text);
    textChanged(item);
}

// The font and its size through the host's font requester.
void editFont(CollageItem* item) {
    constexpr int32_t kUnits = static_cast<int32_t>(sizeof item->fontName / sizeof item->fontName[0]);
    xchar chosen[kUnits] = {};
    const Collage* c = editedCollage();
    FontRequest request = {};
    request.size = static_cast<int16_t>(item->fontSize);
    request.fontName = item->fontName;
    // The requester writes the name to a local buffer, so a cancelled request leaves the item's
    // font alone.
    request.chosenName = chosen;
    request.chosenNameSize = static_cast<int16_t>(kUnits);
    request.screenWidth = static_cast<int16_t>(vgGetScreenWidth());
    request.screenHeight = static_cast<int16_t>(vgGetScreenHeight());
    request.screenAspect = vgGetPixelAspect(4);
    request.pictureWidth = c->width;
    request.pictureHeight = c->height;
    request.pictureAspect = 1000;
    request.ratio = 0.5;
    if (vreqFontRequestNew(&request, 1) != 0 || request.answer != 1) return;
    chosen[kUnits - 1] = 0;
    collageSnapshot();
    // The size comes back in the request and is held to the limits of the size slider, from 10 to
    // 500.
    item->fontSize = static_cast<uint32_t>(std::clamp<int32_t>(request.size, kFontSizeMinimum, kFontSizeMaximum));
    // An empty name leaves the font as it was, and the size is still taken over.
    if (chosen[0]) std::copy_n(chosen, kUnits, item->fontName);
    textChanged(item);
}

// The style through the host's style requester, on a copy of the item's.
void editStyle(CollageItem* item) {
    SaveStyle* copy = vtAllocSaveStyle();
    if (!copy) {
        logError(kStyleNotAllocated, MODULE_GUI);
        return;
    }
    *copy = item->style;
    StyleRequest request = {};
    request.size = 48;
    request.text = item->text;
    request.fontName = item->fontName;
    request.fontSize = static_cast<int32_t>(item->fontSize);
    request.flags = 9;
    request.style = copy;
    request.mode = 2;
    request.previewPicture = collageRun.previewPicture;
    // A failed request is logged and otherwise treated like a cancelled one: the copy is freed
    // below and the item stays unchanged.
    if (vtStyleRequest(&request) != 0) {
        logError(kStyleRequestFailed, MODULE_GUI);
    } else if (!(request.result & STYLE_REQUEST_CANCELLED)) {
        collageSnapshot();
        item->style = *copy;
        // This branch frees the copy itself and returns, so the call at the end is not reached a
        // second time for it.
        vtFreeSaveStyle(copy);
        textChanged(item);
        return;
    }
    vtFreeSaveStyle(copy);
}

// These sliders run from 0 to 100. Zoom also shows a percent sign but has a range of its own, so
// it is not listed here and is handled apart.
bool isPercent(PageCommand c) { return c == PC_OPACITY || c == PC_FRAME_WIDTH || c == PC_DISTANCE; }

// The zoom slider follows a zoom range worked out again.
void showZoom(int32_t, int32_t, int32_t value) {
    const CollageEditorRun& r = collageRun;
    const int32_t g = gadgetOf(PC_ZOOM);
    if (g >= 0 && r.page && r.pageGadgets[g]) vgChangeElement(r.page, r.pageGadgets[g], CHANGE_SLIDER_VALUE, value, 1);
}
// The comma expression registers showZoom while the program's static objects are set up. The
// constant exists to make that call happen and its value is not used.
const bool zoomShown = (collageOnZoomRange(showZoom), true);

}  // namespace

int32_t collageOpacityPercent(int32_t opacity) {
    // Rounds to the nearest percent in whole numbers: 127 gives (25400 + 255) / 510, which is 50,
    // and 255 gives 100.
    return std::min((std::clamp(opacity, 0, 255) * 200 + 255) / 510, 100);
}
// Rounds down: 50 percent becomes 127. The loss is less than 1 in 255, under half a percent, so
// collageOpacityPercent returns the percent that was set.
int32_t collageOpacityFromPercent(int32_t percent) { return std::clamp(percent, 0, 100) * 255 / 100; }

// Applies one slider's value to a copy of the fades and corrects the others, so that the fade-in
// does not run into the fade-out and the changed fade ends within the length. It touches no shared
// state. The slider that was moved wins over the rest.
CollageFades collageFadeStep(CollageFades f, int32_t slider, uint32_t value, uint32_t length) {
    // With the value capped at the length, the unsigned differences length - v below cannot wrap
    // around.
    const uint32_t v = std::min(value, length);
    // Both ends are taken before the change, because the helpers need to know where the fades
    // ended originally.
    const uint32_t inEnd = f.inStart + f.inLength, outEnd = f.outStart + f.outLength;
    // The fade-out moved on to a fade-in that now ends after its start, still ending where it ended.
    const auto push = [&](uint32_t newInEnd) {
        if (newInEnd <= f.outStart) return;
        f.outStart = std::min(newInEnd, length);
        // With the fade-in extended to 70 and a fade-out from 60 to 100, the fade-out starts at 70
        // and lasts 30. If the new start lies beyond the old end, the length becomes 0.
        f.outLength = std::max(outEnd, f.outStart) - f.outStart;
    };
    const auto shortenFadeIn = [&](uint32_t outStart) {
        // A fade-in from 10 to 60 meeting a fade-out that now starts at 40 is cut to a length of
        // 30. A start before 10 leaves it a length of 0, not a wrapped negative.
        if (outStart < inEnd) f.inLength = std::max(outStart, f.inStart) - f.inStart;
    };
    switch (slider) {
        case FADE_IN_START:
            if (f.inLength == 0) break;
            f.inStart = v;
            // A start moved too far shortens the fade: start 90 with a length of 20 in a collage
            // of 100 leaves 10.
            if (v + f.inLength > length) f.inLength = length - v;
            push(f.inStart + f.inLength);
            break;
        case FADE_IN_LENGTH:
            f.inLength = v;
            if (v == 0) break;
            // For a length the start gives way instead: start 80 with a new length of 30 in a
            // collage of 100 moves back to 70. The value set by the user is kept.
            if (f.inStart + v > length) f.inStart = length - v;
            push(std::min(f.inStart + v, length));
            break;
        case FADE_OUT_START:
            f.outStart = v;
            if (f.outLength != 0 && v + f.outLength > length) f.outLength = length - v;
            // Runs after the fade-out itself is settled, as the fade-in is the one that yields
            // when the fade-out is moved.
            shortenFadeIn(v);
            break;
        case FADE_OUT_LENGTH:
            f.outLength = v;
            // Moving the start back can bring it into the fade-in, so the line below must use the
            // corrected start.
            if (v != 0 && f.outStart + v > length) f.outStart = length - v;
            shortenFadeIn(f.outStart);
            break;
        default: break;
    }
    return f;
}

// Creates the gadgets of one page from the table, with their values, keys, help and enabled state.
// It writes over the slots in the run state, so a page built earlier has to go through
// collagePageRemoved first or its images are lost.
void collagePageBuild(VgPanel* page, int32_t mode, int32_t pageWidth, int32_t buttonSide, int32_t gap) {
    CollageEditorRun& r = collageRun;
    const Collage* c = editedCollage();
    const OutputFormat& o = outputFormat;
    int32_t x = gap, y = gap;
    // A gadget that would reach past the row's end starts the next row.
    const auto wrap = [&](int32_t width) {
        // The first test keeps a gadget wider than the page at the start of its row; without it
        // such a gadget would leave an empty row above it.
        if (x > gap && x + width > pageWidth) {
            x = gap;
            y += buttonSide + gap;
        }
    };
    for (int32_t i = 0; i < kPageGadgetCount; ++i) {
        const PageGadget& g = kPageGadgets[i];
        if (g.page != mode) continue;
        const bool on = enabled(g);
        VgElement e = 0;
        int32_t width = buttonSide;
        switch (g.kind) {
            case PageKind::Button:
                // The run state keeps the image for as long as the button uses it, and
                // collagePageRemoved frees it.
                r.pageImages[i] = catalogueIcon(g.image, buttonSide - 6);
                wrap(width);
                e = vgAddImageButton(page, x, y, buttonSide, buttonSide, r.pageImages[i], on ? 0 : GADGET_DISABLED,
                                     nullptr);
                break;
            case PageKind::CheckBox: {
                // catalogue numbers: 1820 1821 1852
                const xchar* label = g.label && stringCatalogue ? resGetString(stringCatalogue, g.label) : nullptr;
                if (label) width = buttonSide + vgGetTextWidth(label, 0) + vgConvertWidth(8);
                const CollageItem* item = pageHasItem(g.page) ? currentItem : nullptr;
                // Starts as the state of the frame proportions box, and the commands below replace
                // it with their own. A new check box needs its line here or it would show that
                // state.
                int32_t ticked = c->keepFrameProportions;
                if (g.command == PC_FOLLOW_VIDEOS) ticked = c->lengthMode == 1;
                if (g.command == PC_KEEP_PROPORTIONS)
                    ticked = item && item->itemKind != ITEM_COLOUR && item->source.fit == FIT_KEEP;
                if (g.command == PC_FRAME) ticked = item && item->frameOn;
                if (g.command == PC_SHADOW) ticked = item && item->shadowOn;
                wrap(width);
                e = vgAddCheckBox(page, x, y, width, buttonSide, label, ticked, nullptr);
                break;
            }
            case PageKind::Popup: {
                width = vgConvertWidth(g.command == PC_DIRECTION ? 60 : 110);
                const CollageItem* item = pageHasItem(g.page) ? currentItem : nullptr;
                // The extension carries nothing but the label here, so a popup without one does
                // without it. Running out of memory leaves the popup unlabelled.
                VgGadExt* ext = g.label ? vgAllocGadExt() : nullptr;
                // catalogue numbers: 1809 1870
                if (ext && stringCatalogue) ext->label = resGetString(stringCatalogue, g.label);
                // The label takes its room from the gadget's width, so its length is added before
                // wrap decides about the row.
                if (ext && ext->label) width += vgGetTextWidth(ext->label, 0) + vgConvertWidth(8);
                wrap(width);
                // The popup keeps using the list after this call, which is why the entries live
                // outside this function until the page is removed.
                e = vgAddPopup(page, x, y, width, buttonSide, entriesOf(g.command), popupValue(g.command, item), ext);
                vgFreeGadExt(ext);
                break;
            }
            case PageKind::TextButton: {
                // catalogue numbers: 1831 1832
                const xchar* label = stringCatalogue ? resGetString(stringCatalogue, g.label) : nullptr;
                width = std::max(vgGetTextWidth(label, 0) + vgConvertWidth(16), buttonSide);
                wrap(width);
                e = vgAddTextButton(page, x, y, width, buttonSide, label, 0, nullptr);
                break;
            }
            case PageKind::Text: {
                const CollageItem* item = pageHasItem(g.page) ? currentItem : nullptr;
                static constexpr xchar kNone[] = {0};
                // Without a suitable item the field shows an empty string held in static storage.
                const xchar* shown = !item ? kNone : g.command == PC_TEXT ? item->text : item->fontName;
                VgGadExt* ext = g.label ? vgAllocGadExt() : nullptr;
                // catalogue numbers: 1830
                if (ext && stringCatalogue) ext->label = resGetString(stringCatalogue, g.label);
                width = vgConvertWidth(g.command == PC_TEXT ? 160 : 100);
                if (ext && ext->label) width += vgGetTextWidth(ext->label, 0) + vgConvertWidth(8);
                wrap(width);
                e = vgAddTextGadget(page, x, y, width, buttonSide, shown, 0, ext);
                vgFreeGadExt(ext);
                break;
            }
            case PageKind::Slider: {
                VgGadExt* ext = vgAllocGadExt();
                // Fade and duration sliders get the time text and the canvas sliders the doubled
                // text. The callback is set for the other sliders too, but the call below does not
                // pass the extension for them.
                if (ext)
                    ext->callback = showsTime(g.command) ? reinterpret_cast<void*>(&vgSliderCallbackFramesTime)
                                                         : reinterpret_cast<void*>(&doubledText);
                width = vgConvertWidth(showsTime(g.command) ? 200 : 260);
                // catalogue numbers: 1807 1808 1813 1814 1822 1823 1840 1841 1842 1850 1874
                const xchar* label = stringCatalogue ? resGetString(stringCatalogue, g.label) : nullptr;
                int32_t low = 0, high = 0, value = 0;
                if (isPercent(g.command)) {
                    width = vgConvertWidth(110);
                    high = 100;
                    value = sliderValue(g.command, pageHasItem(g.page) ? currentItem : nullptr);
                } else if (g.command == PC_FONT_SIZE) {
                    width = vgConvertWidth(160);
                    low = kFontSizeMinimum;
                    high = kFontSizeMaximum;
                    // Enabled implies a current text item on this page, so the item can be read
                    // here. Otherwise the slider rests at its minimum.
                    value = on ? std::clamp(static_cast<int32_t>(currentItem->fontSize), low, high) : low;
                } else if (g.command == PC_ZOOM) {
                    const ZoomRange range = collageZoomRange(collageRun.element, 0);
                    width = vgConvertWidth(160);
                    low = range.minimum;
                    // Keeps the range in order for the slider and for std::clamp on the next line.
                    high = std::max(range.minimum, range.maximum);
                    value = std::clamp(static_cast<int32_t>(c->background.zoom), low, high);
                } else if (g.command == PC_WIDTH) {
                    // In units of two pixels: for an output 1920 wide the slider runs from 960 to
                    // 1920, shown as 1920 to 3840. The cap of 4094 stands for 8188 pixels.
                    low = o.outputWidth / 2;
                    high = std::min(o.outputWidth, 4094);
                    value = c->width / 2;
                } else if (g.command == PC_HEIGHT) {
                    low = o.outputFrameHeight / 2;
                    high = o.outputFrameHeight;
                    value = c->height / 2;
                } else if (g.command == PC_DURATION) {
                    const int32_t fps = std::max(framesPerSecond(), 1);
                    low = fps;
                    high = 300 * fps;
                    value = std::clamp(c->duration, low, high);
                } else {
                    high = collageLength(c);
                    // A start slider whose fade has no length is not enabled and shows 0 here,
                    // even if a start is stored. Without a current item no fade is read.
                    value = on ? static_cast<int32_t>(fadeValue(fadesOf(currentItem), g.command - PC_FADE_IN_START)) : 0;
                }
                const bool percent = isPercent(g.command) || g.command == PC_ZOOM;
                static constexpr xchar kNumberText[] = {'%', 'l', 'd', 0};
                wrap(width);
                e = vgAddSlider(page, x, y, width, buttonSide, low, high, value, label, percent ? kPercentText
                                : g.command == PC_FONT_SIZE ? kNumberText
                                                            : nullptr,
                                percent || g.command == PC_FONT_SIZE ? nullptr : ext);
                vgFreeGadExt(ext);
                break;
            }
        }
        r.pageGadgets[i] = e;
        // A gadget that could not be created leaves a 0 in its slot and takes no room in the row.
        // The handlers test the slot before using it.
        if (!e) continue;
        setGadgetKey(page, e, g.key);
        if (const int32_t help = helpOf(g)) setGadgetHelp(page, e, help);
        // Done here for the kinds whose creating call has no disabled flag. The gadget stays
        // visible, so the page keeps its layout when it becomes usable.
        if (!on) vgDisableElement(page, e);
        x += width + gap;
    }
}

// Belongs after the page's gadgets are gone, because it frees the popup entries and button images
// they show.
void collagePageRemoved() {
    CollageEditorRun& r = collageRun;
    // A drag ends with its gadget. Left set, these marks would make a later slider's key value
    // look like part of a drag.
    sizeDrag = {};
    fadeDrag = {};
    durationDrag = false;
    plainDrag = false;
    // Emptied lists are the sign for entriesOf to fill them again for the next page.
    freeEntries(&frameKindEntries);
    freeEntries(&directionEntries);
    freeEntries(&fillKindEntries);
    freeEntries(&fitEntries);
    // Runs over the full array and not just the table's rows, leaving no old gadget or image in a
    // slot.
    for (int32_t i = 0; i < kPageGadgetLimit; ++i) {
        r.pageGadgets[i] = 0;
        opFreeImage(r.pageImages[i]);
        r.pageImages[i] = nullptr;
    }
}

// Finds the gadget by its handle and passes the event to the command's handler. True means the
// event belonged to this page, even if the handler then changed nothing.
bool collagePageEvent(const GuiMessage& m) {
    const CollageEditorRun& r = collageRun;
    // Slots of gadgets on other pages hold 0, so an event without an element would otherwise match
    // the first of them.
    if (!m.event.element) return false;
    for (int32_t i = 0; i < kPageGadgetCount; ++i) {
        if (r.pageGadgets[i] != m.event.element) continue;
        switch (kPageGadgets[i].command) {
            case PC_ADD: add(); break;
            case PC_ADD_TEXT: addItem(ITEM_TEXT, 0, nullptr); break;
            case PC_REMOVE: removeItem(); break;
            case PC_DUPLICATE: duplicateItem(); break;
            case PC_WIDTH:
            // The event kind is in the low 16 bits of the code, so the rest is masked off before
            // it is compared with the slider events.
            case PC_HEIGHT: sizeSlider(kPageGadgets[i].command == PC_WIDTH, m.event.code & 0xFFFF, m.event.value); break;
            case PC_KEEP_FRAME: keepFrameBox(m.event.value); break;
            case PC_DURATION: durationSlider(m.event.code & 0xFFFF, m.event.value); break;
            case PC_FOLLOW_VIDEOS: followVideosBox(m.event.value); break;
            case PC_KEEP_PROPORTIONS: keepProportionsBox(m.event.value); break;
            case PC_OPACITY:
            case PC_FRAME_WIDTH:
            case PC_DISTANCE: plainSlider(kPageGadgets[i].command, m.event.code & 0xFFFF, m.event.value); break;
            case PC_FRAME:
            case PC_FRAME_KIND:
            case PC_FRAME_SOURCE:
            case PC_SHADOW:
            case PC_SHADOW_COLOUR:
            case PC_DIRECTION: itemLook(kPageGadgets[i].command, m.event.value); break;
            case PC_BACKGROUND_KIND:
            case PC_BACKGROUND_SOURCE: backgroundSource(kPageGadgets[i].command, m.event.value); break;
            case PC_FIT: backgroundFit(m.event.value); break;
            case PC_ITEM_KIND:
            case PC_ITEM_SOURCE: itemSource(kPageGadgets[i].command, m.event.value); break;
            case PC_ZOOM:
            case PC_FONT_SIZE: plainSlider(kPageGadgets[i].command, m.event.code & 0xFFFF, m.event.value); break;
            case PC_TEXT:
            case PC_FONT:
            case PC_STYLE:
                // The three editors take a text item for granted and do not test it themselves.
                if (currentItem && currentItem->itemKind == ITEM_TEXT) {
                    if (kPageGadgets[i].command == PC_TEXT) editText(currentItem);
                    if (kPageGadgets[i].command == PC_FONT) editFont(currentItem);
                    if (kPageGadgets[i].command == PC_STYLE) editStyle(currentItem);
                }
                break;
            // The font's name is shown for information and is changed through the font button.
            case PC_FONT_NAME: break;
            case PC_FADE_IN_START:
            case PC_FADE_IN_LENGTH:
            case PC_FADE_OUT_START:
            case PC_FADE_OUT_LENGTH:
                // The difference gives the slider number from 0 to 3, in the order of the fade
                // commands.
                fadeSlider(kPageGadgets[i].command - PC_FADE_IN_START, m.event.code & 0xFFFF, m.event.value);
                break;
            // Started from a button and not from a handle on the preview, so at the end the
            // pointer returns to where it was.
            case PC_MOVE: collageModeStart(MODE_MOVE, HANDLE_NONE); break;
            case PC_SIZE: collageModeStart(MODE_RESIZE, HANDLE_NONE); break;
            case PC_ROTATE: collageModeStart(MODE_ROTATE, HANDLE_NONE); break;
            case PC_POSITION: collageModeStart(MODE_POSITION, HANDLE_NONE); break;
        }
        // Leaves the loop at once, since a handler may have refreshed the editor and the slots may
        // no longer be those the search began with.
        return true;
    }
    return false;
}
