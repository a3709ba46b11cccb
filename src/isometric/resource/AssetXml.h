// The value kinds of the game's XML assets, as every asset reader of ResourceHandler takes them
// from an element: attributes by exact name, numbers in the C locale from the start of the text,
// integers cut toward zero (saturating), flags true only for "true", lists split at every ",".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

class AssetXml {
public:
    // The attribute's text, unchanged; nullopt when the element has no attribute of that name.
    static std::optional<std::string> text(const pugi::xml_node& element, const char* name);
    static bool has(const pugi::xml_node& element, const char* name);

    // Leading blanks skipped, then the longest part that forms a number; NaN when none does.
    static double number(std::string_view text);
    // The same with 0 for text that does not begin with a number.
    static double numberOrZero(std::string_view text);
    // The number cut toward zero, saturated to 32 bits; 0 for text without a number.
    static std::int32_t integer(std::string_view text);
    static bool boolean(std::string_view text) { return text == "true"; }
    // Split at every "," without trimming: "a,,b" gives "a", "", "b"; "" gives one empty entry.
    static std::vector<std::string> list(std::string_view text);

    // The element's single text part (its text content); nullopt when it is empty, when there are
    // several or when the element holds child elements.
    static std::optional<std::string> innerText(const pugi::xml_node& element);
};
