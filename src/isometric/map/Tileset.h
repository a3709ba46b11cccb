// A named, ordered list of the game's tiles (a "tileset" asset), looked up by tile id. Built by
// the tileset reader; read by the map loader once per cell and placement. Not the engine's
// `com::quorbel::models::scene::Tileset`.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Tile;

class Tileset : public platform::core::Object {
public:
    explicit Tileset(std::string name = {}) : name(std::move(name)) {}
    std::string toString() const override { return "[Tileset " + name + "]"; }

    std::string name;
    std::vector<std::shared_ptr<Tile>> tiles;

    // Makes the tileset the tile's owner and appends it; no check for repeated ids or tiles.
    void addTile(const std::shared_ptr<Tile>& tile);
    // The first tile of that id in list order; none is TS01 and null.
    std::shared_ptr<Tile> getTileID(std::int32_t id) const;
};
