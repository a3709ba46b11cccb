#include "isometric/resource/AssetXml.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/io/Xml.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the run of digits at `at`.
std::size_t digitsAt(std::string_view t, std::size_t at) {
    std::size_t n = 0;
    while (at + n < t.size() && isDigit(t[at + n])) ++n;
    return n;
}

// How a value misses the range, for the trace.
std::string missed(AssetXml::Range r) {
    using platform::core::numberToString;
    if (r.high == AssetXml::ANY.high) return "is below " + numberToString(r.low);
    if (r.low == AssetXml::ANY.low) return "is above " + numberToString(r.high);
    return "is outside " + numberToString(r.low) + ".." + numberToString(r.high);
}

// The value of the text, or its fault for the trace.
struct Reading {
    std::optional<double> value;
    std::string fault;
};

Reading readNumber(std::string_view text, AssetXml::Range range, bool cut) {
    const std::optional<double> v = AssetXml::decimal(text);
    if (!v) return {std::nullopt, "is not a number"};
    const double x = cut ? std::trunc(*v) : *v;
    if (x < range.low || x > range.high) return {std::nullopt, missed(range)};
    return {x, {}};
}

template <class T>
T traced(const std::string& file, const pugi::xml_node& element, std::string_view what, std::string_view text,
         const std::string& fault, T fallback) {
    return platform::core::contentFault("ResourceHandler",
                                        "In file \"" + file + "\", <" + element.name() + "> " + std::string(what) +
                                            "=\"" + std::string(text) + "\" " + fault + "; " +
                                            platform::core::numberToString(double(fallback)) + " is used.",
                                        fallback);
}

}  // namespace

std::optional<std::string> AssetXml::text(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

bool AssetXml::has(const pugi::xml_node& element, const char* name) { return bool(element.attribute(name)); }

std::optional<double> AssetXml::decimal(std::string_view t) {
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    std::size_t at = 0;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    const std::size_t start = at;
    const std::size_t whole = digitsAt(t, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < t.size() && t[at] == '.') {
        fraction = digitsAt(t, at + 1);
        at += 1 + fraction;
    }
    if (whole + fraction == 0) return std::nullopt;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        const std::size_t n = digitsAt(t, e);
        if (n == 0) return std::nullopt;
        at = e + n;
    }
    if (at != t.size()) return std::nullopt;
    // from_chars takes no "+" and no sign before the digits of its own: the sign is put back after.
    double v = 0;
    const auto [end, error] = std::from_chars(t.data() + start, t.data() + t.size(), v);
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return t[0] == '-' ? -v : v;
}

double AssetXml::number(const std::string& file, const pugi::xml_node& element, const char* name, double fallback,
                        Range range) {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return fallback;
    const Reading r = readNumber(a.value(), range, false);
    return r.value ? *r.value : traced(file, element, name, a.value(), r.fault, fallback);
}

std::int32_t AssetXml::integer(const std::string& file, const pugi::xml_node& element, const char* name,
                               std::int32_t fallback, Range range) {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return fallback;
    const Range within{std::max(range.low, INTEGER.low), std::min(range.high, INTEGER.high)};
    const Reading r = readNumber(a.value(), within, true);
    return r.value ? std::int32_t(*r.value) : traced(file, element, name, a.value(), r.fault, fallback);
}

std::optional<double> AssetXml::numberIn(const std::string& file, const pugi::xml_node& element, std::string_view what,
                                         std::string_view text, Range range) {
    const Reading r = readNumber(text, range, false);
    if (r.value) return r.value;
    platform::core::contentFault("ResourceHandler",
                                 "In file \"" + file + "\", <" + element.name() + "> " + std::string(what) + " \"" +
                                     std::string(text) + "\" " + r.fault + "; it is left out.",
                                 0);
    return std::nullopt;
}

std::vector<std::string> AssetXml::list(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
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
