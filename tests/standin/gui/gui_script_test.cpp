// Event scripts drive windows headless: every event becomes the message a loop
// receives, read here at its byte offsets; the pointer, drag and drop, keys,
// requester answers, screenshots and the close request of an ended script.
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "support/gui_fixture.h"
#include "support/test_folder.h"

namespace {

using namespace guitest;

using Script = Gui;

int16_t at16(const GuiMessage& m, int offset) {
    int16_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&m) + offset, 2);
    return v;
}
int32_t at32(const GuiMessage& m, int offset) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&m) + offset, 4);
    return v;
}
std::string id(VgElement e) { return "#" + std::to_string(e); }

TEST_F(Script, GadgetEventsCarryElementCodeAndValue) {
    VgPanel* window = openWindow(600, 400);
    for (const char16_t* t : {u"a", u"b", u"c"}) listAppend(&items, newItem(LIST_ITEM_POPUP, t, 0));
    const VgElement button = vgAddTextButton(window, 10, 10, 100, 24, x(u"Leave"), 0, nullptr);
    const VgElement box = vgAddCheckBox(window, 10, 40, 100, 24, x(u"Straight"), 0, nullptr);
    const VgElement popup = vgAddPopup(window, 10, 70, 100, 24, &items, 0, nullptr);
    const VgElement slider = vgAddSlider(window, 10, 100, 300, 24, 0, 50, 5, x(u"Speed"), x(u"%ld"), nullptr);
    const VgElement area = vgAddClickGadget(window, 200, 200, 100, 100, 0, nullptr);
    standinSetScript(
        "# one event of each kind\n"
        "click \"Leave\"\n"
        "click \"Straight\"\n"
        "choose #" + std::to_string(popup) + " 2\n"
        "slide \"Speed\" 30\n"
        "\n"
        "click #" + std::to_string(popup) + "\n"
        "click " + std::to_string(window->x + 210) + " " + std::to_string(window->y + 220) + "\n");
    struct Expected {
        VgElement element;
        int code, value, index;
    };
    // Codes as the plug-in reads them: 1 pressed; popups 3; sliders 1 press, 2 change, 3 release.
    const Expected expected[] = {
        {button, 1, 0, 0}, {box, 1, 1, 0}, {popup, 3, 2, 0}, {slider, 1, 5, 0}, {slider, 2, 30, 0},
        {slider, 3, 30, 0}, {popup, 3, 0, 0}, {area, 1, 10, 20},
    };
    for (const Expected& e : expected) {
        const GuiMessage m = receive();
        EXPECT_EQ(at16(m, 0), GUI_MSG_ELEMENT);
        EXPECT_EQ(at32(m, 12), e.element);
        EXPECT_EQ(at32(m, 16), e.code);
        EXPECT_EQ(at32(m, 20), e.value);
        EXPECT_EQ(at32(m, 24), e.index);
    }
    EXPECT_EQ(vgGetElementInfo(window, box, INFO_CHECKBOX), 1);
    EXPECT_EQ(vgGetElementInfo(window, slider, INFO_SLIDER), 30);
    EXPECT_EQ(standinScriptErrors(), 0);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
}

// Each slide line sends the drag as the user makes it: press with the value the
// drag starts from, the new values, then release or cancel.
TEST_F(Script, SlidersSendPressChangeReleaseAndCancel) {
    VgPanel* window = openWindow(600, 400);
    const VgElement slider = vgAddSlider(window, 100, 10, 201, 24, 0, 200, 50, x(u"Hold"), x(u"%ld"), nullptr);
    const int sx = window->x + 100, sy = window->y + 20;
    struct Case {
        const char* line;
        std::vector<std::pair<int, int>> messages;  // code, value
        int after;                                  // the slider's value afterwards
    };
    const Case cases[] = {
        {"slide Hold 80", {{1, 50}, {2, 80}, {3, 80}}, 80},
        {"slide Hold 80", {{1, 80}, {3, 80}}, 80},                   // let go where it started: no change
        {"slide Hold 500", {{1, 80}, {2, 200}, {3, 200}}, 200},      // held to its range
        {"slide Hold 10 cancel", {{1, 200}, {2, 10}, {4, 200}}, 200},  // back where it started
        {"slide Hold 120 set", {{2, 120}}, 120},
        {"slide Hold 30 held\nslide Hold 40 held\nslide Hold 60", {{1, 120}, {2, 30}, {2, 40}, {2, 60}, {3, 60}}, 60},
        {"slide Hold 30 held\nslide Hold 90 cancel", {{1, 60}, {2, 30}, {2, 90}, {4, 60}}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        standinSetScript(c.line);
        for (const auto& [code, value] : c.messages) {
            const GuiMessage m = receive();
            EXPECT_EQ(at16(m, 0), GUI_MSG_ELEMENT);
            EXPECT_EQ(at32(m, 12), slider);
            EXPECT_EQ(at32(m, 16), code);
            EXPECT_EQ(at32(m, 20), value);
        }
        EXPECT_EQ(receive().type, GUI_MSG_CLOSE);  // nothing more was sent
        EXPECT_EQ(vgGetElementInfo(window, slider, INFO_SLIDER), c.after);
    }
    // A click on the track drags the slider to the point and lets go.
    standinSetScript("click " + std::to_string(sx + 150) + " " + std::to_string(sy));
    EXPECT_EQ(at32(receive(), 16), 1);
    GuiMessage m = receive();
    EXPECT_EQ(at32(m, 16), 2);
    EXPECT_EQ(at32(m, 20), 150);
    EXPECT_EQ(at32(receive(), 16), 3);
    // A disabled slider sends nothing; a slide of no slider is a script error.
    vgDisableElement(window, slider);
    standinSetScript("slide \"Hold\" 10\nslide #99999 1\nslide \"Hold\" 1 sideways\n");
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
    EXPECT_EQ(vgGetElementInfo(window, slider, INFO_SLIDER), 150);
    EXPECT_EQ(standinScriptErrors(), 2);
}

// The pointer button held on a slider drags it as the pointer moves.
TEST_F(Script, PointerDragsASlider) {
    VgPanel* window = openWindow(600, 400);
    const VgElement slider = vgAddSlider(window, 100, 10, 201, 24, 0, 200, 50, x(u"Hold"), x(u"%ld"), nullptr);
    const int sx = window->x + 100, sy = window->y + 20;
    auto at = [&](const char* verb, int value) {
        return std::string(verb) + " " + std::to_string(sx + value) + " " + std::to_string(sy) + "\n";
    };
    standinSetScript(at("down", 20) + at("move", 70) + at("move", 70) + at("up", 90) + at("down", 10) +
                     at("move", 30) + "cancel-drag\ncancel-drag\n" + at("up", 5));
    const std::pair<int, int> expected[] = {{1, 50}, {2, 20}, {2, 70}, {2, 90}, {3, 90},  // the second move changes nothing
                                            {1, 90}, {2, 10}, {2, 30}, {4, 90}};
    for (const auto& [code, value] : expected) {
        const GuiMessage m = receive();
        ASSERT_EQ(m.type, GUI_MSG_ELEMENT);
        EXPECT_EQ(m.event.element, slider);
        EXPECT_EQ(at32(m, 16), code);
        EXPECT_EQ(at32(m, 20), value);
    }
    const GuiMessage up = receive();  // let go away from any drag: where the pointer is
    EXPECT_EQ(up.type, GUI_MSG_POINTER_MOVED);
    EXPECT_EQ(up.moved.x, sx + 5);
    EXPECT_EQ(vgGetElementInfo(window, slider, INFO_SLIDER), 90);
    EXPECT_EQ(standinScriptErrors(), 1);  // the second cancel-drag: nothing held
}

TEST_F(Script, PointerKeysWheelAndCloseMessages) {
    openWindow(600, 400);
    standinSetScript(
        "move 100 200\n"
        "press 300 301\n"
        "click 5 6\n"  // on no gadget: a pointer button message
        "key 'q'\n"
        "key 0xE004 release\n"
        "wheel -1\n"
        "close-window\n"
        "close\n");
    GuiMessage m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_POINTER_MOVED);
    EXPECT_EQ(at16(m, 12), 100);
    EXPECT_EQ(at16(m, 14), 200);
    m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_POINTER_BUTTON);
    EXPECT_EQ(at16(m, 12), 1);
    EXPECT_EQ(at16(m, 14), 300);
    EXPECT_EQ(at16(m, 16), 301);
    m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_POINTER_BUTTON);
    EXPECT_EQ(at16(m, 14), 5);
    m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_KEY);
    EXPECT_EQ(at16(m, 12), 'q');
    EXPECT_EQ(at16(m, 14), 0);
    m = receive();
    EXPECT_EQ(static_cast<uint16_t>(at16(m, 12)), KEY_CONFIRM);
    EXPECT_EQ(at16(m, 14), KEY_QUALIFIER_RELEASE);
    m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_WHEEL);
    EXPECT_EQ(at16(m, 14), -1);
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE_WINDOW);
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
}

TEST_F(Script, AnEndedScriptClosesEveryWait) {
    openWindow(200, 100);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
        EXPECT_EQ(standinEmptyScriptCloses(), i);
    }
    GuiMessage m;
    EXPECT_EQ(vgMsgQReceive(nullptr, &m, -1), -1);
    MsgQueue* small = msgQCreate(4, 8, 0);
    EXPECT_EQ(vgMsgQReceive(small, &m, -1), -1);  // not a GUI queue
    msgQDelete(small);
}

TEST_F(Script, ShortcutKeysPressTheirGadget) {
    VgPanel* window = openWindow(600, 400);
    listAppend(&items, newItem(0, nullptr, 1));
    listAppend(&items, newItem(0, nullptr, 2));
    const VgElement settings = vgAddTextButton(window, 0, 0, 100, 24, x(u"Settings"), 0, nullptr);
    const VgElement leave = vgAddTextButton(window, 0, 30, 100, 24, x(u"Leave"), 0, nullptr);
    const VgElement grid = vgAddGridview(window, 0, 60, 200, 100, 100, 100, &items, nullptr, 0, nullptr);
    vgChangeElement(window, settings, CHANGE_KEY, 's', 0);
    vgChangeElement(window, leave, CHANGE_KEY, KEY_LEAVE, 0);
    vgChangeElement(window, grid, CHANGE_KEY, 'l', 0);
    vgChangeElement(window, grid, CHANGE_GRID_SELECT, 1, 0);
    // A key with qualifier bits up to the top one, as the host's key words carry them.
    const VgElement play = vgAddTextButton(window, 0, 200, 100, 24, x(u"Play"), 0, nullptr);
    vgChangeElement(window, play, CHANGE_KEY, static_cast<int32_t>(0x8000E01Cu), 0);
    vgDisableElement(window, settings);
    standinSetScript("key 's'\nkey 0xE011\nkey 'l'\nkey 0x8000E01C\nkey 0x18000E01C\n");
    GuiMessage m = receive();  // a disabled gadget's key arrives as a plain key
    EXPECT_EQ(m.type, GUI_MSG_KEY);
    m = receive();
    EXPECT_EQ(m.type, GUI_MSG_ELEMENT);
    EXPECT_EQ(m.event.element, leave);
    m = receive();
    EXPECT_EQ(m.event.element, grid);
    EXPECT_EQ(m.event.code, EVENT_KEY_SELECTED);
    EXPECT_EQ(m.event.value, 1);
    m = receive();
    EXPECT_EQ(m.event.element, play);
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);  // a key wider than 32 bits is refused
    EXPECT_EQ(standinScriptErrors(), 1);
}

TEST_F(Script, GridClicksAndInfoRequests) {
    VgPanel* window = openWindow(600, 400);
    for (int i = 0; i < 6; ++i) listAppend(&items, newItem(0, nullptr, i));
    const VgElement grid = vgAddGridview(window, 0, 0, 300, 200, 100, 100, &items, nullptr, 0, nullptr);
    VgGadExt* none = nullptr;
    const VgElement preview = vgAddClickGadget(window, 400, 0, 100, 100, GADGET_INFO, none);
    standinSetScript("click " + std::to_string(window->x + 250) + " " + std::to_string(window->y + 150) +
                     "\ndouble " + id(grid) + " 2\ninfo " + id(grid) + " 4\ninfo " + id(preview) + "\n");
    GuiMessage m = receive();
    EXPECT_EQ(m.event.code, EVENT_SELECTED);
    EXPECT_EQ(m.event.value, 5);  // row 1, column 2
    EXPECT_EQ(vgGetElementInfo(window, grid, INFO_SELECTED_ITEM), 5);
    m = receive();
    EXPECT_EQ(m.event.code, EVENT_DOUBLE);
    EXPECT_EQ(m.event.value, 2);
    m = receive();
    EXPECT_EQ(at16(m, 0), GUI_MSG_INFO);
    EXPECT_EQ(at32(m, 12), grid);
    EXPECT_EQ(at32(m, 16), INFO_FROM_ITEM);
    EXPECT_EQ(at32(m, 24), 4);
    m = receive();
    EXPECT_EQ(at32(m, 12), preview);
    EXPECT_EQ(at32(m, 16), INFO_FROM_GADGET);
}

TEST_F(Script, DropFollowsOnlyWhenAllowed) {
    VgPanel* window = openWindow(600, 400);
    for (int i = 0; i < 4; ++i) listAppend(&items, newItem(0, nullptr, i));
    const VgElement grid = vgAddGridview(window, 0, 0, 400, 100, 100, 100, &items, nullptr, GRID_DRAG, nullptr);
    const VgElement bin = vgAddClickGadget(window, 450, 0, 50, 50, GADGET_DROP_TARGET, nullptr);
    standinSetScript("drag " + id(grid) + " 1 3\ndrag " + id(grid) + " 2 0 " + id(bin) + "\n");
    for (bool allowed : {true, false}) {
        GuiMessage m = receive();
        ASSERT_EQ(at16(m, 0), GUI_MSG_DRAG_OVER);
        EXPECT_EQ(at32(m, 12), grid);
        EXPECT_EQ(at32(m, 20), allowed ? grid : bin);
        vgDropPossible(allowed ? 1 : 0, 0);
        if (!allowed) break;
        m = receive();
        EXPECT_EQ(at16(m, 0), GUI_MSG_DROP);
        EXPECT_EQ(at32(m, 12), grid);
        EXPECT_EQ(at32(m, 16), 1);
        EXPECT_EQ(at32(m, 20), grid);
        EXPECT_EQ(at32(m, 24), 3);
    }
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);  // the refused drop never came
    EXPECT_EQ(standinEmptyScriptCloses(), 1);
}

TEST_F(Script, OnlyDraggableItemsAreDragged) {
    VgPanel* window = openWindow(600, 400);
    for (int i = 0; i < 3; ++i) listAppend(&items, newItem(0, nullptr, i));
    const VgElement still = vgAddGridview(window, 0, 0, 300, 100, 100, 100, &items, nullptr, 0, nullptr);
    const VgElement grid = vgAddGridview(window, 0, 100, 300, 100, 100, 100, &items, nullptr, GRID_DRAG, nullptr);
    const VgElement plain = vgAddClickGadget(window, 400, 0, 50, 50, 0, nullptr);
    standinSetScript("drag " + id(still) + " 0 1\n"   // not made for dragging
                     "drag " + id(grid) + " 5 1\n"    // no item 5
                     "drag " + id(grid) + " 0 1 " + id(plain) + "\n"  // not a drop target
                     "drag " + id(grid) + " 2 0\n");
    const GuiMessage m = receive();
    EXPECT_EQ(m.type, GUI_MSG_DRAG_OVER);
    EXPECT_EQ(m.event.code, 2);
    EXPECT_EQ(standinScriptErrors(), 3);
}

TEST_F(Script, EventsGoToTheWindowThatWaits) {
    VgPanel* main = openWindow(800, 600);
    const VgElement leave = vgAddTextButton(main, 0, 0, 100, 24, x(u"Leave"), 0, nullptr);
    // a modal dialog with its own queue above the main window
    MsgQueue* dialogQueue = msgQCreate(100, sizeof(GuiMessage), 0);
    RequestRecord dialog = {};
    dialog.width = 300;
    dialog.height = 100;
    dialog.queue = dialogQueue;
    dialog.style = REQUEST_OK | REQUEST_CANCEL;
    ASSERT_EQ(vreqCreateRequest(&dialog), 0);
    standinSetScript("click \"Leave\"\nclick \"Cancel\"\nclick \"Leave\"\n");
    GuiMessage m = {};
    ASSERT_EQ(vgMsgQReceive(dialogQueue, &m, -1), 44);
    EXPECT_EQ(m.event.element, dialog.cancelElement);  // the main window's button is out of reach
    EXPECT_EQ(standinScriptErrors(), 1);
    vreqDeleteRequest(&dialog);
    msgQDelete(dialogQueue);
    m = receive();
    EXPECT_EQ(m.event.element, leave);
}

// Two windows on one queue: each message names the window it comes from.
TEST_F(Script, MessagesNameTheirWindow) {
    VgPanel* main = openWindow(800, 600, 0, u"Main");
    const VgElement leave = vgAddTextButton(main, 0, 0, 100, 24, x(u"Leave"), 0, nullptr);
    RequestRecord dialog = {};
    dialog.width = 300;
    dialog.height = 100;
    dialog.queue = queue;  // a dialog that posts into the main window's queue
    dialog.title = x(u"Levels");
    ASSERT_EQ(vreqCreateRequest(&dialog), 0);
    const VgElement apply = vgAddTextButton(dialog.panel, 0, 0, 100, 24, x(u"Apply"), 0, nullptr);
    standinSetScript("click \"Apply\"\nclick \"Leave\"\nclose \"Main\"\nclose-window \"Levels\"\nclose\n"
                     "close \"Nowhere\"\n");
    struct Expected {
        uint16_t type;
        VgElement element;
        VgPanel* window;
    };
    const Expected expected[] = {
        {GUI_MSG_ELEMENT, apply, dialog.panel}, {GUI_MSG_ELEMENT, leave, main},  {GUI_MSG_CLOSE, 0, main},
        {GUI_MSG_CLOSE_WINDOW, 0, dialog.panel}, {GUI_MSG_CLOSE, 0, dialog.panel},  // the top window of the queue
    };
    GuiMessage last = {};
    for (const Expected& e : expected) {
        last = receive();
        EXPECT_EQ(last.type, e.type);
        if (e.element) {
            EXPECT_EQ(last.event.element, e.element);
        }
        EXPECT_EQ(vgGetMessageWindow(&last), e.window);
        EXPECT_NE(at32(last, 8), 0);
    }
    vreqDeleteRequest(&dialog);
    EXPECT_EQ(vgGetMessageWindow(&last), nullptr);  // the dialog is gone
    EXPECT_EQ(vgGetMessageWindow(nullptr), nullptr);
    const GuiMessage ended = receive();  // the script's end: the close of the window that waits
    EXPECT_EQ(ended.type, GUI_MSG_CLOSE);
    EXPECT_EQ(vgGetMessageWindow(&ended), main);
    EXPECT_EQ(standinScriptErrors(), 1);  // no window "Nowhere"
}

// A together line queues all its messages before the loop takes the first, so a
// loop can drop what waits.
TEST_F(Script, TogetherQueuesSeveralMessagesAtOnce) {
    openWindow(600, 400);
    standinSetScript("together key 0xE007; wheel 2 ;key ';'; type #1 \"a;b\"\nkey 'x'\n");
    GuiMessage m = receive();
    EXPECT_EQ(m.type, GUI_MSG_KEY);
    EXPECT_EQ(m.key.code, KEY_LEFT);
    EXPECT_EQ(msgQInfoGet(queue), 2);  // the wheel and the ';' key wait; '#1' is no gadget here
    EXPECT_EQ(receive().type, GUI_MSG_WHEEL);
    EXPECT_EQ(receive().key.code, ';');
    EXPECT_EQ(msgQInfoGet(queue), 0);
    EXPECT_EQ(receive().key.code, 'x');  // the next line runs only once the queue is empty
    EXPECT_EQ(standinScriptErrors(), 1);
}

TEST_F(Script, VirtualPointerReportsRelativeMotion) {
    openWindow(600, 400);
    int32_t px = 0, py = 0;
    vgGetPointerPos(&px, &py);
    EXPECT_EQ(px, 640);
    EXPECT_EQ(py, 360);
    standinSetScript("move 10 10\nnudge -30 -40\nnudge 5 7\nnudge -100 0\n");
    GuiMessage m = receive();
    m = receive();  // without the virtual pointer the pointer stays on the screen
    EXPECT_EQ(m.moved.x, 0);
    EXPECT_EQ(m.moved.y, 0);
    vgVirtualPointerOn(0);
    vgMoveVirtualPointer(640, 360);
    m = receive();
    EXPECT_EQ(m.moved.x - 640, 5);
    EXPECT_EQ(m.moved.y - 360, 7);
    vgMoveVirtualPointer(20, 20);
    m = receive();
    EXPECT_EQ(m.moved.x, -80);  // the virtual pointer may leave the screen
    vgVirtualPointerOff(0);
    vgGetPointerPos(&px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 20);
}

TEST_F(Script, StringGadgetTakesTypedText) {
    VgPanel* window = openWindow(600, 400);
    VgGadExt* ext = vgAllocGadExt();
    ext->label = x(u"Name");
    const VgElement name = vgAddTextGadget(window, 0, 0, 300, 24, x(u""), 1, ext);
    vgFreeGadExt(ext);
    standinSetScript("type \"Name\" \"Holiday 2026\"\n");
    const GuiMessage m = receive();
    EXPECT_EQ(m.event.element, name);
    EXPECT_EQ(text(reinterpret_cast<const xchar*>(vgGetElementInfo(window, name, INFO_LINE_TEXT))), u"Holiday 2026");
}

TEST_F(Script, RelativeScreenshotsGoIntoTheScreenshotFolder) {
    openWindow(300, 200);
    const std::filesystem::path folder = freshTestFolder("gui_script_shots");
    const std::string absolute = (folder / "absolute.png").string();
    standinSetScreenshotFolder(folder.string());
    standinSetScript("screenshot first.png\nscreenshot " + absolute + "\nkey 'a'\nkey 'b'\n# end\n\n");
    EXPECT_EQ(standinScriptLinesLeft(), 4);
    EXPECT_EQ(receive().key.code, 'a');
    EXPECT_TRUE(std::filesystem::exists(folder / "first.png"));
    EXPECT_TRUE(std::filesystem::exists(absolute));
    EXPECT_EQ(standinScriptLinesLeft(), 1);  // comments and empty lines are no events
    std::filesystem::remove_all(folder);
}

// A requester opened before the script has run takes the answer lines that come
// next, and no further: a question asked at start can be answered.
TEST_F(Script, ARequesterTakesTheAnswerLinesThatComeNext) {
    openWindow(300, 200);
    standinSetScript("# at start\nanswer yes\nanswer-text \"Walk\"\nkey 'a'\nanswer no\n");
    TextRequest question = {};
    question.style = TEXT_REQUEST_YES_NO;
    ASSERT_EQ(vreqTextRequest(&question), 0);
    EXPECT_EQ(question.answer, 1);
    xchar buffer[10] = {};
    KeyRequest entry = {x(u"Name"), 0, buffer, 10, 0, 0};
    ASSERT_EQ(vreqKeyRequest(&entry), 0);
    EXPECT_EQ(text(buffer), u"Walk");
    ASSERT_EQ(vreqTextRequest(&question), 0);  // the key line stops the answers
    EXPECT_EQ(question.answer, 0);
    EXPECT_EQ(receive().key.code, 'a');
    EXPECT_EQ(standinScriptLinesLeft(), 1);
}

TEST_F(Script, AnswersAndScreenshotsAreTakenInOrder) {
    openWindow(300, 200, REQUEST_OK | REQUEST_CANCEL);
    const std::filesystem::path folder = freshTestFolder("gui_script_test");
    const std::string path = (folder / "screen.png").string();
    standinSetScript("answer yes\nscreenshot " + path + "\nclick \"OK\"\nbogus line\nclick \"Nope\"\n");
    const GuiMessage m = receive();
    EXPECT_EQ(m.event.element, record.okElement);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
    TextRequest question = {};
    question.text = x(u"Delete?");
    question.style = TEXT_REQUEST_YES_NO;
    ASSERT_EQ(vreqTextRequest(&question), 0);
    EXPECT_EQ(question.answer, 1);
    EXPECT_EQ(receive().type, GUI_MSG_CLOSE);
    EXPECT_EQ(standinScriptErrors(), 2);
}

}  // namespace
