#include "platform/input/Cursor.h"

#include "platform/core/StaticState.h"

#include <SDL.h>

namespace platform::input {

Cursor::State& Cursor::state() {
    static State s;
    return s;
}

namespace {
// SDL's system cursors, made on first use and kept for the process: SDL frees them at quit.
SDL_Cursor* systemCursor(Cursor::Shape shape) {
    static SDL_Cursor* arrow = nullptr;
    static SDL_Cursor* hand = nullptr;
    SDL_Cursor*& slot = shape == Cursor::Shape::HAND ? hand : arrow;
    if (!slot) slot = SDL_CreateSystemCursor(shape == Cursor::Shape::HAND ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    return slot;
}
}  // namespace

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
    if (SDL_Cursor* cursor = systemCursor(shape)) SDL_SetCursor(cursor);
}

Cursor::Shape Cursor::getShape() { return state().shape; }

void Cursor::resetStatics() { state() = State{}; }

// The cursor belongs to the window, not to a game: a reload keeps it.
ORVINT_STATIC_STATE_PROCESS(Cursor, "Cursor");

}  // namespace platform::input
