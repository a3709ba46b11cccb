// An exit box of a map: an inclusive box of cells that leads to an exit of another map.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class MapNode;
class Sector;

class MapExit : public platform::core::Object {
public:
    MapExit(std::int32_t min_row = 0, std::int32_t min_col = 0, std::int32_t min_lvl = 0, std::int32_t max_row = 0,
            std::int32_t max_col = 0, std::int32_t max_lvl = 0)
        : min_row(min_row), min_col(min_col), min_lvl(min_lvl), max_row(max_row), max_col(max_col), max_lvl(max_lvl) {}

    std::weak_ptr<MapNode> map;  // the exit's own map (it owns its exits)
    std::weak_ptr<Sector> sector;
    std::weak_ptr<MapNode> targetMap;  // maps are owned by the asset registry
    std::weak_ptr<MapExit> targetExit;
    std::string referenceName;
    std::string mapName;
    std::string targetName;
    std::int32_t min_row = 0;
    std::int32_t min_col = 0;
    std::int32_t min_lvl = 0;
    std::int32_t max_row = 0;
    std::int32_t max_col = 0;
    std::int32_t max_lvl = 0;

    // The side test of a box one cell thick: the cell one step beyond it along the thin axis lies
    // in no sector. False for a thicker box or without a map.
    bool isDirection(std::int32_t dr, std::int32_t dc, std::int32_t dl) const;
};
