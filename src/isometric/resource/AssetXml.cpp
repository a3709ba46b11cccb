/*
 * Reads attributes and text from pugixml elements as strings, numbers, whole numbers and lists.
 * numberOrZero and integer both go through number, so the three accept the same prefixes and part
 * in what they do with the result.
 */
#include "isometric/resource/AssetXml.h"

#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/io/Xml.h"

#include <pugixml.hpp>

#include <cmath>

std::optional<std::string> AssetXml::text(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute a = element.attribute(name);
    // Absence alone gives nullopt; an attribute that is present but empty comes back as an empty
    // string.
    if (!a) return std::nullopt;
    return std::string(a.value());
}

bool AssetXml::has(const pugi::xml_node& element, const char* name) { return bool(element.attribute(name)); }

double AssetXml::number(std::string_view text) { return platform::core::parseNumberPrefix(text); }

double AssetXml::numberOrZero(std::string_view text) {
    const double v = number(text);
    return std::isnan(v) ? 0.0 : v;
}

std::int32_t AssetXml::integer(std::string_view text) { return platform::core::truncTo<std::int32_t>(number(text)); }

std::vector<std::string> AssetXml::list(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // The rest after the last comma is an entry even when empty: for "a,", start is 2,
            // equal to the size, and substr then gives "".
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::optional<std::string> AssetXml::innerText(const pugi::xml_node& element) {
    try {
        std::string t = platform::io::Xml::innerText(element);
        if (t.empty()) return std::nullopt;
        return t;
    } catch (const platform::core::Error&) {
        return std::nullopt;  // child elements or several text parts: no single text
    }
}
