// JSON through nlohmann::ordered_json (members keep file order). Our own reader over nlohmann's
// tokenizer: it parses one value from the first character and reports where trailing content
// starts, so a caller can ignore it (strict off) or have it raised as an error (strict on); it
// refuses values nested deeper than MAX_DEPTH (copying, comparing and writing an ordered_json
// recurse), and it builds objects in linear time (ordered_json finds a member by a linear scan).
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::io {

class Json {
public:
    // Arrays and objects inside one another, the outermost counted: "[[1]]" is 2 deep.
    static constexpr std::size_t MAX_DEPTH = 256;

    struct Parsed {
        nlohmann::ordered_json value;
        // Offset of the first non-blank character after the value; npos when there is none.
        std::size_t trailingAt = std::string_view::npos;
        bool hasTrailing() const { return trailingAt != std::string_view::npos; }
    };

    // Raises core::Error "<source>: <reason>" on text that does not start with a JSON value or
    // nests deeper than MAX_DEPTH, and with strict on also when anything but white space follows
    // the value (a NUL byte included: JSON text holds none). A member named twice keeps its first
    // place and its last value.
    static Parsed parse(std::string_view text, bool strict, std::string_view source = "JSON text");
    // The tree builder under parse(), for readers with their own rules and messages (store
    // files): one value, objects built in linear time, nesting bounded, file order kept.
    struct BuildOptions {
        std::size_t maxDepth = MAX_DEPTH;
        bool refuseDuplicateKeys = false;  // off: a name given twice keeps its first place, last value
        bool requireEnd = false;           // on: anything after the value is the tokenizer's error
    };
    struct Built {
        nlohmann::ordered_json value;
        bool tooDeep = false;                     // an array or object opened past maxDepth
        std::optional<std::string> duplicateKey;  // the name met twice (refuseDuplicateKeys)
        std::optional<std::string> error;         // the tokenizer's message, without nlohmann's tag
        std::optional<std::size_t> errorAt;       // its byte offset, when the tokenizer gave one
    };
    static Built build(std::string_view text, const BuildOptions& options);

    // Compact: no spaces or line breaks added.
    static std::string dump(const nlohmann::ordered_json& value);
    // "line 3, column 14" of a byte offset (both counted from 1).
    static std::string position(std::string_view text, std::size_t offset);
};

}  // namespace platform::io
