// One one-way weighted edge of a generic graph (`GenGraph`), held in the `connections` list of the
// node it leaves. The sector graph's edges also name the doorway they pass through.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class GenNode;
class Doorway;

class GenConnection : public platform::core::Object {
public:
    explicit GenConnection(const std::shared_ptr<GenNode>& to = nullptr, double cost = 0, std::int32_t color = -1)
        : to(to), cost(cost), color(color) {}

    // ---- fields, in declaration order ----
    // Held weakly: graphs link their nodes both ways, and the graph keeps its nodes alive.
    std::weak_ptr<GenNode> to;
    double cost = 0;
    std::string name;
    std::int32_t color = -1;
    std::weak_ptr<Doorway> doorway;  // the owner sector keeps its doorways

    // The target goes; nothing else changes.
    void destroy() { to.reset(); }
};
