/*
 * Checks how SDL keys become display key codes, key locations and character codes. Most tests walk
 * a table of inputs and expected results, so a new case is normally just a new row. The code tests
 * pass both the keycode, which depends on the keyboard layout, and the scancode, which names the
 * physical key, because the result may come from either. A sweep over the scancodes then makes
 * sure that each one gets a code in an accepted range.
 */
#include "platform/events/KeyboardEvent.h"
#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

using platform::events::KeyboardEvent;
using platform::input::KeyCodes;

namespace {

// One key press as SDL reports it, with the code it must map to.
struct KeyCase {
    // What the key types in the current layout.
    SDL_Keycode key;
    // Where the key sits, named after the US layout whatever is printed on it.
    SDL_Scancode scancode;
    int code;
    // Shown when the row fails.
    const char* what;
};

// The keycode decides when it has a display code of its own: the key at A's place on an AZERTY
// keyboard reports SDLK_q and gives 81, and the comma on the M key gives 188. Otherwise the
// position decides: the Cyrillic 0x0444 at A gives 65, and the ampersand on the 1 key gives 49.
// Left and right Shift share 16 and both Control keys share 17, so only the location tells them
// apart. Numpad keys have codes separate from the main block: 0 is 96 there and 48 in the digit
// row.
const KeyCase keyCases[] = {
    {SDLK_a, SDL_SCANCODE_A, 65, "A"},
    {SDLK_z, SDL_SCANCODE_Z, 90, "Z"},
    {SDLK_q, SDL_SCANCODE_A, 81, "AZERTY: the key at A's place types q"},
    {SDLK_a, SDL_SCANCODE_Q, 65, "AZERTY: the key at Q's place types a"},
    {0x0444, SDL_SCANCODE_A, 65, "Cyrillic letter: the key's position decides"},
    {SDLK_0, SDL_SCANCODE_0, 48, "digit 0"},
    {SDLK_9, SDL_SCANCODE_9, 57, "digit 9"},
    {SDLK_AMPERSAND, SDL_SCANCODE_1, 49, "AZERTY digit row types & on the 1 key"},
    {0x00E9, SDL_SCANCODE_2, 50, "AZERTY digit row types e-acute on the 2 key"},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, 96, "numpad 0"},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, 105, "numpad 9"},
    {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106, "numpad *"},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, "numpad +"},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 108, "numpad Enter"},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109, "numpad -"},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110, "numpad ."},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111, "numpad /"},
    {SDLK_F1, SDL_SCANCODE_F1, 112, "F1"},
    {SDLK_F12, SDL_SCANCODE_F12, 123, "F12"},
    {SDLK_F13, SDL_SCANCODE_F13, 124, "F13"},
    {SDLK_F15, SDL_SCANCODE_F15, 126, "F15"},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8, "Backspace"},
    {SDLK_TAB, SDL_SCANCODE_TAB, 9, "Tab"},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, "Enter"},
    {SDLK_LGUI, SDL_SCANCODE_LGUI, 15, "Command"},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16, "left Shift"},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16, "right Shift"},
    {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17, "left Control"},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17, "right Control"},
    {SDLK_RALT, SDL_SCANCODE_RALT, 18, "Alt"},
    {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19, "Break"},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20, "Caps Lock"},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27, "Escape"},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, 32, "Space"},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33, "Page Up"},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34, "Page Down"},
    {SDLK_END, SDL_SCANCODE_END, 35, "End"},
    {SDLK_HOME, SDL_SCANCODE_HOME, 36, "Home"},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, 37, "Left"},
    {SDLK_UP, SDL_SCANCODE_UP, 38, "Up"},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39, "Right"},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, 40, "Down"},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, 45, "Insert"},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, 46, "Delete"},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144, "Num Lock"},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186, ";"},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187, "="},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, 188, ","},
    {SDLK_COMMA, SDL_SCANCODE_M, 188, "AZERTY: comma on the M key is a comma"},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, 189, "-"},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190, "."},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, 191, "/"},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, "`"},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219, "["},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220, "\\"},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221, "]"},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222, "'"},
    {0x00F9, SDL_SCANCODE_APOSTROPHE, 222, "AZERTY u-grave on the quote key"},
    {SDLK_CARET, SDL_SCANCODE_LEFTBRACKET, 219, "AZERTY dead key at ["},
};

TEST(KeyCodes, MapsSDLKeysOntoDisplayCodes) {
    for (const auto& c : keyCases) {
        EXPECT_EQ(KeyCodes::fromSDL(c.key, c.scancode), c.code) << c.what;
    }
}

// Keys without a display code get UNMAPPED_BASE plus their scancode. Two different scancodes thus
// cannot collide, and the result stays clear of the ordinary codes.
TEST(KeyCodes, UnmappedKeysGetDistinctCodesAbove7000) {
    const struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
    } unmapped[] = {{SDLK_F16, SDL_SCANCODE_F16},
                    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN},
                    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION},
                    {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP},
                    {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN}};
    // No expected code is 0, so the first comparison below passes for any valid result.
    int previous = 0;
    for (const auto& k : unmapped) {
        const int code = KeyCodes::fromSDL(k.key, k.scancode);
        EXPECT_GT(code, 7000) << SDL_GetScancodeName(k.scancode);
        // This formula is what makes the codes distinct, as the check below compares neighbours
        // only. SDL_SCANCODE_UNKNOWN is 0, so the last row gives UNMAPPED_BASE itself, which must
        // therefore be above 7000 too.
        EXPECT_EQ(code, KeyCodes::UNMAPPED_BASE + k.scancode);
        EXPECT_NE(code, previous);
        previous = code;
    }
}

TEST(KeyCodes, EveryScancodeMapsToSomething) {
    // No key may fall into the 0..7000 range by accident unless the table names it.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        // The loop also passes numbers that have no name in SDL's enum, hence the cast. They need
        // a code as well.
        const int code = KeyCodes::fromScancode(static_cast<SDL_Scancode>(sc));
        // The bounds 8 and 222 are the lowest and highest codes in keyCases, Backspace and the
        // quote key. A result of 0 would fail here.
        EXPECT_TRUE(code > 7000 || (code >= 8 && code <= 222)) << sc << " -> " << code;
    }
}

// The location is found from the scancode alone. It separates keys that share a code, such as the
// two Shift keys, and the whole numpad, its Enter included, counts as NUM_PAD.
TEST(KeyCodes, Location) {
    EXPECT_EQ(KeyCodes::location(SDL_SCANCODE_LSHIFT), KeyboardEvent::LEFT);
    EXPECT_EQ(KeyCodes::location(SDL_SCANCODE_RCTRL), KeyboardEvent::RIGHT);
    EXPECT_EQ(KeyCodes::location(SDL_SCANCODE_KP_ENTER), KeyboardEvent::NUM_PAD);
    EXPECT_EQ(KeyCodes::location(SDL_SCANCODE_KP_0), KeyboardEvent::NUM_PAD);
    EXPECT_EQ(KeyCodes::location(SDL_SCANCODE_A), KeyboardEvent::STANDARD);
}

// Works out the character from key and modifiers without any text input from SDL. Shift and Caps
// Lock cancel out on letters, so both together give 'a'. Caps Lock leaves digits alone: 1 stays
// '1', while Shift makes it '!'. Numpad 5 gives a character only with Num Lock on, but numpad +
// does without it. Control does not turn 'a' into a control character.
TEST(KeyCodes, DerivedCharacterReflectsShiftAndCapsLock) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        // 0 means that the key has no character, as with Shift, F1 or the arrows.
        int ch;
    } cases[] = {
        {SDLK_a, KMOD_NONE, 'a'},      {SDLK_a, KMOD_LSHIFT, 'A'},       {SDLK_a, KMOD_CAPS, 'A'},
        {SDLK_a, KMOD_RSHIFT | KMOD_CAPS, 'a'},                           {SDLK_1, KMOD_NONE, '1'},
        {SDLK_1, KMOD_LSHIFT, '!'},    {SDLK_1, KMOD_CAPS, '1'},         {SDLK_SLASH, KMOD_LSHIFT, '?'},
        {SDLK_QUOTE, KMOD_LSHIFT, '"'}, {SDLK_BACKQUOTE, KMOD_LSHIFT, '~'}, {SDLK_SPACE, KMOD_NONE, ' '},
        {SDLK_RETURN, KMOD_NONE, 13},  {SDLK_KP_ENTER, KMOD_NONE, 13},   {SDLK_BACKSPACE, KMOD_NONE, 8},
        {SDLK_TAB, KMOD_NONE, 9},      {SDLK_ESCAPE, KMOD_NONE, 27},     {SDLK_DELETE, KMOD_NONE, 127},
        {SDLK_LSHIFT, KMOD_LSHIFT, 0}, {SDLK_F1, KMOD_NONE, 0},          {SDLK_LEFT, KMOD_NONE, 0},
        {SDLK_KP_5, KMOD_NUM, '5'},    {SDLK_KP_5, KMOD_NONE, 0},        {SDLK_KP_PLUS, KMOD_NONE, '+'},
        {SDLK_a, KMOD_LCTRL, 'a'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodes::deriveCharCode(c.key, c.mod), c.ch) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    }
}

}  // namespace
