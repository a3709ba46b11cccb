/*
 * Translates SDL keys through fixed tables and contiguous ranges. A key is looked up by its
 * keycode first, then by its position on a US keyboard, and last gets a number built from its
 * scancode, so fromSDL() never returns 0. The range formulas rely on SDL numbering the keys of a
 * range consecutively. Location and typed character are worked out separately and do not depend on
 * the key code.
 */
#include "platform/input/KeyCodes.h"

#include "platform/events/KeyboardEvent.h"

namespace platform::input {

namespace {

// Keys whose SDL keycode is not a character, and punctuation by its unshifted character.
int fromNamedKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return KeyCodes::BACKSPACE;
        case SDLK_TAB: return KeyCodes::TAB;
        case SDLK_RETURN: return KeyCodes::ENTER;
        case SDLK_RETURN2: return KeyCodes::ENTER;
        case SDLK_LGUI:
        case SDLK_RGUI: return KeyCodes::COMMAND;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KeyCodes::SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return KeyCodes::CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return KeyCodes::ALTERNATE;
        case SDLK_PAUSE: return KeyCodes::BREAK;
        case SDLK_CAPSLOCK: return KeyCodes::CAPS_LOCK;
        case SDLK_ESCAPE: return KeyCodes::ESCAPE;
        case SDLK_SPACE: return KeyCodes::SPACE;
        case SDLK_PAGEUP: return KeyCodes::PAGE_UP;
        case SDLK_PAGEDOWN: return KeyCodes::PAGE_DOWN;
        case SDLK_END: return KeyCodes::END;
        case SDLK_HOME: return KeyCodes::HOME;
        case SDLK_LEFT: return KeyCodes::LEFT;
        case SDLK_UP: return KeyCodes::UP;
        case SDLK_RIGHT: return KeyCodes::RIGHT;
        case SDLK_DOWN: return KeyCodes::DOWN;
        case SDLK_INSERT: return KeyCodes::INSERT;
        case SDLK_DELETE: return KeyCodes::DELETE;
        case SDLK_NUMLOCKCLEAR: return KeyCodes::NUMLOCK;
        case SDLK_KP_MULTIPLY: return KeyCodes::NUMPAD_MULTIPLY;
        case SDLK_KP_PLUS: return KeyCodes::NUMPAD_ADD;
        case SDLK_KP_ENTER: return KeyCodes::NUMPAD_ENTER;
        case SDLK_KP_MINUS: return KeyCodes::NUMPAD_SUBTRACT;
        case SDLK_KP_PERIOD: return KeyCodes::NUMPAD_DECIMAL;
        case SDLK_KP_DIVIDE: return KeyCodes::NUMPAD_DIVIDE;
        case SDLK_SEMICOLON: return KeyCodes::SEMICOLON;
        case SDLK_EQUALS: return KeyCodes::EQUAL;
        case SDLK_COMMA: return KeyCodes::COMMA;
        case SDLK_MINUS: return KeyCodes::MINUS;
        case SDLK_PERIOD: return KeyCodes::PERIOD;
        case SDLK_SLASH: return KeyCodes::SLASH;
        case SDLK_BACKQUOTE: return KeyCodes::BACKQUOTE;
        case SDLK_LEFTBRACKET: return KeyCodes::LEFTBRACKET;
        case SDLK_BACKSLASH: return KeyCodes::BACKSLASH;
        case SDLK_RIGHTBRACKET: return KeyCodes::RIGHTBRACKET;
        case SDLK_QUOTE: return KeyCodes::QUOTE;
        default: break;
    }
    // SDL's letter keycodes are lower-case characters: 'c' is 2 past 'a' and gives 65 + 2 = 67.
    if (key >= SDLK_a && key <= SDLK_z) return KeyCodes::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCodes::DIGIT_0 + (key - SDLK_0);
    // SDL numbers the pad 1 to 9 and then 0, so 0 needs its own test. Pad 3 gives 96 + 1 + 2 = 99.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyCodes::NUMPAD_0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return KeyCodes::NUMPAD_0;
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCodes::F1 + (key - SDLK_F1);
    // SDL's F13 does not directly follow F12, hence a second range; F13 gives 112 + 12 = 124. F16
    // and above are left unknown.
    if (key >= SDLK_F13 && key <= SDLK_F15) return KeyCodes::F1 + 12 + (key - SDLK_F13);
    // 0 tells both callers to try their next step, so no table entry may have the value 0.
    return 0;
}

}  // namespace

// Letters, digits and punctuation are read as a US keyboard prints them, whatever the active
// layout.
int KeyCodes::fromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return A + (scancode - SDL_SCANCODE_A);
    // The digit row runs 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return DIGIT_0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return DIGIT_0;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return NUMPAD_0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return NUMPAD_0;
    // These keys have characters as keycodes, so the scancode conversion further down would not
    // find them in fromNamedKey().
    switch (scancode) {
        case SDL_SCANCODE_SPACE: return SPACE;
        case SDL_SCANCODE_RETURN: return ENTER;
        case SDL_SCANCODE_TAB: return TAB;
        case SDL_SCANCODE_BACKSPACE: return BACKSPACE;
        case SDL_SCANCODE_ESCAPE: return ESCAPE;
        case SDL_SCANCODE_DELETE: return DELETE;
        case SDL_SCANCODE_SEMICOLON: return SEMICOLON;
        case SDL_SCANCODE_EQUALS: return EQUAL;
        case SDL_SCANCODE_COMMA: return COMMA;
        case SDL_SCANCODE_MINUS: return MINUS;
        case SDL_SCANCODE_PERIOD: return PERIOD;
        case SDL_SCANCODE_SLASH: return SLASH;
        case SDL_SCANCODE_GRAVE: return BACKQUOTE;
        case SDL_SCANCODE_LEFTBRACKET: return LEFTBRACKET;
        case SDL_SCANCODE_BACKSLASH: return BACKSLASH;
        case SDL_SCANCODE_RIGHTBRACKET: return RIGHTBRACKET;
        case SDL_SCANCODE_APOSTROPHE: return QUOTE;
        default: break;
    }
    // Keys that type no character have the keycode of their scancode on every layout.
    const int named = fromNamedKey(SDL_SCANCODE_TO_KEYCODE(scancode));
    if (named != 0) return named;
    // Scancode 100, which no table holds, gives 7101.
    return UNMAPPED_BASE + static_cast<int>(scancode);
}

// On a layout whose 1 key reports '&', the keycode is not in the table, so the position decides
// and the result is 48 + 1 = 49.
int KeyCodes::fromSDL(SDL_Keycode key, SDL_Scancode scancode) {
    const int code = fromNamedKey(key);
    if (code != 0) return code;
    return fromScancode(scancode);
}

int KeyCodes::location(SDL_Scancode scancode) {
    using events::KeyboardEvent;
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_LGUI: return KeyboardEvent::LEFT;
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_RGUI: return KeyboardEvent::RIGHT;
        default: break;
    }
    // SDL's pad scancodes run unbroken from divide to period, with the operators, Enter and digits
    // between. Num Lock lies just before the range and counts as standard.
    if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) return KeyboardEvent::NUM_PAD;
    return KeyboardEvent::STANDARD;
}

// The order of the tests matters: control and pad keys first, then letters, then the remaining
// printable ASCII, each step relying on the earlier ones having returned.
int KeyCodes::deriveCharCode(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool caps = (modifiers & KMOD_CAPS) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_ESCAPE: return 27;
        case SDLK_DELETE: return 127;
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_DIVIDE: return '/';
        default: break;
    }
    // Without Num Lock the pad's digits and period act as navigation keys and type nothing; the
    // operators above ignore Num Lock.
    if (key == SDLK_KP_PERIOD) return numLock ? '.' : 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return numLock ? '1' + (key - SDLK_KP_1) : 0;
    if (key == SDLK_KP_0) return numLock ? '0' : 0;
    // Shift and Caps Lock cancel each other: 'a' with either one gives 65, with both or neither
    // 97.
    if (key >= SDLK_a && key <= SDLK_z) return (shift != caps) ? 'A' + (key - SDLK_a) : static_cast<int>(key);
    // Arrows, function keys and other keys without a character have keycodes far above 126 and end
    // here, as do accented letters such as 233.
    if (key < 32 || key > 126) return 0;
    // Caps Lock is not consulted from here on, as it affects letters only.
    if (!shift) return static_cast<int>(key);
    // The US layout's shifted row and punctuation.
    static constexpr char plain[] = "1234567890-=[]\\;',./`";
    // Matched to the row above by index, so both must be edited together: '7' is at index 6 and
    // gives '&'.
    static constexpr char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    for (int i = 0; plain[i] != '\0'; ++i) {
        if (plain[i] == static_cast<char>(key)) return shifted[i];
    }
    // Characters without a shifted partner, such as space, stay as they are.
    return static_cast<int>(key);
}

}  // namespace platform::input
