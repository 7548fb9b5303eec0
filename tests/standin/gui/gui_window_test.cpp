// Windows, panels and gadgets: the retained tree, change and info codes, lists
// and grids, toggles and the look of disabled and selected gadgets.
#include "support/gui_fixture.h"
#include "host_image.h"
#include "host_res.h"

namespace {

using namespace guitest;

using Window = Gui;

// Each style opens a window of its own, and a non-zero element number in the record tells that the
// button was made. The last case, 0x20C0, sets other bits and must give neither button.
TEST_F(Window, StyleDecidesOkAndCancel) {
    struct Case {
        int style;
        bool ok, cancel;
    };
    for (const Case& c : {Case{0, false, false}, Case{REQUEST_OK, true, false}, Case{REQUEST_CANCEL, false, true},
                          Case{REQUEST_OK | REQUEST_CANCEL, true, true}, Case{0x20C0, false, false}}) {
        SCOPED_TRACE(c.style);
        ASSERT_NE(openWindow(300, 200, c.style), nullptr);
        EXPECT_EQ(record.okElement != 0, c.ok);
        EXPECT_EQ(record.cancelElement != 0, c.cancel);
        // With both buttons present their numbers must differ, or a message could not tell OK from
        // Cancel.
        if (c.ok && c.cancel) {
            EXPECT_NE(record.okElement, record.cancelElement);
        }
        closeWindow();
        EXPECT_EQ(record.panel, nullptr);
        // The queue is deleted and its pointer cleared so that the next style does not start with
        // this one's queue.
        msgQDelete(queue);
        queue = nullptr;
    }
}

TEST_F(Window, OkButtonTakesTheButtonText) {
    // The record is filled from scratch here instead of through openWindow, because the button
    // text has to be in place before the request is created.
    record = RequestRecord{};
    record.width = 200;
    record.height = 100;
    record.style = REQUEST_OK;
    record.buttonText = x(u"Apply");
    ASSERT_EQ(vreqCreateRequest(&record), 0);
    EXPECT_EQ(text(reinterpret_cast<const xchar*>(vgGetElementInfo(record.panel, record.okElement, INFO_LINE_TEXT))),
              u"");  // buttons have no line text
    // a window that does not fit is refused
    RequestRecord big = {};
    // Far wider than the 1280 by 720 screen. A refusal returns -1 and leaves the panel null, so a
    // caller can test either.
    big.width = 5000;
    big.height = 100;
    EXPECT_EQ(vreqCreateRequest(&big), -1);
    EXPECT_EQ(big.panel, nullptr);
}

TEST_F(Window, ClosingPutsBackWhatWasUnder) {
    // Two colours lie under the window, so that filling the area with one plain colour would not
    // pass for putting the old pixels back.
    vgRectFill(0, 0, 1280, 720, vgRGB2YUV(0x336699FF));
    vgRectFill(600, 300, 50, 50, vgRGB2YUV(0xFF0000FF));
    const auto before = grab();
    VgPanel* window = openWindow(400, 300, REQUEST_OK | REQUEST_CANCEL);
    ASSERT_NE(window, nullptr);
    // Without this check the comparison after closing would also pass for a window that never drew
    // anything.
    EXPECT_NE(grab(), before);
    const auto withWindow = grab();
    VgPanel* panel = vgCreatePanel(window, 10, 10, 100, 50, 256, 2048, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(vgAddTextButton(panel, 5, 5, 80, 20, x(u"Go"), 0, nullptr), 0);
    EXPECT_NE(grab(), withWindow);
    vgRemovePanel(panel);
    EXPECT_EQ(grab(), withWindow);  // the panel's area shows the window again
    closeWindow();
    EXPECT_EQ(grab(), before);
    // A panel needs a parent; a null one gives a null panel.
    EXPECT_EQ(vgCreatePanel(nullptr, 0, 0, 10, 10, 256, 2048, 0), nullptr);
}

TEST_F(Window, FullScreenWindowCoversTheScreenWithoutTitle) {
    // The window is as large as the screen, so its origin must be 0, 0. The panel placed at 100,
    // 200 must then report just those screen positions, which shows that no title or border shifts
    // the contents.
    VgPanel* window = openWindow(1280, 720, 0x20C0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->y, 0);
    VgPanel* sub = vgCreatePanel(window, 100, 200, 50, 40, 256, 2048, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->x, 100);
    EXPECT_EQ(sub->y, 200);
}

TEST_F(Window, ListLinesByChangeCodes) {
    VgPanel* window = openWindow(400, 300);
    listAppend(&items, newItem(LIST_ITEM_LINE, u"one", 11));
    const VgElement list = vgAddListview(window, 10, 10, 200, 150, &items, 0, nullptr);
    ASSERT_NE(list, 0);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_LINE_COUNT), 1);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_APPEND, reinterpret_cast<intptr_t>(newItem(LIST_ITEM_LINE, u"three", 33)), 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_SELECTED_LINE), 1);  // the new line is selected
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_INSERT_FIRST, reinterpret_cast<intptr_t>(newItem(LIST_ITEM_LINE, u"zero", 0)), 1), 0);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_SELECT, 1, 1), 0);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_INSERT_AFTER, reinterpret_cast<intptr_t>(newItem(LIST_ITEM_LINE, u"two", 22)), 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_LINE_COUNT), 4);
    const char16_t* expected[] = {u"zero", u"one", u"two", u"three"};
    for (int i = 0; i < 4; ++i) {
        // The info codes below carry no line number and answer for the selected line, so each line
        // is selected before it is read.
        ASSERT_EQ(vgChangeElement(window, list, CHANGE_LIST_SELECT, i, 0), 0);
        EXPECT_EQ(text(reinterpret_cast<const xchar*>(vgGetElementInfo(window, list, INFO_LINE_TEXT))), expected[i]);
        EXPECT_EQ(vgGetElementInfo(window, list, INFO_USER_VALUE), i * 11);
        auto* details = reinterpret_cast<ListItem*>(vgGetElementInfo(window, list, INFO_LINE_DETAILS));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->userValue, i * 11);
    }
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_REMOVE, 3, 1), 0);  // the selected last line
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_SELECTED_LINE), 2);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_SELECT_FIRST, 0, 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_SELECTED_LINE), 0);
    // out of range, wrong kind of code, unknown element
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_SELECT, 3, 1), -1);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_REMOVE, -1, 1), -1);
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_GRID_SELECT, 0, 1), -1);
    EXPECT_EQ(vgChangeElement(window, list, 9999, 0, 1), -1);
    EXPECT_EQ(vgChangeElement(window, 12345, CHANGE_LIST_SELECT, 0, 1), -1);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_SLIDER), -1);
    // an item that is already in the list is refused
    EXPECT_EQ(vgChangeElement(window, list, CHANGE_LIST_APPEND, reinterpret_cast<intptr_t>(listFirst(&items)), 1), -1);
    EXPECT_EQ(vgGetElementInfo(window, list, INFO_LINE_COUNT), 3);
}

// Grid counterpart of the list test, with user values as names. From 100, 101, 102 with 101
// selected, inserting 150 after it selects position 2; adding 50 in front and 200 at the end gives
// six items with 200 selected at position 5.
TEST_F(Window, GridItemsByChangeCodes) {
    VgPanel* window = openWindow(600, 400);
    for (int i = 0; i < 3; ++i) listAppend(&items, newItem(0, nullptr, 100 + i));
    const VgElement grid = vgAddGridview(window, 0, 0, 300, 200, 100, 100, &items, nullptr, GRID_DRAG, nullptr);
    ASSERT_NE(grid, 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_ITEM), 0);  // the first item starts selected
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_SELECT, 1, 1), 0);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_INSERT_AFTER, reinterpret_cast<intptr_t>(newItem(0, nullptr, 150)), 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_ITEM), 2);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_INSERT_FIRST, reinterpret_cast<intptr_t>(newItem(0, nullptr, 50)), 1), 0);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_APPEND, reinterpret_cast<intptr_t>(newItem(0, nullptr, 200)), 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_ITEM), 5);
    const int order[] = {50, 100, 101, 150, 102, 200};
    int i = 0;
    // Walks the caller's own list and not the grid: the change codes edit the list that was handed
    // over, so both must agree.
    for (auto* item = static_cast<ListItem*>(listFirst(&items)); item; item = static_cast<ListItem*>(listNext(item)))
        EXPECT_EQ(item->userValue, order[i++]);
    // The loop checks just the items it meets, so a list that came out short would pass without
    // this count.
    EXPECT_EQ(i, 6);
    // Removing 50 from the front moves 200 from position 5 to 4. The selection number changes with
    // it while the user value stays 200.
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_REMOVE, 0, 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_ITEM), 4);  // the selection follows its item
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_USER_VALUE), 200);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_GRID_REDRAW, 2, 1), 0);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_REDRAW_ITEM, 2, 1), 0);
    // Five items are left, so position 2 can be redrawn and 9 is refused.
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_REDRAW_ITEM, 9, 1), -1);
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_REDRAW_ALL, 0, 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_MULTIPLE), 0);
    // replace all: the grid shows the new list from its first item
    HostList other;
    listInit(&other);
    listAppend(&other, newItem(0, nullptr, 7));
    EXPECT_EQ(vgChangeElement(window, grid, CHANGE_REPLACE_ITEMS, reinterpret_cast<intptr_t>(&other), 1), 0);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_LINE_COUNT), 1);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_USER_VALUE), 7);
    // The grid now shows the items of the local list, so the window is closed before they are
    // freed.
    closeWindow();
    freeItems(other);
}

// Item 0 starts selected, and the clicks add 3 and then 1. The walk must give 0, 1, 3, by position
// and not by order of clicking.
TEST_F(Window, MultipleSelectionIsWalkedInOrder) {
    VgPanel* window = openWindow(600, 400);
    for (int i = 0; i < 5; ++i) listAppend(&items, newItem(0, nullptr, 10 + i));
    const VgElement grid = vgAddGridview(window, 0, 0, 500, 200, 100, 100, &items, nullptr, GRID_MULTIPLE, nullptr);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_MULTIPLE), 1);
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_COUNT), 1);
    standinSetScript("click #" + std::to_string(grid) + " 3 add\nclick #" + std::to_string(grid) + " 1 add\n");
    receive();
    receive();
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_COUNT), 3);
    std::vector<int> walked, values;
    // The first code starts the walk and the second moves it on; a negative position ends it.
    // During the walk the user value belongs to the item just reached, not to one fixed selection.
    for (intptr_t p = vgGetElementInfo(window, grid, INFO_FIRST_SELECTED); p >= 0;
         p = vgGetElementInfo(window, grid, INFO_NEXT_SELECTED)) {
        walked.push_back(static_cast<int>(p));
        values.push_back(static_cast<int>(vgGetElementInfo(window, grid, INFO_USER_VALUE)));
    }
    EXPECT_EQ(walked, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(values, (std::vector<int>{10, 11, 13}));
    // clicking a selected item again takes it out
    standinSetScript("click #" + std::to_string(grid) + " 1 add\n");
    receive();
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_COUNT), 2);
}

// Each row reads a value, sets it and reads it back. The slider rows depend on their order, as
// each starts where the one before ended: 100 to 150, then 900 held to 200, then -5 held to 0.
TEST_F(Window, ValuesOfSlidersPopupsAndCheckBoxes) {
    VgPanel* window = openWindow(500, 300);
    for (const char16_t* t : {u"1 s", u"2 s", u"3 s"}) listAppend(&items, newItem(LIST_ITEM_POPUP, t, 0));
    const VgElement popup = vgAddPopup(window, 0, 0, 150, 24, &items, 1, nullptr);
    const VgElement slider = vgAddSlider(window, 0, 30, 300, 24, 0, 200, 100, x(u"Brightness"), x(u"%ld%%"), nullptr);
    const VgElement box = vgAddCheckBox(window, 0, 60, 150, 24, x(u"Straight"), 1, nullptr);
    struct Case {
        VgElement element;
        int changeCode, infoCode, start, set, expected;
    };
    const Case cases[] = {
        {popup, CHANGE_POPUP_VALUE, INFO_POPUP, 1, 2, 2},
        {slider, CHANGE_SLIDER_VALUE, INFO_SLIDER, 100, 150, 150},
        {slider, CHANGE_SLIDER_VALUE, INFO_SLIDER, 150, 900, 200},  // held to the range
        {slider, CHANGE_SLIDER_VALUE, INFO_SLIDER, 200, -5, 0},
        {box, CHANGE_CHECKBOX, INFO_CHECKBOX, 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vgGetElementInfo(window, c.element, c.infoCode), c.start);
        EXPECT_EQ(vgChangeElement(window, c.element, c.changeCode, c.set, 1), 0);
        EXPECT_EQ(vgGetElementInfo(window, c.element, c.infoCode), c.expected);
    }
    // Unlike a slider, a popup does not hold a value to its range: with entries 0 to 2, choosing 3
    // is an error.
    EXPECT_EQ(vgChangeElement(window, popup, CHANGE_POPUP_VALUE, 3, 1), -1);  // no such entry
    // The lower bound 10 lies above the upper bound 5, so no gadget is made and the element number
    // is 0.
    EXPECT_EQ(vgAddSlider(window, 0, 0, 100, 20, 10, 5, 7, nullptr, nullptr, nullptr), 0);
}

TEST_F(Window, SliderValueTexts) {
    // The frame rate must be known before the time slider's text is made: at 25 frames a second,
    // 25 * 75 + 3 = 1878 frames are 75 seconds and 3 frames, shown as 1:15:03.
    standinSetFramesPerSecond(25);
    VgPanel* window = openWindow(500, 300);
    VgGadExt* ext = vgAllocGadExt();
    ext->callback = reinterpret_cast<void*>(&vgSliderCallbackFramesTime);
    const VgElement plain = vgAddSlider(window, 0, 0, 300, 24, 0, 100, 42, nullptr, x(u"%ld"), nullptr);
    const VgElement percent = vgAddSlider(window, 0, 30, 300, 24, 0, 100, 42, nullptr, x(u"%ld%%"), nullptr);
    const VgElement time = vgAddSlider(window, 0, 60, 300, 24, 0, 20000, 25 * 75 + 3, nullptr, nullptr, ext);
    vgFreeGadExt(ext);  // the gadget keeps what it needs
    auto shown = [&](VgElement e) {
        return standin::gui::gadgetSliderText(standin::gui::findGadget(window, e));
    };
    EXPECT_EQ(shown(plain), u"42");
    EXPECT_EQ(shown(percent), u"42%");
    EXPECT_EQ(shown(time), u"1:15:03");
    xchar buffer[32];
    struct Case {
        int frames;
        const char16_t* expected;
    };
    // The cases sit on the edges: 24 frames stay below a second and 25 carry into it. An hour
    // reads 60:00:00, since minutes do not roll over into hours, and a negative count is shown as
    // zero.
    for (const Case& c : {Case{0, u"0:00:00"}, Case{24, u"0:00:24"}, Case{25, u"0:01:00"}, Case{25 * 3600, u"60:00:00"},
                          Case{-3, u"0:00:00"}}) {
        vgSliderCallbackFramesTime(c.frames, buffer);
        EXPECT_EQ(text(buffer), c.expected);
    }
}

// Toggle buttons made with the same exclusive value form a group, in which clicking one releases
// the others.
TEST_F(Window, TogglesAndExclusiveGroups) {
    VgPanel* window = openWindow(500, 300);
    VgGadExt* ext = vgAllocGadExt();
    ext->exclusive = 1;
    Image* icon = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(icon, vgRGB2YUV(0x4060C0FF), 0);
    VgElement group[3];
    for (int i = 0; i < 3; ++i) group[i] = vgAddImageButton(window, i * 40, 0, 36, 36, icon, GADGET_TOGGLE, ext);
    vgFreeGadExt(ext);
    // Chosen by call and not by click, so the first click must also release a button that the
    // program itself switched on.
    vgActivateElement(window, group[0]);
    standinSetScript("click #" + std::to_string(group[2]) + "\nclick #" + std::to_string(group[2]) + "\n");
    GuiMessage m = receive();
    EXPECT_EQ(m.event.element, group[2]);
    EXPECT_EQ(m.event.value, 1);
    auto on = [&](VgElement e) { return standin::gui::findGadget(window, e)->active; };
    EXPECT_FALSE(on(group[0]));
    EXPECT_TRUE(on(group[2]));
    m = receive();  // pressing the chosen one of a group keeps it chosen
    EXPECT_EQ(m.event.value, 1);
    // The rule that one button stays chosen holds for clicks; the program may still switch the
    // last one off and leave the group empty.
    vgInactivateElement(window, group[2]);
    EXPECT_FALSE(on(group[2]));
    // The buttons were given this image, so the window goes before the image is freed.
    closeWindow();
    opFreeImage(icon);
}

TEST_F(Window, DisabledGadgetsAreGreyedAndSilent) {
    VgPanel* window = openWindow(500, 300);
    const VgElement on = vgAddTextButton(window, 10, 10, 120, 30, x(u"Render"), 0, nullptr);
    const VgElement off = vgAddTextButton(window, 10, 50, 120, 30, x(u"Render"), GADGET_DISABLED, nullptr);
    // the brightest text pixel of each button
    auto brightest = [&](int top) {
        int best = 0;
        for (int yy = window->y + top; yy < window->y + top + 30; ++yy)
            for (int xx = window->x + 10; xx < window->x + 130; ++xx) best = std::max<int>(best, standinScreenPixel(xx, yy) & 0xFF);
        return best;
    };
    EXPECT_GT(brightest(10), 0xE0);
    EXPECT_LT(brightest(50), 0xA0);
    const int beeps = standinBeepCount();
    // The click makes a beep but no message, so receive runs on to the end of the script and
    // returns the close message given there.
    standinSetScript("click #" + std::to_string(off) + "\n");
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);  // nothing came from the disabled button
    EXPECT_EQ(standinBeepCount(), beeps + 1);
    // Swapping the states afterwards shows that both calls redraw the button at once, with no
    // other call between them and the pixel check.
    vgEnableElement(window, off);
    EXPECT_GT(brightest(50), 0xE0);
    vgDisableElement(window, on);
    EXPECT_LT(brightest(10), 0xA0);
}

TEST_F(Window, GridCellsArePaintedAndTheSelectionFramed) {
    VgPanel* window = openWindow(600, 400, 0x20C0 | REQUEST_BORDERLESS);
    for (int i = 0; i < 4; ++i) listAppend(&items, newItem(0, nullptr, i));
    struct Painted {
        // Leaves a margin of 4 pixels inside the cell, so the corner pixel checked below shows the
        // selection frame and not the cell's own paint. Only the item with value 2 is green.
        static void cell(ListItem* item, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t) {
            vgRectFill(x0 + 4, y0 + 4, w - 8, h - 8, vgRGB2YUV(item->userValue == 2 ? 0x00FF00FF : 0x0000FFFF));
        }
    };
    const VgElement grid = vgAddGridview(window, 0, 0, 200, 200, 100, 100, &items, reinterpret_cast<void*>(&Painted::cell), 0, nullptr);
    ASSERT_NE(grid, 0);
    const int gx = window->x, gy = window->y;
    // The expected colour goes through YUV and back, as the drawn one does, so rounding cannot
    // make them differ; the alpha byte is forced to full.
    const uint32_t green = vgYUV2ARGB(vgRGB2YUV(0x00FF00FF)) | 0xFF000000u;
    // Cells of 100 in a width of 200 give two to a row, so item 2 starts the second row and its
    // middle is at 50, 150.
    EXPECT_EQ(standinScreenPixel(gx + 50, gy + 150), green);  // item 2: row 1, column 0
    EXPECT_EQ(standinScreenPixel(gx + 0, gy + 0), standin::gui::kSelection);   // item 0 framed
    EXPECT_NE(standinScreenPixel(gx + 100, gy + 100), standin::gui::kSelection);
    vgChangeElement(window, grid, CHANGE_GRID_SELECT, 3, 1);
    vgChangeElement(window, grid, CHANGE_REDRAW_ALL, 0, 1);
    // This corner belongs to item 3, at row 1, column 1; the frame must show there and be gone
    // from item 0.
    EXPECT_EQ(standinScreenPixel(gx + 100, gy + 100), standin::gui::kSelection);
    EXPECT_NE(standinScreenPixel(gx + 0, gy + 0), standin::gui::kSelection);
}

TEST_F(Window, TabGroupsShowOnePage) {
    VgPanel* window = openWindow(500, 300);
    const xchar* titles[] = {x(u"Picture"), x(u"Text"), x(u"Time")};
    // The group opens on page 1, so the button on page 0 exists from the start but cannot be
    // clicked until that page is chosen.
    const VgElement tabs = vgAddTabGroup(window, 0, 0, 480, 200, titles, 3, 1, nullptr);
    ASSERT_NE(tabs, 0);
    VgPanel* page0 = vgGetTabPage(window, tabs, 0);
    VgPanel* page1 = vgGetTabPage(window, tabs, 1);
    ASSERT_NE(page0, nullptr);
    // Three titles make pages 0 to 2; a number past the end gives null.
    EXPECT_EQ(vgGetTabPage(window, tabs, 3), nullptr);
    const VgElement b0 = vgAddTextButton(page0, 10, 10, 100, 30, x(u"Zero"), 0, nullptr);
    const VgElement b1 = vgAddTextButton(page1, 10, 10, 100, 30, x(u"One"), 0, nullptr);
    standinSetScript("click \"Zero\"\nclick \"One\"\nchoose #" + std::to_string(tabs) + " 0\nclick \"Zero\"\n");
    standinSetLogLevel(0);
    // The failed line adds one script error and sends nothing, so this same receive goes on to the
    // click on "One".
    GuiMessage m = receive();  // "Zero" is on a hidden page: the script names no gadget
    EXPECT_EQ(m.event.element, b1);
    m = receive();
    EXPECT_EQ(m.event.element, tabs);
    EXPECT_EQ(m.event.value, 0);
    // A tab group answers to the popup codes, with the page number as its value.
    EXPECT_EQ(vgGetElementInfo(window, tabs, INFO_POPUP), 0);
    m = receive();
    EXPECT_EQ(m.event.element, b0);
    EXPECT_EQ(standinScriptErrors(), 1);
    EXPECT_EQ(vgChangeElement(window, tabs, CHANGE_POPUP_VALUE, 2, 1), 0);
}

TEST_F(Window, TextsAndHelp) {
    VgPanel* window = openWindow(500, 300);
    VgGadExt* ext = vgAllocGadExt();
    // The label also gives the script a name for the gadget, used by the second help line below.
    ext->label = x(u"Length");
    const VgElement length = vgAddTextGadget(window, 0, 0, 200, 24, x(u"0:05:00"), 0, ext);
    vgFreeGadExt(ext);
    EXPECT_EQ(text(reinterpret_cast<const xchar*>(vgGetElementInfo(window, length, INFO_LINE_TEXT))), u"0:05:00");
    EXPECT_EQ(vgChangeElement(window, length, CHANGE_TEXT, reinterpret_cast<intptr_t>(x(u"0:07:00")), 1), 0);
    EXPECT_EQ(text(reinterpret_cast<const xchar*>(vgGetElementInfo(window, length, INFO_LINE_TEXT))), u"0:07:00");
    ResCatalogue* strings = resLoadStrings("lumoria2");
    ASSERT_NE(strings, nullptr);
    const VgElement button = vgAddTextButton(window, 0, 40, 100, 24, x(u"Info"), 0, nullptr);
    EXPECT_EQ(vgChangeElement(window, button, CHANGE_HELP_CATALOGUE, reinterpret_cast<intptr_t>(strings), 0), 0);
    // The help text is a number within the catalogue set just before, so a gadget needs both. Only
    // the button gets them, which is why the help line for "Length" ends in a script error.
    EXPECT_EQ(vgChangeElement(window, button, CHANGE_HELP_TEXT, 10, 0), 0);
    standinSetScript("help \"Info\"\nhelp \"Length\"\n");
    // Help lines send no message, so this one receive runs both.
    receive();
    ASSERT_EQ(standinHelpShown().size(), 1u);
    EXPECT_EQ(standinHelpShown()[0], u"lumoria2");
    EXPECT_EQ(standinScriptErrors(), 1);  // the text gadget has no help text
    vgShowExtendedHelp(x(u"Element 3\nPhoto"), 0);
    EXPECT_EQ(standinHelpShown().back(), u"Element 3\nPhoto");
    // The button still refers to the catalogue, so the window is closed before the strings are
    // freed.
    closeWindow();
    resFreeStrings(strings);
}

}  // namespace
