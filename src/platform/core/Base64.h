// Base64 with the standard alphabet and "=" padding, for the scripting API's byte and image text
// forms and the authoring-tool link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class Base64 {
public:
    static constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    static std::string encode(const std::uint8_t* data, std::size_t size);
    static std::string encode(const std::vector<std::uint8_t>& bytes) { return encode(bytes.data(), bytes.size()); }
    // With or without the "=" fill. Leftover bits that make no whole byte are dropped. A
    // character outside the alphabet (blanks and line breaks included) raises an Error.
    static std::vector<std::uint8_t> decode(std::string_view text);
};

}  // namespace platform::core
