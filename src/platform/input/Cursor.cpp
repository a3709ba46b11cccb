#include "platform/input/Cursor.h"

#include "platform/core/StaticState.h"

#include <SDL.h>

namespace platform::input {

Cursor::State& Cursor::state() {
    static State s;
    return s;
}

void Cursor::show() {
    state().visible = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void Cursor::hide() {
    state().visible = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

bool Cursor::isVisible() { return state().visible; }

void Cursor::setShape(Shape shape) {
    if (state().shape == shape) return;
    state().shape = shape;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Cursor* next =
        SDL_CreateSystemCursor(shape == Shape::HAND ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (!next) return;  // a driver without system cursors keeps its own
    SDL_SetCursor(next);
    // SDL frees only cursors it still knows, so one left from an earlier video start is harmless.
    if (state().sdlCursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(state().sdlCursor));
    state().sdlCursor = next;
}

Cursor::Shape Cursor::getShape() { return state().shape; }

void Cursor::resetStatics() { state() = State{}; }

// The cursor belongs to the window, not to a game: a reload keeps it.
ORVINT_STATIC_STATE_PROCESS(Cursor, "Cursor");

}  // namespace platform::input
