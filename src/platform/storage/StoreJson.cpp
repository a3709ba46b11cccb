/*
 * Turns the JSON builder's outcome into a value or a core::Error, and writes object members
 * straight into the vector beneath ordered_json's object type.
 */
#include "platform/storage/StoreJson.h"

#include "platform/core/Error.h"
#include "platform/io/Json.h"

#include <utility>

namespace platform::storage {

using Json = StoreJson::Json;
using Members = Json::object_t::Container;

Json StoreJson::parse(std::string_view text, const std::string& source) {
    io::Json::Built built = io::Json::build(text, {MAX_NESTING, true, true});
    if (built.tooDeep) {
        throw core::Error(source + ": arrays and objects nest deeper than " + std::to_string(MAX_NESTING) + " levels");
    }
    if (built.duplicateKey) {
        throw core::Error(source + ": the key \"" + *built.duplicateKey + "\" appears twice in one object");
    }
    if (built.error) throw core::Error(source + ": " + *built.error);
    return std::move(built.value);
}

void StoreJson::append(Json& object, std::string key, Json value) {
    // Going through the underlying vector skips ordered_map's key search, so a key already present
    // would be stored twice; get_ref throws when `object` holds another kind.
    static_cast<Members&>(object.get_ref<Json::object_t&>()).emplace_back(std::move(key), std::move(value));
}

Json StoreJson::object(std::size_t members) {
    Json out = Json::object();
    static_cast<Members&>(out.get_ref<Json::object_t&>()).reserve(members);
    return out;
}

}  // namespace platform::storage
