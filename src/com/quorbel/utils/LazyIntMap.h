// A map that builds a missing value with its loader on first request and keeps it (a null result
// too, which the next request tries again). The game-data loader keeps its caches in these.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace com::quorbel::utils {

template <class Key, class Value>
class LazyMap {
public:
    using Loader = std::function<Value(const Key&)>;

    explicit LazyMap(Loader loader) : loader(std::move(loader)) {}

    Value get(const Key& key) {
        auto it = map.find(key);
        if (it != map.end() && it->second) return it->second;
        Value v = loader(key);
        map[key] = v;
        return v;
    }

    std::map<Key, Value> map;

private:
    Loader loader;
};

template <class Value>
using LazyIntMap = LazyMap<int, Value>;
template <class Value>
using LazyStringMap = LazyMap<std::string, Value>;

}  // namespace com::quorbel::utils
