// The store's value form: how a core::Dynamic is written into a store file and read back. Used by
// SharedObject for every entry; the file layer (StoreFile) only sees the resulting JSON.
//
//   null, true/false, ints and strings    as themselves
//   float                                  {"f": number}, or {"f": "nan"|"inf"|"-inf"}
//   array                                  {"a": [...]}
//   string-keyed map                       {"m": {...}}
//   int-keyed map                          {"im": [[key, value], ...]}
//
// The tags keep an int an int and 1.0 a float across a save. Objects and functions have no stored
// form, nor do lists that contain themselves or text that is not UTF-8: toStored refuses them.
#pragma once

#include "platform/core/Dynamic.h"

#include <nlohmann/json.hpp>

namespace platform::storage {

class StoreValue {
public:
    using Json = nlohmann::ordered_json;
    // Containers nest at most this deep, on writing and on reading (a bound on the recursion).
    static constexpr int MAX_DEPTH = 200;

    // Raises core::Error saying what cannot be stored and where, e.g.
    // "a function cannot be stored (at [2].use)".
    static Json toStored(const core::Dynamic& value);
    // Raises core::Error "not in the store's value form (at ...)" for anything else. Ints too wide
    // for 32 bits become floats, as they do in Dynamic.
    static core::Dynamic fromStored(const Json& stored);
    static bool isStoredForm(const Json& stored);
};

}  // namespace platform::storage
