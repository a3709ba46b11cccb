// One pass over a listener list that scripts own (a `Dynamic` array): the engine's listener lists
// and a script's property-change listeners are walked by it. Scripts change these lists with
// their own array operations while the pass runs, so the pass keeps no cursor inside the list:
// after each call it works out from the list itself how many elements at or before its position
// went. Every listener still listed at its turn is called once; appends are reached in the same
// pass. Main thread; allocates nothing.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstddef>

namespace com::quorbel::event {

// Where a pass goes on after the call at `index`, given the listener called and the element that
// stood after it before the call (`next`, null when it was the last).
std::size_t nextListenerIndex(const platform::core::DynamicArray& items, std::size_t index,
                              const platform::core::Dynamic& called, const platform::core::Dynamic* next);

// Calls `call(listener)` for each listener of `items` by that rule. The caller holds the array
// for the whole pass (its own ArrayPtr), so a listener may change the list or drop the caller's
// field that held it.
template <class Call>
void walkListeners(const platform::core::DynamicArray& items, Call&& call) {
    std::size_t index = 0;
    while (index < items.size()) {
        // Held for the call: the listener may remove itself and so drop the list's reference.
        const platform::core::Dynamic listener = items[index];
        const bool hadNext = index + 1 < items.size();
        const platform::core::Dynamic next = hadNext ? items[index + 1] : platform::core::Dynamic();
        call(listener);
        index = nextListenerIndex(items, index, listener, hadNext ? &next : nullptr);
    }
}

}  // namespace com::quorbel::event
