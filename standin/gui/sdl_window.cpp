// The real window: the screen shown in an SDL2 window, scaled to fit, with the
// mouse, keys and wheel turned into the same events as script lines. Built
// only where SDL2 is found; elsewhere opening it fails and says so.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/gui/screen.h"
#include "standin/gui/toolkit.h"
#include "standin/standin.h"

#if STANDIN_HAVE_SDL2
#include <SDL.h>

namespace standin::gui {

namespace {

// Links one SDL window with the framebuffer in both directions, with gReal holding all the state.
// standinOpenWindow fills it, presentScreen uploads the pixels and stretches them over the window,
// and realWindowEvent takes one event at a time and hands it on as a script line or typed text.
// Positions are converted between window and screen pixels on the way, since the window can have
// any size. A null window means closed, and the functions that need one then return early.
// closeRealWindow releases everything and restores the initial state.
struct RealWindow {
    SDL_Window* window = nullptr;
    SDL_Cursor* busy = nullptr;
    SDL_Cursor* standard = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool relative = false;     // the virtual pointer is on
    int lastX = 0, lastY = 0;  // the pointer's last place, in window pixels
};

// The texture and the two cursors are made when first needed, so they can be null while the window
// is open.
RealWindow gReal;

// Host key codes of the keys that are not characters.
int hostKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KEY_CONFIRM;
        case SDLK_UP: return KEY_UP;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_DELETE: return KEY_CUT;
        case SDLK_INSERT: return KEY_PASTE;
        case SDLK_F1: return KEY_INFO;
        // Other keys below 0x7F pass as their own code, so the A key gives 97 whether or not Shift
        // is held. The rest give 0, which the caller drops.
        default: return key > 0 && key < 0x7F ? static_cast<int>(key) : 0;
    }
}

// Window pixels to screen pixels.
void toScreen(int wx, int wy, int& sx, int& sy) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(gReal.window, &ww, &wh);
    // Multiplies before dividing to keep precision in integers: in a 640 wide window on a 1280
    // wide screen, 100 becomes 200. The lower bound of 1 prevents a division by zero.
    sx = wx * screen().width / std::max(1, ww);
    sy = wy * screen().height / std::max(1, wh);
}

}  // namespace

bool realWindowOpen() { return gReal.window != nullptr; }

void presentScreen() {
    // While refresh is off nothing is shown; vgEnableRefresh calls this again once the count is
    // back at 0.
    if (!gReal.window || screen().refreshOff > 0) return;
    Screen& s = screen();
    // The upload below replaces the whole texture, so its size has to match the framebuffer's.
    if (!gReal.texture || gReal.textureWidth != s.width || gReal.textureHeight != s.height) {
        if (gReal.texture) SDL_DestroyTexture(gReal.texture);
        gReal.texture = SDL_CreateTexture(gReal.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.width,
                                          s.height);
        gReal.textureWidth = s.width;
        gReal.textureHeight = s.height;
    }
    if (!gReal.texture) return;
    // The last argument is the length of a row in bytes, four per pixel. ARGB8888 names a 32-bit
    // word, the same layout as the framebuffer's pixels.
    SDL_UpdateTexture(gReal.texture, nullptr, s.pixels.data(), s.width * 4);
    SDL_RenderClear(gReal.renderer);
    // With both rectangles null the whole frame fills the whole window, so a window of another
    // shape stretches the picture. toScreen scales each axis separately to match.
    SDL_RenderCopy(gReal.renderer, gReal.texture, nullptr, nullptr);
    SDL_RenderPresent(gReal.renderer);
}

// Waits for the next input of the real window and runs it as a script line;
// false when the window is gone.
bool realWindowEvent(MsgQueue* queue) {
    if (!gReal.window) return false;
    SDL_Event e;
    // Blocks until an event arrives. Events that are ignored below still return true, so true does
    // not mean that a script line ran.
    if (SDL_WaitEvent(&e) == 0) return false;
    int x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT: runScriptLine(queue, "close"); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) runScriptLine(queue, "close");
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                presentScreen();
            break;
        case SDL_MOUSEMOTION:
            if (gReal.relative) {
                // The virtual pointer: offsets, in screen pixels, from where the pointer was.
                int ww = 1, wh = 1;
                SDL_GetWindowSize(gReal.window, &ww, &wh);
                // The offset is scaled like a position: moving from 100 to 110 in a 640 wide
                // window on a 1280 wide screen gives 20.
                const int dx = (e.motion.x - gReal.lastX) * screen().width / std::max(1, ww);
                const int dy = (e.motion.y - gReal.lastY) * screen().height / std::max(1, wh);
                gReal.lastX = e.motion.x;
                gReal.lastY = e.motion.y;
                if (dx || dy) runScriptLine(queue, "nudge " + std::to_string(dx) + " " + std::to_string(dy));
                break;
            }
            gReal.lastX = e.motion.x;
            gReal.lastY = e.motion.y;
            toScreen(e.motion.x, e.motion.y, x, y);
            runScriptLine(queue, "move " + std::to_string(x) + " " + std::to_string(y));
            break;
        case SDL_MOUSEBUTTONUP:
            // With the virtual pointer on, only motion and warps update the last place; changing
            // it here would take that distance out of the next offset.
            if (!gReal.relative) {
                gReal.lastX = e.button.x;
                gReal.lastY = e.button.y;
            }
            // Other releases are dropped, because those buttons went out as a single press line
            // with no matching up.
            if (e.button.button == SDL_BUTTON_LEFT && !gReal.relative) {
                toScreen(e.button.x, e.button.y, x, y);
                runScriptLine(queue, "up " + std::to_string(x) + " " + std::to_string(y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!gReal.relative) {
                gReal.lastX = e.button.x;
                gReal.lastY = e.button.y;
            }
            toScreen(e.button.x, e.button.y, x, y);
            if (gReal.relative) {
                // The button acts where the virtual pointer is.
                int32_t vx = 0, vy = 0;
                vgGetPointerPos(&vx, &vy);
                x = vx;
                y = vy;
            }
            if (e.button.button == SDL_BUTTON_LEFT && !gReal.relative) {
                // Ctrl or Shift held during the click marks it as an addition: "down 100 50 add".
                const bool add = (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
                runScriptLine(queue, "down " + std::to_string(x) + " " +
                                         std::to_string(y) + (add ? " add" : ""));
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                runScriptLine(queue, "press " + std::to_string(x) + " " + std::to_string(y));
            } else {
                // Buttons other than the left append SDL's button number, so the right button
                // gives "press 100 50 3".
                runScriptLine(queue, "press " + std::to_string(x) + " " + std::to_string(y) + " " +
                                         std::to_string(e.button.button));
            }
            break;
        // Text skips the script lines and goes straight to typeText. A character key also arrives
        // as SDL_KEYDOWN, so it produces both a key line and text.
        case SDL_TEXTINPUT: typeText(standinToText(e.text.text), false); break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign; negating it gives the same direction on
            // every setup.
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            toScreen(e.wheel.mouseX, e.wheel.mouseY, x, y);
            runScriptLine(queue, "wheel " + std::to_string(steps) + " " + std::to_string(x) + " " + std::to_string(y));
#else
            runScriptLine(queue, "wheel " + std::to_string(steps));  // where the last motion left the pointer
#endif
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                // Backspace produces no SDL_TEXTINPUT, so it is passed on here, on the press only;
                // the release is swallowed.
                if (e.type == SDL_KEYDOWN) typeText(u"", true);
                break;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                // Escape first gives up a held drag; only without one does it close.
                if (e.type == SDL_KEYDOWN) runScriptLine(queue, dragHeld() ? "cancel-drag" : "close");
                break;
            }
            const int code = hostKey(e.key.keysym.sym);
            // A held key repeats SDL_KEYDOWN, so several key lines can come before the one with
            // release.
            if (code) runScriptLine(queue, "key " + std::to_string(code) + (e.type == SDL_KEYUP ? " release" : ""));
            break;
        }
        default: break;
    }
    return true;
}

bool realWindowStopRequested() {
    if (!gReal.window) return false;
    SDL_Event e;
    // Does not wait. Events taken before a stop is found are discarded rather than run as script
    // lines; those behind the stop stay queued for realWindowEvent.
    while (SDL_PollEvent(&e)) {
        const bool key = e.type == SDL_KEYDOWN &&
                         (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_SPACE);
        const bool closed = e.type == SDL_QUIT ||
                            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
        if (key || closed || e.type == SDL_MOUSEBUTTONDOWN) return true;
        // Keeps the window painted while the caller is busy and not reading events through
        // realWindowEvent.
        if (e.type == SDL_WINDOWEVENT) presentScreen();
    }
    return false;
}

// The desktop pointer is hidden and held in the window; its motion is read as
// offsets from where it was. (SDL's relative mouse mode would drop the motion
// waiting in the queue when it is switched on.)
void setRealRelativePointer(bool on) {
    // Repeated calls with the same value do nothing.
    if (!gReal.window || gReal.relative == on) return;
    gReal.relative = on;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    SDL_SetWindowGrab(gReal.window, on ? SDL_TRUE : SDL_FALSE);
}

void warpRealPointer(int x, int y) {
    if (!gReal.window) return;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(gReal.window, &ww, &wh);
    // The last place is set to the target before the warp, so the motion event SDL sends for it
    // counts as an offset of 0 instead of a nudge.
    gReal.lastX = x * ww / std::max(1, screen().width);
    gReal.lastY = y * wh / std::max(1, screen().height);
    SDL_WarpMouseInWindow(gReal.window, gReal.lastX, gReal.lastY);
}

bool realPointerRelative() { return gReal.relative; }

void setRealPointer(bool busy) {
    if (!gReal.window) return;
    // A reference to the slot in gReal, so a cursor created below is kept there, reused on later
    // calls and freed by closeRealWindow.
    SDL_Cursor*& cursor = busy ? gReal.busy : gReal.standard;
    if (!cursor) cursor = SDL_CreateSystemCursor(busy ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
    if (cursor) SDL_SetCursor(cursor);
}

// Each handle is checked, so this also works after a half failed opening or when nothing is open.
// The texture goes before its renderer and the renderer before its window, as each depends on the
// next.
void closeRealWindow() {
    if (gReal.busy) SDL_FreeCursor(gReal.busy);
    if (gReal.standard) SDL_FreeCursor(gReal.standard);
    if (gReal.texture) SDL_DestroyTexture(gReal.texture);
    if (gReal.renderer) SDL_DestroyRenderer(gReal.renderer);
    if (gReal.window) SDL_DestroyWindow(gReal.window);
    if (gReal.window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Clears the handles against a second release, and also the relative flag and last place, so
    // the next window starts fresh.
    gReal = RealWindow{};
}

}  // namespace standin::gui

bool standinOpenWindow(int width, int height) {
    using namespace standin::gui;
    // An open window is kept as it is; the requested size is then ignored.
    if (gReal.window) return true;
    // Only a desktop display will do: SDL's off-screen drivers would open a window nobody sees.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "[toolkit] no window: no display\n");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "[toolkit] no window: %s\n", SDL_GetError());
        return false;
    }
    Screen& s = screen();
    // A size of 0 or less takes the screen's own, which shows it at one to one until the user
    // resizes the window.
    gReal.window = SDL_CreateWindow("lumoria2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width > 0 ? width : s.width, height > 0 ? height : s.height, SDL_WINDOW_RESIZABLE);
    if (gReal.window) gReal.renderer = SDL_CreateRenderer(gReal.window, -1, 0);
    if (!gReal.window || !gReal.renderer) {
        std::fprintf(stderr, "[toolkit] no window: %s\n", SDL_GetError());
        closeRealWindow();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to come before presentScreen makes
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_StartTextInput();
    presentScreen();
    return true;
}

void standinCloseWindow() { standin::gui::closeRealWindow(); }

#else

namespace standin::gui {

// Without SDL2 the same functions exist and act as if the window were closed, so callers need no
// build switch. realWindowEvent returns false at once instead of waiting.
bool realWindowOpen() { return false; }
void presentScreen() {}
bool realWindowEvent(MsgQueue*) { return false; }
void closeRealWindow() {}
void setRealPointer(bool) {}
void setRealRelativePointer(bool) {}
bool realWindowStopRequested() { return false; }
void warpRealPointer(int, int) {}
bool realPointerRelative() { return false; }

}  // namespace standin::gui

bool standinOpenWindow(int, int) {
    std::fprintf(stderr, "[toolkit] this build has no real window (SDL2 was not found)\n");
    return false;
}

void standinCloseWindow() {}

#endif
