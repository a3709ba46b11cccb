// The cell as a node of the map's cell graph: its connections and the type tests of borders.
#include "isometric/VGraphNode.h"

#include "isometric/Doorway.h"
#include "isometric/GenNode.h"
#include "isometric/VGraphConnection.h"

#include <algorithm>

bool VGraphNode::isNeighboringType(std::int32_t type) {
    return isOccupiableType(type) || type == NODE_TYPE_DOORXZ || type == NODE_TYPE_DOORYZ;
}

// Unlike isNeighboringType, this leaves AIR out: a cell of air can be a neighbour but has no floor
// to walk on.
bool VGraphNode::isWalkableDoorwayType(std::int32_t type) {
    return isFloorType(type) || type == NODE_TYPE_DOORXZ || type == NODE_TYPE_DOORYZ;
}

bool VGraphNode::isWindowType(std::int32_t type) { return type == NODE_TYPE_WINDOWXZ || type == NODE_TYPE_WINDOWYZ; }

// The first argument takes no part; the connection goes into this cell's own list, one way.
void VGraphNode::connectTo(const std::shared_ptr<VGraphNode>&, const std::shared_ptr<VGraphNode>& to, double cost,
                           std::int32_t connectType) {
    metaConnectTo(connections, to, cost, connectType);
}

std::shared_ptr<VGraphConnection> VGraphNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    return metaGetConnectionTo(connections, row, column);
}

void VGraphNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    metaDeleteConnectionTo(connections, row, column);
}

void VGraphNode::metaConnectTo(std::vector<std::shared_ptr<VGraphConnection>>& list,
                               const std::shared_ptr<VGraphNode>& to, double cost, std::int32_t connectType) {
    list.push_back(std::make_shared<VGraphConnection>(to, cost, connectType));
}

std::shared_ptr<VGraphConnection> VGraphNode::metaGetConnectionTo(
    const std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t row, std::int32_t column) {
    for (const auto& con : list) {
        // A connection holds its target weakly, so one whose target is gone is passed over and
        // cannot match.
        auto t = con ? con->to.lock() : nullptr;
        if (t && t->r == row && t->c == column) return con;
    }
    return nullptr;
}

void VGraphNode::metaDeleteConnectionTo(std::vector<std::shared_ptr<VGraphConnection>>& list, std::int32_t row,
                                        std::int32_t column) {
    auto con = metaGetConnectionTo(list, row, column);
    if (!con) return;
    // Only the first match goes; a second link to the same coordinates needs another call. The
    // local `con` keeps the connection alive for the destroy that follows.
    list.erase(std::find(list.begin(), list.end(), con));
    con->destroy();
}

void VGraphNode::destroy() {
    // Copies: a target's delete may reach back into this cell's lists when it links to itself.
    const auto out = connections;
    // Back links are found through this cell's outgoing ones and matched by coordinates. If (0,0)
    // links twice to (0,1), that neighbour is asked twice to drop its link to (0,0), which also
    // removes a doubled back link.
    for (const auto& con : out) {
        if (auto t = con ? con->to.lock() : nullptr) t->deleteConnectionTo(r, c);
    }
    connections.clear();
    for (const auto& con : out) {
        if (con) con->destroy();
    }
    // The same cut for the second list. It calls the static helper on the target's dconnections,
    // since deleteConnectionTo works on `connections` alone.
    const auto dout = dconnections;
    for (const auto& con : dout) {
        if (auto t = con ? con->to.lock() : nullptr) metaDeleteConnectionTo(t->dconnections, r, c);
    }
    dconnections.clear();
    for (const auto& con : dout) {
        if (con) con->destroy();
    }
}
