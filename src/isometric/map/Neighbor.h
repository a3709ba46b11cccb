// One adjacent sector as one sector sees it: the sector's own cells that touch it (once per
// touching face) and their box. Made by `Sector.findNeighbors`; the doorway finder reads it.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Sector;
class VGraphNode;

class Neighbor : public platform::core::Object {
public:
    explicit Neighbor(const std::shared_ptr<Sector>& owner = nullptr, const std::shared_ptr<Sector>& to = nullptr)
        : owner(owner), to(to) {}

    // ---- fields, in declaration order ----
    std::weak_ptr<Sector> owner;  // the map owns both sectors
    std::weak_ptr<Sector> to;
    std::vector<std::shared_ptr<VGraphNode>> nodes;
    std::int32_t min_row = 99999999;
    std::int32_t min_col = 99999999;
    std::int32_t min_lvl = 99999999;
    std::int32_t max_row = -99999999;
    std::int32_t max_col = -99999999;
    std::int32_t max_lvl = -99999999;

    // Appends a cell of a neighbouring type and widens the box; NB00 for another type (or null).
    void addNode(const std::shared_ptr<VGraphNode>& cell);
};
