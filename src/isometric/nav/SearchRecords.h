// The search's working values a compact graph copy (`GenGraphIndex`, `TileGraphIndex`) keeps by
// node number, and the stamps that tell which records a search wrote: a new search takes a new
// stamp instead of clearing the records, and the last search's stay readable until the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SearchRecords {
public:
    // A node's search record: its working values, valid where `stamp` is the search's (`open`:
    // entered, `open + 1`: expanded).
    struct alignas(32) Record {
        double g = 0, f = 0;
        std::uint32_t stamp = 0, order = 0;
        std::int32_t parent = -1;  // -1: the start
        std::uint32_t via = 0;     // the edge it was reached by
    };

    std::vector<Record> record;
    std::uint64_t resultsSeq = 0;  // the search's counter at the last search or reset
    std::uint32_t results = 0;     // the `open` stamp of that search

    // A new `open` stamp for the next search (it also takes the one after); every stamp is
    // cleared when the counter wraps.
    std::uint32_t nextStamp() {
        if (now >= 0xFFFFFFF0u) {
            for (auto& r : record) r.stamp = 0;
            now = 0;
        }
        now += 2;
        return now;
    }
    bool entered(std::int32_t n) const { return record[std::size_t(n)].stamp - results <= 1; }

private:
    std::uint32_t now = 0;
};
