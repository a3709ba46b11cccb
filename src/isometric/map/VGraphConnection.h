// One directed edge of a cell graph (`VGraph`), held in a cell's `connections` or `dconnections`:
// its target, cost, label and kind (walk, fall, fly; any number in the sector's draw chains).
#pragma once

#include "isometric/core/WeakLink.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class VGraphNode;

// The target of a connection, held without owning it: neighbouring cells link both ways and the
// map keeps its cells, so an owning link would keep a dropped map alive.
using VGraphTarget = WeakLink<VGraphNode>;

class VGraphConnection : public platform::core::Object {
public:
    static constexpr std::int32_t CON_TYPE_WALK = 1;
    static constexpr std::int32_t CON_TYPE_FALL = 2;
    static constexpr std::int32_t CON_TYPE_FLY = 3;

    explicit VGraphConnection(const std::shared_ptr<VGraphNode>& to = nullptr, double cost = 0,
                              std::int32_t connectType = 0)
        : to(to), cost(cost), connectType(connectType) {}

    VGraphTarget to;
    double cost = 0;
    std::string name;
    std::int32_t connectType = 0;

    // The target goes; cost, name and kind stay. The lookups skip a connection without target.
    void destroy();
};
