// The game's tile declaration (not the engine's `com::quorbel::models::scene::Tile`): what a map
// cell is built from — its structure type, flags, and the stairs surface. This file holds the
// fields the actor physics reads; the tilesets and tile planes come with the map-cell work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>

class Tile : public platform::core::Object {
public:
    explicit Tile(std::int32_t id = 0) : id(id) {}

    std::int32_t id = 0;
    std::string name;
    std::int32_t tileType = 0;
    std::int32_t structureType = 0;
    bool invisible = false;
    bool partial = false;
    bool halfpillar = false;
    bool shadow_blocker = false;
    bool noEnterFlag = false;   // the cell may not be entered
    bool psuedoFloor = false;   // a floor that can be fallen through
    double capHeight = 0;
    // The stairs surface in levels: slopeX * fx + interceptX + interceptY + slopeY * fy for the
    // fractions fx, fy of the point across the cell.
    double slopeX = 0;
    double interceptX = 0;
    double slopeY = 0;
    double interceptY = 0;
};
