// The host's GUI toolkit: panels and gadgets drawn on the host screen, the
// messages they send, pointers and colour words.
#pragma once

#include "host_list.h"
#include "host_types.h"

struct Image;
struct MsgQueue;
struct ResCatalogue;
struct VgPanel;           // opaque: a window or sub-panel
typedef int32_t VgElement;  // a gadget of a panel; 0 = none

// Colour words. vgRGB2YUV turns 0xRRGGBBAA into a format-1 word 0xYYUUVVAA
// (BT.601, studio range: Y 16..235, Cb and Cr 16..240); the alpha byte passes
// through. vgYUV2ARGB turns a format-1 word back into 0xAARRGGBB.
HOST_API uint32_t vgRGB2YUV(uint32_t rgba);
HOST_API uint32_t vgYUV2ARGB(uint32_t yuva);

// Pointers and the pointer beep.
HOST_API void vgStandardPointer(void);
HOST_API void vgBusyPointer(void);
HOST_API void vgPointerBeep(void);

// Message types.
enum {
    GUI_MSG_KEY = 1,
    GUI_MSG_POINTER_MOVED = 2,
    GUI_MSG_POINTER_BUTTON = 3,
    GUI_MSG_ELEMENT = 4,
    GUI_MSG_CLOSE = 6,
    GUI_MSG_CLOSE_WINDOW = 7,
    GUI_MSG_WHEEL = 21,
    GUI_MSG_INFO = 23,
    GUI_MSG_DRAG_OVER = 31,
    GUI_MSG_DROP = 32,
};

// Key codes beside plain characters, and the release bit of a key's qualifier.
enum {
    KEY_CUT = 0xE002,
    KEY_CONFIRM = 0xE004,
    KEY_UP = 0xE005,
    KEY_DOWN = 0xE006,
    KEY_LEFT = 0xE007,
    KEY_RIGHT = 0xE008,
    KEY_PASTE = 0xE009,
    KEY_LEAVE = 0xE011,
    KEY_INFO = 0xE012,
    KEY_QUALIFIER_RELEASE = 0x800,
};

// Codes of an element event (+16). Buttons, click gadgets, text gadgets:
// EVENT_PRESSED (a toggle's new state in +20). Check boxes: EVENT_PRESSED with
// the new state in +20. Popups and tab groups: EVENT_CHOSEN with the entry in
// +20. Sliders, the value in +20: EVENT_SLIDER_PRESSED when a drag starts,
// EVENT_SLIDER_CHANGED for each new value (during a drag, or alone when the
// value is set without one), EVENT_SLIDER_RELEASED when the drag is let go,
// EVENT_SLIDER_CANCELLED when it is given up (the slider is back at the value
// the drag started from, which +20 carries). Lists and grids: EVENT_SELECTED
// (a click), EVENT_DOUBLE (a double click), EVENT_KEY_SELECTED (moved by a
// key), the position in +20.
enum {
    EVENT_PRESSED = 1,
    EVENT_CHOSEN = 3,
    EVENT_SLIDER_PRESSED = 1,
    EVENT_SLIDER_CHANGED = 2,
    EVENT_SLIDER_RELEASED = 3,
    EVENT_SLIDER_CANCELLED = 4,
    EVENT_SELECTED = 2,
    EVENT_DOUBLE = 3,
    EVENT_KEY_SELECTED = 4,
};

// Codes of an info request (+16): INFO_FROM_GADGET for a click gadget, INFO_FROM_ITEM
// for an item of a grid or list, whose position is in +24.
enum { INFO_FROM_GADGET = 1, INFO_FROM_ITEM = 2 };

// One GUI message, 44 bytes. Drag over and drop: +12 the source element, +16 the
// dragged position, +20 the target element, +24 the gap before which it lands.
// +8 names the window the message comes from (read it with vgGetMessageWindow):
// windows that share a queue tell their close requests apart by it.
struct GuiMessage {
    uint16_t type;          // 0: GUI_MSG_*
    uint16_t reserved2;     // 2
    int32_t reserved4;      // 4
    int32_t window;         // 8: the sending window's number, 0 for none
    union {
        struct {
            VgElement element;  // 12
            int32_t code;       // 16: 16-bit code, or an index
            int32_t value;      // 20: value, or a second element
            int32_t index;      // 24
        } event;
        struct {
            int16_t x;  // 12
            int16_t y;  // 14
        } moved;
        struct {
            int16_t button;  // 12: 1 = select
            int16_t x;       // 14
            int16_t y;       // 16
        } press;
        struct {
            uint16_t code;       // 12: a character or KEY_*
            uint16_t qualifier;  // 14: KEY_QUALIFIER_RELEASE on release
        } key;
        struct {
            int16_t x;          // 12
            int16_t direction;  // 14: 1 or more forward, less backward
        } wheel;
    };
    int32_t reserved28[4];  // 28
};
HOST_ASSERT_OFFSET(GuiMessage, window, 8);
HOST_ASSERT_OFFSET(GuiMessage, event.element, 12);
HOST_ASSERT_OFFSET(GuiMessage, event.code, 16);
HOST_ASSERT_OFFSET(GuiMessage, event.value, 20);
HOST_ASSERT_OFFSET(GuiMessage, event.index, 24);
HOST_ASSERT_OFFSET(GuiMessage, moved.y, 14);
HOST_ASSERT_OFFSET(GuiMessage, press.y, 16);
HOST_ASSERT_OFFSET(GuiMessage, key.qualifier, 14);
HOST_ASSERT_OFFSET(GuiMessage, wheel.direction, 14);
HOST_ASSERT_SIZE(GuiMessage, 44);

// Window styles of a RequestRecord: OK and Cancel buttons, a borderless window
// without a title bar, and a window that covers the screen (0x20C0 in the editors).
enum {
    REQUEST_OK = 0x1,
    REQUEST_CANCEL = 0x2,
    REQUEST_BORDERLESS = 0x40,
    REQUEST_NO_TITLE = 0x80,
    REQUEST_FULL_SCREEN = 0x2000,
};

// A window description for vreqCreateRequest; zeroed before use.
struct RequestRecord {
    VgPanel* panel;          // 0: out
    int32_t reserved4;       // 4
    int16_t width;           // 8
    int16_t height;          // 10
    MsgQueue* queue;         // 12
    int32_t style;           // 16
    const xchar* buttonText; // 20
    const xchar* title;      // 24
    int32_t reserved28[5];   // 28
    VgElement okElement;     // 48: out
    VgElement cancelElement; // 52: out
    int32_t reserved56;      // 56
};
HOST_ASSERT_OFFSET(RequestRecord, panel, 0);
HOST_ASSERT_OFFSET(RequestRecord, width, 8);
HOST_ASSERT_OFFSET(RequestRecord, height, 10);
HOST_ASSERT_OFFSET(RequestRecord, queue, 12);
HOST_ASSERT_OFFSET(RequestRecord, style, 16);
HOST_ASSERT_OFFSET(RequestRecord, buttonText, 20);
HOST_ASSERT_OFFSET(RequestRecord, title, 24);
HOST_ASSERT_OFFSET(RequestRecord, okElement, 48);
HOST_ASSERT_OFFSET(RequestRecord, cancelElement, 52);
HOST_ASSERT_SIZE(RequestRecord, 60);

// Item flags.
enum {
    LIST_ITEM_SEPARATOR = 64,
    LIST_ITEM_LINE = 257,
    LIST_ITEM_POPUP = 513,
    LIST_ITEM_LINE_IMAGE = 0x4020101,
};

// An entry of a list view, grid view or popup: a node of a HostList, 44 bytes.
struct ListItem {
    HostListNode link;      // 0
    int32_t flags;          // 12: LIST_ITEM_*
    const xchar* text;      // 16
    int32_t reserved20;     // 20
    Image* image;           // 24
    int32_t reserved28[2];  // 28
    int32_t userValue;      // 36
    int32_t reserved40;     // 40
};
HOST_ASSERT_OFFSET(ListItem, flags, 12);
HOST_ASSERT_OFFSET(ListItem, text, 16);
HOST_ASSERT_OFFSET(ListItem, image, 24);
HOST_ASSERT_OFFSET(ListItem, userValue, 36);
HOST_ASSERT_SIZE(ListItem, 44);

// Gadget extension block for vgAddXxx, 32 bytes: label, callback, exclusive
// group. The callback is a slider's value text (VgSliderText) or a grid's cell
// painter (VgGridCellPainter).
struct VgGadExt {
    int32_t reserved0[2];   // 0
    const xchar* label;     // 8
    int32_t reserved12;     // 12
    void* callback;         // 16
    int32_t exclusive;      // 20: 1 = exclusive group
    int32_t reserved24[2];  // 24
};
HOST_ASSERT_OFFSET(VgGadExt, label, 8);
HOST_ASSERT_OFFSET(VgGadExt, callback, 16);
HOST_ASSERT_OFFSET(VgGadExt, exclusive, 20);
HOST_ASSERT_SIZE(VgGadExt, 32);

// A slider's value text: writes the text of `value` (at most 31 characters and the end mark).
typedef void (*VgSliderText)(int32_t value, xchar* text);
// Paints one grid cell on the screen: the item, the cell rectangle, 1 when it is selected.
// The grid frames the selected cell afterwards.
typedef void (*VgGridCellPainter)(ListItem* item, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t selected);

// Screen. Sizes in pixels of the screen the toolkit draws on.
HOST_API int32_t vgGetScreenWidth(void);
HOST_API int32_t vgGetScreenHeight(void);
// The area windows may use, inclusive corners; 0.
HOST_API int32_t vgGetVisibleArea(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
// Host units: sizes laid out for a 1024 x 576 screen, scaled to this one.
HOST_API int32_t vgConvertWidth(int32_t units);
HOST_API int32_t vgConvertHeight(int32_t units);
// Width of a gadget of `units` nominal width (32 = one image button).
HOST_API int32_t vgConvertGadgetWidth(int32_t units);
// Space added to a font height for one row of a gadget.
HOST_API int32_t vgGetAddHeight(void);
// Pixel height of a font: 0 normal, 1 small, 2 large, 3 title, 4 small numbers.
HOST_API int32_t vgGetFontHeight(int32_t font);
// Pixel width of a text in a font.
HOST_API int32_t vgGetTextWidth(const xchar* text, int32_t font);
// Draws a text with its top-left corner at x, y in a colour word; clipped to the screen.
HOST_API void vgDrawText(int32_t x, int32_t y, const xchar* text, int32_t font, uint32_t colour);

// Screen pictures: 32-bit 0xAARRGGBB pixels, format VG_IMAGE_ARGB, freed with opFreeImage.
enum { VG_IMAGE_ARGB = 0x4000 };
// New screen picture of w x h (style 0x4000), filled with opaque black; the caller owns it.
HOST_API Image* vgAllocImage(int32_t width, int32_t height, int32_t style);
// Copies a screen picture to the screen at x, y, clipped; 0, -1 for another format.
HOST_API int32_t vgWriteImage(Image* image, int32_t x, int32_t y);
// New screen picture of a screen area (panel 0 = the screen, style 2); the caller owns it.
HOST_API Image* vgReadImage(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style);
// Fills a screen rectangle with a colour word (vgRectFillColorMonitor: the same, as the
// picture monitor shows it, with the colour boost).
HOST_API void vgRectFill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
HOST_API void vgRectFillColorMonitor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// Clears a screen rectangle: style 0 the desktop, 1 black, 2 the window background.
HOST_API void vgFillBackground(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style);
// The pen of vgSetPixel, given as 0xRRGGBBAA.
HOST_API void vgSetColorRGB(uint32_t rgba);
HOST_API void vgSetPixel(int32_t x, int32_t y);
// A format-1 word to 0xAARRGGBB with the chroma raised a little, as the monitor shows pictures.
HOST_API uint32_t vgYUV2ARGB_ColorBoost(uint32_t yuva);
// Colour word of an entry of the toolkit's palette (19: an empty cell); black for an unknown entry.
HOST_API uint32_t vgGetNewGuiColorYUV(int32_t number);
// Screen updates: nested; the screen is shown again when the last disable is undone.
HOST_API void vgDisableRefresh(void);
HOST_API void vgEnableRefresh(void);

// Panels. vgCreatePanel(parent, x, y, w, h, 256, 2048, 0): a sub-panel at x, y of
// its parent, drawn at once; null on failure. vgRemovePanel takes it and its
// gadgets off the screen, putting back what it covered.
HOST_API VgPanel* vgCreatePanel(VgPanel* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t style, int32_t flags, int32_t reserved);
HOST_API void vgRemovePanel(VgPanel* panel);

// The screen position of a window's (or panel's) inner top-left corner, where
// its gadget coordinates start: what a caller needs to draw into it. 0, or -1
// for a panel that is not shown.
HOST_API int32_t vgGetPanelPosition(VgPanel* panel, int32_t* x, int32_t* y);

// The window a message comes from; null when it names none or the window is gone.
HOST_API VgPanel* vgGetMessageWindow(const GuiMessage* message);

// Waits for the next message of a queue (timeout -1 = for ever) and copies it into
// `message`. The number of bytes received (44), or -1 when the queue is null. A
// headless run whose script has ended receives a close request.
HOST_API int32_t vgMsgQReceive(MsgQueue* queue, GuiMessage* message, int32_t timeout);

// Gadget extensions; zeroed, freed with vgFreeGadExt. A gadget copies what it needs.
HOST_API VgGadExt* vgAllocGadExt(void);
HOST_API void vgFreeGadExt(VgGadExt* ext);

// Gadget flags.
enum {
    GADGET_DISABLED = 0x2,        // text button, image button: starts disabled
    GADGET_DROP_TARGET = 0x10000, // click gadget: accepts drops
    GADGET_TOGGLE = 0x20000,      // image button: a toggle
    GADGET_INFO = 0x40000,        // click gadget: sends info requests
    GRID_MULTIPLE = 0x80000,      // grid, list: several items may be selected
    GRID_DRAG = 0x200000,         // grid, list: items may be dragged
};

// Gadgets, placed at x, y of their panel. Each gives its element, or 0 on failure.
// Texts are copied. A list, grid or popup shows the caller's HostList of ListItems,
// which must outlive the gadget.
HOST_API VgElement vgAddTextButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddImageButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                    Image* image, int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddCheckBox(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const xchar* text, int32_t checked, VgGadExt* ext);
HOST_API VgElement vgAddPopup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                              HostList* items, int32_t value, VgGadExt* ext);
// Slider: the value text is `valueFormat` ("%ld", "%ld%%") or the extension's VgSliderText.
HOST_API VgElement vgAddSlider(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t minimum, int32_t maximum, int32_t value, const xchar* label,
                               const xchar* valueFormat, VgGadExt* ext);
HOST_API VgElement vgAddListview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 HostList* items, int32_t flags, VgGadExt* ext);
// Grid: cells of cellWidth x cellHeight; painted by `drawCallback` (a VgGridCellPainter),
// else by the extension's callback, else with each item's image and text.
HOST_API VgElement vgAddGridview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t cellWidth, int32_t cellHeight, HostList* items, void* drawCallback,
                                 int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddClickGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t flags, VgGadExt* ext);
// A line of text; flags 1 makes it a string gadget the user may edit (its text arrives
// with the element event and is read with info code 15).
HOST_API VgElement vgAddTextGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext);
// A framed box with an optional title; a decoration, not an element. 0 or -1.
HOST_API int32_t vgAddFrame(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                            const xchar* title);
// A tab group of `count` pages with the given titles, page `selected` shown. Its pages
// are panels (vgGetTabPage) that hold their own gadgets; choosing a tab sends an
// element event (EVENT_CHOSEN, the page in +20); change code 27 selects a page.
HOST_API VgElement vgAddTabGroup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const xchar* const* titles, int32_t count, int32_t selected, VgGadExt* ext);
// A page of a tab group, owned by the group; null out of range.
HOST_API VgPanel* vgGetTabPage(VgPanel* panel, VgElement group, int32_t page);

// Change codes of vgChangeElement. Grid positions and list lines count from 0.
enum {
    CHANGE_GRID_SELECT = 6,
    CHANGE_GRID_REMOVE = 7,        // unlinks and frees the item (not its text or image)
    CHANGE_GRID_REDRAW = 8,
    CHANGE_GRID_APPEND = 9,        // value: a new ListItem
    CHANGE_GRID_INSERT_FIRST = 10,
    CHANGE_GRID_INSERT_AFTER = 11, // after the selected item, which the new one becomes
    CHANGE_LIST_SELECT = 17,
    CHANGE_LIST_REMOVE = 19,
    CHANGE_LIST_SELECT_FIRST = 21,
    CHANGE_LIST_APPEND = 22,
    CHANGE_LIST_INSERT_FIRST = 23,
    CHANGE_LIST_INSERT_AFTER = 24,
    CHANGE_POPUP_VALUE = 27,
    CHANGE_SLIDER_VALUE = 40,
    CHANGE_TEXT = 43,              // value: a text, copied
    CHANGE_KEY = 57,               // value: a character or KEY_* code
    CHANGE_REPLACE_ITEMS = 59,     // value: the HostList shown from now on
    CHANGE_CHECKBOX = 60,
    CHANGE_HELP_CATALOGUE = 80,    // value: a ResCatalogue
    CHANGE_HELP_TEXT = 82,         // value: a string number of that catalogue
    CHANGE_REDRAW_ITEM = 93,
    CHANGE_REDRAW_ALL = 172,
};

// Info codes of vgGetElementInfo.
enum {
    INFO_SELECTED_LINE = 12,
    INFO_LINE_TEXT = 15,       // the selected line's text (its item's), a text gadget's text (kept until changed), or 0
    INFO_LINE_DETAILS = 16,    // the selected line's ListItem, or 0
    INFO_SELECTED_ITEM = 18,
    INFO_LINE_COUNT = 20,
    INFO_CHECKBOX = 21,
    INFO_SLIDER = 25,
    INFO_POPUP = 28,
    INFO_SELECTED_COUNT = 40,
    INFO_FIRST_SELECTED = 41,  // starts a walk over the selection: its first position
    INFO_NEXT_SELECTED = 42,   // the walk's next position, -1 after the last
    INFO_MULTIPLE = 43,
    INFO_USER_VALUE = 63,      // user value of the walk's item, else of the selected item
};

// Changes an element; `redraw` 1 draws it again at once. 0, or -1 for an unknown
// element, code or position.
HOST_API int32_t vgChangeElement(VgPanel* panel, VgElement element, int32_t code, intptr_t value,
                                 int32_t redraw);
// Reads an element's state by code; the value, or -1 when unknown or nothing is selected.
HOST_API intptr_t vgGetElementInfo(VgPanel* panel, VgElement element, int32_t code);
HOST_API void vgEnableElement(VgPanel* panel, VgElement element);
HOST_API void vgDisableElement(VgPanel* panel, VgElement element);
HOST_API void vgActivateElement(VgPanel* panel, VgElement element);    // sets a toggle
HOST_API void vgInactivateElement(VgPanel* panel, VgElement element);  // clears a toggle

// Answers a drag-over message: allowed 1 or 0; the drop follows only when allowed.
HOST_API void vgDropPossible(int32_t allowed, int32_t flags);
// Shows a help box with a text (flags 0); headless it is recorded. A gadget's own
// help text (codes 80 and 82) is shown the same way when the user asks for it.
HOST_API void vgShowExtendedHelp(const xchar* text, int32_t flags);
// One of the toolkit's own icons (2 previous, 3 next, 20 top or bottom, 43 fold,
// 45 first, 46 last, 669 paste), format 1 with alpha, sized for an image button;
// owned by the toolkit. Null for an unknown number.
HOST_API Image* vgGetGuiResource(int32_t number);
// A catalogue icon scaled to `height` pixels, its shape kept (flags 0, mode 4): a new
// format-1 image that the caller owns and frees with opFreeImage. Null when the
// icon is missing or the height is not valid.
HOST_API Image* vgGetScaledResImage2(ResCatalogue* catalogue, int32_t number, int32_t height, int32_t flags,
                                     int32_t mode);
// Slider value text: frames as a time "m:ss:ff" at the host's frame rate; writes into `text`.
HOST_API void vgSliderCallbackFramesTime(int32_t value, xchar* text);

// ---- Pixel aspects and colour words of the picture pipeline ----

// Pixel aspect in thousandths of a display: 1 the square working pixels
// pictures are composed in (always 1000); 2 and 4 the host screen's pixels.
HOST_API int32_t vgGetPixelAspect(int32_t display);
// vgYUV2ARGB with a range: mode 1 studio range (as vgYUV2ARGB), mode 0 full range.
HOST_API uint32_t vgYUV2ARGBExt(uint32_t yuva, int32_t mode);

// A picture of the GUI toolkit in 3-byte pixels, as far as the plug-in reads it.
enum { GUI_IMAGE_RGB = 0x400, GUI_IMAGE_YUV = 0x800 };
struct GuiImage {
    int32_t reserved0;   // 0
    int16_t width;       // 4
    int16_t height;      // 6
    int32_t reserved8;   // 8
    uint8_t* pixels;     // 12: width x height pixels of 3 bytes
    int32_t flags;       // 16: GUI_IMAGE_YUV or GUI_IMAGE_RGB says what the bytes are
};
HOST_ASSERT_OFFSET(GuiImage, width, 4);
HOST_ASSERT_OFFSET(GuiImage, height, 6);
HOST_ASSERT_OFFSET(GuiImage, pixels, 12);
HOST_ASSERT_OFFSET(GuiImage, flags, 16);
HOST_ASSERT_SIZE(GuiImage, 20);
// The virtual pointer: while on, the pointer is not held to the screen and
// vgMoveVirtualPointer places it without a message, so that motion can be read
// relative to a fixed point.
HOST_API void vgVirtualPointerOn(int32_t flags);
HOST_API void vgVirtualPointerOff(int32_t flags);
HOST_API int32_t vgGetPointerPos(int32_t* x, int32_t* y);  // 0
HOST_API void vgMoveVirtualPointer(int32_t x, int32_t y);
