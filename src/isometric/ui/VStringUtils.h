// Text helpers of the on-screen text and the messages: whole numbers with thousands separators,
// names in quotes. Called by the player's experience and gold lines, the facade, and the messages
// that name a graph, a tile or a file.
#pragma once

#include <cstdint>
#include <string>

class VStringUtils {
public:
    // The decimal text of n with "," between groups of three digits ("-2,147,483,648").
    static std::string numberComma(std::int32_t n);
    // The text between double quotes, as messages name things: `"hall"`.
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }
};
