// Key codes of the keyboard events and the names the input configuration gives keys by
// ("UP", "SPACE", "NUMPAD_0", "F1"). Input turns the configured names into codes here.
#pragma once

#include <string>

namespace com::quorbel {

class Key {
public:
    static constexpr int ANY = -1;
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int CAPS_LOCK = 20;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;

    // The code of a configuration key name (exact, upper case); 0 for a name it does not know.
    static int keyFromName(const std::string& name);
};

}  // namespace com::quorbel
