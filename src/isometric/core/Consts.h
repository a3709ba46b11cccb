// The game's constants. This file holds the player's name in prompt messages; the tables come
// with the characters work.
#pragma once

#include <string>

class Consts {
public:
    struct State {
        std::string CHAR_NAME = "Tobren";
    };
    static State& state();
    static void resetStatics();
};
