// The engine's lists that scripts reach by name, so they are objects of the scripting world.
#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace com::quorbel::utils {

// A list the scripting world can hold by reference.
template <class V>
class ObjectList : public platform::core::Object {
public:
    std::vector<V> items;

    std::size_t size() const noexcept { return items.size(); }
    bool empty() const noexcept { return items.empty(); }
    void push(V v) { items.push_back(std::move(v)); }
    // Removes the first element equal to v; false when there is none.
    bool removeFirst(const V& v) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == v) {
                items.erase(it);
                return true;
            }
        }
        return false;
    }
};

template <class V>
using ObjectListPtr = std::shared_ptr<ObjectList<V>>;

}  // namespace com::quorbel::utils
