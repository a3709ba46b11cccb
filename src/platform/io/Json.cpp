#include "platform/io/Json.h"

#include "platform/core/Error.h"

namespace platform::io {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// End of the JSON value starting at i, in text that nlohmann has already accepted as a value
// prefix; follows the grammar just far enough to find where the value stops.
std::size_t valueEnd(std::string_view s, std::size_t i) {
    i = skipBlanks(s, i);
    if (i >= s.size()) return i;
    char c = s[i];
    if (c == '"') {
        for (++i; i < s.size(); ++i) {
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '"') {
                return i + 1;
            }
        }
        return s.size();
    }
    if (c == '{' || c == '[') {
        int depth = 0;
        for (; i < s.size(); ++i) {
            char d = s[i];
            if (d == '"') {
                i = valueEnd(s, i) - 1;
            } else if (d == '{' || d == '[') {
                ++depth;
            } else if (d == '}' || d == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return s.size();
    }
    if (c == 't' || c == 'n') return i + 4;
    if (c == 'f') return i + 5;
    // A number: -?digits(.digits)?([eE][+-]?digits)?
    if (s[i] == '-') ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1])) {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i])) ++i;
        }
    }
    return i;
}

}  // namespace

Json::Parsed Json::parse(std::string_view text, bool strict, std::string_view source) {
    Parsed out;
    // A leading UTF-8 byte order mark is skipped by nlohmann as well.
    std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    try {
        std::string_view body = text.substr(start);
        if (strict) {
            out.value = nlohmann::ordered_json::parse(body.begin(), body.end());
            return out;
        }
        nlohmann::ordered_json value;
        nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json> builder(value, true);
        nlohmann::ordered_json::sax_parse(body.begin(), body.end(), &builder,
                                          nlohmann::ordered_json::input_format_t::json, false);
        out.value = std::move(value);
        std::size_t end = skipBlanks(body, valueEnd(body, 0));
        if (end < body.size()) out.trailingAt = start + end;
        return out;
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // nlohmann prefixes its own "[json.exception.parse_error.101] " tag.
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        throw core::Error(std::string(source) + ": " + what);
    }
}

std::string Json::dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform::io
