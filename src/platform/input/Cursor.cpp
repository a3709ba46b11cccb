#include "platform/input/Cursor.h"

#include <SDL.h>

namespace platform::input {

namespace {
bool visible = true;
}

void Cursor::show() {
    visible = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void Cursor::hide() {
    visible = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

bool Cursor::isVisible() { return visible; }

}  // namespace platform::input
