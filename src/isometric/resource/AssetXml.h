// The value kinds of the game's XML assets, as every asset reader of ResourceHandler takes them
// from an element: attributes by exact name, numbers as decimals, integers cut toward zero, flags
// true only for "true", lists split at every ",".
//
// A number is one decimal: an optional sign, digits with an optional fraction, an optional
// exponent, with blanks around it allowed. Text that is not one (hex, "NaN", "1,2", "12abc", the
// empty text) or a value outside the attribute's range is traced with the file, the element, the
// attribute and the text, and the reader goes on with the attribute's default.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

class AssetXml {
public:
    // The values an attribute may take, both ends included.
    struct Range {
        double low, high;
    };
    static constexpr Range ANY{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    static constexpr Range INTEGER{-2147483648.0, 2147483647.0};
    static constexpr Range NOT_NEGATIVE{0, std::numeric_limits<double>::max()};
    static constexpr Range NOT_NEGATIVE_INTEGER{0, 2147483647.0};
    static constexpr Range POSITIVE_INTEGER{1, 2147483647.0};

    // The attribute's text, unchanged; nullopt when the element has no attribute of that name.
    static std::optional<std::string> text(const pugi::xml_node& element, const char* name);
    static bool has(const pugi::xml_node& element, const char* name);

    // The value of a text that is one decimal number; nullopt for any other text and for numbers
    // too large for a double.
    static std::optional<double> decimal(std::string_view text);

    // The attribute read as a number; `fallback` when it is absent (without a word) and when its
    // text is no number or lies outside the range (traced).
    static double number(const std::string& file, const pugi::xml_node& element, const char* name, double fallback,
                         Range range = ANY);
    // The same cut toward zero; the range applies to the cut value and lies within 32 bits.
    static std::int32_t integer(const std::string& file, const pugi::xml_node& element, const char* name,
                                std::int32_t fallback, Range range = INTEGER);
    // A number that is not an attribute's whole text (an entry of a list, an element's text):
    // `what` names it in the trace. nullopt, traced, when it is no number or outside the range.
    static std::optional<double> numberIn(const std::string& file, const pugi::xml_node& element, std::string_view what,
                                          std::string_view text, Range range = ANY);

    static bool boolean(std::string_view text) { return text == "true"; }
    // Split at every "," without trimming: "a,,b" gives "a", "", "b"; "" gives one empty entry.
    static std::vector<std::string> list(std::string_view text);

    // The element's single text part (its text content); nullopt when it is empty, when there are
    // several or when the element holds child elements.
    static std::optional<std::string> innerText(const pugi::xml_node& element);
};
