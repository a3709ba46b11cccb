// Shows, hides and shapes the system's mouse cursor over the window (the scripting API's
// showCursor and hideCursor; the interface toolkit's hand over click-enabled elements). Works
// without a window; with the dummy video driver it only records the wish, which tests read.
#pragma once

namespace platform::input {

class Cursor {
public:
    enum class Shape { ARROW, HAND };

    static void show();
    static void hide();
    static bool isVisible();
    // The system's arrow or hand; asking for the shape it has already changes nothing.
    static void setShape(Shape shape);
    static Shape getShape();

    static void resetStatics();

private:
    struct State {
        bool visible = true;
        Shape shape = Shape::ARROW;
        void* sdlCursor = nullptr;  // the SDL_Cursor made for the shape; SDL owns it after a quit
    };
    static State& state();
};

}  // namespace platform::input
