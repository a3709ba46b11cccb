// One step of a path the cell-graph search found (VAStar.bestPathSteps): the cell, and the name
// and cost of the connection that led into it ("start" and 0 for the first cell).
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>

class VGraphNode;

class VGraphStep : public platform::core::Object {
public:
    explicit VGraphStep(const std::shared_ptr<VGraphNode>& node = nullptr, std::string name = "", double cost = 0)
        : node(node), name(std::move(name)), cost(cost) {}

    std::shared_ptr<VGraphNode> node;
    std::string name;
    double cost = 0;
};
