// Maps SDL keys onto the display layer's key codes (letters 65-90 as upper-case character codes,
// digits 48-57, numeric pad 96-111, F1-F15 112-126, the named keys below) and derives the typed
// character of a key. The input translator calls it for every key event.
#pragma once

#include <SDL.h>

namespace platform::input {

class KeyCodes {
public:
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int COMMAND = 15;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int ALTERNATE = 18;
    static constexpr int BREAK = 19;
    static constexpr int CAPS_LOCK = 20;
    // A configuration may name it; no key of this keyboard sends it.
    static constexpr int NUMPAD = 21;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int PAGE_UP = 33;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int END = 35;
    static constexpr int HOME = 36;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int INSERT = 45;
    static constexpr int DELETE = 46;
    static constexpr int DIGIT_0 = 48;
    static constexpr int A = 65;
    static constexpr int NUMPAD_0 = 96;
    static constexpr int NUMPAD_MULTIPLY = 106;
    static constexpr int NUMPAD_ADD = 107;
    static constexpr int NUMPAD_ENTER = 108;
    static constexpr int NUMPAD_SUBTRACT = 109;
    static constexpr int NUMPAD_DECIMAL = 110;
    static constexpr int NUMPAD_DIVIDE = 111;
    static constexpr int F1 = 112;
    static constexpr int NUMLOCK = 144;
    static constexpr int SEMICOLON = 186;
    static constexpr int EQUAL = 187;
    static constexpr int COMMA = 188;
    static constexpr int MINUS = 189;
    static constexpr int PERIOD = 190;
    static constexpr int SLASH = 191;
    static constexpr int BACKQUOTE = 192;
    static constexpr int LEFTBRACKET = 219;
    static constexpr int BACKSLASH = 220;
    static constexpr int RIGHTBRACKET = 221;
    static constexpr int QUOTE = 222;

    // Keys the table does not know get UNMAPPED_BASE + their scancode: above 7000, which the
    // engine's input ignores, and still distinct per key.
    static constexpr int UNMAPPED_BASE = 7001;

    // The key code of a key. The keycode (what the layout prints on the key) decides for
    // letters, digits and punctuation, so an AZERTY 'A' is A; where the layout gives a character
    // the table lacks (Cyrillic, accented letters) the key's position decides instead.
    static int fromSDL(SDL_Keycode key, SDL_Scancode scancode);
    // The key code of a key known only by its position.
    static int fromScancode(SDL_Scancode scancode);
    // Left, right or numeric-pad location, as KeyboardEvent::Location.
    static int location(SDL_Scancode scancode);

    // The character a US layout types with this key and these modifiers: Shift and Caps Lock
    // applied, Enter 13, Backspace 8, Tab 9, Escape 27, Delete 127; 0 for keys that type none.
    // Used when the platform sends no text for a key (Control held, no text input).
    static int deriveCharCode(SDL_Keycode key, Uint16 modifiers);
};

}  // namespace platform::input
