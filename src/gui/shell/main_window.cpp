/*
 * Builds the editor's screen-sized window and takes it down again, with all its state in
 * mainEditor. buildMainWindow computes a Layout from the visible area and font sizes, then walks
 * kGadgets and stores each new element under its MainGadget number, which gadget() and gadgetOf
 * later use to translate between the two. The order of the steps counts: the output format must be
 * known before placePreview fits the preview, and placePreview must have filled
 * listView.previewRect before the preview's click gadget is added. closeMainWindow deletes the
 * window first and then frees the list items its gadgets were given.
 */
#include "gui/shell/main_window.h"

#include <cstdlib>

#include "gui/element_list/element_grid.h"
#include "gui/element_list/list_view.h"
#include "gui/element_list/stamps.h"
#include "gui/shell/editor_commands.h"
#include "gui/shell/gui_helpers.h"
#include "host_image.h"
#include "host_list.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/entry/log.h"
#include "lumoria2/entry/output_format.h"
#include "lumoria2/entry/startup.h"
#include "lumoria2/project/element_list.h"
#include "lumoria2/project/show_settings.h"
#include "project_records.h"

MainEditor mainEditor = {};

namespace {

constexpr int32_t kWindowRefused = 1772;
constexpr int32_t kNoOutputFormat = 1630;
constexpr int32_t kNotAvailable = 4060;  // help text of a command not in this editor
constexpr int32_t kWindowStyle = 0x41;
constexpr int32_t kGridStyle = 0x40610000;
constexpr int32_t kDropTargetStyle = 0x10000;
constexpr int32_t kPreviewAreaStyle = 0x50000;
constexpr int32_t kPasteImage = 669;
constexpr int32_t kDurationLabel = 23;
constexpr int32_t kFirstDurationEntry = 24;
// Entry i pairs with the text numbered kFirstDurationEntry + i, so both sequences must keep the
// same order. Index 6, for example, is 7 seconds and shows text 30.
constexpr int32_t kDurationSeconds[10] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30};

enum class Kind { Text, Image, Toggle, Popup, Click, Grid };
// Decides the starting state in addGadget: an Always gadget with a handler may start enabled,
// while NotEmpty and Rules gadgets start disabled until the enable rules are applied.
enum class Enabled { Always, NotEmpty, Rules };

// One gadget of the window: kind, text or image number, help text, key, when
// it is enabled, and its place: in the image-button block its row (1..6) and
// column (1..5); in the text-button column (row 0) its line from the top.
struct GadgetSpec {
    MainGadget id;
    Kind kind;
    int32_t number;
    int32_t help;
    int32_t key;
    Enabled enabled;
    int32_t row, column;
};

// The table order is the order in which gadgets are created; elements are stored by id, so it need
// not follow the enum. CutDropTarget has the same row and column as Cut and therefore covers
// exactly the same rectangle.
constexpr GadgetSpec kGadgets[] = {
    {MainGadget::Info, Kind::Text, 39, 0, KEY_INFO, Enabled::Always, 0, 0},
    {MainGadget::Settings, Kind::Text, 22, 0, 's', Enabled::Always, 0, 1},
    {MainGadget::AddScenes, Kind::Text, 21, 0, 'p', Enabled::Always, 0, 2},
    {MainGadget::Auto, Kind::Text, 1600, 0, 'a', Enabled::NotEmpty, 0, 3},
    {MainGadget::Batch, Kind::Text, 1601, 0, 'o', Enabled::NotEmpty, 0, 4},
    {MainGadget::Finish, Kind::Text, 36, 0, 'f', Enabled::NotEmpty, 0, 5},
    {MainGadget::Leave, Kind::Text, 37, 0, KEY_LEAVE, Enabled::Always, 0, 6},
    {MainGadget::RotateLeft, Kind::Image, 27, 70, 'i', Enabled::Rules, 1, 1},
    {MainGadget::RotateRight, Kind::Image, 28, 71, 'j', Enabled::Rules, 1, 2},
    {MainGadget::Mirror, Kind::Image, 23, 72, 'u', Enabled::Rules, 1, 3},
    {MainGadget::Crop, Kind::Image, 20, 73, 'k', Enabled::Rules, 1, 4},
    {MainGadget::Levels, Kind::Image, 21, 74, 'e', Enabled::Rules, 1, 5},
    {MainGadget::Include, Kind::Image, 26, 76, 'y', Enabled::Rules, 2, 1},
    {MainGadget::Exclude, Kind::Image, 25, 77, 'n', Enabled::Rules, 2, 2},
    {MainGadget::Duplicate, Kind::Image, 37, 1650, 'w', Enabled::Rules, 2, 3},
    {MainGadget::Cut, Kind::Image, 29, 79, KEY_CUT, Enabled::Rules, 2, 4},
    {MainGadget::CutDropTarget, Kind::Click, 0, 0, 0, Enabled::Always, 2, 4},
    {MainGadget::Paste, Kind::Image, kPasteImage, 82, KEY_PASTE, Enabled::Always, 2, 5},
    {MainGadget::PictureView, Kind::Image, 22, 75, 'm', Enabled::Rules, 3, 1},
    {MainGadget::PictureEditor, Kind::Image, 36, 1651, 'h', Enabled::Rules, 3, 2},
    {MainGadget::Bin, Kind::Image, 70, 1658, 'x', Enabled::Rules, 3, 3},
    {MainGadget::VideoToggle, Kind::Toggle, 35, 1652, 'v', Enabled::Rules, 3, 5},
    {MainGadget::Duration, Kind::Popup, kDurationLabel, 0, 't', Enabled::Rules, 4, 1},
    {MainGadget::Archive, Kind::Text, 1602, 0, 'z', Enabled::Rules, 5, 1},
    {MainGadget::NewCollage, Kind::Image, 39, 1653, 0x20020063, Enabled::Always, 6, 1},
    {MainGadget::CollageEditor, Kind::Image, 40, 1654, 'c', Enabled::Rules, 6, 2},
    {MainGadget::CameraPath, Kind::Image, 38, 1655, 'd', Enabled::Rules, 6, 3},
    {MainGadget::Render, Kind::Image, 41, 1656, 0x40020061, Enabled::Rules, 6, 4},
    {MainGadget::Play, Kind::Image, 42, 1657, static_cast<int32_t>(0x8000E01C), Enabled::Rules, 6, 5},
    {MainGadget::Grid, Kind::Grid, 0, 0, 'l', Enabled::Always, 0, 0},
    {MainGadget::PreviewArea, Kind::Click, 0, 0, 0, Enabled::Always, 0, 0},
};
// A MainGadget value added without a table row, or the reverse, stops the build here. The check
// compares counts only, so an id listed twice in place of another would pass it.
static_assert(sizeof kGadgets / sizeof kGadgets[0] == kMainGadgetCount);

int32_t cw(int32_t n) { return vgConvertWidth(n); }
int32_t ch(int32_t n) { return vgConvertHeight(n); }
// Clears the lowest bit, which rounds towards minus infinity: 7 becomes 6 and -3 becomes -4.
int32_t evenDown(int32_t v) { return v & ~1; }

struct Layout {
    // G is the width of one image button, row the height of a button and step the distance from
    // one button row to the next.
    int32_t G, row, step;
    ScreenRect previewBox, buttonBox, gridBox;
    int32_t blockX, blockY;  // top-left of the image-button block
};

// Splits the visible area into a preview box and a button box side by side, with the grid box
// below them. The image-button block lies inside the preview box, against its right edge.
Layout layout() {
    Layout l = {};
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    vgGetVisibleArea(&x0, &y0, &x1, &y1);
    const int32_t font = vgGetFontHeight(0), add = vgGetAddHeight();
    l.G = vgConvertGadgetWidth(32);
    l.row = font + add + 4;
    l.step = l.row + cw(4);
    // The visible area's last column is inclusive, hence the + 1. With x0 = 0, x1 = 1919 and a
    // converted margin of 20, W is 1920 - 40 = 1880.
    const int32_t W = x1 - x0 + 1 - 2 * cw(20);
    // Six button widths and five gaps for the text buttons, plus an inset of cw(6) + 2 on both
    // sides. addGadget computes the same inner width as textWidth, so the two must change
    // together.
    const int32_t B = 6 * l.G + 5 * cw(2) + 2 * cw(6) + 4;
    // Room for the seven text buttons: each row adds 4 to the font height, which gives 28, and the
    // 2-pixel part of the inset above and below brings the constant to 32.
    const int32_t H = 7 * (font + add) + 6 * cw(4) + 2 * cw(6) + 32;
    l.previewBox = {x0 + cw(20), y0 + ch(10), W - B - cw(20), H};
    l.buttonBox = {l.previewBox.x + l.previewBox.width + cw(20), l.previewBox.y, B, H};
    // The grid takes the height that is left after H and three margins: above the top boxes,
    // between them and the grid, and below the grid.
    l.gridBox = {x0 + cw(20), y0 + 2 * ch(10) + H, W, y1 - y0 + 1 - 3 * ch(10) - H};
    const int32_t blockWidth = 5 * l.G + 4 * cw(2);
    l.blockX = l.previewBox.x + l.previewBox.width - (cw(6) + 2) - blockWidth;
    l.blockY = l.previewBox.y + cw(6) + 2;
    return l;
}

// Fits a picture of the output format's size and pixel aspect into the space left of the button
// block. opCalcDims gets w and h by address, and whatever they hold afterwards is the preview's
// size.
void placePreview(const Layout& l) {
    ScreenRect& column = listView.iconColumn;
    column.x = l.previewBox.x + cw(6) + 2;
    column.y = l.previewBox.y + cw(6) + 2;
    column.width = l.G;
    column.height = l.previewBox.y + l.previewBox.height - (cw(6) + 3) - column.y;
    const int32_t spaceWidth = l.blockX - (cw(6) + 10) - column.x;
    // The 10 is the 2 pixels of the box inset plus 4 pixels kept clear above and below, which is
    // why the preview starts at column.y + 4.
    const int32_t spaceHeight = l.previewBox.y + l.previewBox.height - (cw(6) + 10) - column.y;
    int32_t w = outputFormat.outputWidth, h = outputFormat.outputFrameHeight;
    opCalcDims(&w, &h, outputFormat.outputPixelAspect, spaceWidth, spaceHeight, vgGetPixelAspect(4), 4);
    // Centres the preview horizontally, with the offset rounded down to an even number: 103 spare
    // pixels give 51, which becomes 50.
    listView.previewRect = {column.x + evenDown((spaceWidth - w) / 2), column.y + 4, w, h};
}

void sizeStamps() {
    const StampSize size = stampSizeFor(vgGetScreenWidth(), showSettings.thumbnailSize);
    listView.stampWidth = size.width;
    listView.stampHeight = size.height;
    // Sized so that seven icons and eight gaps fit into the stamp width plus cw(8) on either side.
    // If the conversions changed nothing, a stamp 120 wide would give (120 + 16 - 16) / 7 = 17,
    // rounded down to 16.
    listView.iconSize = evenDown((size.width + 2 * cw(8) - 8 * cw(2)) / 7);
    // Very narrow stamps would otherwise lead to an icon size of zero or less.
    if (listView.iconSize < 2) listView.iconSize = 2;
}

const xchar* catalogueText(int32_t number) {
    // catalogue numbers: 21 22 36 37 39 1600 1601 1602 23 24 25 26 27 28 29 30 31 32 33
    return resGetString(stringCatalogue, number);
}

// Fills the popup's list with one zeroed item per duration. If memory runs out, the items appended
// so far stay in the list, where closeMainWindow finds and frees them.
int32_t fillDurationItems() {
    listInit(&mainEditor.durationItems);
    for (int32_t i = 0; i < 10; ++i) {
        auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
        if (!item) return -1;
        item->flags = LIST_ITEM_POPUP;
        item->text = catalogueText(kFirstDurationEntry + i);
        item->userValue = kDurationSeconds[i];
        listAppend(&mainEditor.durationItems, item);
    }
    return 0;
}

// Creates one gadget from its table row and returns its element, or 0 when it could not be made.
// The key and help text are set by the caller.
VgElement addGadget(const GadgetSpec& s, const Layout& l, VgPanel* panel, const GridGeometry& grid) {
    const int32_t textWidth = 6 * l.G + 5 * cw(2), blockWidth = 5 * l.G + 4 * cw(2);
    // Only meaningful for rows and columns counted from 1; gadgets of row 0 take their place from
    // the button box, the grid geometry or the preview instead.
    const int32_t bx = l.blockX + (s.column - 1) * (l.G + cw(2)), by = l.blockY + (s.row - 1) * l.step;
    // A command without a handler starts disabled even when its row says Always. Only the button
    // kinds pass these flags on; the popup, click and grid branches do not use them.
    const int32_t flags = s.enabled == Enabled::Always && handlerOf(s.id) ? 0 : GADGET_DISABLED;
    switch (s.kind) {
        case Kind::Text: {
            // The one text button inside the image block spans all five columns.
            if (s.row == 5)
                return vgAddTextButton(panel, l.blockX, by, blockWidth, l.row, catalogueText(s.number), flags, nullptr);
            // For the text column, s.column is the line counted from 0, so Leave with 6 sits six
            // steps below Info.
            const int32_t ty = l.buttonBox.y + cw(6) + 2 + s.column * l.step;
            return vgAddTextButton(panel, l.buttonBox.x + cw(6) + 2, ty, textWidth, l.row, catalogueText(s.number),
                                   flags, nullptr);
        }
        case Kind::Image:
        // The paste picture comes from the host's GUI resources, while the other numbers are
        // looked up in imageCatalogue.
        case Kind::Toggle: {
            // catalogue numbers: 20 21 22 23 25 26 27 28 29 35 36 37 38 39 40 41 42 70
            Image* image = s.number == kPasteImage ? vgGetGuiResource(kPasteImage) : resGetImage(imageCatalogue, s.number);
            return vgAddImageButton(panel, bx, by, l.G, l.row, image, flags | (s.kind == Kind::Toggle ? GADGET_TOGGLE : 0),
                                    nullptr);
        }
        case Kind::Popup: {
            VgGadExt* ext = vgAllocGadExt();
            if (!ext) return 0;
            ext->label = catalogueText(s.number);
            const VgElement e = vgAddPopup(panel, bx, by, blockWidth, l.row, &mainEditor.durationItems, 4, ext);
            vgFreeGadExt(ext);
            // No disabled flag is passed to vgAddPopup, so the popup is disabled in a second step
            // once it exists.
            if (e) vgDisableElement(panel, e);
            return e;
        }
        case Kind::Click:
            if (s.id == MainGadget::CutDropTarget) return vgAddClickGadget(panel, bx, by, l.G, l.row, kDropTargetStyle, nullptr);
            return vgAddClickGadget(panel, listView.previewRect.x, listView.previewRect.y, listView.previewRect.width,
                                    listView.previewRect.height, kPreviewAreaStyle, nullptr);
        case Kind::Grid: {
            VgGadExt* ext = vgAllocGadExt();
            if (!ext) return 0;
            // The grid calls drawGridCell to paint its cells; the items only tell it what is
            // there.
            ext->callback = reinterpret_cast<void*>(&drawGridCell);
            const VgElement e = vgAddGridview(panel, grid.area.x, grid.area.y, grid.area.width, grid.area.height,
                                              grid.cellWidth, grid.cellHeight, &mainEditor.gridItems, nullptr,
                                              kGridStyle, ext);
            vgFreeGadExt(ext);
            return e;
        }
    }
    return 0;
}

}  // namespace

MainGadget gadgetOf(VgElement element) {
    // Closed or unbuilt gadgets are stored as 0, so without this test element 0 would match the
    // first empty slot and be taken for a real gadget.
    if (element == 0) return MainGadget::Count;
    for (int32_t i = 0; i < kMainGadgetCount; ++i)
        if (mainEditor.gadgets[i] == element) return static_cast<MainGadget>(i);
    return MainGadget::Count;
}

// Stops at the first step that fails and undoes nothing itself. What was already built stays in
// mainEditor, in the form closeMainWindow expects.
int32_t buildMainWindow() {
    // Comes first because placePreview reads the output width, frame height and pixel aspect.
    if (takeOutputFormat() != 0) {
        logError(kNoOutputFormat, MODULE_GUI);
        return -1;
    }
    listInit(&mainEditor.gridItems);
    if (fillDurationItems() != 0) return -1;
    RequestRecord& r = mainEditor.request;
    r = RequestRecord{};
    r.style = kWindowStyle;
    r.width = static_cast<int16_t>(vgGetScreenWidth());
    r.height = static_cast<int16_t>(vgGetScreenHeight());
    r.queue = editorQueue;
    if (vreqCreateRequest(&r) != 0 || !r.panel) {
        logError(kWindowRefused, MODULE_GUI);
        // A null panel marks the window as closed, which keeps closeMainWindow from deleting a
        // request that was never opened.
        r.panel = nullptr;
        return -1;
    }
    sizeStamps();
    const Layout l = layout();
    placePreview(l);
    VgPanel* panel = r.panel;
    vgAddFrame(panel, l.previewBox.x, l.previewBox.y, l.previewBox.width, l.previewBox.height, nullptr);
    vgAddFrame(panel, l.buttonBox.x, l.buttonBox.y, l.buttonBox.width, l.buttonBox.height, nullptr);
    vgAddFrame(panel, l.gridBox.x, l.gridBox.y, l.gridBox.width, l.gridBox.height, nullptr);
    const GridGeometry grid = gridGeometry(l.gridBox.x, l.gridBox.y, l.gridBox.width, l.gridBox.height);
    for (const GadgetSpec& s : kGadgets) {
        const VgElement e = addGadget(s, l, panel, grid);
        mainEditor.gadgets[static_cast<int32_t>(s.id)] = e;
        if (!e) return -1;
        if (s.key) setGadgetKey(panel, e, s.key);
        // A command this editor lacks shows the not-available text in place of its own help. Click
        // areas and the grid are left out of that rule.
        if (!handlerOf(s.id) && s.kind != Kind::Click && s.kind != Kind::Grid)
            setGadgetHelp(panel, e, kNotAvailable);
        else if (s.help)
            setGadgetHelp(panel, e, s.help);
    }
    return 0;
}

// Deletes the window before the items, because the grid and the popup were created with the
// addresses of these lists.
void closeMainWindow() {
    if (mainEditor.request.panel) vreqDeleteRequest(&mainEditor.request);
    releaseIconCache();
    mainEditor.request.panel = nullptr;
    // Takes the head afresh on each turn, so no freed item is read for its successor and an empty
    // list ends the loop at once. The items are released with std::free, so they must come from
    // malloc or calloc.
    for (void* n; (n = listFirst(&mainEditor.gridItems));) {
        listUnlink(&mainEditor.gridItems, n);
        std::free(n);
    }
    for (void* n; (n = listFirst(&mainEditor.durationItems));) {
        listUnlink(&mainEditor.durationItems, n);
        std::free(n);
    }
    // Zeroed slots make gadgetOf answer Count for elements of the closed window.
    for (VgElement& e : mainEditor.gadgets) e = 0;
    mainEditor.currentElement = nullptr;
}

int32_t selectedPosition() {
    // Without a window there is no grid to ask, so callers get -1, and selectedElement passes that
    // on to elementAtPosition.
    if (!mainPanel()) return -1;
    return static_cast<int32_t>(vgGetElementInfo(mainPanel(), gadget(MainGadget::Grid), INFO_SELECTED_ITEM));
}

Element* selectedElement() { return elementAtPosition(selectedPosition()); }

int32_t durationEntry(int32_t frames) {
    return framesToPictureDurationIndex(frames);
}
