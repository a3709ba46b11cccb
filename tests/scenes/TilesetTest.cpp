// Engine tilesets: source rectangles in the bordered sheet (whole-pixel cells at every scale),
// the bordered copy itself, the display tileset's ids, and loading, unloading and reloading.
#include "TileFixture.h"

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Config.h"

#include "platform/assets/Assets.h"
#include "platform/io/ByteArray.h"
#include "platform/io/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace tiles_test;
using platform::geom::Rectangle;

namespace {

class TilesetTest : public ::testing::Test {
protected:
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

TEST_F(TilesetTest, SourceRectanglesAreWholeBorderedCells) {
    struct Case {
        const char* name;
        double scale;
        int tileW, tileH, across, frameIndex, tileID;
        Rectangle expected;
    } cases[] = {
        {"frame 5 of 4 across", 1, 16, 16, 4, 5, 0, {19, 19, 16, 16}},
        {"frame 0", 1, 16, 16, 4, 0, 0, {1, 1, 16, 16}},
        {"scale 2", 2, 16, 16, 4, 5, 0, {35, 35, 32, 32}},
        // c = 22 (integer part of 22.5): x = 1 × 24 + 1, y = 2 × 24 + 1 (mended: was 23.5 + 1, width 22.5).
        {"scale 1.5, 15 pixels", 1.5, 15, 15, 4, 9, 0, {25, 49, 22, 22}},
        {"no such tile", 1, 16, 8, 4, 5, 3, {0, 0, 16, 8}},
    };
    for (const auto& c : cases) {
        com::quorbel::Engine::state().SCALE = c.scale;
        auto set = tileset(1, c.across, c.tileW, c.tileH);
        addTile(*set, 0, c.frameIndex);
        const Rectangle r = set->getImageSourceForTile(c.tileID, c.tileW, c.tileH);
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.toString();
    }
}

TEST_F(TilesetTest, BorderedSheetRingsEachCellWithItsOwnEdge) {
    auto set = tileset(1, 4);
    auto sheet = bitmap(64, 32);
    auto out = set->convertPixels(*sheet);
    ASSERT_EQ(out->getWidth(), 72);
    ASSERT_EQ(out->getHeight(), 36);
    struct Px {
        int x, y;
        std::uint32_t expected;
    } pixels[] = {
        {0, 0, 0},             // ring corner
        {1, 0, at(0, 0)},      // top ring = first row
        {0, 1, at(0, 0)},      // left ring = first column
        {1, 1, at(0, 0)},      // the cell itself
        {17, 1, at(15, 0)},    // right ring of cell 0 = its last column
        {17, 17, 0},           // bottom-right ring corner
        {18, 1, at(16, 0)},    // left ring of cell 1 = cell 1's first column, not cell 0's
        {19, 1, at(16, 0)},
        {16, 16, at(15, 15)},
        {16, 17, at(15, 15)},  // bottom ring = last row
        {19, 19, at(16, 16)},  // cell (1, 1)
        {71, 35, 0},
        {70, 34, at(63, 31)},
    };
    for (const auto& p : pixels) EXPECT_EQ(out->getPixel32(p.x, p.y), p.expected) << p.x << ", " << p.y;

    // 70 wide: four whole cells, the six columns after them are dropped.
    auto wide = set->convertPixels(*bitmap(70, 32));
    EXPECT_EQ(wide->getWidth(), 78);
    EXPECT_EQ(wide->getHeight(), 36);
    for (int x = 72; x < 78; ++x) EXPECT_EQ(wide->getPixel32(x, 5), 0u) << x;
}

// At 1.5 the sheet's cells are 22 pixels: each source rectangle covers one cell exactly, so a
// tile drawn from it shows only its own colour (no bleeding from the next cell).
TEST_F(TilesetTest, FractionalScaleCellsMatchTheirRectangles) {
    com::quorbel::Engine::state().SCALE = 1.5;
    auto set = tileset(1, 2, 15, 15);
    addTile(*set, 0, 0);
    addTile(*set, 1, 1);
    addTile(*set, 2, 3);
    const std::uint32_t colours[] = {0xFF110000u, 0xFF002200u, 0xFF000033u, 0xFF444444u};
    set->pixels = bitmap(45, 45, [&](int x, int y) { return colours[(y < 22 ? 0 : 2) + (x < 22 ? 0 : 1)]; });
    set->setupFLTileset();
    ASSERT_TRUE(set->flTileset);
    const auto& sheet = *set->flTileset->getBitmapData();
    EXPECT_EQ(sheet.getWidth(), 45 + 4);
    for (int id = 0; id < 3; ++id) {
        const Rectangle& r = *set->flTileset->getRect(id);
        EXPECT_EQ(r.width, 22);
        const std::uint32_t want = colours[(*set->tiles)[static_cast<std::size_t>(id)]->frameIndex];
        // The whole rectangle and its ring hold the cell's colour.
        for (int y = static_cast<int>(r.y) - 1; y <= static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                ASSERT_EQ(sheet.getPixel32(x, y), want) << "tile " << id << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(TilesetTest, DisplayTilesetIdsFollowTileOrder) {
    auto set = tileset(1, 4);
    addTile(*set, 3, 2);
    addTile(*set, 0, 0);
    addTile(*set, 2, 1);
    set->pixels = bitmap(64, 16);
    set->setupFLTileset();
    ASSERT_TRUE(set->flTileset);
    EXPECT_EQ(set->flTileset->getNumRects(), 3);
    EXPECT_EQ(set->sheetMap, (std::map<std::int32_t, std::int32_t>{{0, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(*set->flTileset->getRect(2), Rectangle(37, 1, 16, 16));
}

TEST_F(TilesetTest, LoadsOnceUnloadsOnceAndDisposesOnlyWhenAsked) {
    GameDir dir;
    dir.writePng(sheetPath(5), 32, 16, at);
    for (bool dispose : {false, true}) {
        com::quorbel::Config::state().disposeImages = dispose;
        auto set = tileset(5, 2);
        addTile(*set, 0, 1);
        set->loadGraphics();
        ASSERT_TRUE(set->graphicsLoaded);
        ASSERT_TRUE(set->pixels && set->flTileset);
        const auto first = set->pixels;
        set->loadGraphics();
        EXPECT_EQ(set->pixels, first) << "a second load reads the sheet again";
        EXPECT_EQ(first->isReadable(), !dispose);
        // The display tileset keeps its own copy either way.
        EXPECT_EQ(set->flTileset->getBitmapData()->getPixel32(19, 1), at(16, 0));

        set->unloadGraphics();
        EXPECT_FALSE(set->graphicsLoaded);
        EXPECT_EQ(set->pixels, nullptr);
        EXPECT_EQ(set->flTileset, nullptr);
        EXPECT_FALSE(first->isReadable());
        EXPECT_EQ(set->sheetMap.size(), 1u) << "unloading keeps the map";
        set->unloadGraphics();
        EXPECT_FALSE(set->graphicsLoaded);
    }
}

TEST_F(TilesetTest, MissingSheetIsTracedAndDrawsNothing) {
    GameDir dir;
    testsupport::TraceRecorder trace;
    auto set = tileset(6, 2);
    addTile(*set, 0, 0);
    set->loadGraphics();
    EXPECT_TRUE(set->graphicsLoaded);
    EXPECT_EQ(set->pixels, nullptr);
    EXPECT_EQ(set->flTileset, nullptr);
    EXPECT_TRUE(set->sheetMap.empty());
    EXPECT_TRUE(trace.has("Tileset 6,set6: no sheet at " + sheetPath(6) + "; its static tiles draw nothing"));
    set->unloadGraphics();
    EXPECT_FALSE(set->graphicsLoaded);
}

TEST_F(TilesetTest, ReloadsRedrawEveryLayer) {
    GameDir dir;
    testsupport::BareEngine bare;
    dir.writePng(sheetPath(5), 32, 16, at);
    dir.writePng(stripPath(5, 1), 32, 16, at);
    auto set = tileset(5, 2);
    auto still = addTile(*set, 0, 0);
    auto water = addTile(*set, 1, 1, {100, 100});
    set->tiles->resize(4);  // holes at 2 and 3
    set->loadGraphics();
    ASSERT_TRUE(water->pixels);

    struct Case {
        const char* name;
        int index;
        bool sheetReloaded, stripReloaded;
    } cases[] = {
        {"whole", -1, true, true}, {"one tile", 1, false, true}, {"static tile", 0, false, false},
        {"a hole", 2, false, false}, {"past the end", 9, false, false}, {"below -1", -2, false, false},
    };
    for (const auto& c : cases) {
        const auto sheet = set->pixels;
        const auto strip = water->pixels;
        still->updateSource = water->updateSource = false;
        bare.engine->tileUpdated = false;
        set->reloadGraphics(c.index);
        EXPECT_TRUE(bare.engine->tileUpdated) << c.name;
        EXPECT_EQ(set->pixels != sheet, c.sheetReloaded) << c.name;
        EXPECT_EQ(water->pixels != strip, c.stripReloaded) << c.name;
        EXPECT_TRUE(set->graphicsLoaded && set->flTileset && water->data) << c.name;
        EXPECT_EQ(still->updateSource && water->updateSource, c.index == -1) << c.name;
    }
}

// A sheet the link replaced belongs to the replacement cache, which every later reload reads
// again: disposing after loading or unloading must not empty it.
TEST_F(TilesetTest, LinkReplacedSheetSurvivesDisposalAndReloads) {
    GameDir dir;
    com::quorbel::Config::state().disposeImages = true;
    const std::vector<std::uint32_t> red(32 * 16, 0xFFFF0000u);
    bool done = false;
    platform::assets::Assets::updateAsset(
        sheetPath(5), "IMAGE", platform::io::ByteArray::fromBytes(platform::display::PngCodec::encode(red.data(), 32, 16)),
        [&] { done = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        platform::io::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    auto set = tileset(5, 2);
    addTile(*set, 0, 1);
    for (int round = 0; round < 3; ++round) {
        set->reloadGraphics(-1);
        ASSERT_TRUE(set->flTileset) << round;
        EXPECT_EQ(set->flTileset->getBitmapData()->getPixel32(19, 1), 0xFFFF0000u) << round;
    }
    platform::assets::Assets::clearReplacements();
}

}  // namespace
