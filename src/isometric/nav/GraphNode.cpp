// `GraphNode`: a tile of a tile graph, its search's working values and its registration.
#include "isometric/nav/GraphNode.h"

#include "isometric/nav/AStar.h"
#include "isometric/nav/TileGraphIndex.h"
#include "isometric/nav/TileGraphInternal.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>

using platform::core::Dynamic;
using platform::core::DynamicArray;

void GraphNode::noteLinksChanged() const {
    // A tile that no copy has held sends nothing, so building a graph before its first search
    // leaves the counter alone.
    if (searchIndexed_) AStar::linksChanged();
}

// A freed tile's links read as none: the searches' copies must not follow them.
GraphNode::~GraphNode() {
    if (home_) home_->release(indexNo_);
    noteLinksChanged();
}

double GraphNode::searchNumber(bool wantF) const {
    const TileGraphIndex* ix = home_;
    // Own values stand without an index, or when its results are no newer than the last write.
    // Results from 3 beat a tile never written (0), but not one written at 4.
    if (!ix || ix->resultsSeq <= ownSeq_) return wantF ? own_.f : own_.g;
    if (!ix->entered(indexNo_)) return 0;  // the graph's search since did not reach it, or a reset
    const auto& rec = ix->record[std::size_t(indexNo_)];
    return wantF ? rec.f : rec.g;
}

// An unreached tile gives the default set: zero g and f, no parent and no step.
GraphNode::SearchValues GraphNode::searchValues() const {
    const TileGraphIndex* ix = home_;
    if (!ix || ix->resultsSeq <= ownSeq_) return own_;
    if (!ix->entered(indexNo_)) return {};
    return tilegraph_detail::recordValues(*ix, indexNo_);
}

void GraphNode::writeSearch(const SearchValues& v) {
    own_ = v;
    // Taking the next number makes this write newer than the results the index holds, so reads
    // switch to own_.
    ownSeq_ = ++AStar::state().searchSeq;
}

void GraphNode::settle() {
    if (!home_) return;
    // Order matters: the values are read through home_, so they are saved before the tile lets go
    // of it.
    writeSearch(searchValues());
    home_->release(indexNo_);
    home_ = nullptr;
    indexNo_ = -1;
}

std::shared_ptr<GraphConnection> GraphNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    for (const auto& con : connections) {
        // A destroyed connection has had its target reset, so it is skipped here even while it is
        // still listed.
        const GraphNode* to = con ? con->to.get() : nullptr;
        if (to && to->r == row && to->c == column) return con;
    }
    return nullptr;
}

void GraphNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    auto con = getConnectionTo(row, column);
    if (!con) return;
    // The shared pointer in con outlives the erase, which leaves the other links in their order.
    connections.erase(std::find(connections.begin(), connections.end(), con));
    con->destroy();
    noteLinksChanged();
}

void GraphNode::destroy() {
    activeConnection.reset();
    parent.reset();
    // The list is taken first: a target's deletion may reach back into this node (a self-link).
    auto own = std::move(connections);
    // A moved-from vector is not promised to be empty, so it is cleared explicitly.
    connections.clear();
    // Destroying a connection resets its target, so the reverse links go first, while the targets
    // can still be found. For (2,3) and (2,4) linked both ways, (2,4) drops its link to (2,3)
    // before this tile's own link is destroyed.
    for (const auto& con : own) {
        if (GraphNode* to = con ? con->to.get() : nullptr) to->deleteConnectionTo(r, c);
    }
    for (const auto& con : own) {
        if (con) con->destroy();
    }
    noteLinksChanged();
}

// Tile (1,2) named "a" with one link of cost 5 named "b" to (1,3) gives [1, 2, "a", [[1, 3, 5,
// "b"]]]. Null entries are left out, so a record's position can differ from its position in the
// list.
Dynamic GraphNode::toArray() const {
    DynamicArray records;
    records.reserve(connections.size());
    for (const auto& con : connections) {
        if (!con) continue;
        const GraphNode* to = con->to.get();
        // A destroyed connection still listed has no target; its tile reads as null.
        records.push_back(Dynamic::array({to ? Dynamic(to->r) : Dynamic(), to ? Dynamic(to->c) : Dynamic(),
                                          Dynamic(con->cost), Dynamic(con->name)}));
    }
    return Dynamic::array({Dynamic(r), Dynamic(c), Dynamic(name), Dynamic::array(std::move(records))});
}

namespace {

// A working value of the search reached by name as the plain value (the parent as the tile).
template <class T, int Slot>
void tileSearchField(platform::core::ClassBuilder<GraphNode>& c, const char* name,
                     SearchField<GraphNode, T, Slot> GraphNode::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            const auto v = (static_cast<GraphNode&>(o).*member).value();
            // Slot 2 is the parent, a non-owning link, so it is locked into a tile or null. The
            // choice is made at compile time, so the general conversion is not instantiated for
            // NodeLink.
            if constexpr (Slot == 2) return Dynamic(v.lock());
            else return platform::core::toDynamic(v);
        },
        [member](platform::core::Object& o, const Dynamic& v) {
            // The parent is stored as a NodeLink, so setting it by name does not keep that tile
            // alive.
            if constexpr (Slot == 2) static_cast<GraphNode&>(o).*member = NodeLink(v.getObjectAs<GraphNode>());
            else static_cast<GraphNode&>(o).*member = platform::core::fromDynamic<T>(v);
        });
}

}  // namespace

ORVINT_REGISTER_CLASS(GraphNode, "GraphNode", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t, std::string>();
    // Place and links report their writes because lookups and copies depend on them; name, pcost
    // and pedge are plain fields and report nothing.
    tilegraph_detail::notedField(c, "r", &GraphNode::r);
    tilegraph_detail::notedField(c, "c", &GraphNode::c);
    c.field("name", &GraphNode::name);
    tilegraph_detail::notedField(c, "connections", &GraphNode::connections);
    tileSearchField(c, "g", &GraphNode::g);
    tileSearchField(c, "f", &GraphNode::f);
    tileSearchField(c, "parent", &GraphNode::parent);
    tileSearchField(c, "activeConnection", &GraphNode::activeConnection);
    c.field("pcost", &GraphNode::pcost)
        .field("pedge", &GraphNode::pedge)
        .method("getConnectionTo", &GraphNode::getConnectionTo)
        .method("deleteConnectionTo", &GraphNode::deleteConnectionTo)
        .method("destroy", &GraphNode::destroy)
        .method("toArray", &GraphNode::toArray);
}
