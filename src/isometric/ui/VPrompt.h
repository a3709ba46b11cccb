// The game's prompt line. `send_to_char` is an empty stub in the game itself: it shows nothing.
#pragma once

#include <cstdint>
#include <string>

class VPrompt {
public:
    static void send_to_char(const std::string& text, std::int32_t kind = 0);
};
