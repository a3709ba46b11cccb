#include "isometric/nav/GenNode.h"

#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

std::shared_ptr<GenConnection> GenNode::connectTo(const std::shared_ptr<GenNode>& node, double cost,
                                                  std::int32_t color) {
    const auto mine = owner.lock();
    const auto theirs = node ? node->owner.lock() : nullptr;
    if (mine != theirs) IsoErrors::report("GN00", "nodeA nodeB Graph Mismatch");
    auto con = std::make_shared<GenConnection>(node, cost, color);
    connections.push_back(con);
    return con;
}

bool GenNode::uniqueConnectTo(const std::shared_ptr<GenNode>& node, double cost) {
    if (getConnectionToNode(node)) return false;
    if (node) {
        const auto me = static_cast<const GenNode*>(this);
        for (const auto& con : node->connections) {
            auto t = con ? con->to.lock() : nullptr;
            if (t && t.get() == me) return true;
        }
    }
    connections.push_back(std::make_shared<GenConnection>(node, cost));
    return false;
}

std::shared_ptr<GenConnection> GenNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    for (const auto& con : connections) {
        auto t = con ? con->to.lock() : nullptr;
        if (t && t->r == row && t->c == column) return con;
    }
    return nullptr;
}

std::shared_ptr<GenConnection> GenNode::getConnectionToNode(const std::shared_ptr<GenNode>& node) const {
    for (const auto& con : connections) {
        if (con && con->to.lock() == node) return con;
    }
    return nullptr;
}

void GenNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    auto con = getConnectionTo(row, column);
    if (!con) return;
    connections.erase(std::find(connections.begin(), connections.end(), con));
    con->destroy();
}

void GenNode::destroy() {
    activeConnection.reset();
    parent.reset();
    const auto list = connections;
    for (const auto& con : list) {
        if (auto t = con ? con->to.lock() : nullptr) t->deleteConnectionTo(r, c);
    }
    connections.clear();
    for (const auto& con : list) {
        if (con) con->destroy();
    }
}

ORVINT_REGISTER_CLASS(GenNode, "GenNode", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t>()
        .field("r", &GenNode::r)
        .field("c", &GenNode::c)
        .field("name", &GenNode::name)
        .field("connections", &GenNode::connections);
    isometric_fields::weakField(c, "owner", &GenNode::owner);
    c.field("g", &GenNode::g).field("f", &GenNode::f);
    isometric_fields::weakField(c, "parent", &GenNode::parent);
    c.field("activeConnection", &GenNode::activeConnection);
    isometric_fields::linkField(c, "doorway", &GenNode::doorway);
    isometric_fields::linkField(c, "vgNode", &GenNode::vgNode);
    isometric_fields::linkField(c, "sector", &GenNode::sector);
    isometric_fields::linkField(c, "sc", &GenNode::sc);
    c.field("markLevel", &GenNode::markLevel)
        .field("depth", &GenNode::depth)
        .field("color", &GenNode::color)
        .rawMethod("connectTo",
                   [](GenNode& n, platform::core::DynamicArray& args) {
                       // A link to nothing by name is a script's slip: refused, not made.
                       auto to = !args.empty() ? args[0].getObjectAs<GenNode>() : nullptr;
                       if (!to) {
                           TRACE_CLASS("GenNode", "connectTo: argument 1 is not a GenNode; nothing done");
                           return platform::core::Dynamic();
                       }
                       const double cost = args.size() > 1 ? args[1].numberOrZero() : 0.0;
                       const auto color =
                           args.size() > 2 && !args[2].isNull() ? platform::core::fromDynamic<std::int32_t>(args[2]) : -1;
                       return platform::core::Dynamic(n.connectTo(to, cost, color));
                   })
        .rawMethod("uniqueConnectTo",
                   [](GenNode& n, platform::core::DynamicArray& args) {
                       auto to = !args.empty() ? args[0].getObjectAs<GenNode>() : nullptr;
                       if (!to) {
                           TRACE_CLASS("GenNode", "uniqueConnectTo: argument 1 is not a GenNode; nothing done");
                           return platform::core::Dynamic(false);
                       }
                       return platform::core::Dynamic(n.uniqueConnectTo(to, args.size() > 1 ? args[1].numberOrZero() : 0.0));
                   })
        .method("getConnectionTo", &GenNode::getConnectionTo)
        .method("getConnectionToNode", &GenNode::getConnectionToNode)
        .method("connectionTo", &GenNode::connectionTo)
        .method("isConnectedTo", &GenNode::isConnectedTo)
        .method("deleteConnectionTo", &GenNode::deleteConnectionTo)
        .method("destroy", &GenNode::destroy);
}
