// The engine's keyed tables: per-scene maps that scripts reach by name (so they are objects of
// the scripting world) and that the frame loop walks while listeners change them.
//
// KeyedTable walks in ascending key order and visits each entry present when the walk began
// that is still present at its turn, exactly once; entries added during the walk wait for the
// next one. A walk allocates nothing.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel::utils {

template <class K, class V>
class KeyedTable : public platform::core::Object {
    struct Entry {
        V value;
        std::uint64_t stamp;
    };

public:
    bool empty() const noexcept { return entries.empty(); }
    std::size_t size() const noexcept { return entries.size(); }
    bool has(const K& key) const { return entries.find(key) != entries.end(); }
    // The value under the key, or a default (null) value.
    V get(const K& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? V{} : it->second.value;
    }
    // A replaced value keeps its entry's place in a running walk.
    void set(const K& key, V value) {
        auto it = entries.find(key);
        if (it != entries.end()) {
            it->second.value = std::move(value);
        } else {
            entries.emplace(key, Entry{std::move(value), nextStamp++});
        }
    }
    bool remove(const K& key) { return entries.erase(key) > 0; }
    void clear() { entries.clear(); }

    // fn(key, value) for each entry, by the rule in the header comment. The value is held while
    // fn runs, so fn may remove its own entry.
    template <class F>
    void forEach(F&& fn) {
        const std::uint64_t start = nextStamp;
        auto it = entries.begin();
        while (it != entries.end()) {
            const K key = it->first;
            if (it->second.stamp < start) {
                V value = it->second.value;
                fn(key, value);
            }
            it = entries.upper_bound(key);
        }
    }
    template <class F>
    void forEachValue(F&& fn) {
        forEach([&](const K&, V& v) { fn(v); });
    }

    // Largest key, or `none` when empty.
    K largestKey(K none) const { return entries.empty() ? none : entries.rbegin()->first; }

    // Read-only iteration in key order (no mutation while iterating).
    class ConstIterator {
    public:
        using Inner = typename std::map<K, Entry>::const_iterator;
        explicit ConstIterator(Inner it) : it(it) {}
        std::pair<const K&, const V&> operator*() const { return {it->first, it->second.value}; }
        ConstIterator& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const ConstIterator& o) const { return it != o.it; }

    private:
        Inner it;
    };
    ConstIterator begin() const { return ConstIterator(entries.begin()); }
    ConstIterator end() const { return ConstIterator(entries.end()); }

private:
    std::map<K, Entry> entries;
    std::uint64_t nextStamp = 0;
};

template <class V>
using IntTable = KeyedTable<std::int32_t, V>;
template <class V>
using StringTable = KeyedTable<std::string, V>;
template <class K, class V>
using KeyedTablePtr = std::shared_ptr<KeyedTable<K, V>>;
template <class V>
using IntTablePtr = std::shared_ptr<IntTable<V>>;
template <class V>
using StringTablePtr = std::shared_ptr<StringTable<V>>;

}  // namespace com::quorbel::utils
