/*
 * Keeps a graph's cells twice, in hash buckets found by row and column and in `nodes` in the order
 * they were added, and keeps them in step with the A* search. Adding or removing a cell raises a
 * link counter that a search compares before it trusts its compact copy. A cell held by one graph
 * has that graph as its home and is reset by a stamp; a cell added to several graphs has no home
 * and is cleared one by one through `shared_`. A cell leaving its home must pass through
 * `release`, so that its last search values stay with it.
 */
#include "isometric/map/VGraph.h"

#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphIndex.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// numBuckets is declared after the buckets, so their count is written out here.
VGraph::VGraph() : bucket(1033) {}

// Zero or a negative count falls back to 1033, so the modulo in getKeyValue never divides by zero.
VGraph::VGraph(std::int32_t buckets)
    : bucket(std::size_t(buckets > 0 ? buckets : 1033)), numBuckets(std::int32_t(bucket.size())) {}

VGraph::~VGraph() {
    // A cell may outlive its graph: it keeps what the graph's last search left it, and must not
    // name a freed graph that a new one could reuse.
    for (auto& list : bucket) {
        for (auto& cell : list) {
            // release clears home_, so a cell filed twice is released once, and cells without a
            // home are passed over.
            if (cell && cell->home_ == this) release(*cell);
        }
    }
}

std::int32_t VGraph::getKeyValue(std::int32_t r, std::int32_t c) const {
    // Unsigned arithmetic wraps as the stored keys expect, without signed overflow.
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) * 521u + static_cast<std::uint32_t>(c));
    // The remainder is taken before abs, which keeps even the lowest 32-bit value in range. With
    // 1033 buckets, 2,3 gives 1045 and key 12; -1,0 gives -521 and key 521, the same as 1,0, so
    // lookups must still compare coordinates.
    return std::abs(wrapped % numBuckets);
}

std::int32_t VGraph::getKey(const std::shared_ptr<VGraphNode>& cell) const {
    if (!cell) {
        TRACE("VGraph.getKey: no cell given; key 0");
        return 0;
    }
    // Taken from the cell's present coordinates: remove and contains find a cell only while these
    // still give the bucket it was filed in.
    return getKeyValue(cell->r, cell->c);
}

// Files the cell without looking for another at the same coordinates. The first graph to add a
// cell becomes its home; when a second adds it, both list it in `shared_` and it loses its home.
// manyHomes_ then keeps a third graph from claiming it.
void VGraph::add(const std::shared_ptr<VGraphNode>& cell) {
    if (!cell) {
        TRACE("VGraph.add: no cell given; nothing added");
        return;
    }
    bucket[static_cast<std::size_t>(getKey(cell))].push_back(cell);
    nodes.push_back(cell);
    linksChanged();  // a new cell of the graph has no number in the copy
    if (cell->home_ == this) return;
    if (cell->home_ == nullptr && !cell->manyHomes_) {
        cell->home_ = this;
        cell->indexNo_ = -1;
        // The graph's last search came before the cell joined: the cell keeps its values.
        cell->ownSeq_ = std::max(cell->ownSeq_, searchSeq_);
        return;
    }
    // The former home must list the cell too, since its stamp alone no longer resets it.
    if (VGraph* first = cell->home_) {
        first->shared_.push_back(cell);
        first->release(*cell);
    }
    cell->manyHomes_ = true;
    shared_.push_back(cell);
}

// Refuses coordinates already taken, where add would file a second cell that lookups pass over as
// long as the earlier one stays.
bool VGraph::addNode(const std::shared_ptr<VGraphNode>& cell) {
    if (!cell || cellAt(cell->r, cell->c)) return false;
    add(cell);
    return true;
}

namespace {
std::shared_ptr<VGraphNode> addBeside(VGraph& g, const std::shared_ptr<VGraphNode>& cell, std::int32_t dr,
                                      std::int32_t dc, const std::shared_ptr<MapNode>& map, const char* op) {
    if (!cell) {
        TRACE(std::string("VGraph.") + op + ": no cell given; nothing added");
        return nullptr;
    }
    // The neighbour of a cell at the integer limit wraps as the coordinates of the stored keys do.
    auto fresh = std::make_shared<VGraphNode>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(cell->r) + static_cast<std::uint32_t>(dr)),
        static_cast<std::int32_t>(static_cast<std::uint32_t>(cell->c) + static_cast<std::uint32_t>(dc)), map);
    // Goes through add, not addNode, so the new cell is filed even where one already stands.
    // Nothing here connects it to its neighbour.
    g.add(fresh);
    return fresh;
}
}  // namespace

// Rows grow southwards and columns eastwards: from 5,5 north is 4,5 and east is 5,6.
std::shared_ptr<VGraphNode> VGraph::addNorthOf(const std::shared_ptr<VGraphNode>& cell,
                                               const std::shared_ptr<MapNode>& map) {
    return addBeside(*this, cell, -1, 0, map, "addNorthOf");
}
std::shared_ptr<VGraphNode> VGraph::addSouthOf(const std::shared_ptr<VGraphNode>& cell,
                                               const std::shared_ptr<MapNode>& map) {
    return addBeside(*this, cell, 1, 0, map, "addSouthOf");
}
std::shared_ptr<VGraphNode> VGraph::addEastOf(const std::shared_ptr<VGraphNode>& cell,
                                              const std::shared_ptr<MapNode>& map) {
    return addBeside(*this, cell, 0, 1, map, "addEastOf");
}
std::shared_ptr<VGraphNode> VGraph::addWestOf(const std::shared_ptr<VGraphNode>& cell,
                                              const std::shared_ptr<MapNode>& map) {
    return addBeside(*this, cell, 0, -1, map, "addWestOf");
}

void VGraph::remove(const std::shared_ptr<VGraphNode>& cell) {
    if (!cell) {
        TRACE("VGraph.remove: no cell given; nothing removed");
        return;
    }
    auto& list = bucket[static_cast<std::size_t>(getKey(cell))];
    const auto at = std::find(list.begin(), list.end(), cell);
    if (at == list.end()) return;
    list.erase(at);
    if (const auto n = std::find(nodes.begin(), nodes.end(), cell); n != nodes.end()) nodes.erase(n);
    // A cell added twice is still here after one removal and keeps its home until its last entry
    // goes. A leftover entry in `shared_` is dropped by the next startOver.
    if (!contains(cell)) {
        // No longer ours: the next search must not clear it, and it may be freed. The copy's
        // record of it no longer stands for its fields: built again before the next search.
        if (cell->home_ == this) release(*cell);
        linksChanged();
    }
}

bool VGraph::contains(const std::shared_ptr<VGraphNode>& cell) const {
    if (!cell) {
        TRACE("VGraph.contains: no cell given; false");
        return false;
    }
    const auto& list = bucket[static_cast<std::size_t>(getKey(cell))];
    return std::find(list.begin(), list.end(), cell) != list.end();
}

bool VGraph::containsCoordinates(std::int32_t r, std::int32_t c) const { return cellAt(r, c) != nullptr; }

// The pointer is borrowed from the bucket; nodeAt gives a shared one for callers that must keep
// the cell alive.
VGraphNode* VGraph::cellAt(std::int32_t r, std::int32_t c) const {
    for (const auto& cell : bucket[static_cast<std::size_t>(getKeyValue(r, c))]) {
        if (cell->r == r && cell->c == c) return cell.get();
    }
    return nullptr;
}

std::shared_ptr<VGraphNode> VGraph::nodeAt(std::int32_t r, std::int32_t c) const {
    for (const auto& cell : bucket[static_cast<std::size_t>(getKeyValue(r, c))]) {
        if (cell->r == r && cell->c == c) return cell;
    }
    return nullptr;
}

// Links one way, so the way back needs a second call with the ends swapped. If both cells are
// absent, only VG35 is reported.
void VGraph::connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                     std::int32_t connectType) {
    auto a = nodeAt(r1, c1);
    auto b = nodeAt(r2, c2);
    if (!a) {
        IsoErrors::report("VG35", "no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    if (!b) {
        IsoErrors::report("VG36", "no node at " + std::to_string(r2) + "," + std::to_string(c2) + ".");
        return;
    }
    VGraphNode::metaConnectTo(a->connections, b, cost, connectType);
}

void VGraph::disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    auto a = nodeAt(r1, c1);
    if (!a) {
        IsoErrors::report("VG34", "no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    // The target is named by coordinates alone, so it need not be in this graph.
    a->deleteConnectionTo(r2, c2);
}

std::shared_ptr<VGraphConnection> VGraph::reverseConnection(const std::shared_ptr<VGraphNode>& cell,
                                                            const std::shared_ptr<VGraphConnection>& connection) const {
    VGraphNode* to = connection ? targetOf(*connection) : nullptr;
    if (!cell || !to) {
        TRACE("VGraph.reverseConnection: needs a cell and a connection with a live target; no connection");
        return nullptr;
    }
    return to->getConnectionTo(cell->r, cell->c);
}

void VGraph::clearCell(VGraphNode& cell, std::uint64_t seq) {
    cell.own_ = {};
    cell.ownSeq_ = seq;
}

// One counter serves all graphs: a change in one makes the others rebuild their copies at their
// next search too.
void VGraph::linksChanged() { ++VGraphTools::state().linkGeneration; }

std::uint64_t VGraph::linkGeneration() { return VGraphTools::state().linkGeneration; }

// Taking a new number also tells a search in progress that it was not alone, so it writes its
// reached cells itself.
void VGraph::resetVAStar() { startOver(++VGraphTools::state().searchSeq); }

// A home cell last written at 7 reads as reset once the graph is stamped 8, without being visited.
void VGraph::startOver(std::uint64_t seq) {
    // The cells the graph is home to read as reset by the stamp alone; the others are cleared.
    searchSeq_ = seq;
    lazy_ = false;
    for (std::size_t i = 0; i < shared_.size();) {
        auto cell = shared_[i].lock();
        if (cell && contains(cell)) {
            clearCell(*cell, seq);
            ++i;
            continue;
        }
        // The last entry fills the gap and `i` stays, so the moved entry is checked next.
        shared_[i] = std::move(shared_.back());
        shared_.pop_back();
    }
}

void VGraph::release(VGraphNode& cell) {
    // Must come before home_ is cleared: a home cell's search results may lie only in that graph's
    // copy.
    cell.settle();
    cell.home_ = nullptr;
    cell.indexNo_ = -1;
}

Dynamic VGraph::cellEntry(const VGraphNode& cell, bool withType) {
    auto links = [withType](const std::vector<std::shared_ptr<VGraphConnection>>& list) {
        DynamicArray out;
        for (const auto& k : list) {
            const VGraphNode* to = k ? targetOf(*k) : nullptr;
            if (!to) continue;  // a connection whose target is gone leads nowhere
            DynamicArray e{Dynamic(to->r), Dynamic(to->c), Dynamic(k->cost), Dynamic(k->name)};
            if (withType) e.emplace_back(k->connectType);
            out.push_back(Dynamic::array(std::move(e)));
        }
        return Dynamic::array(std::move(out));
    };
    return Dynamic::array({Dynamic(cell.r), Dynamic(cell.c), Dynamic(cell.name), Dynamic(cell.nodeType),
                           Dynamic(cell.sectorNum), links(cell.connections), links(cell.dconnections)});
}

// Entries come in bucket order: with 1033 buckets, 2,3 (key 12) precedes 0,20 (key 20), whichever
// was added first.
Dynamic VGraph::toArray() const {
    DynamicArray out;
    for (const auto& list : bucket) {
        for (const auto& cell : list) out.push_back(cellEntry(*cell, true));
    }
    return Dynamic::array(std::move(out));
}

// Destroys the cells themselves, including those other graphs also hold. The emptied buckets stay,
// so the graph can be filled again.
void VGraph::destroy() {
    for (auto& list : bucket) {
        // A copy: a cell's destroy reaches only other cells' lists, but stays safe if it ever
        // came back to the graph.
        const auto cells = list;
        for (const auto& cell : cells) cell->destroy();
        for (const auto& cell : cells) {
            if (cell->home_ == this) release(*cell);
        }
        list.clear();
    }
    nodes.clear();
    shared_.clear();
    lazy_ = false;
    // The copy holds the old cells' connections; a search reading it keeps it to its end.
    if (index_ && !index_->busy) index_.reset();
}

ORVINT_REGISTER_CLASS(VGraph, "VGraph", platform::core::Object) {
    // Graphs constructed through the registration get 1033 buckets. The bucket count is read-only
    // because a changed one would send lookups to the wrong buckets; a new `norm` counts from the
    // next search.
    c.constructor<>()
        .readOnly("bucket", &VGraph::bucket)
        .readOnly("numBuckets", &VGraph::numBuckets)
        .field("norm", &VGraph::norm)
        .readOnly("nodes", &VGraph::nodes)
        .method("getKeyValue", &VGraph::getKeyValue)
        .method("getKey", &VGraph::getKey)
        .method("add", &VGraph::add)
        .method("addNode", &VGraph::addNode)
        .method("addNorthOf", &VGraph::addNorthOf)
        .method("addSouthOf", &VGraph::addSouthOf)
        .method("addEastOf", &VGraph::addEastOf)
        .method("addWestOf", &VGraph::addWestOf)
        .method("remove", &VGraph::remove)
        .method("contains", &VGraph::contains)
        .method("containsCoordinates", &VGraph::containsCoordinates)
        .method("nodeAt", &VGraph::nodeAt)
        .method("connect", &VGraph::connect)
        .method("disconnect", &VGraph::disconnect)
        .method("reverseConnection", &VGraph::reverseConnection)
        .method("resetVAStar", &VGraph::resetVAStar)
        .method("toArray", &VGraph::toArray)
        .method("destroy", &VGraph::destroy);
}
