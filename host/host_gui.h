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
    GUI_MSG_POINTER_MOVED = 2,
    GUI_MSG_POINTER_BUTTON = 3,
    GUI_MSG_ELEMENT = 4,
    GUI_MSG_CLOSE = 6,
    GUI_MSG_CLOSE_WINDOW = 7,
    GUI_MSG_INFO = 23,
    GUI_MSG_DRAG_OVER = 31,
    GUI_MSG_DROP = 32,
};

// One GUI message, 44 bytes.
struct GuiMessage {
    uint16_t type;          // 0: GUI_MSG_*
    uint16_t reserved2;     // 2
    int32_t reserved4;      // 4
    int32_t reserved8;      // 8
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
    };
    int32_t reserved28[4];  // 28
};
HOST_ASSERT_OFFSET(GuiMessage, event.element, 12);
HOST_ASSERT_OFFSET(GuiMessage, event.code, 16);
HOST_ASSERT_OFFSET(GuiMessage, event.value, 20);
HOST_ASSERT_OFFSET(GuiMessage, event.index, 24);
HOST_ASSERT_OFFSET(GuiMessage, moved.y, 14);
HOST_ASSERT_OFFSET(GuiMessage, press.y, 16);
HOST_ASSERT_SIZE(GuiMessage, 44);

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

// Gadget extension block for vgAddXxx: label, callback, exclusive group.
struct VgGadExt {
    int32_t reserved0[2];   // 0
    const xchar* label;     // 8
    int32_t reserved12;     // 12
    void* callback;         // 16
    int32_t exclusive;      // 20: 1 = exclusive group
};
HOST_ASSERT_OFFSET(VgGadExt, label, 8);
HOST_ASSERT_OFFSET(VgGadExt, callback, 16);
HOST_ASSERT_OFFSET(VgGadExt, exclusive, 20);

// Panels. vgCreatePanel(parent, x, y, w, h, 256, 2048, 0): a sub-panel; null on failure.
HOST_API VgPanel* vgCreatePanel(VgPanel* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t style, int32_t flags, int32_t reserved);
HOST_API void vgRemovePanel(VgPanel* panel);

// Waits for the next message of a queue (timeout -1 = for ever) and copies its
// 44 bytes into `message`. 0, or -1 when the queue is gone.
HOST_API int32_t vgMsgQReceive(MsgQueue* queue, GuiMessage* message, int32_t timeout);

// Gadget extensions; zeroed, freed with vgFreeGadExt.
HOST_API VgGadExt* vgAllocGadExt(void);
HOST_API void vgFreeGadExt(VgGadExt* ext);

// Gadgets. Each gives its element, or 0 on failure.
HOST_API VgElement vgAddTextButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddImageButton(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                    Image* image, int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddCheckBox(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const xchar* text, int32_t checked, VgGadExt* ext);
HOST_API VgElement vgAddPopup(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                              HostList* items, int32_t value, VgGadExt* ext);
HOST_API VgElement vgAddSlider(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t minimum, int32_t maximum, int32_t value, const xchar* label,
                               const xchar* valueFormat, VgGadExt* ext);
HOST_API VgElement vgAddListview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 HostList* items, int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddGridview(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t cellWidth, int32_t cellHeight, HostList* items, void* drawCallback,
                                 VgGadExt* ext);
HOST_API VgElement vgAddClickGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t flags, VgGadExt* ext);
HOST_API VgElement vgAddTextGadget(VgPanel* panel, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const xchar* text, int32_t flags, VgGadExt* ext);

// Changes an element (codes of the toolkit: select, remove, append, value, text...). 0 or -1.
HOST_API int32_t vgChangeElement(VgPanel* panel, VgElement element, int32_t code, intptr_t value,
                                 int32_t redraw);
// Reads an element's state by code; the value, or -1 when unknown.
HOST_API intptr_t vgGetElementInfo(VgPanel* panel, VgElement element, int32_t code);
HOST_API void vgEnableElement(VgPanel* panel, VgElement element);
HOST_API void vgDisableElement(VgPanel* panel, VgElement element);
HOST_API void vgActivateElement(VgPanel* panel, VgElement element);    // sets a toggle
HOST_API void vgInactivateElement(VgPanel* panel, VgElement element);  // clears a toggle

HOST_API void vgDisableRefresh(void);
HOST_API void vgEnableRefresh(void);
// Answers a drag-over message: allowed 1 or 0.
HOST_API void vgDropPossible(int32_t allowed, int32_t flags);
// Shows the extended help text of a catalogue number.
HOST_API void vgShowExtendedHelp(ResCatalogue* catalogue, int32_t number);
// An icon scaled to a height; owned by the catalogue. Null when missing.
HOST_API Image* vgGetScaledResImage2(ResCatalogue* catalogue, int32_t number, int32_t height, int32_t flags,
                                     int32_t mode);
// Slider value text: frames as a time; writes into `text`.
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
