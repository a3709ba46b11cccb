// The tile-layer file of a scene: runs filling cells row by row, autotile codes, tilesets and
// their holes, collision cells, animated tiles, and files that are not well formed.
#include "../support/TraceRecorder.h"
#include "SceneFixture.h"

#include "com/quorbel/models/SceneLoadError.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"

using namespace scene_test;
using com::quorbel::models::SceneLoadError;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::TileLayer;
using Cell = gamedata::Layer::Cell;

namespace {

// Big-endian words, for files the encoder would not write.
struct Bytes {
    std::string out;
    Bytes& i32(std::int32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> s) & 0xff));
        return *this;
    }
    Bytes& i16(std::int32_t v) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        out.push_back(static_cast<char>(u >> 8));
        out.push_back(static_cast<char>(u & 0xff));
        return *this;
    }
    // One run: autotile, tileset, tile, count.
    Bytes& run(std::int32_t a, std::int32_t t, std::int32_t c, std::int32_t d) { return i16(a).i16(t).i16(c).i16(d); }
};

class SceneRawLayers : public SceneFixture {
protected:
    // Scene 7 read from the given tile-layer bytes; `depth` blocks.
    Scene::RawLayers read(int width, int height, int tile, const std::string& scn, int depth) {
        scene.sceneWidth = width, scene.sceneHeight = height, scene.tileWidth = scene.tileHeight = tile;
        scene.animatedTiles = std::make_shared<com::quorbel::utils::ObjectList<TilePtr>>();
        auto bytes = platform::io::ByteArray::fromString(scn);
        return scene.readRawLayers(bytes.get(), depth);
    }
    static std::vector<std::vector<int>> tileIDs(const TileLayer& layer) {
        std::vector<std::vector<int>> out;
        for (const auto& row : layer.rows) {
            out.emplace_back();
            for (const auto& t : row) out.back().push_back(t ? t->tileID : -1);
        }
        return out;
    }
    Scene scene{7, "Seven"};
};

}  // namespace

TEST_F(SceneRawLayers, RunsFillCellsRowByRow) {
    addTileset(3, {TileSpec{}, TileSpec{}});
    const std::vector<std::vector<int>> full = {{1, 1, 1}, {1, 1, 1}};
    struct Case {
        const char* name;
        int width, height;
        std::string scn;
        std::vector<std::vector<int>> ids;
    } cases[] = {
        {"one run of 6", 96, 64, Bytes().i32(16).i32(5).i32(0).run(0, 3, 1, 6).out, full},
        {"runs of 2 and 4", 96, 64, Bytes().i32(24).i32(5).i32(0).run(0, 3, 1, 2).run(0, 3, 1, 4).out, full},
        {"a run carries over rows", 96, 64, Bytes().i32(24).i32(5).i32(0).run(0, 3, 0, 2).run(0, 3, 1, 3).out,
         {{0, 0, 1}, {1, 1, -1}}},
        // 100 x 40 in 32 x 32 tiles is 3 x 1: cells past the last row are read and dropped.
        {"100 x 40", 100, 40, Bytes().i32(16).i32(5).i32(0).run(0, 3, 1, 6).out, {{1, 1, 1}}},
        {"a run of 0 or less fills nothing", 96, 64,
         Bytes().i32(32).i32(5).i32(0).run(0, 3, 1, 0).run(0, 3, 1, -3).run(0, 3, 0, 1).out,
         {{0, -1, -1}, {-1, -1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto raw = read(c.width, c.height, 32, c.scn, 1);
        ASSERT_EQ(raw.size(), 1u);
        const auto& layer = raw.at(5);
        EXPECT_EQ(layer->layerID, 5);
        EXPECT_EQ(layer->numCols, 3);
        EXPECT_EQ(tileIDs(*layer), c.ids);
        EXPECT_FALSE(layer->noTiles);
    }
}

TEST_F(SceneRawLayers, CodesTilesetsAndHoles) {
    auto ts = addTileset(3, {TileSpec{}, std::nullopt, TileSpec{}});
    addActorType(4, 3);  // a resource of another kind
    // One row of 8 cells in tiles of 8.
    const std::string scn = Bytes()
                                .i32(8 + 8 * 8)
                                .i32(2)
                                .i32(0)
                                .run(-1, 3, 0, 1)   // code -1: autotile 0
                                .run(-3, 3, 0, 1)   // code -3: autotile 2
                                .run(7, 3, 2, 1)    // 7 stays
                                .run(5, -1, 0, 1)   // no tileset: empty, autotile 0
                                .run(5, 3, 1, 1)    // a hole in the tileset
                                .run(5, 3, 9, 1)    // past the end of the tiles
                                .run(5, 3, -2, 1)   // a negative tile ID
                                .run(5, 4, 0, 1)    // an actor type, not a tileset
                                .out;
    testsupport::TraceRecorder trace;
    auto raw = read(64, 8, 8, scn, 1);
    const auto& layer = *raw.at(2);
    EXPECT_EQ(tileIDs(layer), (std::vector<std::vector<int>>{{0, 0, 2, -1, -1, -1, -1, -1}}));
    EXPECT_EQ(layer.autotileData[0], (std::vector<std::int32_t>{0, 2, 7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(layer.getTileAt(0, 0), ts->tiles->at(0));
    bool kindTraced = false;
    for (const auto& l : trace.lines) {
        kindTraced |= l.find("scene 7") != std::string::npos && l.find("resource 4") != std::string::npos &&
                      l.find("not a tileset") != std::string::npos;
    }
    EXPECT_TRUE(kindTraced);
}

TEST_F(SceneRawLayers, CollisionCellsAndAnimatedTilesListedOnce) {
    addTileset(3, {TileSpec{-1, {100}}, TileSpec{0, {100}}, TileSpec{-1, {100, 50}}, TileSpec{2, {100}}});
    // Two blocks of 2 x 2: the animated tile 2 appears in both, twice in the first.
    const std::string scn = scnFile({{1, {Cell{3, 0, 0}, Cell{3, 1, 0}, Cell{3, 2, 0}, Cell{3, 2, 0}}},
                                     {2, {Cell{-1, 0, 0}, Cell{3, 3, 0}, Cell{3, 2, 0}, Cell{-1, 0, 0}}}});
    auto raw = read(32, 32, 16, scn, 2);
    ASSERT_EQ(raw.size(), 2u);
    const auto& grid = *raw.at(1)->grid;
    EXPECT_FALSE(grid.getTile(0, 0));  // collision ID -1
    EXPECT_TRUE(grid.getTile(1, 0));   // collision ID 0
    EXPECT_FALSE(grid.getTile(0, 1));
    const auto& second = *raw.at(2)->grid;
    EXPECT_FALSE(second.getTile(0, 0));  // no tileset: the grid is not touched
    EXPECT_TRUE(second.getTile(1, 0));
    ASSERT_EQ(scene.animatedTiles->size(), 1u);
    EXPECT_EQ(scene.animatedTiles->items[0]->tileID, 2);
}

TEST_F(SceneRawLayers, EmptyBlocksCountsAndRepeatedIDs) {
    addTileset(3, {TileSpec{0, {100}}});
    // A block of length 8: a tile layer without tiles and with a clear grid.
    auto raw = read(32, 32, 16, Bytes().i32(8).i32(4).i32(0).out, 1);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_TRUE(raw.at(4)->noTiles);
    ASSERT_NE(raw.at(4)->grid, nullptr);
    EXPECT_FALSE(raw.at(4)->grid->getTile(0, 0));
    // The second block of a layer ID is the layer's.
    raw = read(32, 32, 16, Bytes().i32(16).i32(16).i32(4).i32(0).run(0, 3, 0, 1).i32(4).i32(0).run(0, 3, 0, 2).out, 2);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(tileIDs(*raw.at(4)), (std::vector<std::vector<int>>{{0, 0}, {-1, -1}}));
    // Depth 0 (or less) reads nothing, not even the table; nor do null bytes.
    for (int depth : {0, -1}) EXPECT_TRUE(read(32, 32, 16, "\x01", depth).empty());
    EXPECT_TRUE(scene.readRawLayers(nullptr, 2).empty());
}

// A tile size of 0 or less: the scene loads, its tile layers have no columns or rows, one trace.
TEST_F(SceneRawLayers, TileSizesOfZeroOrLessLoadWithoutCells) {
    using namespace com::quorbel::io::mbs;
    addTileset(3, {TileSpec{0, {100}}});
    struct Case {
        int tileW, tileH;
        int cols, rows;
    } cases[] = {{0, 16, 0, 2}, {16, 0, 2, 0}, {-8, -8, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileW) + " x " + std::to_string(c.tileH));
        serveScene(7, sceneBytes(32, 32, c.tileW, c.tileH, 1,
                                 [](MbsScene& s, mbs::io::MbsWriter& w) {
                                     auto& layers = s.createLayers(2);
                                     auto l = w.create<MbsInteractiveLayer>();
                                     l->setId(1), l->setName("tiles"), l->setBlendmode("normal");
                                     layers.writeObject(*l);
                                     auto m = w.create<MbsInteractiveLayer>();
                                     m->setId(2), m->setName("no raw"), m->setBlendmode("normal");
                                     layers.writeObject(*m);
                                 }),
                   Bytes().i32(16).i32(1).i32(0).run(0, 3, 0, 4).out);
        testsupport::TraceRecorder trace;
        Scene s(7, "Seven");
        ASSERT_NO_THROW(s.load());
        int named = 0;
        for (const auto& l : trace.lines) {
            named += l.find("scene 7 (\"Seven\")") != std::string::npos && l.find("tile size") != std::string::npos;
        }
        EXPECT_EQ(named, 1);
        for (int id : {1, 2}) {
            auto layer = std::dynamic_pointer_cast<Layer>(s.layers->get(id));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->tiles->numCols, c.cols);
            EXPECT_EQ(layer->tiles->numRows, c.rows);
            EXPECT_TRUE(layer->tiles->noTiles);
            EXPECT_EQ(layer->tiles->grid, nullptr);
        }
    }
}

// A scene of more cells per layer than a layer may hold is refused before any layer is made,
// naming its record file; a side of no cells counts as one, as each row is kept even when it has
// no columns (a tile width of 0 with a damaged height asked for gigabytes of empty rows).
TEST_F(SceneRawLayers, ScenesOfTooManyCellsPerLayerAreRefused) {
    struct Case {
        const char* name;
        int width, height, tileW, tileH;
        const char* cells;  // "C x R"
    } cases[] = {
        {"4096 x 2048 cells", 4096 * 16, 2048 * 16, 16, 16, "4096 x 2048"},
        {"no columns, 2^23 rows", 32, 1 << 27, 0, 16, "0 x 8388608"},
        {"2^23 columns, no rows", 1 << 27, 32, 16, -1, "8388608 x 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveScene(7, sceneBytes(c.width, c.height, c.tileW, c.tileH, 1), Bytes().i32(8).i32(1).i32(0).out);
        Scene s(7, "Seven");
        try {
            s.load();
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("assets/data/scene-7.mbs: ", 0), 0u) << what;
            EXPECT_NE(what.find(std::string(c.cells) + " cells per layer, more than " +
                                std::to_string(Scene::MAX_LAYER_CELLS)),
                      std::string::npos)
                << what;
        }
        EXPECT_EQ(s.layers, nullptr);
    }
    // A layer made directly counts a side of no cells as one too, and is made without cells.
    testsupport::TraceRecorder trace;
    TileLayer layer(1, nullptr, 0, 1 << 23);
    EXPECT_EQ(layer.numRows, 0);
    EXPECT_TRUE(layer.rows.empty());
    EXPECT_FALSE(trace.lines.empty());
}

// Lengths not of the form 8 + 8 x runs, and files shorter than their table says: the load fails
// naming the file (and the block and its offset), and the scene keeps what it had.
TEST_F(SceneRawLayers, CorruptFilesFailAndLeaveTheSceneAsItWas) {
    using namespace com::quorbel::io::mbs;
    addTileset(3, {TileSpec{0, {100, 100}}});
    auto withLayer = [](int width) {
        return sceneBytes(width, 32, 16, 16, 2, [](MbsScene& s, mbs::io::MbsWriter& w) {
            auto& layers = s.createLayers(1);
            auto l = w.create<MbsInteractiveLayer>();
            l->setId(1), l->setName("tiles"), l->setBlendmode("normal");
            layers.writeObject(*l);
        });
    };
    const std::string good = scnFile({{1, {Cell{3, 0, 0}, Cell{3, 0, 0}, Cell{3, 0, 0}, Cell{3, 0, 0}}}, {2, {}}});
    struct Case {
        const char* name;
        std::string scn;
        std::string message;  // after "assets/data/scene-7.scn: "
    } cases[] = {
        {"length 12", Bytes().i32(12).i32(8).i32(1).i32(0).i32(0).i32(2).i32(0).out,
         "block 1 of 2 at offset 8 has the length 12"},
        {"length 4", Bytes().i32(4).i32(8).i32(1).i32(0).i32(2).i32(0).out, "block 1 of 2 at offset 8 has the length 4"},
        {"second block cut short", good.substr(0, good.size() - 4), "block 2 of 2 at offset 24 has the length 8 but only 4"},
        {"table cut short", Bytes().i32(8).out, "the table of 2 block lengths needs 8 bytes"},
        {"a run cut short", Bytes().i32(16).i32(8).i32(1).i32(0).i16(0).i16(3).out,
         "block 1 of 2 at offset 8 has the length 16 but only 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveScene(7, withLayer(64), good);
        Scene s(7, "Seven");
        ASSERT_NO_THROW(s.load());
        const auto layers = s.layers;
        const auto animated = s.animatedTiles;
        const auto actors = s.actors;
        ASSERT_EQ(animated->size(), 1u);

        serveScene(7, withLayer(32), c.scn);
        try {
            s.load();
            ADD_FAILURE() << "loaded";
        } catch (const SceneLoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("assets/data/scene-7.scn: " + c.message, 0), 0u) << what;
        }
        EXPECT_EQ(s.sceneWidth, 64);
        EXPECT_EQ(s.layers, layers);
        EXPECT_EQ(s.animatedTiles, animated);
        EXPECT_EQ(animated->size(), 1u);
        EXPECT_EQ(s.actors, actors);
    }
}

// A well-formed file cut at every length fails with the scene's error; each byte turned to 0xFF
// either reads or fails the same way: nothing else escapes, nothing reads past the end.
TEST_F(SceneRawLayers, EveryCutAndDamagedByteFailsCleanly) {
    addTileset(3, {TileSpec{0, {100, 50}}, TileSpec{}});
    const std::string good =
        scnFile({{1, {Cell{3, 0, 1}, Cell{3, 1, 0}, Cell{-1, 0, 0}, Cell{3, 0, 0}}}, {2, {Cell{3, 1, 0}}}});
    ASSERT_EQ(read(32, 32, 16, good, 2).size(), 2u);
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(read(32, 32, 16, good.substr(0, n), 2), SceneLoadError);
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::string damaged = good;
        damaged[i] = '\xFF';
        try {
            read(32, 32, 16, damaged, 2);
        } catch (const SceneLoadError&) {
        }
    }
}
