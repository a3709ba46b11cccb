// The tileset reader: tiles at the index of their ID, durations in 10 ms steps, formats and
// merge sets, refused IDs, and loading when the atlas is active.
#include "TileFixture.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/io/TilesetReader.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"

#include <gtest/gtest.h>

using namespace tiles_test;
using com::quorbel::io::TilesetReader;
using com::quorbel::io::mbs::MbsTileset;
using com::quorbel::io::mbs::Typedefs;

namespace {

// The tests fill this by position, so the field order matters: {3, {0}, -1, {}, -1, 5} sets ID 3,
// one duration of 0, no format, no merge list, no collision and frame 5. A field added in the
// middle would shift those values.
struct TileRecipe {
    int id;
    std::vector<int> durations = {0};
    int autotile = -1;
    std::vector<int> merge = {};
    int collision = -1;
    int frames = 0;
};

// ID 12, with the name "Ground" that readSet gives every set, yields the sID "12,Ground" seen in
// the expected traces. Atlas 7 is the one the loading test switches on and off.
struct SetRecipe {
    int id = 12;
    int atlas = 7;
    int across = 4;
    int tileWidth = 16, tileHeight = 16;
    std::vector<TileRecipe> tiles;
};

// Builds the set as MBS bytes and reads those back before TilesetReader sees the record, so the
// tests cover the stored form and not an object made by hand. The result is null if the reader
// returns something other than a Tileset.
TilesetPtr readSet(const SetRecipe& recipe) {
    mbs::io::MbsWriter w(Typedefs::get());
    auto s = w.create<MbsTileset>();
    s->setId(recipe.id), s->setName("Ground"), s->setAtlasID(recipe.atlas);
    s->setAcross(recipe.across), s->setDown(2), s->setTileWidth(recipe.tileWidth), s->setTileHeight(recipe.tileHeight);
    s->setReadableImages(true);
    // The list gets its size up front and getNextObject steps through it, so the count has to
    // match the number of recipes.
    auto& list = s->createTiles(static_cast<int>(recipe.tiles.size()));
    for (const TileRecipe& t : recipe.tiles) {
        auto* r = list.getNextObject();
        // The metadata repeats the record's own ID, which lets a test check that a tile found at
        // index i came from a record with ID i.
        r->setId(t.id), r->setCollision(t.collision), r->setMetadata("m" + std::to_string(t.id)), r->setFrames(t.frames);
        r->setAutotile(t.autotile), r->setOrder(0);
        auto& d = r->createDurations(static_cast<int>(t.durations.size()));
        for (int v : t.durations) d.writeInt(v);
        auto& m = r->createAutotileMerge(static_cast<int>(t.merge.size()));
        for (int v : t.merge) m.writeInt(v);
    }
    w.setRoot(*s);
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    auto record = reader.getRoot().getObjectAs<MbsTileset>();
    TilesetReader r;
    return std::dynamic_pointer_cast<Tileset>(r.read(*record));
}

class TilesetReaderTest : public ::testing::Test {
protected:
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

TEST_F(TilesetReaderTest, AcceptsExactlyItsTypeName) {
    TilesetReader r;
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"MbsTileset", true}, {"mbstileset", false}, {"MbsTile", false}, {"MbsTilesetX", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(r.accepts(c.name), c.accepted) << c.name;
}

// The list is as long as the highest kept ID plus one, and refused IDs do not lengthen it: {40000,
// 1} gives two entries, with a hole at 0.
TEST_F(TilesetReaderTest, TilesSitAtTheirIds) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<int> present;  // index -> the record position it holds (-1 a hole)
    } cases[] = {
        {"2, 0 leave a hole", {2, 0}, {1, -1, 0}},
        {"later duplicate wins", {1, 1}, {-1, 1}},
        {"negative left out", {-5, 0}, {1}},
        {"above 32767 refused", {40000, 1}, {-1, 1}},
        {"32767 kept", {32767}, {}},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        SetRecipe recipe;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            TileRecipe t{c.ids[i]};
            // The frame number is the record's position, so frameIndex tells which record filled a
            // slot. For IDs {2, 0}, index 0 holds frame 1 and index 2 holds frame 0.
            t.frames = static_cast<int>(i);
            recipe.tiles.push_back(t);
        }
        auto set = readSet(recipe);
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(set->sID, "12,Ground");
        // An empty list marks the case where just the size is checked: ID 32767 needs 32767 + 1 =
        // 32768 entries.
        if (c.present.empty()) {
            EXPECT_EQ(set->tiles->size(), 32768u) << c.name;
            continue;
        }
        ASSERT_EQ(set->tiles->size(), c.present.size()) << c.name;
        for (std::size_t i = 0; i < c.present.size(); ++i) {
            const auto& t = (*set->tiles)[i];
            if (c.present[i] < 0) {
                EXPECT_EQ(t, nullptr) << c.name << " index " << i;
                continue;
            }
            ASSERT_TRUE(t) << c.name << " index " << i;
            EXPECT_EQ(t->frameIndex, c.present[i]) << c.name;
            EXPECT_EQ(t->tileID, static_cast<int>(i));
            EXPECT_EQ(t->parent, set.get());
            EXPECT_EQ(t->metadata, "m" + std::to_string(i));
        }
        // Comparing with a flag also checks that the other cases do not trace this text. It names
        // ID 40000, so it says nothing about what a negative ID traces.
        const bool refused = std::string(c.name) == "above 32767 refused";
        EXPECT_EQ(trace.has("assets/data/resources.mbs: tileset 12,Ground: tile ID 40000 is outside 0..32767; "
                            "the tile is left out"),
                  refused)
            << c.name;
    }
}

TEST_F(TilesetReaderTest, DurationsFormatsAndMergeSets) {
    auto format = identityFormat();
    // The format has to be in the model before readSet runs, because the reader resolves format 3
    // while it builds the tiles.
    com::quorbel::models::GameModel::get().autotileFormats[3] = format;
    SetRecipe recipe;
    recipe.tiles = {
        {0, {15, 9, 100, 0, -5}},
        {1, {0}, -1, {4, 5}},  // merge list without a format: no format
        {2, {0}, 3, {}},       // format without a merge list: no set
        {3, {0}, 3, {1, 7}},
        {4, {0}, 99, {}},      // a format the model lacks
    };
    auto set = readSet(recipe);
    const auto& t = *set->tiles;
    // Durations go down to a multiple of 10, not towards zero: 15 becomes 10, 9 becomes 0 and -5
    // becomes -10.
    EXPECT_EQ(t[0]->durations, (std::vector<std::int32_t>{10, 0, 100, 0, -10}));
    EXPECT_EQ(t[1]->autotileFormat, nullptr);
    EXPECT_EQ(t[1]->autotileMergeSet, nullptr);
    EXPECT_EQ(t[1]->autotiles, nullptr);
    EXPECT_EQ(t[2]->autotileFormat, format);
    EXPECT_EQ(t[2]->autotileMergeSet, nullptr);
    // A format alone is enough for the full table of 256 autotiles; the merge set is not needed
    // for it.
    EXPECT_EQ(t[2]->autotiles->size(), 256u);
    ASSERT_TRUE(t[3]->autotileMergeSet);
    // Each merge ID is stored as its own key and value, so {1, 7} becomes 1 to 1 and 7 to 7.
    EXPECT_EQ(*t[3]->autotileMergeSet, (std::map<std::int32_t, std::int32_t>{{1, 1}, {7, 7}}));
    EXPECT_EQ(t[4]->autotileFormat, nullptr);
}

TEST_F(TilesetReaderTest, LoadsOnceAllTilesAreInPlaceWhenTheAtlasIsActive) {
    GameDir dir;
    dir.writePng(sheetPath(12), 64, 32, at);
    for (bool active : {false, true}) {
        // The atlas state is set before reading, since the reader decides from it whether to load
        // the graphics.
        setAtlas(7, active);
        SetRecipe recipe;
        // Tile 3 is listed before tile 0, yet the sheet map numbers them by index: 0 gets
        // rectangle 0 and 3 gets rectangle 1. Frame 5 of 4 across is column 1, row 1, and bordered
        // cells are 18 pixels apart, so it starts at 18 + 1 = 19.
        recipe.tiles = {{3, {0}, -1, {}, -1, 5}, {0}};
        auto set = readSet(recipe);
        EXPECT_EQ(set->graphicsLoaded, active);
        if (!active) continue;
        EXPECT_EQ(set->sheetMap, (std::map<std::int32_t, std::int32_t>{{0, 0}, {3, 1}}));
        EXPECT_EQ(*set->flTileset->getRect(1), platform::geom::Rectangle(19, 19, 16, 16));
    }
}

TEST_F(TilesetReaderTest, GridSizesBelowOneReadAsOne) {
    testsupport::TraceRecorder trace;
    SetRecipe recipe;
    recipe.across = 0;
    recipe.tileWidth = -4;
    recipe.tiles = {{0, {0}, -1, {}, -1, 3}};
    auto set = readSet(recipe);
    EXPECT_EQ(set->framesAcross, 1);
    EXPECT_EQ(set->tileWidth, 1);
    // With one frame across, frame 3 lies in column 0, row 3. The width read as 1 gives x = 1, and
    // the rows are 16 + 2 pixels apart, so y = 3 × 18 + 1 = 55.
    EXPECT_EQ(set->getImageSourceForTile(0, 1, 16), platform::geom::Rectangle(1, 3 * 18 + 1, 1, 16));
    EXPECT_TRUE(trace.has("assets/data/resources.mbs: tileset 12,Ground: across 0 is read as 1 (expected at least 1)"));
}

}  // namespace
