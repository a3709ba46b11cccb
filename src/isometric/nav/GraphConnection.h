// A one-way weighted link between two tiles of a tile graph (HashGraph), and the non-owning
// link to a tile that the searches step through.
#pragma once

#include "isometric/core/WeakLink.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <utility>

class GraphNode;

// A non-owning link to a node (searches step through it without reference counting).
using NodeLink = WeakLink<GraphNode>;

class GraphConnection : public platform::core::Object {
public:
    explicit GraphConnection(const std::shared_ptr<GraphNode>& to = nullptr, double cost = 0, std::string name = "")
        : to(to), cost(cost), name(std::move(name)) {}

    // Weak: two-way pairs would otherwise keep each other alive; the graph holds its nodes.
    NodeLink to;
    double cost = 0;
    std::string name;
    // Not by name: a compact copy of the search has held it, so a change must reach the copies.
    bool searchIndexed = false;
    void noteLinksChanged() const;

    void destroy();
};
