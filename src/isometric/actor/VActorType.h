// The description of a kind of isometric actor, one per "vactor" asset: the footprint of its
// bounding cylinder, its sprite anchor and extents (in tile units), its role flags and the names
// of the contact handlers it installs. The grid properties turn the tile units into grid pixels
// of the map current when they are read. Shared by every actor made from it.
#pragma once

#include "platform/core/Object.h"

#include <optional>
#include <string>

class VActorType : public platform::core::Object {
public:
    explicit VActorType(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    double originX = 0;  // tile widths
    double originY = 0;  // tile depths
    double offsetX = 0;  // tile widths
    double offsetY = 0;  // tile depths
    double radius = 0;   // tile widths
    double depth = 0;    // tile depths
    double width = 0;    // tile widths
    double height = 0;   // tile widths: an extent in the grid plane
    bool useStateManager = false;
    bool player = false;
    bool npc = false;
    bool projectile = false;
    bool vobject = false;
    bool drawBottom = false;
    bool sensor = false;
    std::optional<std::string> onXYCollision;
    std::optional<std::string> onZCollision;

    // Grid pixels of the current map (0 without one).
    double gridOriginX() const;
    double gridOriginY() const;
    double gridOffsetX() const;
    double gridOffsetY() const;
    double gridRadius() const;
    double gridDepth() const;
    double gridWidth() const;
    double gridHeight() const;
};
