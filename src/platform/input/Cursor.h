// Shows and hides the system's mouse cursor over the window (the scripting API's showCursor and
// hideCursor). Works without a window; with the dummy video driver it only records the wish.
#pragma once

namespace platform::input {

class Cursor {
public:
    static void show();
    static void hide();
    static bool isVisible();
};

}  // namespace platform::input
