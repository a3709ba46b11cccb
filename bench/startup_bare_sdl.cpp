// The floor of the start-up benchmark: a program that starts and stops SDL's subsystems the way
// the headless game does (dummy video and audio drivers) and links SDL alone.
#include <SDL.h>

#include <cstdio>

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "startup_bare_sdl: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Quit();
    return 0;
}
