// JSON for store files in linear time. nlohmann::ordered_json keeps members in a vector and
// searches it on every insertion (its parser inserts each member through operator[]), so a store
// of n entries took n^2/2 key comparisons to read and again to write. StoreFile parses through
// parse() (io::Json's builder, with the store's rules) and the value form builds objects through
// append(); both keep the file order.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::storage {

class StoreJson {
public:
    using Json = nlohmann::ordered_json;
    // Arrays and objects nest at most this deep: above what the value form can hold
    // (StoreValue::MAX_DEPTH containers, three levels each at most), far below a stack's limit.
    static constexpr std::size_t MAX_NESTING = 1024;

    // The one JSON value that makes up the whole text. Raises core::Error "<source>: <reason>" on
    // anything else, on nesting beyond MAX_NESTING and on a key repeated inside one object (our
    // writer never repeats one; a file that does is damaged).
    static Json parse(std::string_view text, const std::string& source);

    // Adds a member at the end of an object without searching it: the caller knows the key is new
    // (it comes from a map). `object` must be a JSON object.
    static void append(Json& object, std::string key, Json value);
    // An empty object with room for `members` members: growing the member vector copies every
    // member, since its keys are const.
    static Json object(std::size_t members);
};

}  // namespace platform::storage
