// Generic graphs built by hand for the navigation tests: nodes added at grid coordinates, and the
// nodes a search's path visits, in order.
#pragma once

#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/render/DrawStack.h"

#include <memory>
#include <string>
#include <vector>

namespace navtest {

using Node = std::shared_ptr<GenNode>;

// A fresh graph; the isometric error lists are emptied first, so a test reads only its own reports.
struct Graph {
    std::shared_ptr<GenGraph> g = std::make_shared<GenGraph>();
    explicit Graph(const std::string& name = "G") {
        g->name = name;
        DrawStack::resetErrors();
    }
    // A node at row r, column c, added to the graph.
    Node node(int r, int c) {
        auto n = std::make_shared<GenNode>(r, c);
        g->add(n);
        return n;
    }
};

inline std::vector<Node> nodesOf(const GAStep::Path& p) {
    std::vector<Node> out;
    for (const auto& s : *p) out.push_back(s->node);
    return out;
}

}  // namespace navtest
