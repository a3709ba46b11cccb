// A constant-time first-match index beside one of the asset loader's ordered registries. The
// registry stays a plain list (tools walk it, scripts replace it by name); the index follows it:
// records appended since the last look-up are indexed on the next one, and a list that shrank or
// was replaced (its first or last indexed record changed) is indexed anew. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

template <class Key>
class NameIndex {
public:
    // The first record of `list` whose key (keyOf(record)) equals `key`, or null. Null entries of
    // the list are skipped.
    template <class T, class KeyOf>
    std::shared_ptr<T> find(const std::vector<std::shared_ptr<T>>& list, const Key& key, KeyOf keyOf) {
        follow(list, keyOf);
        auto it = first_.find(key);
        if (it == first_.end()) return nullptr;
        const auto& record = list[it->second];
        if (record && keyOf(*record) == key) return record;
        // The record changed its key after it was indexed: index the list anew and ask again.
        clear();
        follow(list, keyOf);
        it = first_.find(key);
        return it == first_.end() ? nullptr : list[it->second];
    }

    void clear() noexcept {
        first_.clear();
        indexed_ = 0;
        head_ = tail_ = nullptr;
    }

private:
    template <class T, class KeyOf>
    void follow(const std::vector<std::shared_ptr<T>>& list, KeyOf keyOf) {
        const bool replaced = list.size() < indexed_ ||
                              (indexed_ > 0 && (list.front().get() != head_ || list[indexed_ - 1].get() != tail_));
        if (replaced) clear();
        for (; indexed_ < list.size(); ++indexed_) {
            if (list[indexed_]) first_.emplace(keyOf(*list[indexed_]), indexed_);  // the first key wins
        }
        head_ = list.empty() ? nullptr : list.front().get();
        tail_ = list.empty() ? nullptr : list.back().get();
    }

    std::unordered_map<Key, std::size_t> first_;
    std::size_t indexed_ = 0;
    const void* head_ = nullptr;
    const void* tail_ = nullptr;
};
