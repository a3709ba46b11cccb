// VGraphNode: its graph. The cell as a node of the map's cell graph: its connections and the type
// tests of borders.
#include "isometric/map/VGraphNode.h"

#include "isometric/core/LoadArena.h"
#include "isometric/map/Doorway.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphIndex.h"
#include "isometric/map/VGraphTools.h"
#include "platform/core/Trace.h"

#include <algorithm>

// Keeps a cell's links to other cells in two lists, connections and dconnections, and answers for
// the values a graph search leaves on the cell. Links are appended without a duplicate check and
// are found or removed by the row and column of their target, through firstTo. Search values live
// either in own_ or in the index of home_; searchSource decides which by comparing sequence
// numbers, and the read methods go through it. settle and writeSearch bring values into own_ and
// stamp them as current. destroy takes the cell out of its neighbours' lists before dropping its
// own.
bool VGraphNode::isNeighboringType(std::int32_t type) {
    return isOccupiableType(type) || type == NODE_TYPE_DOORXZ || type == NODE_TYPE_DOORYZ;
}

// Starts from isFloorType where isNeighboringType starts from isOccupiableType; both then admit
// the two door types.
bool VGraphNode::isWalkableDoorwayType(std::int32_t type) {
    return isFloorType(type) || type == NODE_TYPE_DOORXZ || type == NODE_TYPE_DOORYZ;
}

bool VGraphNode::isWindowType(std::int32_t type) { return type == NODE_TYPE_WINDOWXZ || type == NODE_TYPE_WINDOWYZ; }

void VGraphNode::connectTo(const std::shared_ptr<VGraphNode>&, const std::shared_ptr<VGraphNode>& to, double cost,
                           std::int32_t connectType) {
    if (!to) {
        TRACE("VGraphNode.connectTo: needs a VGraphNode as target; nothing connected");
        return;
    }
    connections.push_back(std::make_shared<VGraphConnection>(to, cost, connectType));
    VGraph::linksChanged();
}

std::shared_ptr<VGraphConnection> VGraphNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    return metaGetConnectionTo(connections, row, column);
}

void VGraphNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    metaDeleteConnectionTo(connections, row, column);
}

void VGraphNode::metaConnectTo(std::vector<std::shared_ptr<VGraphConnection>>& list,
                               const std::shared_ptr<VGraphNode>& to, double cost, std::int32_t connectType) {
    if (!to) {
        TRACE("VGraphNode.metaConnectTo: needs a VGraphNode as target; nothing connected");
        return;
    }
    list.push_back(LoadArena::make<VGraphConnection>(to, cost, connectType));
    VGraph::linksChanged();
}

namespace {

// The position of the first connection whose live target lies at (row, column), or -1.
std::ptrdiff_t firstTo(const std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t row,
                       std::int32_t column) {
    // Null entries and links whose target is gone are passed over, not counted as a match. With
    // two links to the same cell, the lower position wins.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const VGraphNode* t = list[i] ? list[i]->to.get() : nullptr;
        if (t && t->r == row && t->c == column) return std::ptrdiff_t(i);
    }
    return -1;
}

}  // namespace

std::shared_ptr<VGraphConnection> VGraphNode::metaGetConnectionTo(
    const std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t row, std::int32_t column) {
    const auto i = firstTo(list, row, column);
    return i < 0 ? nullptr : list[std::size_t(i)];
}

// Removes one link per call, so a second link to the same cell stays. No match leaves the list as
// it was.
void VGraphNode::metaDeleteConnectionTo(std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t row,
                                        std::int32_t column) {
    const auto i = firstTo(list, row, column);
    if (i < 0) return;
    // Out of the list first: the lists hold only live connections.
    auto con = list[std::size_t(i)];
    // The erase drops the list's reference; con holds the link so that destroy can still be called
    // on it.
    list.erase(list.begin() + i);
    con->destroy();
}

VGraphNode::Source VGraphNode::searchSource() const {
    const VGraph* home = home_;
    // A tie counts as the cell's own: with ownSeq_ at 7, a home searchSeq_ of 7 gives Own, while 8
    // sends the read on to the index or to Reset. A cell without a home also answers from own_.
    if (!home || home->searchSeq_ <= ownSeq_) return Source::Own;
    const VGraphIndex* ix = home->lazy_ ? home->index_.get() : nullptr;
    if (ix && indexNo_ >= 0 && std::size_t(indexNo_) < ix->node.size() && ix->home[std::size_t(indexNo_)] &&
        ix->entered(indexNo_, ix->results)) {
        return Source::Index;
    }
    return Source::Reset;  // the graph's search since did not reach it, or the graph was reset
}

VGraphNode::SearchValues VGraphNode::searchValues() const {
    switch (searchSource()) {
        case Source::Own:
            return own_;
        case Source::Reset:
            return {};
        case Source::Index:
            break;
    }
    // No checks are needed here: Source::Index is returned only after home_, its index and the
    // range of indexNo_ have been tested.
    const VGraphIndex& ix = *home_->index_;
    const VGraphIndex::Trail& t = ix.trail[std::size_t(indexNo_)];
    SearchValues v;
    v.g = ix.node[std::size_t(indexNo_)].g;
    v.f = t.f;
    // A negative parent means no step led here, so parent and step stay empty and via is not read.
    if (t.parent >= 0) {
        v.parent = ix.weak[std::size_t(t.parent)];
        v.step = ix.link[t.via];
    }
    return v;
}

// Picks f when the flag is true, otherwise g, without copying the parent and step pointers that
// searchValues would fill in.
double VGraphNode::searchNumber(bool f) const {
    const Source from = searchSource();
    if (from == Source::Own) return f ? own_.f : own_.g;
    if (from == Source::Reset) return 0;
    const VGraphIndex& ix = *home_->index_;
    return f ? ix.trail[std::size_t(indexNo_)].f : ix.node[std::size_t(indexNo_)].g;
}

std::weak_ptr<VGraphNode> VGraphNode::searchParent() const {
    if (searchSource() != Source::Index) return searchValues().parent;
    const VGraphIndex& ix = *home_->index_;
    const VGraphIndex::Trail& t = ix.trail[std::size_t(indexNo_)];
    return t.parent >= 0 ? ix.weak[std::size_t(t.parent)] : std::weak_ptr<VGraphNode>();
}

std::shared_ptr<VGraphConnection> VGraphNode::searchStep() const {
    if (searchSource() != Source::Index) return searchValues().step;
    const VGraphIndex& ix = *home_->index_;
    const VGraphIndex::Trail& t = ix.trail[std::size_t(indexNo_)];
    return t.parent >= 0 ? ix.link[t.via] : nullptr;
}

void VGraphNode::settle() {
    if (searchSource() == Source::Own) return;
    // Must come before the stamp below: once ownSeq_ has caught up, searchSource answers Own and
    // searchValues would hand back the old own_.
    own_ = searchValues();
    ownSeq_ = home_->searchSeq_;
}

void VGraphNode::writeSearch(const SearchValues& v) {
    own_ = v;
    // The shared counter is raised first and its new value taken, so own_ holds until the home's
    // searchSeq_ exceeds that number.
    ownSeq_ = ++VGraphTools::state().searchSeq;
}

void VGraphNode::destroy() {
    VGraph::linksChanged();
    parent.reset();
    activeConnection = nullptr;
    // Copies: a target's delete may reach back into this cell's lists when it links to itself.
    const auto out = connections;
    // Back links are looked up by this cell's r and c, so these must still be the ones its
    // neighbours know.
    for (const auto& con : out) {
        if (auto t = con ? con->to.lock() : nullptr) t->deleteConnectionTo(r, c);
    }
    connections.clear();
    for (const auto& con : out) {
        if (con) con->destroy();
    }
    const auto dout = dconnections;
    for (const auto& con : dout) {
        // deleteConnectionTo works on connections only, so the target's other list is passed in
        // directly.
        if (auto t = con ? con->to.lock() : nullptr) metaDeleteConnectionTo(t->dconnections, r, c);
    }
    dconnections.clear();
    for (const auto& con : dout) {
        if (con) con->destroy();
    }
}

namespace {

platform::core::Dynamic exportList(const std::vector<std::shared_ptr<VGraphConnection>>& list) {
    using platform::core::Dynamic;
    platform::core::DynamicArray out;
    for (const auto& con : list) {
        const VGraphNode* t = con ? con->to.get() : nullptr;
        // Dead links are left out, so the exported list can be shorter than the one held.
        if (!t) continue;
        out.push_back(Dynamic::array({Dynamic(t->r), Dynamic(t->c), Dynamic(con->cost), Dynamic(con->name)}));
    }
    return Dynamic::array(std::move(out));
}

}  // namespace

platform::core::Dynamic VGraphNode::toArray() const {
    using platform::core::Dynamic;
    // The values have no keys, so their order is the format; the two link lists come last.
    return Dynamic::array({Dynamic(r), Dynamic(c), Dynamic(name), Dynamic(nodeType), Dynamic(sectorNum),
                           exportList(connections), exportList(dconnections)});
}
