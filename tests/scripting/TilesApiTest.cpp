// The tile family of the scripting API on a bare engine with two tiled layers of 5 x 4 cells of
// 32 pixels and one tileset in the game data: cells from positions, the readers and their
// neutral results, the solid tile behind a contact on a cell border, and tiles placed and removed
// on the physics world (dynamic tiles by key) and on simple collision (the grid's cells).
#include "../actors/ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/CollisionPoint.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::LayerPtr;
using com::quorbel::TilePtr;
using com::quorbel::models::GameModel;
using com::quorbel::models::actor::Collision;
using com::quorbel::models::actor::CollisionPoint;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::Tileset;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

// Places, reads and removes tiles through Script and checks where each change shows. A change can
// show in the layer's cells, in the engine's dynamicTiles together with the number of Box2D
// bodies, or in the layer's collision grid. The fixture's constructor argument picks physics or
// simple collision, and with it which of the last two is used. Script methods take row before
// column, while the grid and the keys of dynamic tiles put x first, so many checks use cells whose
// row and column differ. The last test does without the fixture and works on an engine that has
// been cleaned up.
constexpr int TILESET = 7;
// Tile IDs of the tileset.
constexpr int GRASS = 0;     // no collision
constexpr int WALL = 1;      // collision shape 3
constexpr int WATER = 2;     // animated, no collision
constexpr int BROKEN = 3;    // collision shape 99, which the game model lacks
constexpr int ROCK = 4;      // collision shape 3

struct TilesApi : ::testing::Test {
    explicit TilesApi(bool noPhysics = false) {
        // Set in both cases and not only for true: the flag is shared state and would otherwise
        // carry over from the fixture before.
        Engine::state().NO_PHYSICS = noPhysics;
        actors_test::writeGameData(dir, {}, {});
        GameModel& model = GameModel::makeEmpty();
        // A square over the whole 32-pixel tile, in the model's units (points x 3.1 / 32).
        auto square = std::make_shared<b2PolygonShape>();
        // SetAsBox takes half sizes and a centre, so 1.55 around (1.55, 1.55) covers 0 to 3.1 on
        // both axes, with a corner at the origin.
        square->SetAsBox(1.55f, 1.55f, b2Vec2(1.55f, 1.55f), 0);
        model.shapes[3] = square;

        // The list starts empty because each tile needs the tileset's pointer and the tileset
        // needs the list; the tiles are added once both exist.
        tiles = std::make_shared<std::vector<TilePtr>>();
        tileset = std::make_shared<Tileset>(TILESET, 0, "TS", 5, 1, 32, 32, false, tiles);
        // Tiles must be added in the order of their IDs, since tile(id) uses the ID as an index. A
        // single duration means one frame.
        auto tile = [&](int id, int collision, std::string data, std::vector<std::int32_t> durations = {100}) {
            tiles->push_back(std::make_shared<Tile>(id, collision, std::move(data), 0, std::move(durations), nullptr,
                                                    nullptr, tileset.get()));
        };
        tile(GRASS, -1, "grass");
        tile(WALL, 3, "wall");
        // Two durations give it two frames, which sets it apart from the other tiles as animated.
        tile(WATER, -1, "water", {100, 100});
        (*tiles)[WATER]->pixels = std::make_shared<platform::display::BitmapData>(2, 2, true, 0);
        tile(BROKEN, 99, "broken");
        tile(ROCK, 3, "rock");
        com::quorbel::Data::get().resources.map[TILESET] = tileset;

        e.scene->tileWidth = 32;
        e.scene->tileHeight = 32;
        l0 = layer(0);
        l1 = layer(1);
        // These are the layers searched when a collision call is given no layer.
        e.interactiveLayers->items = {l0, l1};
        // The simple-collision fixture gets no physics world, so bodies() gives 0 there.
        if (!noPhysics) e.initPhysics();
    }

    // Builds an empty layer of 5 columns and 4 rows and enters it under the same ID in both of the
    // engine's layer maps. The grid takes its size in pixels, 160 x 128, so that its cells match
    // the tiles.
    LayerPtr layer(int ID) {
        auto tl = std::make_shared<TileLayer>(ID, e.scene.get(), 5, 4);
        tl->grid = std::make_shared<com::quorbel::models::collision::Grid>(5 * 32, 4 * 32, 32, 32);
        auto l = std::make_shared<Layer>(ID, "tiles" + std::to_string(ID), ID, 1.0, 1.0, 1.0,
                                         platform::display::BlendMode::NORMAL, tl);
        e.layers->set(ID, l);
        e.layersToDraw->set(ID, l);
        return l;
    }
    TilePtr tile(int id) const { return (*tiles)[static_cast<std::size_t>(id)]; }
    int bodies() const { return e.world ? e.world->GetBodyCount() : 0; }

    // Members are built in this order, before the constructor's body runs: the directory has to
    // exist when the game data is written, and bare before e, which refers to its engine.
    actors_test::GameDir dir;
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    std::shared_ptr<std::vector<TilePtr>> tiles;
    std::shared_ptr<Tileset> tileset;
    LayerPtr l0;
    LayerPtr l1;
};

struct TilesApiSimple : TilesApi {
    TilesApiSimple() : TilesApi(true) {}
};

// ---- positions and readers ----

TEST_F(TilesApi, PositionsBecomeColumnsByWidthAndRowsByHeight) {
    struct Case {
        Dynamic axis;
        double value;
        int tileHeight;
        int expected;
    };
    // An axis equal to the number 0, or false, divides by the tile width; null, 1 and the text "0"
    // divide by the height. Results are rounded down, so -0.5 / 32 gives -1 and not 0. NaN gives
    // 0, and a value too large for an int gives the largest int.
    const Case cases[] = {
        {Dynamic(0), 95.9, 32, 2},        {Dynamic(1), -0.5, 32, -1}, {Dynamic(), 64, 16, 4},
        {Dynamic(0), 64, 16, 2},          {Dynamic(false), 64, 16, 2}, {Dynamic("0"), 64, 16, 4},
        {Dynamic(0.0), -32, 16, -1},      {Dynamic(0), std::nan(""), 32, 0}, {Dynamic(0), 1e300, 32, 2147483647},
    };
    for (const auto& c : cases) {
        // The width stays 32 while the height varies, so the wrong divisor shows: 64 is column 2
        // at width 32 but row 4 at height 16.
        e.scene->tileHeight = c.tileHeight;
        EXPECT_EQ(Script::getTilePosition(c.axis, c.value), c.expected) << c.axis.toString() << " " << c.value;
    }
    // A tile size of 0 gives 0, with no division by it.
    e.scene->tileWidth = 0;
    EXPECT_EQ(Script::getTilePosition(Dynamic(0), 50), 0);
}

TEST_F(TilesApi, ReadersGiveTheTilesFieldsOrTheirNeutralValues) {
    // Row 1, column 4 is the last column, right beside the first column outside that is tried
    // below.
    l0->tiles->setTileAt(1, 4, tile(WALL));
    EXPECT_EQ(Script::getTileAt(1, 4, l0), tile(WALL));
    EXPECT_TRUE(Script::tileExistsAt(1, 4, l0));
    EXPECT_TRUE(Script::tileCollisionAt(1, 4, l0));
    EXPECT_EQ(Script::getTileIDAt(1, 4, l0), WALL);
    EXPECT_EQ(Script::getTileColIDAt(1, 4, l0), 3);
    EXPECT_EQ(Script::getTileDataAt(1, 4, l0), "wall");
    EXPECT_EQ(Script::getTilesetIDAt(1, 4, l0), TILESET);

    auto noTiles = std::make_shared<Layer>(9, "bare", 9, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
    struct Case {
        int row, col;
        com::quorbel::RegularLayerPtr layer;
    };
    // Column 5 of a 5-column layer, negative cells, an empty cell, no tiles, no layer.
    const Case empty[] = {{1, 5, l0},      {-1, 0, l0},      {0, -1, l0},       {4, 0, l0},
                          {0, 0, l0},      {1, 4, noTiles},  {1, 4, nullptr}};
    for (const auto& c : empty) {
        EXPECT_EQ(Script::getTileAt(c.row, c.col, c.layer), nullptr) << c.row << "," << c.col;
        EXPECT_FALSE(Script::tileExistsAt(c.row, c.col, c.layer));
        // The neutral ID has to be -1, because 0 is a real tile ID here.
        EXPECT_EQ(Script::getTileIDAt(c.row, c.col, c.layer), -1);
        EXPECT_EQ(Script::getTileColIDAt(c.row, c.col, c.layer), -1);
        EXPECT_EQ(Script::getTileDataAt(c.row, c.col, c.layer), "");
        EXPECT_EQ(Script::getTilesetIDAt(c.row, c.col, c.layer), -1);
    }
}

TEST_F(TilesApi, CollisionWithoutALayerTestsEveryInteractiveLayer) {
    l0->tiles->setTileAt(2, 2, tile(GRASS));
    l1->tiles->setTileAt(2, 2, tile(WALL));
    EXPECT_FALSE(Script::tileCollisionAt(2, 2, l0));
    // The layer l0 has only grass in this cell, so the answer must come from the wall on l1: one
    // solid tile on any of the layers is enough.
    EXPECT_TRUE(Script::tileCollisionAt(2, 2, nullptr));
    EXPECT_FALSE(Script::tileCollisionAt(2, 3, nullptr));
    EXPECT_FALSE(Script::tileCollisionAt(2, 9, nullptr));
}

// ---- the tile of a contact ----

TEST_F(TilesApi, AContactOnABorderCountsInTheCellItsSignedNormalPointsTo) {
    // The wall and the rock lie on different layers, so finding both shows that the search does
    // not stop at the first layer.
    l0->tiles->setTileAt(0, 1, tile(WALL));
    l1->tiles->setTileAt(0, 2, tile(ROCK));
    l0->tiles->setTileAt(0, 3, tile(GRASS));
    struct Case {
        bool thisTile;
        double normalX;
        const char* expected;
    };
    // Point (64, 10) pixels: exactly the border between columns 1 and 2.
    const Case cases[] = {
        {false, -1, "wall"}, {false, 1, "rock"}, {true, 1, "wall"}, {true, -1, "rock"}, {false, 0, "rock"},
    };
    // The normal picks the side of the border, and its sign is turned round when
    // thisCollidedWithTile is set: -1 with the other side's flag and 1 with this one both give
    // column 1, the wall. With a normal of 0 the point is divided as it is: 64 / 32 = 2, the rock.
    for (const auto& c : cases) {
        auto event = std::make_shared<Collision>();
        (c.thisTile ? event->thisCollidedWithTile : event->otherCollidedWithTile) = true;
        // Contact points are in physics units of 10 pixels, so 6.4 is 64 pixels and 1.0 is 10.
        auto point = std::make_shared<CollisionPoint>(6.4, 1.0, c.normalX, 0);
        EXPECT_EQ(Script::getTileDataForCollision(event, point), c.expected) << c.thisTile << " " << c.normalX;
    }

    auto event = std::make_shared<Collision>();
    // The flag is set so that the null results below come from the point or the cell, not from an
    // event without a tile. The first point, 10.0, is 100 pixels and falls in column 3.
    event->otherCollidedWithTile = true;
    // Column 3 holds a tile without collision: none is found.
    EXPECT_EQ(Script::getTileForCollision(event, std::make_shared<CollisionPoint>(10.0, 1.0, 0, 0)), nullptr);
    // Positions no int holds land outside the layer.
    EXPECT_EQ(Script::getTileForCollision(event, std::make_shared<CollisionPoint>(std::nan(""), 1e30, 1, 1)), nullptr);
    EXPECT_EQ(Script::getTileForCollision(event, nullptr), nullptr);
    EXPECT_EQ(Script::getTileForCollision(nullptr, std::make_shared<CollisionPoint>(6.4, 1.0, 1, 0)), nullptr);
    // Neither side touched a tile.
    EXPECT_EQ(Script::getTileDataForCollision(std::make_shared<Collision>(),
                                              std::make_shared<CollisionPoint>(3.0, 1.0, 0, 0)),
              "");
}

// ---- placing and removing on the physics world ----

TEST_F(TilesApi, ASolidTileGetsOneDynamicTileUnderItsKey) {
    const int before = bodies();
    // Cleared first, so that the check after the call proves that this call set it.
    e.tileUpdated = false;
    Script::setTileAt(2, 3, l0, TILESET, WALL);
    EXPECT_TRUE(e.tileUpdated);
    EXPECT_EQ(Script::getTileAt(2, 3, l0), tile(WALL));
    // The key holds the cell's corner in pixels and the layer ID: column 3 x 32 = 96, row 2 x 32 =
    // 64, layer 0.
    ASSERT_TRUE(e.dynamicTiles->has("ID-96-64-0"));
    EXPECT_EQ(e.dynamicTiles->size(), 1u);
    EXPECT_EQ(bodies(), before + 1);

    // Holding the actor keeps it alive after it is replaced, so it can be compared with the new
    // one and asked whether it was destroyed.
    const ActorPtr wall = e.dynamicTiles->get("ID-96-64-0");
    EXPECT_EQ(wall->ID, 100000000);
    // The tile's actor is held in dynamicTiles only and does not join the ordinary actors.
    EXPECT_EQ(e.allActors->size(), 0u);
    EXPECT_EQ(wall->getName(), "Terrain");
    EXPECT_FALSE(wall->getVisible());
    EXPECT_EQ(wall->getGroupID(), 1);
    EXPECT_EQ(wall->getLayer(), l0);
    ASSERT_NE(wall->body, nullptr);
    EXPECT_EQ(wall->body->GetType(), b2_staticBody);
    // 96 and 64 pixels at 10 pixels to a unit. The body sits at the cell's corner, which is why
    // the shape starts at the origin.
    EXPECT_FLOAT_EQ(wall->body->GetPosition().x, 9.6f);
    EXPECT_FLOAT_EQ(wall->body->GetPosition().y, 6.4f);
    const b2Fixture* f = wall->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->IsSensor());
    ASSERT_EQ(f->GetShape()->GetType(), b2Shape::e_polygon);
    // The model's shape is left as it was.
    EXPECT_FLOAT_EQ(GameModel::state().instance->shapes[3]->m_vertices[2].x, 3.1f);

    // Placing over a solid tile must remove the old body first. Otherwise the count would go up by
    // two and the first body would be left without a key.
    Script::setTileAt(2, 3, l0, TILESET, ROCK);
    EXPECT_EQ(e.dynamicTiles->size(), 1u);
    EXPECT_EQ(bodies(), before + 1);
    EXPECT_NE(e.dynamicTiles->get("ID-96-64-0"), wall);
    EXPECT_TRUE(wall->destroyed);

    e.tileUpdated = false;
    Script::removeTileAt(2, 3, l0);
    EXPECT_TRUE(e.tileUpdated);
    EXPECT_FALSE(e.dynamicTiles->has("ID-96-64-0"));
    EXPECT_EQ(bodies(), before);
    EXPECT_EQ(Script::getTileAt(2, 3, l0), nullptr);
}

TEST_F(TilesApi, ShapesAreScaledToTheScenesTileSize) {
    e.scene->tileWidth = 64;
    e.scene->tileHeight = 16;
    // With tiles of 64 x 16, row 1 and column 1 start at (64, 16), which the key below shows.
    Script::setTileAt(1, 1, l1, TILESET, WALL);
    const ActorPtr wall = e.dynamicTiles->get("ID-64-16-1");
    ASSERT_NE(wall, nullptr);
    const auto* shape = static_cast<const b2PolygonShape*>(wall->body->GetFixtureList()->GetShape());
    float maxX = 0;
    float maxY = 0;
    // Takes the largest coordinates and not a fixed vertex, as Box2D may reorder the points of a
    // polygon.
    for (int i = 0; i < shape->m_count; ++i) {
        maxX = std::max(maxX, shape->m_vertices[i].x);
        maxY = std::max(maxY, shape->m_vertices[i].y);
    }
    // The shape is 3.1 wide for a 32-pixel tile, so it becomes 3.1 x 64 / 32 = 6.2 wide and 3.1 x
    // 16 / 32 = 1.55 high.
    EXPECT_FLOAT_EQ(maxX, 6.2f);
    EXPECT_FLOAT_EQ(maxY, 1.55f);
}

TEST_F(TilesApi, ANonSolidOrMissingTileRemovesTheOldCollision) {
    const int before = bodies();
    Script::setTileAt(0, 0, l0, TILESET, WALL);
    ASSERT_EQ(bodies(), before + 1);
    Script::setTileAt(0, 0, l0, TILESET, GRASS);
    EXPECT_EQ(bodies(), before);
    EXPECT_TRUE(e.dynamicTiles->empty());
    EXPECT_EQ(Script::getTileAt(0, 0, l0), tile(GRASS));

    // Puts a body back, so that the missing tile ID in the next call has a collision to remove.
    Script::setTileAt(0, 0, l0, TILESET, WALL);
    e.tileUpdated = false;
    // A tile ID the tileset does not have.
    Script::setTileAt(0, 0, l0, TILESET, 12);
    EXPECT_EQ(Script::getTileAt(0, 0, l0), nullptr);
    EXPECT_EQ(bodies(), before);
    // The flag is set although no tile was placed: the cell went from a wall to empty and has to
    // be drawn again.
    EXPECT_TRUE(e.tileUpdated);
    Script::setTileAt(0, 0, l0, TILESET, -1);
    EXPECT_EQ(Script::getTileAt(0, 0, l0), nullptr);

    testsupport::TraceRecorder trace;
    Script::setTileAt(0, 0, l0, 55, WALL);  // no such tileset
    EXPECT_EQ(Script::getTileAt(0, 0, l0), nullptr);
    EXPECT_FALSE(trace.lines.empty());
    // A shape the model lacks: the tile is placed without collision.
    Script::setTileAt(0, 1, l0, TILESET, BROKEN);
    EXPECT_EQ(Script::getTileAt(0, 1, l0), tile(BROKEN));
    EXPECT_EQ(bodies(), before);
    Script::removeTileAt(0, 1, l0);
    EXPECT_EQ(Script::getTileAt(0, 1, l0), nullptr);
}

TEST_F(TilesApi, OutsideTheLayerNothingCollidesOrAnimates) {
    const int before = bodies();
    e.tileUpdated = false;
    Script::setTileAt(2, 9, l0, TILESET, WALL);
    // Water would join the animated tiles if it were placed, so the empty list below shows that a
    // cell outside the layer is left out there too.
    Script::setTileAt(-1, 0, l0, TILESET, WATER);
    // Placing outside the layer still sets the flag, while removing outside it, further down, does
    // not.
    EXPECT_TRUE(e.tileUpdated);
    EXPECT_TRUE(e.dynamicTiles->empty());
    EXPECT_EQ(bodies(), before);
    EXPECT_TRUE(e.animatedTiles->empty());

    e.tileUpdated = false;
    Script::removeTileAt(2, 9, l0);
    EXPECT_FALSE(e.tileUpdated);
}

TEST_F(TilesApi, AnAnimatedTileIsSteppedOnce) {
    Script::setTileAt(0, 0, l0, TILESET, WATER);
    // Both cells share one tile object. A second entry in the list would step its animation twice
    // as fast.
    Script::setTileAt(1, 1, l1, TILESET, WATER);
    Script::setTileAt(2, 2, l0, TILESET, GRASS);
    ASSERT_EQ(e.animatedTiles->size(), 1u);
    EXPECT_EQ(e.animatedTiles->items[0], tile(WATER));
    // Cleared cells leave it in the list.
    Script::removeTileAt(0, 0, l0);
    // The list is not counted by cell, so even with no water left on either layer the entry stays.
    Script::removeTileAt(1, 1, l1);
    EXPECT_EQ(e.animatedTiles->size(), 1u);
}

TEST_F(TilesApi, NoLayerOrNoTilesChangesNothing) {
    auto noTiles = std::make_shared<Layer>(9, "bare", 9, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
    e.tileUpdated = false;
    Script::setTileAt(0, 0, nullptr, TILESET, WALL);
    Script::setTileAt(0, 0, noTiles, TILESET, WALL);
    Script::removeTileAt(0, 0, nullptr);
    Script::removeTileAt(0, 0, noTiles);
    // Unlike a cell outside the layer, a missing layer or one without tiles ends the call before
    // the flag is set.
    EXPECT_FALSE(e.tileUpdated);
    EXPECT_TRUE(e.dynamicTiles->empty());
}

TEST_F(TilesApi, DynamicTilesAreCheckedBeforeBox2D) {
    const int before = bodies();
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    testsupport::TraceRecorder trace;
    // Five calls are turned away, each with one trace line: no shape, x not a number, y too large,
    // width not a number, and a chain shape. None of them may leave a body in the world.
    Script::createDynamicTile(nullptr, 0, 0, 0, 32, 32);
    Script::createDynamicTile(&box, 0, std::nan(""), 0, 32, 32);
    Script::createDynamicTile(&box, 0, 0, 1e300, 32, 32);
    Script::createDynamicTile(&box, 0, 0, 0, std::nan(""), 32);
    b2ChainShape chain;
    Script::createDynamicTile(&chain, 0, 0, 0, 32, 32);
    EXPECT_EQ(trace.lines.size(), 5u);
    EXPECT_EQ(bodies(), before);

    // The same key twice: the first body goes with the entry it had.
    Script::createDynamicTile(&box, 0, 32.7, 64, 32, 32);
    Script::createDynamicTile(&box, 0, 32, 64, 32, 32);
    EXPECT_EQ(bodies(), before + 1);
    EXPECT_TRUE(e.dynamicTiles->has("ID-32-64-0"));
    // An unknown layer ID falls back to the top layer, traced.
    Script::createDynamicTile(&box, 42, 0, 0, 32, 32);
    EXPECT_TRUE(trace.has("Layer ID \"42\" does not exist"));
    // The key keeps the ID that was asked for, 42, while the actor itself is put on the top layer.
    EXPECT_EQ(e.dynamicTiles->get("ID-0-0-42")->getLayer(), e.topLayer);

    // Turns each outcome into one value: a text if nothing was raised, otherwise whether the error
    // was a text. Only true passes, so both a missing error and one of another kind fail the
    // check.
    const Dynamic r = [&] {
        try {
            DynamicArray args;
            platform::core::ClassRegistry::find("com.quorbel.behavior.Script")->callStatic("createDynamicTile", args);
            return Dynamic("no error");
        } catch (const platform::core::ScriptError& err) {
            return Dynamic(err.isText());
        }
    }();
    EXPECT_EQ(r, Dynamic(true));
}

// ---- simple collision ----

TEST_F(TilesApiSimple, ASolidTileMakesTheWholeCellSolid) {
    const auto& grid = l0->tiles->grid;
    Script::setTileAt(1, 2, l0, TILESET, WALL);
    // The grid takes column before row, so row 1, column 2 is getTile(2, 1). The next check would
    // catch the two being swapped.
    EXPECT_TRUE(grid->getTile(2, 1));
    EXPECT_FALSE(grid->getTile(1, 2));
    EXPECT_TRUE(e.dynamicTiles->empty());
    // A broken shape does not matter here: the cell is solid.
    Script::setTileAt(0, 0, l0, TILESET, BROKEN);
    EXPECT_TRUE(grid->getTile(0, 0));

    Script::setTileAt(1, 2, l0, TILESET, GRASS);
    EXPECT_FALSE(grid->getTile(2, 1));
    // Made solid again, because the grass has just cleared the cell and the removal needs
    // something to clear.
    Script::setTileAt(1, 2, l0, TILESET, WALL);
    Script::removeTileAt(1, 2, l0);
    EXPECT_FALSE(grid->getTile(2, 1));

    // Outside the grid: nothing set, nothing raised.
    Script::setTileAt(1, 7, l0, TILESET, WALL);
    // Asking the grid about a cell outside it gives false, so this also covers the read.
    EXPECT_FALSE(grid->getTile(7, 1));
    Script::createDynamicTile(nullptr, 0, 0, 0, 32, 32);  // no world: traced, nothing made
    EXPECT_TRUE(e.dynamicTiles->empty());
}

// ---- by name ----

TEST_F(TilesApi, EveryNameSurvivesBadArguments) {
    const std::vector<std::string> names = {
        "getTilePosition", "getTileAt",          "tileExistsAt",          "tileCollisionAt", "getTileIDAt",
        "getTileColIDAt",  "getTileDataAt",      "getTilesetIDAt",        "getTileForCollision",
        "getTileDataForCollision", "setTileAt", "removeTileAt", "createDynamicTile"};
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    ASSERT_NE(info, nullptr);
    const auto registered = info->staticNames();
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic("a"), Dynamic("b"), Dynamic("c"), Dynamic("d"), Dynamic("e")},
        {Dynamic(std::nan("")), Dynamic(1e300), Dynamic(l0), Dynamic(TILESET), Dynamic(WALL)},
        {Dynamic(-1e300), Dynamic(-5), Dynamic::map(), Dynamic(-1), Dynamic(1e12)},
        {Dynamic(std::make_shared<Collision>()), Dynamic(std::make_shared<CollisionPoint>()), Dynamic(l1)}};
    testsupport::TraceRecorder trace;
    for (const auto& name : names) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
        // A copy for each call, so that one call changing its arguments cannot affect the next.
        for (auto args : argLists) {
            try {
                // The result does not matter here. A ScriptError must carry text, and an exception
                // of another type is not caught and fails the test.
                info->callStatic(name, args);
            } catch (const platform::core::ScriptError& err) {
                EXPECT_TRUE(err.isText()) << name;
            }
        }
    }
    // Without an engine too.
    Script::state().engine = nullptr;
    // The same lists again with no engine, where each call must return or raise a text error
    // before it touches the world or a layer.
    for (const auto& name : names) {
        for (auto args : argLists) {
            try {
                info->callStatic(name, args);
            } catch (const platform::core::ScriptError& err) {
                EXPECT_TRUE(err.isText()) << name;
            }
        }
    }
    // Gives Script its engine back before the fixture is taken down.
    Script::state().engine = &e;
}

}  // namespace

namespace {

TEST(TilesApiBetweenScenes, TileCallsOnACleanedUpSceneChangeNothing) {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    // Fetched before the cleanup; the shared pointer keeps the layer alive, as a script would that
    // held on to it between scenes.
    const LayerPtr layer = std::dynamic_pointer_cast<Layer>(e.layers->get(0));
    e.cleanup();
    testsupport::TraceRecorder trace;
    // These two calls have no check of their own: the test passes if they return without raising.
    Script::setTileAt(0, 0, layer, TILESET, WALL);
    Script::removeTileAt(0, 0, layer);
    EXPECT_FALSE(Script::tileCollisionAt(0, 0, nullptr));
    auto event = std::make_shared<Collision>();
    event->thisCollidedWithTile = true;
    EXPECT_EQ(Script::getTileForCollision(event, std::make_shared<CollisionPoint>(1, 1, 0, 0)), nullptr);
    // With tiles of 32 pixels, 40 would be column 1; after the cleanup the neutral 0 is expected.
    EXPECT_EQ(Script::getTilePosition(Dynamic(0), 40), 0);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    // The shape and the numbers are all valid, so it is the cleaned-up state that this call has to
    // cope with, not a bad argument.
    Script::createDynamicTile(&box, 0, 0, 0, 32, 32);
}

}  // namespace
