// A named tile graph as the registry (AITools) holds it.
#pragma once

#include "isometric/nav/HashGraph.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

class GraphContainer : public platform::core::Object {
public:
    explicit GraphContainer(std::string name = "");

    std::shared_ptr<HashGraph> graph;
    std::string name;

    // Empties the graph; the container keeps it.
    void destroy();
};
