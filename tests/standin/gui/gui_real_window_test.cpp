// The real window: a click in the desktop window reaches the program as the
// event of the gadget under it, and Escape is a close request. Runs where a
// display is (CI runs it under Xvfb, where it must not be skipped).
#include <cstdlib>
#include <cstring>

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
