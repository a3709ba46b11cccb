// The tile family of the scripting API: scene positions to cells, the tile in a cell of a layer
// and its fields, the solid tile behind a contact, and tiles placed or removed while the scene
// runs. A placed solid tile is, on the physics world, an invisible static actor of its own filed
// in `Engine.dynamicTiles` under "ID-<x>-<y>-<layer>"; on simple collision, a cell of the tile
// layer's collision grid.
#include "com/quorbel/behavior/Script.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/CollisionPoint.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/physics/ShapeCopy.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::behavior {

namespace {

using models::scene::TileLayer;
using models::scene::TileLayerPtr;
using platform::core::contentFault;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;

// Answers tile queries by casting a script's layer to one that has tiles and reading a cell from
// them; a layer without tiles gives the same results as an empty cell. Changes run in a fixed
// order: removeTileAt drops the old tile's collision, then empties the cell; setTileAt calls it
// first, then looks up the new tile, writes the cell, lists an animated tile and builds collision.
// Removal finds a placed body only by its key, so both paths must derive that key from the same
// scene tile size and layer ID. Cells are addressed row first, except in the collision grid, which
// takes the column first.
constexpr const char* SCRIPT_TILES_CLASS = "Script";
// The ID of an actor made outside the engine's creation: it takes no actor ID of its own.
constexpr std::int32_t UNREGISTERED_ACTOR_ID = 100000000;
// Tile collision shapes are drawn for a 32-pixel tile.
constexpr double SHAPE_TILE_SCALE = 0.03125;

// A null layer and a layer of another kind both fail the cast, so callers need only one null test.
// A non-null result also proves that the layer itself is not null, which removeTileAt and
// setTileAt rely on when they read layer->ID.
TileLayerPtr tilesOf(const RegularLayerPtr& layer) {
    const auto actorLayer = std::dynamic_pointer_cast<models::scene::Layer>(layer);
    return actorLayer ? actorLayer->tiles : nullptr;
}

bool inside(const TileLayer& tiles, std::int32_t row, std::int32_t col) {
    return row >= 0 && col >= 0 && row < tiles.numRows && col < tiles.numCols;
}

// Collision ID -1 marks a tile that is drawn but blocks nothing; every other ID counts as solid,
// even one for which the game model has no shape.
bool solid(const TilePtr& tile) { return tile && tile->collisionID != -1; }

// The scene's tile size, or false when there is no scene or a size is not above 0.
bool tileSize(std::int32_t& width, std::int32_t& height) {
    Engine* e = Script::engine();
    // The outputs are written only on success. Callers divide and take remainders by them, so they
    // must stop on false; a size of 0 would otherwise reach a division.
    if (!e || !e->scene || e->scene->tileWidth <= 0 || e->scene->tileHeight <= 0) return false;
    width = e->scene->tileWidth;
    height = e->scene->tileHeight;
    return true;
}

// Takes pixel positions, not cell numbers: column 2, row 3 of 32-pixel tiles on layer 5 is
// "ID-64-96-5". The parameters are 64 bits wide because a column times a tile width can exceed 32
// bits.
std::string dynamicTileKey(std::int64_t x, std::int64_t y, std::int32_t layerID) {
    return "ID-" + std::to_string(x) + "-" + std::to_string(y) + "-" + std::to_string(layerID);
}

// Removes the dynamic tile under the key, its actor and body with it.
void removeDynamicTile(Engine& e, const std::string& key) {
    if (!e.dynamicTiles) return;
    // The local pointer keeps the actor alive after its table entry is gone, so the engine can
    // still be handed it.
    const ActorPtr actor = e.dynamicTiles->get(key);
    e.dynamicTiles->remove(key);
    if (actor) e.removeActor(actor);
}

// The tile shape scaled from 32-pixel tiles to the scene's tile size, as a new polygon; null
// (traced) when the scaled outline is one Box2D cannot take (points closer than its welding
// distance, or no area).
std::shared_ptr<b2PolygonShape> scaledTileShape(const b2PolygonShape& shape, std::int32_t tileWidth,
                                                std::int32_t tileHeight, std::int32_t collisionID) {
    const std::int32_t count = shape.m_count;
    b2Vec2 points[b2_maxPolygonVertices];
    const auto refuse = [&](const std::string& why) {
        return contentFault(SCRIPT_TILES_CLASS,
                            "setTileAt: collision shape " + std::to_string(collisionID) + " scaled to " +
                                std::to_string(tileWidth) + " x " + std::to_string(tileHeight) + " pixel tiles " + why +
                                "; the tile gets no collision",
                            nullptr);
    };
    // Checked before the loop below, since points has room for b2_maxPolygonVertices corners and
    // no more; fewer than three cannot enclose an area.
    if (count < 3 || count > b2_maxPolygonVertices) return refuse("has " + std::to_string(count) + " corners");
    // The axes scale separately: tiles of 48 x 32 pixels give 48 * 0.03125 = 1.5 across and 1
    // down, so the outline is stretched to fit the cell.
    const double sx = tileWidth * SHAPE_TILE_SCALE;
    const double sy = tileHeight * SHAPE_TILE_SCALE;
    double area = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const double x = shape.m_vertices[i].x * sx;
        const double y = shape.m_vertices[i].y * sy;
        // Written as a negated "less than" so that NaN, which fails every comparison, is refused
        // too. The test runs on the doubles, before they are narrowed to float.
        if (!(std::fabs(x) < 1e6) || !(std::fabs(y) < 1e6)) return refuse("lies outside the physics range");
        points[i].Set(static_cast<float>(x), static_cast<float>(y));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % count];
        // Sums the cross products of neighbouring corners, which gives twice the signed area: a 2
        // x 2 square adds up to 8 or -8 depending on its winding. Hence the absolute value and the
        // halving below.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        // Compares each pair once, not just neighbours, because any two corners that nearly
        // coincide can be welded. Squared distances avoid a square root.
        for (std::int32_t j = i + 1; j < count; ++j) {
            if (b2DistanceSquared(points[i], points[j]) < b2_linearSlop * b2_linearSlop) {
                return refuse("has corners closer than " + platform::core::numberToString(b2_linearSlop * 10) +
                            " pixels");
            }
        }
    }
    if (!(std::fabs(area) / 2 > 1e-4)) return refuse("has no area");
    // Builds a fresh polygon because the source is the game model's shape, shared by every tile
    // with that collision ID. Set also derives the normals and centroid anew, which unequal
    // scaling would otherwise leave wrong.
    auto out = std::make_shared<b2PolygonShape>();
    out->Set(points, count);
    return out;
}

}  // namespace

// Axis 0 or false asks for a column and divides by the tile width; anything else, null and text
// included, asks for a row and divides by the height. The floor keeps negative positions in their
// own cell: with 32-pixel tiles 70 is in cell 2 and -1 in cell -1. Without a usable tile size the
// result is 0, which is also a real cell.
std::int32_t Script::getTilePosition(const Dyn& axis, double value) {
    std::int32_t tw = 0;
    std::int32_t th = 0;
    if (!tileSize(tw, th)) return 0;
    const bool columns = (axis.isNumber() || axis.isBool()) && axis.numberOrZero() == 0;
    return truncTo<std::int32_t>(std::floor(value / (columns ? tw : th)));
}

TilePtr Script::getTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    const TileLayerPtr tiles = tilesOf(layer);
    return tiles ? tiles->getTileAt(row, col) : nullptr;
}

bool Script::tileExistsAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    return getTileAt(row, col, layer) != nullptr;
}

bool Script::tileCollisionAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    // A given layer is the only one searched, even when it has no tiles; only a null layer widens
    // the question to all interactive layers.
    if (layer) return solid(getTileAt(row, col, layer));
    Engine* e = engine();
    if (!e || !e->interactiveLayers) return false;
    for (const auto& each : e->interactiveLayers->items) {
        if (each && each->tiles && solid(each->tiles->getTileAt(row, col))) return true;
    }
    return false;
}

std::int32_t Script::getTileIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    const TilePtr tile = getTileAt(row, col, layer);
    return tile ? tile->tileID : -1;
}

std::int32_t Script::getTileColIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    const TilePtr tile = getTileAt(row, col, layer);
    // The result -1 is ambiguous here: the cell may be empty, or hold a tile without collision.
    // tileExistsAt tells the two apart.
    return tile ? tile->collisionID : -1;
}

std::string Script::getTileDataAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    const TilePtr tile = getTileAt(row, col, layer);
    return tile ? tile->metadata : std::string();
}

std::int32_t Script::getTilesetIDAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    const TilePtr tile = getTileAt(row, col, layer);
    return tile && tile->parent ? tile->parent->ID : -1;
}

// Turns the contact point into a cell, then returns the first solid tile there in the order of the
// interactive layers. Null means that neither side of the collision was a tile, that there is no
// usable scene, or that no layer has a solid tile in that cell.
TilePtr Script::getTileForCollision(const CollisionPtr& event,
                                    const std::shared_ptr<models::actor::CollisionPoint>& point) {
    if (!event || !point) return nullptr;
    if (!event->thisCollidedWithTile && !event->otherCollidedWithTile) return nullptr;
    Engine* e = engine();
    std::int32_t tw = 0;
    std::int32_t th = 0;
    if (!e || !e->interactiveLayers || !tileSize(tw, th)) return nullptr;

    // 64 bits: a saturated position minus one must not overflow.
    const auto pixels = [](double v) {
        // Adding a half before the floor rounds to the nearest pixel, so a point computed as 63.98
        // counts as 64 and is recognised as lying on a border below.
        return static_cast<std::int64_t>(truncTo<std::int32_t>(std::floor(Engine::toPixelUnits(v) + 0.5)));
    };
    std::int64_t px = pixels(point->x);
    std::int64_t py = pixels(point->y);
    const std::int64_t nx = pixels(point->normalX);
    const std::int64_t ny = pixels(point->normalY);
    // A contact on a cell border counts in the cell the signed normal points to.
    const std::int64_t sign = event->thisCollidedWithTile ? -1 : 1;
    // With 32-pixel tiles, a point at 64 lies between columns 1 and 2. If this side hit the tile
    // and the normal's x is positive, sign * nx is negative, px becomes 63 and the column is 1;
    // otherwise it stays 2.
    if (sign * nx < 0 && px % tw == 0) --px;
    if (sign * ny < 0 && py % th == 0) --py;
    // Division in doubles with a floor, because integer division rounds towards zero and would put
    // pixel -1 in column 0 instead of -1.
    const auto col = truncTo<std::int32_t>(std::floor(static_cast<double>(px) / tw));
    const auto row = truncTo<std::int32_t>(std::floor(static_cast<double>(py) / th));

    for (const auto& layer : e->interactiveLayers->items) {
        if (!layer || !layer->tiles) continue;
        if (TilePtr tile = layer->tiles->getTileAt(row, col); solid(tile)) return tile;
    }
    return nullptr;
}

std::string Script::getTileDataForCollision(const CollisionPtr& event,
                                            const std::shared_ptr<models::actor::CollisionPoint>& point) {
    const TilePtr tile = getTileForCollision(event, point);
    return tile ? tile->metadata : std::string();
}

void Script::removeTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer) {
    Engine* e = engine();
    const TileLayerPtr tiles = tilesOf(layer);
    if (!e || !tiles) return;
    const TilePtr tile = tiles->getTileAt(row, col);
    if (!tile) return;
    // Collision is undone while the old tile is still at hand, since its collision ID decides
    // whether there is any to undo.
    if (solid(tile)) {
        if (Engine::state().NO_PHYSICS) {
            if (tiles->grid) tiles->grid->setTile(col, row, false);
        } else if (e->scene) {
            // Widened before the multiplication so the product cannot overflow. The text must
            // equal the key createDynamicTile made from the same cell, or the body stays in the
            // world.
            removeDynamicTile(*e, dynamicTileKey(static_cast<std::int64_t>(col) * e->scene->tileWidth,
                                                 static_cast<std::int64_t>(row) * e->scene->tileHeight, layer->ID));
        }
    }
    tiles->setTileAt(row, col, nullptr);
    e->tileUpdated = true;
}

void Script::setTileAt(std::int32_t row, std::int32_t col, const RegularLayerPtr& layer, std::int32_t tilesetID,
                       std::int32_t tileID) {
    Engine* e = engine();
    const TileLayerPtr tiles = tilesOf(layer);
    if (!e || !tiles) return;
    // Clearing first means that every later failure leaves an empty cell without collision, not
    // the old tile or its body.
    removeTileAt(row, col, layer);
    // Outside the layer nothing is placed, so nothing may collide or animate there either.
    if (!inside(*tiles, row, col)) {
        e->tileUpdated = true;
        return;
    }

    TilePtr tile;
    std::shared_ptr<models::scene::Tileset> tileset;
    try {
        // The first access to the game data may read it and throw. The error ends here as a trace,
        // tileset stays null, and the branch below then traces the cell as left empty as well.
        tileset = std::dynamic_pointer_cast<models::scene::Tileset>(Data::get().resources.get(tilesetID));
    } catch (const platform::core::Error& error) {
        TRACE_CLASS(SCRIPT_TILES_CLASS, "setTileAt: the game data cannot be read (" + std::string(error.what()) +
                                            "); the cell is left empty");
    }
    if (!tileset) {
        TRACE_CLASS(SCRIPT_TILES_CLASS, "setTileAt: " + std::to_string(tilesetID) +
                                            " is not the ID of a tileset; the cell (" + std::to_string(row) + ", " +
                                            std::to_string(col) + ") is left empty");
    } else if (tileset->tiles && tileID >= 0 && static_cast<std::size_t>(tileID) < tileset->tiles->size()) {
        // A tile ID outside the tileset reaches no branch here: tile stays null and the cell is
        // emptied without a trace.
        tile = (*tileset->tiles)[static_cast<std::size_t>(tileID)];
    }
    tiles->setTileAt(row, col, tile);

    if (tile) {
        if (tile->pixels && tile->durations.size() > 1 && e->animatedTiles) {
            bool listed = false;
            // Every cell showing this tile shares the one object from the tileset, so it is listed
            // once however many cells use it.
            for (const auto& each : e->animatedTiles->items) listed = listed || each == tile;
            if (!listed) e->animatedTiles->push(tile);
        }
        if (solid(tile)) {
            if (Engine::state().NO_PHYSICS) {
                // The whole cell becomes solid, whatever the shape's outline.
                if (tiles->grid) tiles->grid->setTile(col, row, true);
            } else if (e->scene) {
                const std::int32_t tw = e->scene->tileWidth;
                const std::int32_t th = e->scene->tileHeight;
                std::shared_ptr<b2PolygonShape> base;
                if (const auto& model = models::GameModel::state().instance) {
                    if (const auto it = model->shapes.find(tile->collisionID); it != model->shapes.end()) {
                        // The model's shape is only borrowed as a source; scaledTileShape makes
                        // the version that fits this scene.
                        base = it->second;
                    }
                }
                if (!base) {
                    TRACE_CLASS(SCRIPT_TILES_CLASS,
                                "setTileAt: tile " + std::to_string(tileID) + " of tileset " +
                                    std::to_string(tilesetID) + " has collision shape " +
                                    std::to_string(tile->collisionID) +
                                    ", which the game model does not have; the tile gets no collision");
                } else if (auto shape = scaledTileShape(*base, tw, th, tile->collisionID)) {
                    // The position is the cell's corner at column times width and row times
                    // height, in whole pixels, which is what removeTileAt computes for its key.
                    // Lending the raw pointer is enough, as the callee copies the shape.
                    createDynamicTile(shape.get(), layer->ID, static_cast<double>(tw) * col,
                                      static_cast<double>(th) * row, tw, th);
                }
            }
        }
    }
    e->tileUpdated = true;
}

void Script::createDynamicTile(const b2Shape* shape, std::int32_t layerID, double x, double y, double width,
                               double height) {
    Engine* e = engine();
    if (!e) return;
    // Tested before anything is changed, so a refused call leaves an existing dynamic tile under
    // the same key in place. The checks on the numbers and the shape follow the same rule.
    if (Engine::state().NO_PHYSICS || !e->world || !e->physics) {
        return contentFault(SCRIPT_TILES_CLASS,
                            "createDynamicTile: dynamic tiles need the physics world; none is made");
    }
    // Positions within the int range keep the key exact and the body within Box2D's floats.
    const auto fitsInt = [](double v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0; };
    if (!fitsInt(x) || !fitsInt(y) || !fitsInt(width) || !fitsInt(height)) {
        return contentFault(SCRIPT_TILES_CLASS, "createDynamicTile(" + platform::core::numberToString(x) + ", " +
                                                    platform::core::numberToString(y) + ", " +
                                                    platform::core::numberToString(width) + ", " +
                                                    platform::core::numberToString(height) +
                                                    ") is refused: give finite pixel values within the int range");
    }
    if (!shape) return contentFault(SCRIPT_TILES_CLASS, "createDynamicTile: the shape is null; no dynamic tile made");
    // The new body owns its shape apart from the caller's.
    auto copy = models::physics::copyShape(*shape);
    if (!copy)
        return contentFault(SCRIPT_TILES_CLASS,
                            "createDynamicTile: the shape is a chain; give a circle, a polygon or an edge");
    if (!e->dynamicTiles) e->dynamicTiles = std::make_shared<utils::StringTable<ActorPtr>>();
    // The fraction is cut off, so 64.2 and 64.9 on one layer share a key and the later tile
    // replaces the earlier.
    const std::string key = dynamicTileKey(truncTo<std::int64_t>(x), truncTo<std::int64_t>(y), layerID);
    // A body left behind by a replaced entry would be an invisible wall nothing could remove.
    removeDynamicTile(*e, key);

    models::Actor::Args args;
    args.x = x;
    args.y = y;
    args.layerID = layerID;
    args.width = width;
    args.height = height;
    args.behaviorValues = Dynamic::map();
    args.isSensor = false;
    args.isStationary = true;
    args.isKinematic = false;
    args.canRotate = false;
    args.shape.shapes.push_back(std::move(copy));
    args.autoScale = false;
    // Every dynamic tile gets this same actor ID, so the ID cannot tell them apart; the table key
    // is what identifies one.
    const ActorPtr actor = models::Actor::create(e, UNREGISTERED_ACTOR_ID, models::GameModel::TERRAIN_ID, args);
    actor->setName("Terrain");
    actor->setVisible(false);
    // Filed last, once the actor is fully set up. This entry is what a later removeTileAt or a
    // replacement uses to find the body.
    e->dynamicTiles->set(key, actor);
}

namespace registration {

void tiles(ScriptBuilder& c) {
    c.staticMethod("getTilePosition", &Script::getTilePosition)
        .staticMethod("getTileAt", &Script::getTileAt)
        .staticMethod("tileExistsAt", &Script::tileExistsAt)
        .staticMethod("tileCollisionAt", &Script::tileCollisionAt)
        .staticMethod("getTileIDAt", &Script::getTileIDAt)
        .staticMethod("getTileColIDAt", &Script::getTileColIDAt)
        .staticMethod("getTileDataAt", &Script::getTileDataAt)
        .staticMethod("getTilesetIDAt", &Script::getTilesetIDAt)
        .staticMethod("getTileForCollision", &Script::getTileForCollision)
        .staticMethod("getTileDataForCollision", &Script::getTileDataForCollision)
        .staticMethod("setTileAt", &Script::setTileAt)
        .staticMethod("removeTileAt", &Script::removeTileAt)
        // Box2D's shapes have no value by name.
        .rawStaticMethod("createDynamicTile", [](DynamicArray&) -> Dynamic {
            // Registering the name with a body that throws gives scripts an explanation and an
            // alternative when they call it.
            throw platform::core::ScriptError::text(
                "Script.createDynamicTile takes a Box2D shape, which cannot be passed by name; call it from native "
                "code, or place a solid tile with setTileAt");
        });
}

}  // namespace registration

}  // namespace com::quorbel::behavior
