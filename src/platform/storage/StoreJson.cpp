#include "platform/storage/StoreJson.h"

#include "platform/core/Error.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::storage {

namespace {

using Json = StoreJson::Json;
using Members = Json::object_t::Container;

// nlohmann's SAX events turned into a tree, like its own DOM builder, except that a member is
// appended after a hashed duplicate check instead of a linear search.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit Builder(Json& root) : root(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool b) { return place(b); }
    bool number_integer(number_integer_t n) { return place(n); }
    bool number_unsigned(number_unsigned_t n) { return place(n); }
    bool number_float(number_float_t d, const string_t&) { return place(d); }
    bool string(string_t& s) { return place(std::move(s)); }
    bool binary(binary_t& b) { return place(Json::binary(std::move(b))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& k) {
        Open& top = stack.back();
        // The vector under the map: ordered_map's own operator[] and emplace search by key.
        auto& members = static_cast<Members&>(top.value->get_ref<Json::object_t&>());
        std::size_t at = members.size();
        if (members.size() < SMALL) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == k) at = i;
            }
        } else {
            if (top.index.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
            }
            auto [it, added] = top.index.try_emplace(k, members.size());
            at = it->second;
        }
        if (at != members.size()) throw core::Error("the key \"" + k + "\" appears twice in one object");
        members.emplace_back(std::move(k), nullptr);
        slot = &members.back().second;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    // Objects this small are searched directly; a hash index is built past it.
    static constexpr std::size_t SMALL = 16;

    struct Open {
        Json* value;
        std::unordered_map<std::string, std::size_t> index;  // object members by key, once large
    };

    // Where the next value goes: the root, the end of the open array, or the member just keyed.
    // Pointers into a parent stay valid while a child is open: nothing is added to the parent then.
    Json* target(Json&& v) {
        if (stack.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *stack.back().value;
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot = std::move(v);
        return slot;
    }

    bool place(Json v) {
        target(std::move(v));
        return true;
    }

    bool open(Json container) {
        if (stack.size() >= StoreJson::MAX_NESTING) {
            throw core::Error("arrays and objects nest deeper than " + std::to_string(StoreJson::MAX_NESTING) +
                              " levels");
        }
        stack.push_back(Open{target(std::move(container)), {}});
        return true;
    }

    bool close() {
        stack.pop_back();
        return true;
    }

    Json& root;
    std::vector<Open> stack;
    Json* slot = nullptr;
};

}  // namespace

Json StoreJson::parse(std::string_view text, const std::string& source) {
    Json value;
    Builder builder(value);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true);
    } catch (const core::Error& e) {
        throw core::Error(source + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // nlohmann prefixes its own "[json.exception.parse_error.101] " tag.
        if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        throw core::Error(source + ": " + what);
    }
    return value;
}

void StoreJson::append(Json& object, std::string key, Json value) {
    static_cast<Members&>(object.get_ref<Json::object_t&>()).emplace_back(std::move(key), std::move(value));
}

Json StoreJson::object(std::size_t members) {
    Json out = Json::object();
    static_cast<Members&>(out.get_ref<Json::object_t&>()).reserve(members);
    return out;
}

}  // namespace platform::storage
