// The open set of the tile-graph search over its compact copy: a `SearchHeap` and, beside it, one
// entry held out of it, the first in the heap's order of those pushed since the held one was last
// taken. Often (one pop in eight on an open grid) the first entry of all is a neighbour of the tile
// just expanded, and then it is taken without the heap's climb and descent. The first entry is the
// earlier of the held one and the heap's first, so the entries come out in the heap's order.
#pragma once

#include "isometric/nav/SearchHeap.h"

#include <vector>

template <class Entry>
class SearchOpenSet {
public:
    // Works on `heap`, which it clears.
    explicit SearchOpenSet(std::vector<Entry>& heap) : heap(heap) { heap.clear(); }

    bool empty() const { return !holding && heap.empty(); }

    void push(const Entry& e) {
        if (!holding) {
            held = e;
            holding = true;
        } else if (SearchHeap::before(e, held)) {
            SearchHeap::push(heap, held);
            held = e;
        } else {
            SearchHeap::push(heap, e);
        }
    }

    // The first entry; the set is not empty.
    const Entry& top() const { return heldFirst() ? held : heap.front(); }

    // Takes out the first entry; the set is not empty.
    Entry pop() {
        if (heldFirst()) {
            holding = false;
            return held;
        }
        return SearchHeap::pop(heap);
    }

private:
    bool heldFirst() const { return holding && (heap.empty() || SearchHeap::before(held, heap.front())); }

    std::vector<Entry>& heap;
    Entry held{};
    bool holding = false;
};
