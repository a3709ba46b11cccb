// Regions and terrain regions: made from the scene's definitions when it loads and on request
// (a shape, a box, a circle), numbered, registered, found and removed; and whether an actor is
// in a region. Without physics a region is a hitbox in the group "Regions" and there are no
// terrain regions.
#include "com/quorbel/Engine.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/physics/ShapeCopy.h"
#include "com/quorbel/models/scene/RegionDef.h"
#include "com/quorbel/models/scene/TerrainDef.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <box2d/box2d.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace com::quorbel {

namespace {

using models::GameModel;
using models::Region;
using models::ShapeList;
using models::Terrain;
using platform::core::contentFault;

constexpr const char* ENGINE_REGIONS_CLASS = "Engine";

// NaN and both infinities fail the test; an empty list passes.
bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A trace naming the operation and its arguments when one of them is not a finite number.
bool refuseNonFinite(const char* operation, std::initializer_list<double> values) {
    // True means refused, and callers leave at once on it, so this check has to run before the
    // values reach a position or a Box2D shape.
    if (allFinite(values)) return false;
    std::string text;
    // The separator goes in only once the text holds something, so the arguments 3 and 4 read as
    // "3, 4" with nothing trailing.
    for (double v : values) text += (text.empty() ? "" : ", ") + platform::core::numberToString(v);
    return contentFault(
        ENGINE_REGIONS_CLASS,
        std::string("Engine.") + operation + "(" + text + ") is refused: every argument must be a finite number", true);
}

// Box and circle sizes become Box2D shapes: they must be above 0.
bool refuseNonPositive(const char* operation, double a, double b) {
    // Asking for "above 0" rather than "not 0 or below" also refuses NaN, which fails every
    // ordered comparison.
    if (a > 0 && b > 0) return false;
    return contentFault(ENGINE_REGIONS_CLASS,
                        std::string("Engine.") + operation + ": size " + platform::core::numberToString(a) + " x " +
                            platform::core::numberToString(b) + " is refused; give sizes above 0 pixels",
                        true);
}

// SetAsBox takes half-extents, so the full size is converted and then halved: 64 x 32 pixels gives
// the physical equivalent of 32 and 16. The box is centred on the body's origin, which is why the
// box creators pass offset = true to turn a corner position into a centre.
std::shared_ptr<b2Shape> boxShape(double w, double h) {
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(static_cast<float>(Engine::toPhysicalUnits(w) / 2), static_cast<float>(Engine::toPhysicalUnits(h) / 2));
    return box;
}

// The circle's centre m_p keeps Box2D's default of (0, 0), so like the box it is centred on the
// body's origin.
std::shared_ptr<b2Shape> circleShape(double r) {
    auto circle = std::make_shared<b2CircleShape>();
    circle->m_radius = static_cast<float>(Engine::toPhysicalUnits(r));
    return circle;
}

// A Box2D shape handed over by native code: the list holds a copy of it, so the caller keeps
// its own. Null, traced, for a null shape or a chain (a chain's copy would share its vertex
// buffer, and an area is a circle or polygons anyway).
std::shared_ptr<b2Shape> own(const char* operation, const b2Shape* shape) {
    const std::shared_ptr<b2Shape> none;
    if (!shape)
        return contentFault(ENGINE_REGIONS_CLASS, std::string("Engine.") + operation + ": the shape is null", none);
    auto copy = models::physics::copyShape(*shape);
    if (!copy)
        return contentFault(ENGINE_REGIONS_CLASS,
                            std::string("Engine.") + operation + ": the shape is a chain; give a circle or a polygon",
                            none);
    return copy;
}

}  // namespace

// ---- loading from the scene ----

void Engine::loadRegions() {
    // The table is made before the early returns, so a scene without definitions leaves an empty
    // table, not the old scene's regions. addRegion refuses to register while the table is null.
    regions = std::make_shared<utils::IntTable<RegionPtr>>();
    if (!scene) return;
    const auto defs = scene->regions.getIntMap();
    if (!defs) return;
    const bool withPhysics = !state().NO_PHYSICS;
    // The map key serves only the trace below; the region is registered under def->ID.
    for (const auto& [key, value] : *defs) {
        const auto def = value.getObjectAs<models::scene::RegionDef>();
        if (!def) {
            TRACE("Engine.loadRegions: scene " + std::to_string(scene->ID) + ": region " + std::to_string(key) +
                  " is " + value.toString() + ", not a region definition; skipped");
            continue;
        }
        if (refuseNonFinite("loadRegions", {def->x, def->y})) continue;
        RegionPtr region;
        // The constructor can throw for a definition it cannot use. Catching it inside the loop
        // costs the scene that one region and keeps the rest.
        try {
            region = std::make_shared<Region>(this, def->x, def->y, *def->shapes, def->simpleBounds);
        } catch (const platform::core::ScriptError& e) {
            TRACE("Engine.loadRegions: scene " + std::to_string(scene->ID) + ", region " + std::to_string(def->ID) +
                  ": " + e.what() + "; skipped");
            continue;
        }
        region->setName(def->name);
        // With physics a region is placed by its centre while the definition gives the top-left
        // corner: x 100 with a width of 50 becomes 125. The size is known only after construction,
        // so the move cannot be folded into the constructor call. A hitbox keeps the corner
        // position it was built with.
        if (withPhysics) region->setXY(def->x + region->regionWidth / 2, def->y + region->regionHeight / 2);
        // Set before addRegion, which gives a new number to a region that still has UNSET_ID.
        region->ID = def->ID;
        addRegion(region);
    }
}

namespace {

// A terrain region that its source colours is drawn in that colour (read as 0xRRGGBB, opaque),
// at the bottom of the bottom layer: beneath the actors that rest on it. The picture is made once,
// where the body lies when the scene loads.
void drawFill(Engine& engine, const models::Terrain& terrain, const models::ShapeList& shapes) {
    const b2Body* body = terrain.getBody();
    const auto container = engine.actorsPerLayer ? engine.actorsPerLayer->get(engine.getBottomLayer()) : nullptr;
    if (!body || !container || shapes.empty()) return;
    auto fill = std::make_shared<platform::display::Shape>();
    auto& g = *fill->getGraphics();
    // The mask drops the top byte, so 0xFF336699 and 0x336699 draw the same colour.
    g.beginFill(std::uint32_t(terrain.fillColor) & 0xFFFFFFu);
    for (const auto& shape : shapes) {
        if (!shape) continue;
        if (shape->GetType() == b2Shape::e_circle) {
            const auto& c = static_cast<const b2CircleShape&>(*shape);
            if (!std::isfinite(c.m_p.x) || !std::isfinite(c.m_p.y) || !std::isfinite(c.m_radius)) continue;
            g.drawCircle(Engine::toPixelUnits(c.m_p.x), Engine::toPixelUnits(c.m_p.y), Engine::toPixelUnits(c.m_radius));
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto& p = static_cast<const b2PolygonShape&>(*shape);
            bool finite = true;
            // All the vertices are tested before the first moveTo, so a polygon with one bad
            // vertex is left out whole instead of being half drawn.
            for (int i = 0; i < p.m_count; ++i) finite = finite && std::isfinite(p.m_vertices[i].x) && std::isfinite(p.m_vertices[i].y);
            if (!finite) continue;
            for (int i = 0; i < p.m_count; ++i) {
                const double x = Engine::toPixelUnits(p.m_vertices[i].x), y = Engine::toPixelUnits(p.m_vertices[i].y);
                if (i == 0) {
                    g.moveTo(x, y);
                } else {
                    g.lineTo(x, y);
                }
            }
        }
    }
    g.endFill();
    // The outlines above are in the body's own coordinates; moving the picture to the body's
    // position puts them in the scene. The caller must therefore have placed the terrain before it
    // calls drawFill.
    fill->setX(Engine::toPixelUnits(body->GetPosition().x));
    fill->setY(Engine::toPixelUnits(body->GetPosition().y));
    // Index 0 puts the picture beneath what the container already holds. Of two filled terrains,
    // the one loaded later lies under the earlier one.
    container->addChildAt(fill, 0);
}

}  // namespace

// As in loadRegions, the table is made before the early returns: without physics it exists but
// stays empty, so lookups find nothing and need no special case.
void Engine::loadTerrainRegions() {
    terrainRegions = std::make_shared<utils::IntTable<TerrainPtr>>();
    if (state().NO_PHYSICS || !scene) return;
    const auto defs = scene->terrainRegions.getIntMap();
    if (!defs) return;
    for (const auto& [key, value] : *defs) {
        const auto def = value.getObjectAs<models::scene::TerrainDef>();
        if (!def) {
            TRACE("Engine.loadTerrainRegions: scene " + std::to_string(scene->ID) + ": terrain region " +
                  std::to_string(key) + " is " + value.toString() + ", not a terrain-region definition; skipped");
            continue;
        }
        if (refuseNonFinite("loadTerrainRegions", {def->x, def->y})) continue;
        TerrainPtr terrain;
        try {
            terrain = std::make_shared<Terrain>(this, def->x, def->y, *def->shapes, def->groupID, def->fillColor);
        } catch (const platform::core::ScriptError& e) {
            TRACE("Engine.loadTerrainRegions: scene " + std::to_string(scene->ID) + ", terrain region " +
                  std::to_string(def->ID) + ": " + e.what() + "; skipped");
            continue;
        }
        terrain->setName(def->name);
        // The definition's position is in physical units and regionWidth in pixels, so the
        // position is converted before half the size is added to get from the corner to the
        // centre.
        terrain->setX(toPixelUnits(def->x) + terrain->regionWidth / 2);
        terrain->setY(toPixelUnits(def->y) + terrain->regionHeight / 2);
        terrain->ID = def->ID;
        addTerrainRegion(terrain);
        // The whole value is compared with 0, while drawFill uses only its low 24 bits: 0 means no
        // fill, and 0xFF000000 is drawn as black.
        if (def->fillColor != 0) drawFill(*this, *terrain, *def->shapes);
    }
}

// ---- regions ----

RegionPtr Engine::createRegion(double x, double y, b2Shape* shape, bool offset) {
    // With offset, x and y are the top-left corner of the shape's bounds; without it the region
    // stays where its constructor put it. The caller keeps its shape, since the region is built
    // from a copy. Null comes back when the request is refused.
    if (state().NO_PHYSICS) {
        return contentFault(ENGINE_REGIONS_CLASS,
                            "Engine.createRegion needs physics; without it use createBoxRegion or createCircularRegion",
                            RegionPtr());
    }
    if (refuseNonFinite("createRegion", {x, y})) return nullptr;
    ShapeList shapes{own("createRegion", shape)};
    // The order matters: own() has already traced a null shape or a chain, and testing shapes[0]
    // first keeps that null out of usable().
    if (!shapes[0] || models::area::usable("Engine.createRegion", shapes).empty()) return nullptr;
    auto region = std::make_shared<Region>(this, x, y, shapes, std::nullopt);
    // A corner at (100, 80) with a 40 x 20 region gives the centre (120, 90).
    if (offset) region->setXY(x + region->regionWidth / 2, y + region->regionHeight / 2);
    addRegion(region);
    return region;
}

// In both modes x and y name the top-left corner. Without physics the region is a plain rectangle
// with no shapes. With physics the size must be above 0, and createRegion moves the corner
// position to the centre.
RegionPtr Engine::createBoxRegion(double x, double y, double width, double height) {
    if (refuseNonFinite("createBoxRegion", {x, y, width, height})) return nullptr;
    if (state().NO_PHYSICS) {
        auto region = std::make_shared<Region>(this, x, y, ShapeList{},
                                               platform::geom::Rectangle(0, 0, width, height));
        addRegion(region);
        return region;
    }
    if (refuseNonPositive("createBoxRegion", width, height)) return nullptr;
    // The local pointer only has to keep the box alive during the call, because createRegion
    // copies the shape.
    const auto box = boxShape(width, height);
    return createRegion(x, y, box.get(), true);
}

// The position is the top-left corner of the circle's bounding square, not its centre. Without
// physics that square is the region itself: radius 25 gives a hitbox of 50 x 50, corners included.
RegionPtr Engine::createCircularRegion(double x, double y, double radius) {
    if (refuseNonFinite("createCircularRegion", {x, y, radius})) return nullptr;
    if (state().NO_PHYSICS) {
        auto region = std::make_shared<Region>(this, x, y, ShapeList{},
                                               platform::geom::Rectangle(0, 0, 2 * radius, 2 * radius));
        addRegion(region);
        return region;
    }
    if (refuseNonPositive("createCircularRegion", radius, radius)) return nullptr;
    const auto circle = circleShape(radius);
    return createRegion(x, y, circle.get(), true);
}

// A null region is a programming error and throws, whereas a missing table is reported as a
// content fault and the region is left unregistered.
void Engine::addRegion(const RegionPtr& region) {
    if (!region) throw platform::core::ScriptError::text("Engine.addRegion: the region is null");
    if (!regions)
        return contentFault(ENGINE_REGIONS_CLASS,
                            "Engine.addRegion: no scene is loaded; " + region->toString() + " is not registered");
    if (region->ID == Region::UNSET_ID) region->ID = nextRegionID();
    // Adding the same object again is silent; only a different region under the same ID is traced
    // as replaced.
    if (const auto old = regions->get(region->ID); old && old != region) {
        TRACE("Engine.addRegion: " + region->toString() + " replaces " + old->toString() + " under ID " +
              std::to_string(region->ID));
    }
    regions->set(region->ID, region);
    // Without physics the hitbox must also be a child of the "Regions" group. removeRegion undoes
    // both steps, so a change to one has to be matched in the other.
    if (state().NO_PHYSICS && groups) {
        if (const auto group = groups->get(GameModel::REGION_ID)) group->addChild(region);
    }
}

// The local pointer keeps the region alive after the table lets go of it, for destroy() and for
// the removal from the group. An unknown ID, or no table at all, does nothing.
void Engine::removeRegion(std::int32_t ID) {
    const RegionPtr region = getRegion(ID);
    if (!region) return;
    regions->remove(region->ID);
    region->destroy();
    if (state().NO_PHYSICS && groups) {
        if (const auto group = groups->get(GameModel::REGION_ID)) group->removeChild(region);
    }
}

RegionPtr Engine::getRegion(std::int32_t ID) { return regions ? regions->get(ID) : nullptr; }

IntTablePtr<RegionPtr> Engine::getRegions() { return regions; }

// One above the largest key, with -1 standing in for an empty table, so the first ID is 0. Keys 0,
// 1 and 5 give 6: gaps are not filled, but removing 5 makes the next ID 2.
std::int32_t Engine::nextRegionID() const { return regions ? regions->largestKey(-1) + 1 : 0; }

// The region registered under the ID is the one asked, so a region that has been replaced is
// answered by its replacement.
bool Engine::isInRegion(const ActorPtr& actor, const RegionPtr& region) {
    if (region && regions && regions->has(region->ID)) return regions->get(region->ID)->containsActor(actor);
    return contentFault(ENGINE_REGIONS_CLASS, "Region does not exist.", false);
}

// ---- terrain regions ----

TerrainPtr Engine::createTerrainRegion(double x, double y, b2Shape* shape, bool offset, std::int32_t groupID) {
    // A terrain region needs a live Box2D world as well as physics being switched on. The box and
    // circle versions have no such test of their own and rely on this one.
    if (state().NO_PHYSICS || !world) {
        return contentFault(ENGINE_REGIONS_CLASS,
                            "Engine.createTerrainRegion: terrain regions need physics; none is made", TerrainPtr());
    }
    if (refuseNonFinite("createTerrainRegion", {x, y})) return nullptr;
    ShapeList shapes{own("createTerrainRegion", shape)};
    if (!shapes[0] || models::area::usable("Engine.createTerrainRegion", shapes).empty()) return nullptr;
    auto terrain = std::make_shared<Terrain>(this, x, y, shapes, groupID);
    if (offset) terrain->setXY(x + terrain->regionWidth / 2, y + terrain->regionHeight / 2);
    addTerrainRegion(terrain);
    return terrain;
}

TerrainPtr Engine::createBoxTerrainRegion(double x, double y, double width, double height, std::int32_t groupID) {
    if (refuseNonFinite("createBoxTerrainRegion", {x, y, width, height})) return nullptr;
    if (refuseNonPositive("createBoxTerrainRegion", width, height)) return nullptr;
    const auto box = boxShape(width, height);
    return createTerrainRegion(x, y, box.get(), true, groupID);
}

TerrainPtr Engine::createCircularTerrainRegion(double x, double y, double radius, std::int32_t groupID) {
    if (refuseNonFinite("createCircularTerrainRegion", {x, y, radius})) return nullptr;
    if (refuseNonPositive("createCircularTerrainRegion", radius, radius)) return nullptr;
    const auto circle = circleShape(radius);
    return createTerrainRegion(x, y, circle.get(), true, groupID);
}

// Same contract as addRegion: null throws, no table is a content fault, and an unset ID is
// numbered here. There is no display group to join.
void Engine::addTerrainRegion(const TerrainPtr& terrain) {
    if (!terrain) throw platform::core::ScriptError::text("Engine.addTerrainRegion: the terrain region is null");
    if (!terrainRegions) {
        return contentFault(ENGINE_REGIONS_CLASS, "Engine.addTerrainRegion: no scene is loaded; " +
                                                      terrain->toString() + " is not registered");
    }
    if (terrain->ID == Terrain::UNSET_ID) terrain->ID = nextTerrainRegionID();
    terrainRegions->set(terrain->ID, terrain);
}

// A terrain that is found proves the table exists, so it needs no second null test. The local
// pointer keeps the terrain alive until destroy() has run.
void Engine::removeTerrainRegion(std::int32_t ID) {
    const TerrainPtr terrain = getTerrainRegion(ID);
    if (!terrain) return;
    terrainRegions->remove(ID);
    terrain->destroy();
}

TerrainPtr Engine::getTerrainRegion(std::int32_t ID) { return terrainRegions ? terrainRegions->get(ID) : nullptr; }

IntTablePtr<TerrainPtr> Engine::getTerrainRegions() { return terrainRegions; }

std::int32_t Engine::nextTerrainRegionID() const { return terrainRegions ? terrainRegions->largestKey(-1) + 1 : 0; }

}  // namespace com::quorbel
