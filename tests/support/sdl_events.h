// Desktop events pushed into the real window's queue, as a user makes them.
// Only for builds with SDL2 (STANDIN_TESTS_HAVE_SDL2).
#pragma once

#include <SDL.h>

namespace sdltest {

// A left click at a point of the window. True when queued.
inline bool pushClick(int x, int y) {
    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = x;
    click.button.y = y;
    click.button.clicks = 1;
    return SDL_PushEvent(&click) == 1;
}

// The pointer moved to a point of the window. True when queued.
inline bool pushMotion(int x, int y) {
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    return SDL_PushEvent(&motion) == 1;
}

// A key pressed. True when queued.
inline bool pushKey(SDL_Keycode key) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return SDL_PushEvent(&event) == 1;
}

}  // namespace sdltest
