/*
 * Converts a core::Dynamic to tagged JSON and back by two mirrored recursions, toStoredAt and
 * fromStoredAt. Both carry a path string that a container extends before descending into an entry
 * and cuts back afterwards, so an error can name the exact spot. Writing also keeps a stack of the
 * open containers, which serves the cycle check and the depth limit; reading counts its depth in a
 * parameter. Refused values surface as core::Error, which isStoredForm turns into false.
 */
#include "platform/storage/StoreValue.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/storage/StoreJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform::storage {

namespace {

using core::Dynamic;
using Json = StoreValue::Json;

// The position inside the value, for error texts: "[2].name{5}" (index, key, int key).
struct Where {
    std::string path;
    std::vector<const void*> open;  // containers being written, to find a list that holds itself

    std::string at() const { return path.empty() ? std::string() : " (at " + path + ")"; }
};

// The path grows by appending: `"[" + std::to_string(i)` trips g++ 12's false -Wrestrict at -O3.
void addIndex(std::string& path, char open, long long i, char close) {
    path += open;
    path += std::to_string(i);
    path += close;
}

[[noreturn]] void refuse(const std::string& what, const Where& where) {
    throw core::Error(what + " cannot be stored" + where.at());
}

std::string checkedText(const std::string& s, const char* what, const Where& where) {
    if (!core::Utf8::isValid(s)) refuse(what, where);
    return s;
}

// JSON numbers cannot express NaN or infinity, and nlohmann writes them out as null, so they
// travel as strings under the same tag.
Json floatForm(double d) {
    if (std::isnan(d)) return Json{{"f", "nan"}};
    if (std::isinf(d)) return Json{{"f", d > 0 ? "inf" : "-inf"}};
    return Json{{"f", d}};
}

Json toStoredAt(const Dynamic& v, Where& where) {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return nullptr;
    case Dynamic::Kind::Bool: return v.getBool();
    case Dynamic::Kind::Int: return v.getInt();
    case Dynamic::Kind::Float: return floatForm(v.getFloat());
    case Dynamic::Kind::String: return checkedText(v.getString(), "a text that is not valid UTF-8", where);
    case Dynamic::Kind::Object: refuse("an object (" + v.toString() + ")", where);
    case Dynamic::Kind::Function: refuse("a function", where);
    default: break;
    }
    const void* container = v.isArray() ? static_cast<const void*>(v.getArray().get())
                            : v.isMap()  ? static_cast<const void*>(v.getMap().get())
                                         : static_cast<const void*>(v.getIntMap().get());
    // Compares addresses with the containers on the present path only. A list shared by two
    // siblings is popped before the second visit and is simply written twice, while one that holds
    // itself is still open here.
    if (std::find(where.open.begin(), where.open.end(), container) != where.open.end()) {
        refuse("a list or map that contains itself", where);
    }
    // Tested before the push, so the 200th nested container passes and the 201st is refused.
    if (where.open.size() >= static_cast<std::size_t>(StoreValue::MAX_DEPTH)) {
        refuse("a value nested deeper than " + std::to_string(StoreValue::MAX_DEPTH) + " levels", where);
    }
    where.open.push_back(container);
    // Length of the path up to this container; cutting back to it drops the entry just visited. In
    // the map at "[2]" it is 3: key "name" makes "[2].name", and the resize restores "[2]".
    const std::size_t pathLength = where.path.size();
    Json out;
    if (auto a = v.getArray()) {
        Json items = Json::array();
        for (std::size_t i = 0; i < a->size(); ++i) {
            addIndex(where.path, '[', static_cast<long long>(i), ']');
            items.push_back(toStoredAt((*a)[i], where));
            where.path.resize(pathLength);
        }
        out = Json{{"a", std::move(items)}};
    } else if (auto m = v.getMap()) {
        Json items = StoreJson::object(m->size());
        for (const auto& [k, e] : *m) {
            where.path.append(".").append(k);
            checkedText(k, "a key that is not valid UTF-8", where);
            StoreJson::append(items, k, toStoredAt(e, where));
            where.path.resize(pathLength);
        }
        out = Json{{"m", std::move(items)}};
    } else {
        Json pairs = Json::array();
        for (const auto& [k, e] : *v.getIntMap()) {
            addIndex(where.path, '{', k, '}');
            pairs.push_back(Json::array({k, toStoredAt(e, where)}));
            where.path.resize(pathLength);
        }
        out = Json{{"im", std::move(pairs)}};
    }
    where.open.pop_back();
    return out;
}

[[noreturn]] void malformed(const std::string& path) {
    throw core::Error("not in the store's value form" + (path.empty() ? std::string() : " (at " + path + ")"));
}

Dynamic integerOf(const Json& j) {
    // nlohmann can hold an integer as unsigned, and one of 2^63 or more would turn negative if it
    // were read through int64_t.
    if (j.is_number_unsigned()) return Dynamic(j.get<std::uint64_t>());
    return Dynamic(j.get<std::int64_t>());
}

Dynamic fromStoredAt(const Json& j, std::string& path, int depth) {
    if (j.is_null()) return Dynamic();
    if (j.is_boolean()) return Dynamic(j.get<bool>());
    if (j.is_number_integer()) return integerOf(j);
    if (j.is_string()) return Dynamic(j.get<std::string>());
    // Past the plain values only an object with one member, its tag, is accepted. A bare 1.5
    // therefore ends here, since a float has to come as {"f": 1.5}.
    if (depth >= StoreValue::MAX_DEPTH || !j.is_object() || j.size() != 1) malformed(path);
    const auto it = j.begin();
    const std::string& tag = it.key();
    const Json& inner = it.value();
    const std::size_t pathLength = path.size();
    if (tag == "f") {
        // Any JSON number will do, so {"f": 1} is read as the double 1.0.
        if (inner.is_number()) return Dynamic(inner.get<double>());
        if (inner == "nan") return Dynamic(std::numeric_limits<double>::quiet_NaN());
        if (inner == "inf") return Dynamic(std::numeric_limits<double>::infinity());
        if (inner == "-inf") return Dynamic(-std::numeric_limits<double>::infinity());
        malformed(path);
    }
    if (tag == "a" && inner.is_array()) {
        auto items = std::make_shared<core::DynamicArray>();
        items->reserve(inner.size());
        for (std::size_t i = 0; i < inner.size(); ++i) {
            addIndex(path, '[', static_cast<long long>(i), ']');
            items->push_back(fromStoredAt(inner[i], path, depth + 1));
            path.resize(pathLength);
        }
        return Dynamic(items);
    }
    if (tag == "m" && inner.is_object()) {
        auto items = std::make_shared<core::StringMap>();
        for (const auto& [k, e] : inner.items()) {
            path.append(".").append(k);
            items->set(k, fromStoredAt(e, path, depth + 1));
            path.resize(pathLength);
        }
        return Dynamic(items);
    }
    if (tag == "im" && inner.is_array()) {
        auto items = std::make_shared<core::IntMap>();
        for (const auto& pair : inner) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer()) malformed(path);
            // Taken through integerOf so that a wide key such as 3000000000 arrives as a float and
            // fails the isInt test, instead of being cut down to another key.
            Dynamic key = integerOf(pair[0]);
            if (!key.isInt()) malformed(path);  // int-map keys are 32-bit
            addIndex(path, '{', key.getInt(), '}');
            items->set(key.getInt(), fromStoredAt(pair[1], path, depth + 1));
            path.resize(pathLength);
        }
        return Dynamic(items);
    }
    // Reached by an unknown tag and by a known one with the wrong content, such as {"a": 5}.
    malformed(path);
}

}  // namespace

Json StoreValue::toStored(const Dynamic& value) {
    Where where;
    return toStoredAt(value, where);
}

Dynamic StoreValue::fromStored(const Json& stored) {
    std::string path;
    return fromStoredAt(stored, path, 0);
}

// Runs the whole conversion and drops the result, so it costs as much as fromStored.
bool StoreValue::isStoredForm(const Json& stored) {
    try {
        fromStored(stored);
        return true;
    } catch (const core::Error&) {
        return false;
    }
}

}  // namespace platform::storage
