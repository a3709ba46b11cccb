/*
 * Turns the tile-unit measures of an actor type into grid pixels and registers the class under its
 * field and getter names. Each conversion multiplies one stored factor by a dimension fetched from
 * the current map during the call, so nothing is cached and a change of map or of a field shows on
 * the next read.
 */
#include "isometric/actor/VActorType.h"

#include "isometric/map/MapNode.h"
#include "platform/core/ClassBuilder.h"

namespace {

// Gives 0 while no map is current, so every measure scaled by it collapses to 0 instead of
// dereferencing a null map.
double tileSize() {
    const auto& map = MapNode::state().currentMap;
    return map ? double(map->tileSize) : 0.0;
}

double tileDepth() {
    const auto& map = MapNode::state().currentMap;
    return map ? double(map->tileDepth) : 0.0;
}

}  // namespace

double VActorType::gridOriginX() const { return tileSize() * originX; }
double VActorType::gridOriginY() const { return tileDepth() * originY; }
double VActorType::gridOffsetX() const { return tileSize() * offsetX; }
double VActorType::gridOffsetY() const { return tileDepth() * offsetY; }
double VActorType::gridRadius() const { return tileSize() * radius; }
double VActorType::gridDepth() const { return tileDepth() * depth; }
double VActorType::gridWidth() const { return tileSize() * width; }
// Scaled by tileSize, not tileDepth: with a tileSize of 64, a height of 1.5 gives 96.
double VActorType::gridHeight() const { return tileSize() * height; }

ORVINT_REGISTER_CLASS(VActorType, "VActorType", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &VActorType::name)
        .field("originX", &VActorType::originX)
        .field("originY", &VActorType::originY)
        .field("offsetX", &VActorType::offsetX)
        .field("offsetY", &VActorType::offsetY)
        .field("radius", &VActorType::radius)
        .field("depth", &VActorType::depth)
        .field("width", &VActorType::width)
        .field("height", &VActorType::height)
        .field("useStateManager", &VActorType::useStateManager)
        .field("player", &VActorType::player)
        .field("npc", &VActorType::npc)
        .field("projectile", &VActorType::projectile)
        .field("vobject", &VActorType::vobject)
        .field("drawBottom", &VActorType::drawBottom)
        .field("sensor", &VActorType::sensor)
        .field("onXYCollision", &VActorType::onXYCollision)
        .field("onZCollision", &VActorType::onZCollision);
    struct Grid {
        const char* name;
        double (VActorType::*get)() const;
    };
    static const Grid grid[] = {{"gridOriginX", &VActorType::gridOriginX}, {"gridOriginY", &VActorType::gridOriginY},
                                {"gridOffsetX", &VActorType::gridOffsetX}, {"gridOffsetY", &VActorType::gridOffsetY},
                                {"gridRadius", &VActorType::gridRadius},   {"gridDepth", &VActorType::gridDepth},
                                {"gridWidth", &VActorType::gridWidth},     {"gridHeight", &VActorType::gridHeight}};
    // Each conversion is registered twice from one table row: as a property with no setter, and as
    // a method such as get_gridRadius. A new conversion needs just one more row.
    for (const auto& g : grid) {
        c.property(g.name, g.get, nullptr);
        c.method(std::string("get_") + g.name, g.get);
    }
}
