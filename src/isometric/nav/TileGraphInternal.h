// Helpers the tile-graph toolkit's sources share (GraphConnection, GraphNode, AStar, PrimCopy):
// not part of any class's interface. Toolkit use only.
#pragma once

#include "isometric/nav/GraphNode.h"
#include "isometric/nav/TileGraphIndex.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tilegraph_detail {

// A heap vector taken from a pool for one search and given back at its end, so that warm searches
// allocate nothing and a search started inside another gets its own.
template <class E>
struct PooledHeap {
    explicit PooledHeap(std::vector<std::vector<E>>& pool) : pool(pool) {
        if (!pool.empty()) {
            heap = std::move(pool.back());
            pool.pop_back();
        }
        heap.clear();
    }
    ~PooledHeap() {
        heap.clear();
        pool.push_back(std::move(heap));
    }
    PooledHeap(const PooledHeap&) = delete;
    PooledHeap& operator=(const PooledHeap&) = delete;
    std::vector<std::vector<E>>& pool;
    std::vector<E> heap;
};

// A tile's working values as the copy's last search left them.
inline GraphNode::SearchValues recordValues(const TileGraphIndex& ix, std::int32_t n) {
    const auto& rec = ix.record[std::size_t(n)];
    GraphNode::SearchValues v;
    v.g = rec.g;
    v.f = rec.f;
    if (rec.parent >= 0) {
        v.parent = ix.weak[std::size_t(rec.parent)];
        v.step = ix.link[rec.via];
    }
    return v;
}

// A field whose write by name also tells the searches' copies.
template <class T, class F>
void notedField(platform::core::ClassBuilder<T>& c, const char* name, F T::*member) {
    c.classInfo().addField(
        name, [member](platform::core::Object& o) { return platform::core::toDynamic(static_cast<T&>(o).*member); },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<T&>(o).*member = platform::core::fromDynamic<F>(v);
            static_cast<T&>(o).noteLinksChanged();
        });
}

}  // namespace tilegraph_detail
