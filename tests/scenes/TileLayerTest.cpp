// Tile layers: the cell grid, the autotile neighbour rule, the terrain actor of the collision
// grid, and drawing: which cells are visited, what each draws and into which tilemap.
#include "TileFixture.h"

#include "../support/EngineTestSupport.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace tiles_test;
using com::quorbel::Engine;
using com::quorbel::models::scene::TileLayer;
using platform::display::Tilemap;

namespace {

// Checks what a tile layer stores and what it draws. Tests put tiles with setTileAt, which also
// keeps the autotile values, then call draw and read the tilemaps, which are keyed by the display
// tileset they draw from. A tileset has to be loaded before the draw for its tiles to show.
// Engine::state() and the game model are shared by the whole process, so SetUp puts back an empty
// model, scale 1 and a 480 × 432 screen before each test; tests that change SCALE rely on that.
class TileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        com::quorbel::models::GameModel::makeEmpty();
        auto& s = Engine::state();
        s.SCALE = 1;
        s.screenWidth = 480;
        s.screenHeight = 432;
        scene = std::make_shared<com::quorbel::models::Scene>(40, "Tiles");
        scene->tileWidth = scene->tileHeight = 16;
    }
    // A layer of cols × rows cells of 16 × 16 pixels; the engine's scene size follows it.
    std::shared_ptr<TileLayer> layer(int cols, int rows) {
        // The scene and the engine each hold a size in unscaled pixels, and both have to agree
        // with the layer: 10 × 5 cells give 160 × 80.
        scene->sceneWidth = Engine::state().sceneWidth = cols * 16;
        scene->sceneHeight = Engine::state().sceneHeight = rows * 16;
        return std::make_shared<TileLayer>(0, scene.get(), cols, rows);
    }
    // A loaded tileset of 4 × 1 cells with static tiles 0 to 3 drawn from frames 0 to 3.
    TilesetPtr loadedSet(int id) {
        // The order matters: setupFLTileset builds the sheet's frames from the tiles and pixels
        // present at that moment. A tile added afterwards is not in sheetMap until the call is
        // repeated, as the autotile drawing test does for its tile 4.
        auto set = tileset(id, 4);
        for (int t = 0; t < 4; ++t) addTile(*set, t, t);
        set->pixels = bitmap(64, 16);
        set->setupFLTileset();
        return set;
    }
    std::shared_ptr<com::quorbel::models::Scene> scene;
};

// Turns drawn positions back into cells, where cell is the drawn size of one cell, scale included.
// The pairs are (column, row), so the set sorts by column first: begin() holds the leftmost column
// and its top row, rbegin() the rightmost column and its bottom row. Two tiles drawn in one cell
// count once.
std::set<std::pair<int, int>> cellsOf(const Tilemap& map, double cell) {
    std::set<std::pair<int, int>> cells;
    for (const auto& t : map.getTiles()) cells.emplace(static_cast<int>(t.x / cell), static_cast<int>(t.y / cell));
    return cells;
}

TEST_F(TileLayerTest, CellsExistInsideTheLayerOnly) {
    auto set = loadedSet(1);
    auto l = layer(10, 5);
    const TilePtr t = (*set->tiles)[0];
    EXPECT_TRUE(l->noTiles);
    l->setTileAt(0, 0, nullptr);
    EXPECT_TRUE(l->noTiles) << "null puts no tile";
    l->setTileAt(4, 9, t);
    EXPECT_EQ(l->getTileAt(4, 9), t);
    EXPECT_FALSE(l->noTiles);
    // Pairs are (row, column), as in setTileAt. In a layer of 10 columns and 5 rows, (4, 9) is the
    // last cell, so 5 and 10 are each one step outside.
    for (auto [r, c] : {std::pair{5, 0}, {0, 10}, {-1, 0}, {0, -1}}) {
        l->setTileAt(r, c, t);
        EXPECT_EQ(l->getTileAt(r, c), nullptr) << r << ", " << c;
    }
    l->clear();
    EXPECT_TRUE(l->noTiles);
    EXPECT_EQ(l->getTileAt(4, 9), nullptr);

    // Sizes from a damaged scene: negative counts, or more cells than any scene has, give no cells
    // rather than a huge allocation.
    struct Bad {
        // Each size gets past a simpler check: -3 × -2 is a positive 6, 65536 × 65536 is 2^32 and
        // wraps to 0 in 32 bits, and 2049 × 2048 is just one row of 2048 cells more than the 2048
        // × 2048 accepted below.
        int cols, rows;
    } bad[] = {{-3, -2}, {5, -1}, {1 << 16, 1 << 16}, {2049, 2048}};
    for (const auto& b : bad) {
        auto none = std::make_shared<TileLayer>(0, scene.get(), b.cols, b.rows);
        // Widened before multiplying, so that a large count left in place shows as itself and not
        // as a wrapped 0.
        EXPECT_EQ(std::int64_t{none->numCols} * none->numRows, 0) << b.cols << " x " << b.rows;
        EXPECT_TRUE(none->rows.empty() || none->rows[0].empty());
        // Putting, drawing and reading must all cope with a layer that has no rows to index.
        none->setTileAt(0, 0, t);
        none->draw(0, 0);
        EXPECT_EQ(none->getTileAt(0, 0), nullptr);
    }
    EXPECT_EQ(std::make_shared<TileLayer>(0, scene.get(), 2048, 2048)->numCols, 2048);
}

// With a format giving every flag byte its own variant, a cell's value is its neighbour bits.
TEST_F(TileLayerTest, AutotileBitsOpenTowardsOtherTilesAndNotTheEdge) {
    auto set = tileset(1, 4);
    auto A = addTile(*set, 0, 0, {0}, identityFormat());
    auto B = addTile(*set, 1, 0, {0}, identityFormat());
    // B lists A for merging; different tiles never join whatever they list.
    B->autotileMergeSet = std::make_shared<std::map<std::int32_t, std::int32_t>>(std::map<std::int32_t, std::int32_t>{{0, 0}});
    // A set bit means open towards that neighbour. Neighbours outside the layer count as joined,
    // so a lone tile at (0, 0) is open only to the right, below and diagonally between them: 4 +
    // 64 + 128. The top-left tile of the 3 × 3 block is the reverse, joined on just those three
    // sides: 255 - 4 - 64 - 128 = 59.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cellsOfA;
        std::vector<std::pair<int, int>> cellsOfB;
        int row, col, bits;
    } cases[] = {
        {"alone in the middle", {{2, 4}}, {}, 2, 4, 255},
        {"alone at (0, 0)", {{0, 0}}, {}, 0, 0, 4 + 64 + 128},
        {"3 x 3 centre", {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}, {}, 2, 2, 0},
        {"3 x 3 top-left", {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}, {}, 1, 1, 59},
        {"beside another autotile", {{2, 2}}, {{2, 3}}, 2, 3, 255},
    };
    for (const auto& c : cases) {
        auto l = layer(10, 5);
        // Each put also refreshes the cells around it. The centre of the 3 × 3 block is put fifth,
        // before four of its neighbours, so it reaches 0 only because the later puts update it.
        for (auto [r, col] : c.cellsOfA) l->setTileAt(r, col, A);
        for (auto [r, col] : c.cellsOfB) l->setTileAt(r, col, B);
        EXPECT_EQ(l->autotileData[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)], c.bits) << c.name;
    }
}

TEST_F(TileLayerTest, SetTileAtUpdatesNeighboursOnlyAroundAutotiles) {
    auto set = loadedSet(1);
    auto A = addTile(*set, 5, 0, {0}, identityFormat());
    const TilePtr still = (*set->tiles)[0];
    const TilePtr other = (*set->tiles)[1];
    auto l = layer(10, 5);
    auto data = [&](int r, int c) { return l->autotileData[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };

    l->setTileAt(2, 2, A);
    l->setTileAt(2, 3, A);
    // Only the bit of the shared side clears, 64 for the right neighbour and 16 for the left one;
    // the diagonals hold no A and stay open.
    EXPECT_EQ(data(2, 2), 255 - 64);
    EXPECT_EQ(data(2, 3), 255 - 16);

    // Putting null over A opens its neighbour towards it again.
    l->setTileAt(2, 3, nullptr);
    EXPECT_EQ(data(2, 2), 255);

    // Without the update the cell's value is 0 and the neighbours keep theirs.
    l->setTileAt(2, 3, A, false);
    EXPECT_EQ(data(2, 3), 0);
    EXPECT_EQ(data(2, 2), 255);

    // A static tile over a static tile touches no autotile value.
    l->setTileAt(0, 0, still);
    // A marker that no put has computed: it survives only if nothing writes to this cell.
    l->autotileData[0][1] = 9;
    l->setTileAt(0, 0, other);
    EXPECT_EQ(data(0, 0), 0);
    EXPECT_EQ(data(0, 1), 9);
    // updateAutotile leaves a cell without an autotile alone.
    l->updateAutotile(0, 1);
    EXPECT_EQ(data(0, 1), 9);
}

TEST_F(TileLayerTest, MountGridAddsTheHiddenTerrainActorToGroupOne) {
    testsupport::BareEngine bare;
    // The table and group 1 are made only where the bare engine has none, and the test compares
    // list sizes with the count before, so it does not depend on what the engine starts with.
    if (!bare.engine->groups) bare.engine->groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
    if (!bare.engine->groups->get(1)) bare.engine->groups->set(1, std::make_shared<com::quorbel::models::actor::Group>(1, "Terrain"));
    auto group = bare.engine->groups->get(1);
    const auto before = group->list.size();

    auto l = layer(10, 5);
    l->mountGrid();
    EXPECT_EQ(group->list.size(), before) << "no grid, no actor";

    l->grid = std::make_shared<com::quorbel::models::collision::Grid>(160, 80, 16, 16);
    l->mountGrid();
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_EQ(group->list.size(), before + 1);
    const auto& terrain = group->list.back();
    EXPECT_EQ(terrain->ID, 100000000);
    EXPECT_EQ(terrain->typeID, -1);
    EXPECT_EQ(terrain->getName(), "Terrain");
    EXPECT_FALSE(terrain->getVisible());
    EXPECT_TRUE(terrain->ignoreGravity);
    EXPECT_EQ(terrain->getGroupID(), 1);
}

// Windows of cells: from the cell under the scroll position over the screen plus two, clamped.
TEST_F(TileLayerTest, DrawVisitsTheCellsInView) {
    // At scroll 100 the first column is 100 / 16 = 6, and 480 / 16 + 2 = 32 columns run to 37; 432
    // / 16 + 2 = 29 rows run from 0 to 28. At scale 2 a scroll of 200 gives the same window,
    // because the screen size is in unscaled pixels and only the scroll is scaled. Negative scroll
    // rounds towards zero before the clamp: -40 / 16 gives -2, and -2 + 31 = 29. A first column of
    // -1 marks a case that draws nothing.
    struct Case {
        const char* name;
        double scale;
        int cols, rows, x, y;
        int firstCol, lastCol, firstRow, lastRow;
    } cases[] = {
        {"100 x 50 at (100, 0)", 1, 100, 50, 100, 0, 6, 37, 0, 28},
        {"scale 2 at (200, 0)", 2, 100, 50, 200, 0, 6, 37, 0, 28},
        {"clamped at 20 columns", 1, 20, 50, 15 * 16, 0, 15, 19, 0, 28},
        {"negative scroll", 1, 100, 50, -40, -20, 0, 29, 0, 27},
        {"scrolled past the rows", 1, 100, 50, 0, 60 * 16, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        Engine::state().SCALE = c.scale;
        auto set = loadedSet(1);
        auto l = layer(c.cols, c.rows);
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.cols; ++col) l->setTileAt(r, col, (*set->tiles)[0]);
        }
        l->draw(c.x, c.y);
        if (c.firstCol < 0) {
            // Passes whether or not draw has made a tilemap, as long as none holds a tile.
            for (const auto& [ts, map] : l->tilemaps) EXPECT_EQ(map->getNumTiles(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(l->tilemaps.size(), 1u) << c.name;
        const Tilemap& map = *l->tilemaps.begin()->second;
        const auto cells = cellsOf(map, 16 * c.scale);
        // With the extents below, the count shows that the window has no gaps: 32 × 29 = 928 cells
        // in the first case.
        EXPECT_EQ(cells.size(), static_cast<std::size_t>((c.lastCol - c.firstCol + 1) * (c.lastRow - c.firstRow + 1))) << c.name;
        EXPECT_EQ(cells.begin()->first, c.firstCol) << c.name;
        EXPECT_EQ(cells.rbegin()->first, c.lastCol) << c.name;
        EXPECT_EQ(cells.begin()->second, c.firstRow) << c.name;
        EXPECT_EQ(cells.rbegin()->second, c.lastRow) << c.name;
        // Row by row, left to right.
        EXPECT_EQ(map.getTiles()[0].x, c.firstCol * 16 * c.scale) << c.name;
        EXPECT_EQ(map.getTiles()[1].x, (c.firstCol + 1) * 16 * c.scale) << c.name;
        // The tilemap spans the whole layer, not just the cells in view.
        EXPECT_EQ(map.getMapWidth(), c.cols * 16 * c.scale) << c.name;
    }
}

TEST_F(TileLayerTest, NoTilesLeavesTheTilemapsAsTheyAre) {
    auto set = loadedSet(1);
    auto l = layer(10, 5);
    l->setTileAt(0, 0, (*set->tiles)[0]);
    l->draw(0, 0);
    ASSERT_EQ(l->tilemaps.size(), 1u);
    const auto& map = l->tilemaps.begin()->second;
    // An extra tile that a normal draw would clear away. The count stays at 2 only if draw returns
    // before it touches the tilemaps.
    map->addTile(platform::display::Tile(3));
    l->noTiles = true;
    l->draw(0, 0);
    EXPECT_EQ(map->getNumTiles(), 2);
}

TEST_F(TileLayerTest, EachCellDrawsItsFrameFromItsTileset) {
    auto set = loadedSet(3001);
    auto water = addTile(*set, 4, 0, {100, 100, 100, 100});
    water->loadAnimationPixels(bitmap(64, 16));
    // Set after loading, because loadAnimationPixels leaves the tile on its last frame.
    water->currFrame = 2;
    // Built without addTile, so the tileset does not list it and its sheet map has no entry for ID
    // 9.
    auto missing = std::make_shared<Tile>(9, -1, "", 1, std::vector<std::int32_t>{0}, nullptr, nullptr, set.get());
    auto l = layer(10, 5);
    l->setTileAt(0, 0, (*set->tiles)[3]);
    l->setTileAt(0, 1, water);
    l->setTileAt(0, 2, missing);  // not in the sheet map: draws nothing (mended)
    auto unloaded = tileset(3002, 4);  // its sheet is missing: its tiles draw nothing
    l->setTileAt(0, 3, addTile(*unloaded, 0, 0));
    l->draw(0, 0);

    // One tilemap for the sheet and one for the water strip; the two tiles that draw nothing add
    // none.
    ASSERT_EQ(l->tilemaps.size(), 2u);
    ASSERT_EQ(l->tilemaps.count(set->flTileset), 1u);
    const auto& sheetTiles = l->tilemaps[set->flTileset]->getTiles();
    ASSERT_EQ(sheetTiles.size(), 1u);
    EXPECT_EQ(sheetTiles[0].id, 3);
    const auto& waterTiles = l->tilemaps.at(water->data)->getTiles();
    ASSERT_EQ(waterTiles.size(), 1u);
    // In a tile's own strip the drawn ID is the frame number; in the sheet it comes from the sheet
    // map.
    EXPECT_EQ(waterTiles[0].id, 2);
    EXPECT_EQ(waterTiles[0].x, 16);

    // One past the 100 of frame 2, so the tile moves to frame 3 and its source has to be taken
    // again.
    water->update(101);
    l->draw(0, 0);
    EXPECT_EQ(l->tilemaps.at(water->data)->getTiles().at(0).id, 3);

    // Source rectangles are kept under a 64-bit key: 3001 × 1000000 does not fit 32 bits.
    const auto& cache = TileLayer::state().cacheSource;
    ASSERT_EQ(cache.count(3001LL * 1000000 + 4), 1u);
    // Frame 3 of the strip starts at 3 × 16 = 48. The sheet's frame 3 starts at 55 = 3 × 18 + 1
    // instead, which fits cells spaced 18 apart with a border pixel on each side.
    EXPECT_EQ(cache.at(3001LL * 1000000 + 4), platform::geom::Rectangle(48, 0, 16, 16));
    EXPECT_EQ(cache.at(3001LL * 1000000 + 3), platform::geom::Rectangle(55, 1, 16, 16));
    EXPECT_FALSE(water->updateSource);
}

TEST_F(TileLayerTest, AutotileCellsDrawTheirVariantAtTheAutotilesFrame) {
    auto set = loadedSet(1);
    auto grass = addTile(*set, 4, 0, {100, 100}, identityFormat());
    // Repeated so that tile 4 enters the sheet map; the fallback at the end of this test looks it
    // up there.
    set->setupFLTileset();
    auto strips = grass->createAutotileAnimations(bitmap(64, 32), *grass->autotileFormat);
    // Strips come in variant order, so the index pairs each strip with its variant.
    for (std::size_t i = 0; i < strips.size(); ++i) (*grass->autotiles)[i]->loadAnimationPixels(strips[i]);
    auto l = layer(10, 5);
    // Put without the update, so that the value written next picks the variant and not the
    // neighbours.
    l->setTileAt(1, 1, grass, false);
    l->autotileData[1][1] = 5;
    l->draw(0, 0);
    const auto& variant5 = (*grass->autotiles)[5];
    ASSERT_EQ(l->tilemaps.count(variant5->data), 1u);
    // Loading left the variant on frame 1, so drawing 0 shows that the frame comes from grass,
    // which is still at 0.
    EXPECT_EQ(l->tilemaps[variant5->data]->getTiles().at(0).id, 0);

    // The step advances the autotile; its variants show its frame (decision: they stood still
    // on the last frame loadAnimationPixels left).
    grass->update(101);
    ASSERT_EQ(grass->currFrame, 1);
    l->draw(0, 0);
    EXPECT_EQ(l->tilemaps.at(variant5->data)->getTiles().at(0).id, 1);
    // The first step left 1 over, so this one reaches 102, passes 100 and wraps back to frame 0.
    grass->update(101);
    l->draw(0, 0);
    EXPECT_EQ(l->tilemaps.at(variant5->data)->getTiles().at(0).id, 0);

    // A value naming no variant (from a scene file) draws nothing; a missing strip draws the sheet.
    l->autotileData[1][1] = 999;
    l->draw(0, 0);
    for (const auto& [ts, map] : l->tilemaps) EXPECT_EQ(map->getNumTiles(), 0);
    l->autotileData[1][1] = 5;
    // Drops the variants' strips while the cell's value stays valid, which sends the cell back to
    // the sheet.
    grass->unloadGraphics();
    l->draw(0, 0);
    ASSERT_EQ(l->tilemaps[set->flTileset]->getNumTiles(), 1);
    EXPECT_EQ(l->tilemaps[set->flTileset]->getTiles()[0].id, set->sheetMap.at(4));
}

TEST_F(TileLayerTest, TilemapsStackInOrderOfFirstUseAndRescale) {
    auto first = loadedSet(1);
    auto second = loadedSet(2);
    auto l = layer(10, 5);
    // The tile of the first set is put first but lies further right, so the expected order can
    // only come from the walk over the cells.
    l->setTileAt(0, 5, (*first->tiles)[0]);
    l->setTileAt(0, 2, (*second->tiles)[0]);  // met first, row by row
    l->draw(0, 0);
    ASSERT_EQ(l->getNumChildren(), 2);
    EXPECT_EQ(l->getChildAt(0), l->tilemaps[second->flTileset]);
    EXPECT_EQ(l->getChildAt(1), l->tilemaps[first->flTileset]);

    // A reloaded tileset draws from a new display tileset; the old one's tilemap goes with it
    // (mended: it stayed, keeping the old sheet alive per reload).
    std::weak_ptr<platform::display::Tileset> old = first->flTileset;
    first->setupFLTileset();
    // The old tilemap goes during this draw, not when the tileset is set up again.
    l->draw(0, 0);
    EXPECT_TRUE(old.expired());
    ASSERT_EQ(l->getNumChildren(), 2);
    EXPECT_EQ(l->getChildAt(0), l->tilemaps.at(second->flTileset));
    EXPECT_EQ(l->tilemaps.at(first->flTileset)->getNumTiles(), 1);

    Engine::state().SCALE = 1.5;
    l->updateScale();
    for (const auto& [ts, map] : l->tilemaps) {
        EXPECT_EQ(map->getMapWidth(), 160 * 1.5);
        EXPECT_EQ(map->getMapHeight(), 80 * 1.5);
    }
}

// The stage shows each tile's own cell at every scale, edges included.
TEST_F(TileLayerTest, RenderedCellsShowOnlyTheirOwnColour) {
    const std::uint32_t colours[] = {0xFFCC2200u, 0xFF00AA44u, 0xFF2244EEu, 0xFFFFFF00u};
    for (double scale : {1.0, 1.5, 2.0}) {
        Engine::state().SCALE = scale;
        const int c = static_cast<int>(16 * scale);
        auto set = tileset(1, 4);
        for (int t = 0; t < 4; ++t) addTile(*set, t, t);
        // The sheet is made at the drawn size, 24 pixels a cell at scale 1.5, with one solid
        // colour per cell. A source that is off by a pixel would bring in a neighbour's colour.
        set->pixels = bitmap(4 * c, c, [&](int x, int) { return colours[x / c]; });
        set->setupFLTileset();
        auto l = layer(3, 1);
        // Tiles 2, 1, 3 and not 0, 1, 2, so a cell drawn by its own index would show the wrong
        // colour.
        l->setTileAt(0, 0, (*set->tiles)[2]);
        l->setTileAt(0, 1, (*set->tiles)[1]);
        l->setTileAt(0, 2, (*set->tiles)[3]);
        l->draw(0, 0);
        platform::display::Stage stage(3 * c, c, 0x000000);
        stage.addChild(l);
        stage.render();
        auto shot = stage.toBitmapData();
        for (int cell = 0; cell < 3; ++cell) {
            const std::uint32_t want = colours[cell == 0 ? 2 : cell == 1 ? 1 : 3];
            // Only the outermost pixels of each cell are read, since that is where a neighbouring
            // colour would show first.
            for (int x : {cell * c, cell * c + c - 1}) {
                for (int y : {0, c - 1}) EXPECT_EQ(shot->getPixel32(x, y), want) << scale << " cell " << cell << " at " << x << ", " << y;
            }
        }
    }
}

// Scripts reach the layer by name: its fields, its operations with their defaults, its statics.
TEST_F(TileLayerTest, ReachableByName) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    auto set = loadedSet(1);
    auto A = addTile(*set, 5, 0, {0}, identityFormat());
    auto* info = platform::core::ClassRegistry::find("com.quorbel.models.scene.TileLayer");
    ASSERT_NE(info, nullptr);
    // The constructor's arguments in order: layer ID 3, a null scene, 4 columns, 2 rows.
    DynamicArray args{Dynamic(3), Dynamic(), Dynamic(4), Dynamic(2)};
    auto made = info->create(args);
    auto l = std::dynamic_pointer_cast<TileLayer>(made);
    ASSERT_TRUE(l);
    EXPECT_EQ(info->getMember(*l, "numCols").getInt(), 4);
    // Three arguments only; the fourth is left to its default, which has to switch the autotile
    // update on.
    DynamicArray put{Dynamic(1), Dynamic(1), Dynamic(A)};
    info->getMember(*l, "setTileAt").call(put);
    EXPECT_EQ(l->getTileAt(1, 1), A);
    // Row 1 is the last of two rows, so the three neighbours below are outside and count as
    // joined: 255 - 128 - 4 - 8 = 115.
    EXPECT_EQ(l->autotileData[1][1], 255 - 128 - 4 - 8) << "the default updates the autotiles";
    EXPECT_FALSE(info->getMember(*l, "noTiles").getBool());
    EXPECT_EQ(info->getStatic("TILESET_CACHE_MULTIPLIER").getInt(), 1000000);
    EXPECT_EQ(info->getStatic("autotileFlagPointMap").getIntMap()->size(), 8u);

    auto* tileInfo = platform::core::ClassRegistry::find("com.quorbel.models.scene.Tile");
    ASSERT_NE(tileInfo, nullptr);
    DynamicArray size{Dynamic(16), Dynamic(16)};
    auto source = tileInfo->getMember(*A, "getSource").call(size);
    EXPECT_EQ(source.getMap()->find("width")->getFloat(), 16);
    auto* setInfo = platform::core::ClassRegistry::find("com.quorbel.models.scene.Tileset");
    ASSERT_NE(setInfo, nullptr);
    // Four and not five, because tile 5 was added after the sheet was set up.
    EXPECT_EQ(setInfo->getMember(*set, "sheetMap").getIntMap()->size(), 4u);
    EXPECT_EQ(setInfo->getMember(*set, "sID").toString(), "1,set1");
}

}  // namespace
