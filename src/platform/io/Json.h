// JSON through nlohmann::ordered_json (members keep file order). The one addition: parsing one
// value from the first character and reporting where trailing content starts, so a caller can
// ignore it (strict off) or have it raised as an error (strict on).
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::io {

class Json {
public:
    struct Parsed {
        nlohmann::ordered_json value;
        // Offset of the first non-blank character after the value; npos when there is none.
        std::size_t trailingAt = std::string_view::npos;
        bool hasTrailing() const { return trailingAt != std::string_view::npos; }
    };

    // Raises core::Error "<source>: <reason>" on text that does not start with a JSON value, and
    // with strict on also when anything but white space follows it.
    static Parsed parse(std::string_view text, bool strict, std::string_view source = "JSON text");
    // Compact: no spaces or line breaks added.
    static std::string dump(const nlohmann::ordered_json& value);
};

}  // namespace platform::io
