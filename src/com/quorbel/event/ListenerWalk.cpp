#include "com/quorbel/event/ListenerWalk.h"

namespace com::quorbel::event {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Only removals at or before the index move the pass, back by one each; appends and removals
// after it leave it. `r` is that count. The called listener still in place, or found earlier,
// bounds r from below (it sits at index - r unless that match is a duplicate); a listener no
// longer found at or before the index was itself removed (r >= 1). The element that stood after
// it then decides: the first match searched downward from index + 1 - rmin is where the unvisited
// part begins. Without such an element (it was the last, or went too) r is the lower bound.
// With duplicates, a removed occurrence counts as the earliest one, as a list's "remove the first
// equal element" does.
std::size_t nextListenerIndex(const DynamicArray& items, std::size_t index, const Dynamic& called, const Dynamic* next) {
    const std::size_t n = items.size();
    if (n == 0) return 0;
    // The last match at or below `from`, or n when there is none.
    auto matchDownFrom = [&](std::size_t from, const Dynamic& value) {
        for (std::size_t k = from < n ? from + 1 : n; k-- > 0;) {
            if (Dynamic::identical(items[k], value)) return k;
        }
        return n;
    };
    const std::size_t q = matchDownFrom(index, called);
    const std::size_t rmin = q < n ? index - q : 1;
    if (next) {
        const std::size_t p = matchDownFrom(index + 1 - rmin, *next);
        if (p < n) return p;
    }
    return index + 1 - rmin;
}

}  // namespace com::quorbel::event
