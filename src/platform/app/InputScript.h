// The program's --input FILE: key, mouse and text events at fixed frames, pushed into SDL's queue
// before the frame's pump so that they take the road a person's input takes (the input
// translator, the stage, the engine's listeners). ApplicationMain reads the file before the game
// starts; the application's loop asks for each frame's events.
//
// One line each, the frame F first (0 is the first frame of the run, never below the line
// before): `F key NAME down|up` (NAME as the configuration names keys: "UP", "ENTER", "A",
// "NUMPAD_0"), `F mouse X Y move|down|up` (the left button, window coordinates), `F text STRING`
// (the rest of the line; each character a key-down, its text and a key-up, as a keyboard types
// it). Blank lines and lines starting with `#` are skipped; a `#` word ends a key or mouse line.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::app {

class InputScript {
public:
    // The key code of a configuration key name, 0 for a name it does not know.
    using KeyNames = std::function<int(const std::string&)>;

    struct Event {
        enum class Kind { Key, Mouse, Text };
        int frame = 0;
        Kind kind = Kind::Key;
        // Key: the key code and the scancode that sends it.
        int code = 0;
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        bool down = false;
        // Text: the key that types the character on a US layout (its code point when none does),
        // with Shift held for capitals and the shifted symbols.
        SDL_Keycode sym = SDLK_UNKNOWN;
        bool shift = false;
        // Mouse: "move" when neither down nor up.
        bool move = false;
        int x = 0;
        int y = 0;
        // Text: one character, UTF-8.
        std::string text;
        int line = 0;
    };

    InputScript() = default;

    // Reads a script; throws core::Error "<file>:<line>: <what is wrong>" for the first bad line.
    static InputScript parse(const std::string& text, const std::string& file, const KeyNames& names);
    // Reads the file, then parses it; a file that cannot be read throws "<file>: <reason>".
    static InputScript load(const std::string& path, const KeyNames& names);

    const std::vector<Event>& events() const { return list; }
    bool empty() const { return list.empty(); }

    // Pushes into SDL's queue every event of a frame up to `frame` not pushed yet.
    void pushUpTo(int frame);

private:
    std::vector<Event> list;
    std::size_t next = 0;
    // The left button is down between a mouse down and its up: motions carry it, as drags do.
    bool buttonHeld = false;
};

}  // namespace platform::app
