#include "platform/io/Json.h"

#include "platform/core/Error.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::io {

namespace {

using Value = nlohmann::ordered_json;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Index just past the string whose opening quote is at i (the text's end when it is unclosed).
std::size_t stringEnd(std::string_view s, std::size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
        } else if (s[i] == '"') {
            return i + 1;
        }
    }
    return s.size();
}

// End of the JSON value starting at i, in text that the parser has already accepted as a value
// prefix; follows the grammar just far enough to find where the value stops.
std::size_t valueEnd(std::string_view s, std::size_t i) {
    i = skipBlanks(s, i);
    if (i >= s.size()) return i;
    char c = s[i];
    if (c == '"') return stringEnd(s, i);
    if (c == '{' || c == '[') {
        std::size_t depth = 0;
        for (; i < s.size(); ++i) {
            char d = s[i];
            if (d == '"') {
                i = stringEnd(s, i) - 1;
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

// Where the bracket that goes one level past `max` opens, in text the parser accepted up to it.
std::size_t tooDeepAt(std::string_view s, std::size_t max) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            i = stringEnd(s, i) - 1;
        } else if (c == '{' || c == '[') {
            if (++depth > max) return i;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return s.size();
}

// A few characters from `at`, control bytes written as \xNN, for an error message.
std::string snippet(std::string_view s, std::size_t at) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = at; i < s.size() && i < at + 16; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string withoutTag(std::string what) {
    // nlohmann prefixes its own "[json.exception.parse_error.101] " tag.
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    return what;
}

// Builds the value from the tokenizer's events. nlohmann's own builder inserts each member with
// ordered_map's linear search for the name (quadratic in the member count) and nests without a
// bound; this one finds names through a hash index once an object grows past a few members,
// and stops at the depth bound or, when asked, at a name given twice in one object.
class Builder {
public:
    explicit Builder(const Json::BuildOptions& options) : options(options) {}

    bool null() { return add(Value(nullptr)); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(Value::number_integer_t v) { return add(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return add(Value(v)); }
    bool number_float(Value::number_float_t v, const Value::string_t&) { return add(Value(v)); }
    bool string(Value::string_t& s) { return add(Value(std::move(s))); }
    bool binary(Value::binary_t& b) { return add(Value::binary(std::move(b))); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(Value::string_t& k) {
        frames.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        Frame f = std::move(frames.back());
        frames.pop_back();
        Value object(Value::value_t::object);
        auto& members = object.get_ref<Value::object_t&>();
        members.reserve(f.members.size());
        // Straight onto ordered_map's vector: the names are already unique.
        for (auto& [name, v] : f.members) members.emplace_back(std::move(name), std::move(v));
        return add(std::move(object));
    }
    bool end_array() {
        Frame f = std::move(frames.back());
        frames.pop_back();
        return add(Value(std::move(f.items)));
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        out.errorAt = position;
        out.error = withoutTag(e.what());
        return false;
    }

    Json::Built out;

private:
    // Below this many members a linear search is cheaper than keeping an index.
    static constexpr std::size_t INDEX_FROM = 8;

    struct Frame {
        bool object = false;
        Value::array_t items;
        std::vector<std::pair<std::string, Value>> members;
        std::unordered_map<std::string, std::size_t> index;
        std::string key;

        // The member slot for `key`: the earlier one of that name (fresh false), or a new one at
        // the end.
        std::pair<std::size_t, bool> slot() {
            if (index.empty() && members.size() < INDEX_FROM) {
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (members[i].first == key) return {i, false};
                }
            } else {
                if (index.empty()) {
                    for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
                }
                auto [it, fresh] = index.try_emplace(key, members.size());
                if (!fresh) return {it->second, false};
            }
            members.emplace_back(std::move(key), Value());
            return {members.size() - 1, true};
        }
    };

    bool open(bool object) {
        if (frames.size() >= options.maxDepth) {
            out.tooDeep = true;
            return false;
        }
        frames.emplace_back().object = object;
        return true;
    }

    bool add(Value&& v) {
        if (frames.empty()) {
            out.value = std::move(v);
        } else if (Frame& f = frames.back(); !f.object) {
            f.items.push_back(std::move(v));
        } else {
            const auto [at, fresh] = f.slot();
            if (!fresh && options.refuseDuplicateKeys) {
                out.duplicateKey = f.key;
                return false;
            }
            f.members[at].second = std::move(v);
        }
        return true;
    }

    Json::BuildOptions options;
    std::vector<Frame> frames;
};

}  // namespace

Json::Built Json::build(std::string_view text, const BuildOptions& options) {
    Builder builder(options);
    try {
        Value::sax_parse(text.begin(), text.end(), &builder, Value::input_format_t::json, options.requireEnd);
    } catch (const nlohmann::json::exception& e) {
        builder.out.error = withoutTag(e.what());
        builder.out.errorAt.reset();
    }
    return std::move(builder.out);
}

std::string Json::position(std::string_view text, std::size_t offset) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

Json::Parsed Json::parse(std::string_view text, bool strict, std::string_view source) {
    const std::string where(source);
    // A leading UTF-8 byte order mark is skipped, as nlohmann does.
    const std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view body = text.substr(start);

    // Always one value and no more: nlohmann's tokenizer takes a NUL byte for the end of the
    // input, so its own check for trailing content would pass "{}\0garbage".
    Built built = build(body, BuildOptions{});
    if (built.tooDeep) {
        throw core::Error(where + ": values nested deeper than " + std::to_string(MAX_DEPTH) + " levels at " +
                          position(text, start + tooDeepAt(body, MAX_DEPTH)) +
                          "; flatten the data to at most that many arrays and objects inside one another");
    }
    if (built.error) {
        const std::size_t nul = body.find('\0');
        if (built.errorAt && nul != std::string_view::npos && nul <= *built.errorAt) {
            throw core::Error(where + ": a NUL byte at " + position(text, start + nul) +
                              "; JSON text holds none (write \\u0000 inside a string)");
        }
        throw core::Error(where + ": " + *built.error);
    }

    Parsed out;
    out.value = std::move(built.value);
    const std::size_t end = skipBlanks(body, valueEnd(body, 0));
    if (end < body.size()) out.trailingAt = start + end;
    if (strict && out.hasTrailing()) {
        std::string seen;
        if (body[end] == '\0') {
            seen = "a NUL byte";
        } else {
            // Appended, not "literal" + string: g++ 12 -O3 warns falsely (-Wrestrict) on that form.
            seen = "\"";
            seen += snippet(body, end);
            seen += '"';
        }
        throw core::Error(where + ": " + seen + " after the JSON value at " + position(text, out.trailingAt) +
                          "; the text holds one value: remove what follows it");
    }
    return out;
}

std::string Json::dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform::io
