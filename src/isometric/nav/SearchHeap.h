// The open set of the compact-copy searches: a binary min-heap of entries with a `key` (the rank
// of their f, `rank`) and an `order` (of first entry), so the earliest-found of the lowest f comes
// first. Its own steps rather than the library's heap: taking out the first entry chooses each
// child by value, not by a branch, and those branches were a quarter of a search's time. No two
// entries tie on both f and order (an order is one node's), so any heap takes them out in the same
// order. The f is kept as its rank, an integer, so that each step of the heap compares two
// integers where it compared two doubles twice.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class SearchHeap {
public:
    // A double's place among the doubles as an integer: a lower double has a lower rank, equal
    // ones (0 and -0 too) the same. Not for NaN, which the searches never enter.
    static std::uint64_t rank(double f) {
        const auto u = std::bit_cast<std::uint64_t>(f + 0.0);  // -0 + 0 is +0
        return (u >> 63) ? ~u : u | (std::uint64_t(1) << 63);
    }

    template <class Entry>
    static bool before(const Entry& a, const Entry& b) {
        using Wide = unsigned __int128;
        return ((Wide(a.key) << 32) | a.order) < ((Wide(b.key) << 32) | b.order);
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
