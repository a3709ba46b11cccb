// One passage from a sector into a neighbouring one: its cells (walkable ones and the others), the
// box that holds them, the AI cost of passing and its connection in the map's sector graph. Made
// by the sector's doorway finder and by the map reader; linked by `Sector.linkDoorways`.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class VGraphNode;
class GenConnection;

class Doorway : public platform::core::Object {
public:
    explicit Doorway(const std::shared_ptr<Sector>& owner = nullptr, const std::shared_ptr<Sector>& to = nullptr)
        : owner(owner), to(to) {}

    // ---- fields, in declaration order ----
    std::weak_ptr<Sector> owner;  // the map owns its sectors, the owner sector its doorways
    std::weak_ptr<Sector> to;
    std::vector<std::shared_ptr<VGraphNode>> walkNodes;
    std::vector<std::shared_ptr<VGraphNode>> flyNodes;
    std::vector<std::shared_ptr<VGraphNode>> allNodes;
    std::int32_t min_row = 99999999;
    std::int32_t min_col = 99999999;
    std::int32_t min_lvl = 99999999;
    std::int32_t max_row = -99999999;
    std::int32_t max_col = -99999999;
    std::int32_t max_lvl = -99999999;
    double aicost = 0;
    std::shared_ptr<GenConnection> sgConnection;

    // Adds a cell of a neighbouring type (walkable ones as floor doorway cells, air as air
    // doorway cells), points it here and widens the box; DO01 for null, DO00 for another type.
    void addNode(const std::shared_ptr<VGraphNode>& cell);
    // Whether the cell at the box's minimum corner plus the offsets lies in `to`.
    bool isDirection(std::int32_t dr, std::int32_t dc, std::int32_t dl) const;
};
