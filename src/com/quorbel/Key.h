// Key codes of the keyboard events, the names the input configuration gives keys by ("UP",
// "SPACE", "NUMPAD_0", "F1") and readable names of codes for display. Input turns the configured
// names into codes here. The codes are the platform's (platform::input::KeyCodes), under the
// engine's constant names. Three separate vocabularies: constant names, configuration names and
// readable names differ ("DIGIT_0" / "NUMBER_0" / "0", "CAPS_LOCK" / "CAPS_LOCK" / "CAPS LOCK").
#pragma once

#include "platform/input/KeyCodes.h"

#include <map>
#include <string>

namespace com::quorbel {

class Key {
    using Codes = platform::input::KeyCodes;

public:
    static constexpr int ANY = -1;
    static constexpr int BACKSPACE = Codes::BACKSPACE;
    static constexpr int TAB = Codes::TAB;
    static constexpr int ENTER = Codes::ENTER;
    static constexpr int SHIFT = Codes::SHIFT;
    static constexpr int CONTROL = Codes::CONTROL;
    static constexpr int CAPS_LOCK = Codes::CAPS_LOCK;
    static constexpr int ESCAPE = Codes::ESCAPE;
    static constexpr int SPACE = Codes::SPACE;
    static constexpr int PAGE_UP = Codes::PAGE_UP;
    static constexpr int PAGE_DOWN = Codes::PAGE_DOWN;
    static constexpr int END = Codes::END;
    static constexpr int HOME = Codes::HOME;
    static constexpr int LEFT = Codes::LEFT;
    static constexpr int UP = Codes::UP;
    static constexpr int RIGHT = Codes::RIGHT;
    static constexpr int DOWN = Codes::DOWN;
    static constexpr int INSERT = Codes::INSERT;
    static constexpr int DELETE = Codes::DELETE;

    // The numbered families run up from the first code of each.
    static constexpr int DIGIT_0 = Codes::DIGIT_0, DIGIT_1 = DIGIT_0 + 1, DIGIT_2 = DIGIT_0 + 2, DIGIT_3 = DIGIT_0 + 3;
    static constexpr int DIGIT_4 = DIGIT_0 + 4, DIGIT_5 = DIGIT_0 + 5, DIGIT_6 = DIGIT_0 + 6, DIGIT_7 = DIGIT_0 + 7;
    static constexpr int DIGIT_8 = DIGIT_0 + 8, DIGIT_9 = DIGIT_0 + 9;

    static constexpr int A = Codes::A, B = A + 1, C = A + 2, D = A + 3, E = A + 4, F = A + 5, G = A + 6, H = A + 7;
    static constexpr int I = A + 8, J = A + 9, K = A + 10, L = A + 11, M = A + 12, N = A + 13, O = A + 14;
    static constexpr int P = A + 15, Q = A + 16, R = A + 17, S = A + 18, T = A + 19, U = A + 20, V = A + 21;
    static constexpr int W = A + 22, X = A + 23, Y = A + 24, Z = A + 25;

    static constexpr int NUMPAD_0 = Codes::NUMPAD_0, NUMPAD_1 = NUMPAD_0 + 1, NUMPAD_2 = NUMPAD_0 + 2;
    static constexpr int NUMPAD_3 = NUMPAD_0 + 3, NUMPAD_4 = NUMPAD_0 + 4, NUMPAD_5 = NUMPAD_0 + 5;
    static constexpr int NUMPAD_6 = NUMPAD_0 + 6, NUMPAD_7 = NUMPAD_0 + 7, NUMPAD_8 = NUMPAD_0 + 8;
    static constexpr int NUMPAD_9 = NUMPAD_0 + 9;
    static constexpr int NUMPAD_MULTIPLY = Codes::NUMPAD_MULTIPLY;
    static constexpr int NUMPAD_ADD = Codes::NUMPAD_ADD;
    static constexpr int NUMPAD_ENTER = Codes::NUMPAD_ENTER;
    static constexpr int NUMPAD_SUBTRACT = Codes::NUMPAD_SUBTRACT;
    static constexpr int NUMPAD_DECIMAL = Codes::NUMPAD_DECIMAL;
    static constexpr int NUMPAD_DIVIDE = Codes::NUMPAD_DIVIDE;

    static constexpr int F1 = Codes::F1, F2 = F1 + 1, F3 = F1 + 2, F4 = F1 + 3, F5 = F1 + 4, F6 = F1 + 5;
    static constexpr int F7 = F1 + 6, F8 = F1 + 7, F9 = F1 + 8, F10 = F1 + 9, F11 = F1 + 10, F12 = F1 + 11;
    static constexpr int F13 = F1 + 12, F14 = F1 + 13, F15 = F1 + 14;

    static constexpr int LEFT_SQUARE_BRACKET = Codes::LEFTBRACKET;
    static constexpr int RIGHT_SQUARE_BRACKET = Codes::RIGHTBRACKET;

    // Configuration key name (exact, upper case) -> code; 101 names, built once.
    static const std::map<std::string, int>& keyboardNameMap();
    // The code of a configuration key name; 0 for a name the map lacks.
    static int keyFromName(const std::string& name);
    // A readable name of any code: the letter, "F1".."F15", "NUMPAD 0".."NUMPAD 9", the named
    // keys ("CAPS LOCK", "PAGE DOWN"), else the character with that code.
    static std::string nameOfKey(int code);
};

}  // namespace com::quorbel
