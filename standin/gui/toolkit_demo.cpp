// The toolkit demo: one window with a gadget of every kind, whose loop echoes
// every message it receives; the keys 1 to 6 open the style, picture-file and
// sound requesters, the scene and transition choosers and a meter. It lets
// the toolkit be tried and screenshotted by itself (lumoria2 toolkit-demo)
// and is what the toolkit's golden pictures show.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_image.h"
#include "host_imagefile.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_main.h"
#include "host_requester.h"
#include "host_title.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

// Opens a request window on its own message queue, fills it with gadgets in three columns, then
// receives messages until the window is closed. The window, its gadgets and the message loop share
// three lists and three icons that belong to the demo, so these must stay alive until the window
// is deleted. Each message is echoed first and then acted on: a drag gets its drop verdict, and a
// key press goes to a helper that runs one requester to its end and prints the outcome. Teardown
// runs from the window down to what its gadgets point at.
const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }

// A round icon of a colour, in format 1 with a transparent outside.
Image* roundIcon(int size, uint32_t rgba) {
    Image* icon = opAllocImage(size, size, IMAGE_FORMAT_YUVA, 0);
    if (!icon) return nullptr;
    auto* p = reinterpret_cast<uint32_t*>(icon->pixels);
    const uint32_t colour = vgRGB2YUV(rgba);
    // The disc has radius r - 1 around pixel (r, r). With size 22, r is 11 and the limit is 100,
    // so on the centre row columns 1 to 21 are inside and column 0 is outside.
    const int r = size / 2;
    for (int yy = 0; yy < size; ++yy)
        for (int xx = 0; xx < size; ++xx) {
            const int dx = xx - r, dy = yy - r;
            // Alpha is the low byte of a colour word. Outside the disc only that byte is cleared,
            // so the pixel keeps its Y, Cb and Cr.
            p[yy * size + xx] = dx * dx + dy * dy <= (r - 1) * (r - 1) ? colour : (colour & 0xFFFFFF00u);
        }
    return icon;
}

void paintCell(ListItem* item, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t) {
    static const uint32_t colours[] = {0xC04040FF, 0x40A040FF, 0x4060C0FF, 0xC0A040FF};
    // The colours repeat every four items, so userValue 5 gets the second one. userValue must not
    // be negative, or the remainder would index before the table.
    vgRectFill(x0 + 4, y0 + 4, w - 8, h - 8, vgRGB2YUV(colours[item->userValue % 4]));
    const std::u16string number = standinToText(std::to_string(item->userValue + 1));
    vgDrawText(x0 + 8, y0 + 6, reinterpret_cast<const xchar*>(number.c_str()), 4, vgRGB2YUV(0xFFFFFFFF));
}

// Appends a zeroed item to the list. The text is stored as a pointer and not copied, so it must
// outlive the list; the callers pass literals or null. When memory is short the list simply goes
// without that item.
ListItem* newItem(HostList* list, int32_t flags, const char16_t* text, int32_t userValue) {
    auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    if (!item) return nullptr;
    item->flags = flags;
    item->text = x(text);
    item->userValue = userValue;
    listAppend(list, item);
    return item;
}

void freeList(HostList* list) { common::listFreeAll(list); }

void say(FILE* echo, const std::string& text) {
    if (echo) std::fprintf(echo, "%s\n", text.c_str());
}

// The requesters and a meter, opened by the keys 1 to 6 (not shown in the
// window, so its look stays as its golden pictures have it); each says what came back.
void tryRequester(int key, FILE* echo) {
    switch (key) {
        case '1': {
            SaveStyle* style = vtAllocSaveStyle();
            if (!style) return;
            style->outlineSize = 3;
            style->shadowSize = 4;
            StyleRequest request = {};
            request.size = 48;
            request.text = x(u"Holiday");
            request.fontName = x(u"DejaVu Sans");
            request.fontSize = 100;
            request.flags = 9;
            request.style = style;
            request.mode = 2;
            vtStyleRequest(&request);
            // The sizes are read back from the style handed in, so accepting it unchanged prints
            // outline 3, shadow 4. This has to come before the style is freed.
            say(echo, (request.result & STYLE_REQUEST_CANCELLED) ? "style: cancelled"
                                                                 : "style: outline " + std::to_string(style->outlineSize) +
                                                                       ", shadow " + std::to_string(style->shadowSize));
            vtFreeSaveStyle(style);
            break;
        }
        case '2':
        case '3': {
            TxRequest* request = txAllocRequest(key == '2' ? 0 : 1);
            if (!request) return;
            char file[1000] = {};
            txRequest(request, 0);
            // The name is fetched only when the status is 1. Any other status, or a failed fetch,
            // is reported as cancelled.
            if (txGetStatus(request) == 1 && txGetFileName(request, file, sizeof file) == 0)
                say(echo, std::string(key == '2' ? "picture: " : "sound: ") + file);
            else
                say(echo, key == '2' ? "picture: cancelled" : "sound: cancelled");
            txFreeRequest(request);
            break;
        }
        case '4': {
            // The returned state is passed in again at the next opening. Being static, it also
            // survives from one run of the demo to the next in the same process.
            static int32_t state = 0;
            HostIdArray ids = {};
            state = mainSelectSceneRequesterMulti(state, &ids, 1);
            // Both pointers start null, so an array left untouched counts as 0 picked.
            say(echo, "scenes: " + std::to_string(ids.end - ids.begin) + " picked");
            std::free(ids.begin);
            break;
        }
        case '5': {
            HostNameArray names = {};
            mainSelectOperatorRequesterMulti(&names, 0, nullptr, 0);
            std::string picked;
            // Each name is copied with a leading space, so two picks read "transitions: A B". The
            // array can then be freed.
            for (const OperatorName* n = names.begin; n != names.end; ++n) picked += std::string(" ") + n->name;
            say(echo, "transitions:" + (picked.empty() ? std::string(" none") : picked));
            std::free(names.begin);
            break;
        }
        case '6': {
            MeterRecord record = {};
            record.text = x(u"Counting to 20");
            record.maximum = 20;
            Meter* meter = vreqOpenMeter(&record);
            if (!meter) return;
            // Runs up to and including the maximum: 20 steps of 20 ms, about 0.4 seconds, during
            // which the demo's loop receives nothing.
            for (int i = 1; i <= 20; ++i) {
                vreqUpdateMeter(meter, 3, i);
                usleep(20000);  // slow enough to be seen
            }
            vreqCloseMeter(meter);
            say(echo, "meter: done");
            break;
        }
        default: break;
    }
}

}  // namespace

// Returns how many messages were received, the closing one included, or -1 when the queue or the
// window could not be made. With a null echo it runs silently.
int standinRunToolkitDemo(FILE* echo) {
    MsgQueue* queue = msgQCreate(100, sizeof(GuiMessage), 0);
    if (!queue) return -1;
    auto cw = vgConvertWidth;
    RequestRecord window = {};
    window.width = static_cast<int16_t>(cw(800));
    window.height = static_cast<int16_t>(cw(430));
    window.queue = queue;
    window.style = REQUEST_OK | REQUEST_CANCEL;
    window.title = x(u"Toolkit demo");
    window.buttonText = x(u"Done");
    if (vreqCreateRequest(&window) != 0) {
        msgQDelete(queue);
        return -1;
    }
    VgPanel* p = window.panel;
    const int row = vgGetFontHeight(0) + vgGetAddHeight() + 4, G = vgConvertGadgetWidth(32);
    HostList popupItems, listItems, gridItems;
    listInit(&popupItems);
    listInit(&listItems);
    listInit(&gridItems);
    for (const char16_t* t : {u"One second", u"Two seconds", u"Five seconds"}) newItem(&popupItems, LIST_ITEM_POPUP, t, 0);
    const char16_t* lines[] = {u"Beach", u"Mountains", u"", u"City at night", u"Forest", u"Harbour"};
    // The entry at index 2 is the separator. It still takes a place in the list, so the userValue
    // of each item equals its position.
    for (int i = 0; i < 6; ++i) newItem(&listItems, i == 2 ? LIST_ITEM_SEPARATOR : LIST_ITEM_LINE, lines[i], i);
    for (int i = 0; i < 8; ++i) newItem(&gridItems, 0, nullptr, i);
    Image* icons[3] = {roundIcon(G - 10, 0xE04040FF), roundIcon(G - 10, 0x40C040FF), roundIcon(G - 10, 0x4080FFFF)};

    const int left = cw(10), col2 = cw(280), col3 = cw(540);
    vgAddTextButton(p, left, cw(10), cw(120), row, x(u"Button"), 0, nullptr);
    vgAddTextButton(p, left + cw(130), cw(10), cw(120), row, x(u"Disabled"), GADGET_DISABLED, nullptr);
    // The first two image buttons share this extension and so form one exclusive group. The third
    // is added without it and toggles on its own.
    VgGadExt* group = vgAllocGadExt();
    group->exclusive = 1;
    const VgElement first = vgAddImageButton(p, left, cw(50), G, G, icons[0], GADGET_TOGGLE, group);
    vgAddImageButton(p, left + G + cw(4), cw(50), G, G, icons[1], GADGET_TOGGLE, group);
    vgFreeGadExt(group);
    vgActivateElement(p, first);
    vgAddImageButton(p, left + 2 * (G + cw(4)) + cw(10), cw(50), G, G, icons[2], GADGET_TOGGLE, nullptr);
    vgAddCheckBox(p, left, cw(100), cw(200), row, x(u"Check box"), 1, nullptr);
    // One extension serves three gadgets in turn, its label changed before each is added.
    VgGadExt* label = vgAllocGadExt();
    label->label = x(u"Popup");
    vgAddPopup(p, left, cw(135), cw(250), row, &popupItems, 1, label);
    label->label = x(u"Text");
    vgAddTextGadget(p, left, cw(170), cw(250), row, x(u"read only"), 0, label);
    label->label = x(u"Name");
    vgAddTextGadget(p, left, cw(205), cw(250), row, x(u"Holiday"), 1, label);
    vgFreeGadExt(label);

    vgAddFrame(p, col2 - cw(6), cw(4), cw(250), cw(130), x(u"Sliders"));
    vgAddSlider(p, col2, cw(30), cw(235), row, 0, 100, 42, x(u"Plain"), x(u"%ld"), nullptr);
    vgAddSlider(p, col2, cw(65), cw(235), row, 0, 200, 100, x(u"Level"), x(u"%ld%%"), nullptr);
    VgGadExt* time = vgAllocGadExt();
    time->callback = reinterpret_cast<void*>(&vgSliderCallbackFramesTime);
    // No format string is given here: the callback set in the extension supplies the value text.
    vgAddSlider(p, col2, cw(100), cw(235), row, 25, 7500, 125, x(u"Length"), nullptr, time);
    vgFreeGadExt(time);
    const VgElement list = vgAddListview(p, col2, cw(150), cw(235), cw(140), &listItems, 0, nullptr);
    vgChangeElement(p, list, CHANGE_LIST_SELECT, 1, 1);

    const int cell = cw(60);
    VgGadExt* named = vgAllocGadExt();
    named->label = x(u"Pictures");
    // Four by two cells hold exactly the eight items of gridItems.
    const VgElement grid = vgAddGridview(p, col3, cw(10), 4 * cell, 2 * cell, cell, cell, &gridItems,
                                         reinterpret_cast<void*>(&paintCell), GRID_DRAG | GRID_MULTIPLE, named);
    vgChangeElement(p, grid, CHANGE_KEY, 'l', 0);
    named->label = x(u"Drop here");
    const VgElement bin = vgAddClickGadget(p, col3, cw(140), 4 * cell, cw(40), GADGET_DROP_TARGET, named);
    vgFreeGadExt(named);
    vgAddFrame(p, col3, cw(140), 4 * cell, cw(40), x(u"Drop here"));
    const xchar* titles[] = {x(u"First page"), x(u"Second page")};
    const VgElement tabs = vgAddTabGroup(p, col3, cw(200), 4 * cell, cw(120), titles, 2, 0, nullptr);
    // A tab page is a panel of its own, so positions start again from its corner.
    vgAddTextButton(vgGetTabPage(p, tabs, 0), cw(10), cw(10), cw(160), row, x(u"On the first page"), 0, nullptr);
    vgAddTextButton(vgGetTabPage(p, tabs, 1), cw(10), cw(10), cw(160), row, x(u"On the second page"), 0, nullptr);

    int received = 0;
    for (;;) {
        GuiMessage m = {};
        // Anything but one whole GuiMessage ends the loop, and is not counted.
        if (vgMsgQReceive(queue, &m, -1) != static_cast<int32_t>(sizeof m)) break;
        ++received;
        if (echo)
            std::fprintf(echo, "message type %d: +12 %d, +16 %d, +20 %d, +24 %d\n", m.type, m.event.element, m.event.code,
                         m.event.value, m.event.index);
        // Only the grid itself and the drop gadget accept a drop.
        if (m.type == GUI_MSG_DRAG_OVER) vgDropPossible(m.event.value == grid || m.event.value == bin, 0);
        // Releases are skipped, otherwise one keystroke would open the requester twice.
        if (m.type == GUI_MSG_KEY && !(m.key.qualifier & KEY_QUALIFIER_RELEASE)) tryRequester(m.key.code, echo);
        if (m.type == GUI_MSG_CLOSE || m.type == GUI_MSG_CLOSE_WINDOW) break;
        if (m.type == GUI_MSG_ELEMENT && (m.event.element == window.okElement || m.event.element == window.cancelElement))
            break;
    }
    // The window goes first: it posts into the queue, and its gadgets point at the lists and icons
    // freed below.
    vreqDeleteRequest(&window);
    msgQDelete(queue);
    freeList(&popupItems);
    freeList(&listItems);
    freeList(&gridItems);
    for (Image* icon : icons) opFreeImage(icon);
    return received;
}
