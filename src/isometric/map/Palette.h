// A palette of the map editor: a named, described list of the game's tiles offered for painting.
// Declared by "palettelib" assets; a tileset's tiles join the palette they name when the tileset
// registers. The asset loader finds palettes by name, the editor by description.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class Tile;

class Palette : public platform::core::Object {
public:
    explicit Palette(std::string name = {}, std::string description = {})
        : name(std::move(name)), description(std::move(description)) {}
    std::string toString() const override { return "[Palette " + name + "]"; }

    std::string name;
    std::string description;
    std::vector<std::shared_ptr<Tile>> tiles;

    // Appends unchecked (no duplicate or null test) and leaves the tile as it is.
    void addTile(const std::shared_ptr<Tile>& tile) { tiles.push_back(tile); }
};
