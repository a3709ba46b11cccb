// UTF-8 encoding and strict decoding of code points, for text escapes of the scripting API and
// the bitmap fonts. The decoder rejects overlong forms, surrogates, values past U+10FFFF, stray
// continuation bytes and truncated sequences.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class Utf8 {
public:
    // Appends the UTF-8 bytes of a code point; an invalid one (surrogate, past U+10FFFF) appends
    // U+FFFD.
    static void append(std::string& out, char32_t codePoint);
    static std::string encode(char32_t codePoint);
    static std::string encode(std::u32string_view codePoints);

    // The code point starting at pos, advancing pos past it; empty (pos unchanged) when the bytes
    // there are no valid UTF-8 or pos is at the end.
    static std::optional<char32_t> decodeAt(std::string_view text, std::size_t& pos);
    // All code points; empty when any sequence is invalid.
    static std::optional<std::u32string> decode(std::string_view text);
    static bool isValid(std::string_view text) { return decode(text).has_value(); }

    // Lenient splitting for counting and editing what a user typed: the byte length of the
    // character at pos (0 at the end), a byte that starts no valid sequence being one of its own;
    // and the text cut into such characters, each as its bytes, so every text splits.
    static std::size_t characterLength(std::string_view text, std::size_t pos);
    static std::vector<std::string> characters(std::string_view text);
};

}  // namespace platform::core
