// The open set of the compact-copy searches: a binary min-heap of entries with an `f` and an
// `order` (of first entry), so the earliest-found of the lowest f comes first. Its own steps
// rather than the library's heap: taking out the first entry chooses each child by value, not by
// a branch, and those branches were a quarter of a search's time. No two entries tie on both f
// and order (an order is one node's), so any heap takes them out in the same order.
#pragma once

#include <cstddef>
#include <vector>

class SearchHeap {
public:
    template <class Entry>
    static bool before(const Entry& a, const Entry& b) {
        return (a.f < b.f) | ((a.f == b.f) & (a.order < b.order));
    }

    template <class Entry>
    static void push(std::vector<Entry>& heap, const Entry& e) {
        std::size_t i = heap.size();
        heap.push_back(e);
        Entry* const h = heap.data();
        while (i > 0) {
            const std::size_t up = (i - 1) / 2;
            if (!before(e, h[up])) break;
            h[i] = h[up];
            i = up;
        }
        h[i] = e;
    }

    // Takes out the first entry: the hole it leaves goes down to a leaf along the earlier child,
    // then the last entry climbs into it from there.
    template <class Entry>
    static Entry pop(std::vector<Entry>& heap) {
        Entry* const h = heap.data();
        const Entry top = h[0];
        const Entry last = heap.back();
        heap.pop_back();
        const std::size_t n = heap.size();
        if (n == 0) return top;
        std::size_t i = 0;
        for (;;) {
            std::size_t c = 2 * i + 1;
            if (c + 1 >= n) {
                if (c < n) {
                    h[i] = h[c];
                    i = c;
                }
                break;
            }
            c += std::size_t(before(h[c + 1], h[c]));
            h[i] = h[c];
            i = c;
        }
        while (i > 0) {
            const std::size_t up = (i - 1) / 2;
            if (!before(last, h[up])) break;
            h[i] = h[up];
            i = up;
        }
        h[i] = last;
        return top;
    }
};
