// A named cell graph as the graph registry (VGraphTools) holds it.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

class VGraph;

// A named graph of the graph registry.
class VGraphContainer : public platform::core::Object {
public:
    explicit VGraphContainer(std::string name = "");

    std::shared_ptr<VGraph> graph;
    std::string name;

    // Empties the graph; the container keeps it.
    void destroy();
};
