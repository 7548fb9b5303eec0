// The pages of the collage editor's tab group: what each page holds of its
// item and background commands, and their handlers. The picture and text
// pages add items and start the positioning modes; the background page
// places the background picture.
#include <cstdlib>

#include "gui/collage/collage_chooser.h"
#include "gui/collage/collage_editor_run.h"
#include "gui/collage/collage_editor_state.h"
#include "gui/collage/collage_model.h"
#include "gui/shell/gui_helpers.h"
#include "gui/shell/overlay_draw.h"
#include "host_gui.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "project_records.h"

namespace {

enum PageCommand { PC_ADD, PC_ADD_TEXT, PC_MOVE, PC_SIZE, PC_ROTATE, PC_POSITION };

struct PageGadget {
    int32_t page;
    PageCommand command;
    int32_t image;
    int32_t help;
    int32_t key;
};

constexpr PageGadget kPageGadgets[] = {
    {COLLAGE_PAGE_PICTURE, PC_ADD, 65, 2000, KEY_PASTE},
    {COLLAGE_PAGE_PICTURE, PC_MOVE, 69, 2003, 'p'},
    {COLLAGE_PAGE_PICTURE, PC_SIZE, 80, 2004, 's'},
    {COLLAGE_PAGE_PICTURE, PC_ROTATE, 28, 2006, 'r'},
    {COLLAGE_PAGE_TEXT, PC_ADD_TEXT, 65, 2008, KEY_PASTE},
    {COLLAGE_PAGE_TEXT, PC_MOVE, 69, 2010, 'p'},
    {COLLAGE_PAGE_TEXT, PC_ROTATE, 28, 2011, 'r'},
    {COLLAGE_PAGE_BACKGROUND, PC_POSITION, 69, 2013, 'p'},
};
constexpr int32_t kPageGadgetCount = sizeof kPageGadgets / sizeof kPageGadgets[0];
static_assert(kPageGadgetCount <= kPageGadgetLimit);

// The page rule: an item the page edits is current.
bool pageHasItem(int32_t page) {
    const CollageItem* item = currentItem;
    if (!item) return false;
    return page == COLLAGE_PAGE_TEXT ? item->itemKind == ITEM_TEXT : item->itemKind != ITEM_TEXT;
}

bool enabled(const PageGadget& g) {
    const CollageFill& b = editedCollage()->background;
    switch (g.command) {
        case PC_ADD:
        case PC_ADD_TEXT: return true;
        case PC_POSITION: return b.fillKind != FILL_COLOUR && b.fit != FIT_STRETCH;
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

// The image file of a new file item, chosen with the host's image requester.
bool chooseImageFile(ImageFileRef* chosen) {
    TxRequest* request = txAllocRequest(0);
    if (!request) return false;
    const ImageFileRef empty = {};
    txAddOptions(request, 1);
    txSetPrefs(request, &empty);
    const bool ok = txRequest(request, 0) == 0 && txGetStatus(request) == 1 &&
                    txGetPrefs(request, chosen, static_cast<int32_t>(sizeof *chosen)) == 0;
    txFreeRequest(request);
    return ok;
}

void add() {
    switch (collageChoice()) {
        case COLLAGE_CHOICE_PICTURE:
            if (const int32_t uid = chooseElement(collageRun.element, 0)) addItem(ITEM_PICTURE, uid, nullptr);
            break;
        case COLLAGE_CHOICE_FILE: {
            ImageFileRef file = {};
            if (chooseImageFile(&file)) addItem(ITEM_IMAGE_FILE, 0, &file);
            break;
        }
        case COLLAGE_CHOICE_COLOUR: addItem(ITEM_COLOUR, 0, nullptr); break;
        default: break;
    }
}

}  // namespace

void collagePageBuild(VgPanel* page, int32_t mode, int32_t buttonSide, int32_t gap) {
    CollageEditorRun& r = collageRun;
    int32_t x = gap;
    for (int32_t i = 0; i < kPageGadgetCount; ++i) {
        const PageGadget& g = kPageGadgets[i];
        if (g.page != mode) continue;
        const bool on = enabled(g);
        r.pageImages[i] = catalogueIcon(g.image, buttonSide - 6);
        r.pageGadgets[i] =
            vgAddImageButton(page, x, gap, buttonSide, buttonSide, r.pageImages[i], on ? 0 : GADGET_DISABLED, nullptr);
        if (!r.pageGadgets[i]) continue;
        setGadgetKey(page, r.pageGadgets[i], g.key);
        setGadgetHelp(page, r.pageGadgets[i], g.help);
        if (!on) vgDisableElement(page, r.pageGadgets[i]);
        x += buttonSide + gap;
    }
}

void collagePageRemoved() {
    CollageEditorRun& r = collageRun;
    for (int32_t i = 0; i < kPageGadgetLimit; ++i) {
        r.pageGadgets[i] = 0;
        opFreeImage(r.pageImages[i]);
        r.pageImages[i] = nullptr;
    }
}

bool collagePageEvent(const GuiMessage& m) {
    const CollageEditorRun& r = collageRun;
    if (!m.event.element) return false;
    for (int32_t i = 0; i < kPageGadgetCount; ++i) {
        if (r.pageGadgets[i] != m.event.element) continue;
        switch (kPageGadgets[i].command) {
            case PC_ADD: add(); break;
            case PC_ADD_TEXT: addItem(ITEM_TEXT, 0, nullptr); break;
            case PC_MOVE: collageModeStart(MODE_MOVE, HANDLE_NONE); break;
            case PC_SIZE: collageModeStart(MODE_RESIZE, HANDLE_NONE); break;
            case PC_ROTATE: collageModeStart(MODE_ROTATE, HANDLE_NONE); break;
            case PC_POSITION: collageModeStart(MODE_POSITION, HANDLE_NONE); break;
        }
        return true;
    }
    return false;
}
