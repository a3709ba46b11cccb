// A hash map that iterates in insertion order, so every walk over it is the same in every run.
// The string- and int-keyed maps of Dynamic are instances; engine code may key it by anything
// hashable (an object's address for maps keyed by identity). Lookup and insertion are constant
// time (n insertions are linear, unlike nlohmann::ordered_map's searched vector).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::core {

namespace detail {
// Lets a std::string-keyed map be searched with a string_view without building a string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class K>
struct KeyTraits {
    using Hash = std::hash<K>;
    using Equal = std::equal_to<K>;
    using Lookup = K;
};
template <>
struct KeyTraits<std::string> {
    using Hash = StringHash;
    using Equal = std::equal_to<>;
    using Lookup = std::string_view;
};
}  // namespace detail

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using Lookup = typename detail::KeyTraits<K>::Lookup;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    bool contains(const Lookup& key) const { return index.find(key) != index.end(); }

    V* find(const Lookup& key) {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    const V* find(const Lookup& key) const {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }

    // Replaces the value of an existing key in place, so its position in the order is kept.
    V& set(const Lookup& key, V value) {
        if (V* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        index.emplace(K(key), entries.size());
        entries.emplace_back(K(key), std::move(value));
        return entries.back().second;
    }

    // The value of the key, inserted default-constructed at the end when absent.
    V& operator[](const Lookup& key) {
        if (V* existing = find(key)) return *existing;
        return set(key, V());
    }

    // Linear in the entries after the key: they move down one place, so the order stays dense.
    // Removing from the end is constant time.
    bool remove(const Lookup& key) {
        auto it = index.find(key);
        if (it == index.end()) return false;
        std::size_t at = it->second;
        index.erase(it);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries.size(); ++i) index.find(entries[i].first)->second = i;
        return true;
    }

    void clear() {
        entries.clear();
        index.clear();
    }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(entries.size());
        for (const auto& e : entries) out.push_back(e.first);
        return out;
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
    std::unordered_map<K, std::size_t, typename detail::KeyTraits<K>::Hash, typename detail::KeyTraits<K>::Equal> index;
};

}  // namespace platform::core
