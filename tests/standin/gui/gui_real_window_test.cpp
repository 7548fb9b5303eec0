// The real window: a click in the desktop window reaches the program as the
// event of the gadget under it, and Escape is a close request. Runs where a
// display is (CI runs it under Xvfb, where it must not be skipped).
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host_image.h"
#include "host_main.h"
#include "operator.h"
#include "standin/core/state.h"
#include "standin/video/video_store.h"
#include "support/gui_fixture.h"

#if STANDIN_TESTS_HAVE_SDL2
#include "support/sdl_events.h"
#endif

namespace {

using namespace guitest;

using RealWindow = Gui;

TEST_F(RealWindow, ClickAndEscapeReachTheProgram) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    VgPanel* window = openWindow(1280, 720, 0x20C0);
    const VgElement button = vgAddTextButton(window, 200, 100, 200, 60, x(u"Go"), 0, nullptr);
    // a left click at the button's middle, in window pixels (the window shows the screen at half size)
    ASSERT_TRUE(sdltest::pushClick(150, 65));
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    std::vector<GuiMessage> got;
    for (int i = 0; i < 50; ++i) {
        const GuiMessage m = receive();
        if (m.type == GUI_MSG_POINTER_MOVED) continue;  // the desktop may move the pointer in
        got.push_back(m);
        if (m.type == GUI_MSG_CLOSE) break;
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, GUI_MSG_ELEMENT);
    EXPECT_EQ(got[0].event.element, button);
    EXPECT_EQ(got[1].type, GUI_MSG_CLOSE);
    EXPECT_EQ(standinEmptyScriptCloses(), 0);  // the close came from the window

    // Without a queued answer the requesters ask in a dialog: Return confirms.
    ASSERT_TRUE(sdltest::pushKey(SDLK_RETURN));
    TextRequest question = {};
    question.title = x(u"Question");
    question.text = x(u"Delete the camera path?");
    question.style = TEXT_REQUEST_YES_NO;
    ASSERT_EQ(vreqTextRequest(&question), 0);
    EXPECT_EQ(question.answer, 1);
    SDL_Event typed = {};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "ab");
    ASSERT_EQ(SDL_PushEvent(&typed), 1);
    ASSERT_TRUE(sdltest::pushKey(SDLK_BACKSPACE));
    ASSERT_TRUE(sdltest::pushKey(SDLK_RETURN));
    xchar buffer[20] = {'x', 0};
    KeyRequest entry = {x(u"Text"), 0, buffer, 20, 0, 0};
    ASSERT_EQ(vreqKeyRequest(&entry), 0);
    EXPECT_EQ(entry.answer, 1);
    EXPECT_EQ(text(buffer), u"xa");
    EXPECT_EQ(standinEmptyScriptCloses(), 0);
    standinCloseWindow();
#else
    if (required) FAIL() << "this build has no real window";
    EXPECT_FALSE(standinOpenWindow(640, 360));  // says so and fails
#endif
}

// While the virtual pointer is on, the desktop pointer's motion arrives as
// offsets (in screen pixels) from where the program placed it; a slider held
// by the pointer follows it and Escape gives the drag up.
TEST_F(RealWindow, VirtualPointerMovesByOffsetsAndEscapeCancelsADrag) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    VgPanel* window = openWindow(1280, 720, 0x20C0);
    const VgElement slider = vgAddSlider(window, 200, 200, 401, 40, 0, 400, 100, x(u"Hold"), x(u"%ld"), nullptr);
    vgVirtualPointerOn(0);
    vgMoveVirtualPointer(640, 360);  // the desktop pointer placed at the window's (320, 180)
    ASSERT_TRUE(sdltest::pushMotion(325, 177));
    GuiMessage m = {};
    for (int i = 0; i < 10 && (m.type != GUI_MSG_POINTER_MOVED || m.moved.x == 640); ++i) m = receive();
    ASSERT_EQ(m.type, GUI_MSG_POINTER_MOVED);
    EXPECT_EQ(m.moved.x, 650);  // the window shows the screen at half size
    EXPECT_EQ(m.moved.y, 354);
    vgMoveVirtualPointer(-100, 20);  // off the screen: it may go there
    int32_t px = 0, py = 0;
    vgGetPointerPos(&px, &py);
    EXPECT_EQ(px, -100);
    vgVirtualPointerOff(0);
    // down on the slider at value 50, dragged to 150, then Escape
    ASSERT_TRUE(sdltest::pushClick((window->x + 250) / 2, (window->y + 220) / 2));
    ASSERT_TRUE(sdltest::pushMotion((window->x + 350) / 2, (window->y + 220) / 2));
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < 50 && (got.empty() || got.back().first != 4); ++i) {
        m = receive();
        if (m.type == GUI_MSG_ELEMENT && m.event.element == slider) got.emplace_back(m.event.code, m.event.value);
    }
    const std::vector<std::pair<int, int>> expected = {{1, 100}, {2, 50}, {2, 150}, {4, 100}};
    EXPECT_EQ(got, expected);
    standinCloseWindow();
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

// A clip played to the desktop window is shown frame by frame over the screen
// at its frame rate and the screen put back; Escape stops it early.
TEST_F(RealWindow, ClipsPlayInTheWindowUntilStopped) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    openWindow(400, 300);
    std::vector<Image*> frames;
    for (int k = 0; k < 5; ++k) {
        Image* frame = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(frame, vgRGB2YUV(0x204080FFu + (uint32_t(k) << 24)), 0);
        frames.push_back(frame);
    }
    standin::AVRecordData data;
    data.media = StandinMedia::Video;
    data.lengthFrames = 5;
    data.storeFirstFrame = standin::storeAddFrames(std::move(frames));
    const AVRecord clip = standin::state().nextRecord++;
    standin::state().records[clip] = data;
    standinSetPlayOutput(StandinPreviewOutput::Window, "");
    const std::vector<uint32_t> before = grab();
    const int shown = standinWindowFramesShown();
    ASSERT_EQ(mainPlayScene(clip, 0), 0);
    EXPECT_EQ(standinWindowFramesShown() - shown, 5);
    EXPECT_EQ(grab(), before);  // the screen as it was
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    ASSERT_EQ(mainPlayScene(clip, 0), 0);  // stopped: still played
    EXPECT_EQ(standinWindowFramesShown() - shown, 6);
    standinSetPlayOutput(StandinPreviewOutput::Memory, "");
    standinCloseWindow();
    EXPECT_EQ(mainPlayScene(clip, 0), 0);
    standinSetPlayOutput(StandinPreviewOutput::Window, "");
    EXPECT_EQ(mainPlayScene(clip, 0), -1);  // no window: refused
    for (Image* f : standinTakePlayedFrames()) opFreeImage(f);
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

#if STANDIN_TESTS_HAVE_SDL2
// An operator of five fields, each of its own grey, rendered as they are asked for.
int fieldsRendered = 0;
int32_t fiveFields(ActionRecord* action) {
    if (action->type == ACTION_LENGTH) return opSetLength(5, 0);
    if (action->type != ACTION_FIELD) return -1;
    ++fieldsRendered;
    Image* field = opAllocImage(64, 24, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(field, vgRGB2YUV(0x303030FFu + (uint32_t(action->fieldNumber) << 28)), 0);
    return opPutField(field);
}
#endif

// A preview sent to the desktop window renders each frame's fields as it shows
// them: five fields make three frames, the last of one field.
TEST_F(RealWindow, PreviewsPlayInTheWindow) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    const OperatorTag info[] = {{OPTAG_ACTION_ENTRY, reinterpret_cast<uintptr_t>(&fiveFields)}, {OPTAG_END, 0}};
    ASSERT_TRUE(standinRegisterOperator(info, nullptr));
    standinSetPreviewOutput(StandinPreviewOutput::Window, "");
    const int shown = standinWindowFramesShown();
    fieldsRendered = 0;
    ASSERT_EQ(opPreview(0), 0);
    EXPECT_EQ(standinWindowFramesShown() - shown, 3);
    EXPECT_EQ(fieldsRendered, 5);
    EXPECT_TRUE(standinTakeFields().empty());  // shown, not kept
    standinSetPreviewOutput(StandinPreviewOutput::Memory, "");
    standinCloseWindow();
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

TEST_F(RealWindow, WheelScrollsTheListUnderThePointer) {
    const bool required = std::getenv("LUMORIA2_REQUIRE_WINDOW") != nullptr;
#if STANDIN_TESTS_HAVE_SDL2
    if (!std::getenv("DISPLAY") && !required) GTEST_SKIP() << "no display";
    ASSERT_TRUE(standinOpenWindow(640, 360));
    VgPanel* window = openWindow(1280, 720, 0x20C0);
    std::vector<std::u16string> names(30, u"line");
    for (int i = 0; i < 30; ++i) listAppend(&items, newItem(LIST_ITEM_LINE, names[i].c_str(), i));
    const VgElement list =
        vgAddListview(window, 100, 100, 400, 8 * standin::gui::rowHeight() + 2, &items, 0, nullptr);
    // over the list, in window pixels (the window shows the screen at half size)
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = (window->x + 150) / 2;
    motion.motion.y = (window->y + 130) / 2;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    wheel.wheel.mouseX = motion.motion.x;
    wheel.wheel.mouseY = motion.motion.y;
#endif
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    ASSERT_TRUE(sdltest::pushKey(SDLK_ESCAPE));
    for (int i = 0; i < 50; ++i)
        if (receive().type == GUI_MSG_CLOSE) break;  // the wheel itself sends nothing
    EXPECT_EQ(standin::gui::findElement(list)->topRow, 3);
    standinCloseWindow();
#else
    if (required) FAIL() << "this build has no real window";
    GTEST_SKIP() << "this build has no real window";
#endif
}

}  // namespace
