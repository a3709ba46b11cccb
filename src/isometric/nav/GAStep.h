// One step of a path the generic A* search found: the node reached, and the name and cost of the
// connection followed into it ("start" and 0 for the first).
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GenNode;

class GAStep : public platform::core::Object {
public:
    explicit GAStep(const std::shared_ptr<GenNode>& node = nullptr, std::string name = {}, double cost = 0)
        : node(node), name(std::move(name)), cost(cost) {}

    std::shared_ptr<GenNode> node;
    std::string name;
    double cost = 0;

    using Path = std::optional<std::vector<std::shared_ptr<GAStep>>>;
    // The sum of the steps' costs: -1 for no path (none), 0 for an empty one.
    static double arrayCost(const Path& steps);
};
