// Engine tiles: the animation clock, strip rectangles, loading strips, and the autotile
// composition of variant strips from quarter pieces.
#include "TileFixture.h"

#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

using namespace tiles_test;
using platform::geom::Rectangle;

namespace {

// Checks a single tile apart from any layer: how update moves its frame, which rectangle getSource
// gives, and how its image strip is loaded or composed. An animated tile cuts its own strip into
// frames, while an autotile builds one variant per layout and hands each a strip put together from
// quarter pieces. Images are compared through the fixture's at(), whose colour tells which source
// pixel was copied. Loading tests need the game directory in place and the atlas state set before
// a tile is constructed.
class TileTest : public ::testing::Test {
protected:
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

// The frame moves only when the time exceeds its duration, and the excess carries over: 250
// against 100 gives frame 1 with 150 left, and a further call with 0 elapsed moves again and
// leaves 50. Time is stored as a whole number, so 9.9 twice gives 18, not 19.
TEST_F(TileTest, UpdateAdvancesAtMostOneFrameAfterItsDuration) {
    struct Step {
        double elapsed;
        int frame, time;
        bool updateSource;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> durations;
        bool paused;
        std::vector<Step> steps;
    } cases[] = {
        {"not past 100, then past", {100, 100, 50}, false, {{100, 0, 100, false}, {10, 1, 10, true}}},
        {"one frame per call", {100, 100}, false, {{250, 1, 150, true}, {0, 0, 50, true}}},
        {"last wraps to 0", {10, 10}, false, {{11, 1, 1, true}, {10, 0, 1, true}}},
        {"fraction dropped", {100, 100}, false, {{9.9, 0, 9, false}, {9.9, 0, 18, false}}},
        {"one frame never moves", {100}, false, {{500, 0, 0, false}}},
        {"paused", {100, 100}, true, {{500, 0, 0, false}}},
        {"not a number", {100, 100}, false, {{std::nan(""), 0, 0, false}}},
    };
    for (const auto& c : cases) {
        // Set for every case because the flag is engine state shared with other tests; the last
        // case leaves it false.
        com::quorbel::Engine::state().paused = c.paused;
        Tile t(1, -1, "", 0, c.durations, nullptr, nullptr, nullptr);
        int n = 0;
        // One tile goes through all steps, so each expectation builds on the time left by the step
        // before.
        for (const Step& s : c.steps) {
            t.update(s.elapsed);
            EXPECT_EQ(t.currFrame, s.frame) << c.name << " step " << n;
            EXPECT_EQ(t.currTime, s.time) << c.name << " step " << n;
            EXPECT_EQ(t.updateSource, s.updateSource) << c.name << " step " << n;
            ++n;
        }
    }
}

TEST_F(TileTest, StripFramesAreWholePixelCells) {
    struct Case {
        // The cell is scaled and cut to whole pixels before the frame multiplies it: 15 × 1.5 =
        // 22.5 becomes 22, and frame 2 starts at 44, not 45.
        double scale;
        int size, frame;
        Rectangle expected;
    } cases[] = {
        {2, 16, 3, {96, 0, 32, 32}},
        {1, 16, 0, {0, 0, 16, 16}},
        {1.5, 15, 2, {44, 0, 22, 22}},  // k × 22, not k × 22.5 (mended)
    };
    for (const auto& c : cases) {
        com::quorbel::Engine::state().SCALE = c.scale;
        Tile t(1, -1, "", 0, {10, 10, 10, 10}, nullptr, nullptr, nullptr);
        t.currFrame = c.frame;
        EXPECT_EQ(t.getSource(c.size, c.size), c.expected) << c.scale;
    }
}

TEST_F(TileTest, StripsLoadWithTheirTilesetOrAtOnceWithAnActiveAtlas) {
    GameDir dir;
    dir.writePng(stripPath(3, 4), 64, 16, at);
    auto set = tileset(3, 4);
    // Has to come before addTile: with the atlas off, construction leaves the strip unloaded until
    // loadGraphics is called.
    setAtlas(7, false);
    auto water = addTile(*set, 4, 0, {100, 100, 100, 100});
    EXPECT_EQ(water->data, nullptr);
    water->loadGraphics();
    ASSERT_TRUE(water->data);
    EXPECT_EQ(water->data->getNumRects(), 4);
    EXPECT_EQ(*water->data->getRect(2), Rectangle(32, 0, 16, 16));
    EXPECT_EQ(water->currFrame, 3) << "left on the last frame";
    water->unloadGraphics();
    EXPECT_EQ(water->pixels, nullptr);
    EXPECT_EQ(water->data, nullptr);
    EXPECT_EQ(water->currFrame, 3);

    // From here construction loads the strip itself. The new tile takes index 4 in the set, and
    // the old one lives on through its local pointer.
    setAtlas(7, true);
    auto loaded = addTile(*set, 4, 0, {100, 100, 100, 100});
    EXPECT_TRUE(loaded->data);
    EXPECT_EQ(loaded->currFrame, 0) << "construction starts at frame 0 after loading";
    EXPECT_FALSE(loaded->updateSource);

    // A static tile loads nothing of its own.
    auto still = addTile(*set, 5, 0);
    EXPECT_EQ(still->pixels, nullptr);
}

TEST_F(TileTest, MissingStripIsTracedWithItsPath) {
    GameDir dir;
    testsupport::TraceRecorder trace;
    auto set = tileset(3, 4);
    auto water = addTile(*set, 4, 0, {100, 100});
    water->loadGraphics();
    EXPECT_EQ(water->data, nullptr);
    EXPECT_TRUE(trace.has("Tileset 3,set3, tile 4: no image at " + stripPath(3, 4) +
                          "; the tile is drawn from the tileset's sheet"));
}

// 96 × 64, 2 frames, blocks of 3 × 2 cells: cells 16 × 32, pieces 8 × 16, strips 32 × 32.
TEST_F(TileTest, AutotilePiecesComeFromTheirFrameBlock) {
    // Corner points count in quarter pieces, not cells or pixels. A block of 3 × 2 cells has 6 × 4
    // pieces, so the bottom right point (5, 2) is at pixel (40, 32).
    auto layout = corners(1, 0, 4, 1, 0, 3, 5, 2);
    auto format = singleFormat(layout, 3, 2);
    Tile t(1, -1, "", 0, {100, 100}, format, nullptr, nullptr);
    auto strips = t.createAutotileAnimations(bitmap(96, 64), *format);
    // All 256 flag bytes share one layout object, which makes a single variant.
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0]->getWidth(), 32);
    ASSERT_EQ(strips[0]->getHeight(), 32);
    struct Piece {
        const char* name;
        // Frame 1 reads 48 pixels further right, the width of one block (96 / 2), but is written
        // only 16 further right, the width of one cell.
        int dx, dy;      // where in the strip
        int sx, sy;      // its source in the image
    } pieces[] = {
        {"frame 0 tl", 0, 0, 1 * 8, 0},           {"frame 0 tr", 8, 0, 4 * 8, 1 * 16},
        {"frame 0 bl", 0, 16, 0, 3 * 16},         {"frame 0 br", 8, 16, 5 * 8, 2 * 16},
        {"frame 1 tl", 16, 0, 1 * 8 + 48, 0},     {"frame 1 br", 24, 16, 5 * 8 + 48, 2 * 16},
    };
    for (const auto& p : pieces) {
        // The opposite ends of an 8 × 16 piece: if all four corners match, the piece has the right
        // origin and size.
        for (int y : {0, 15}) {
            for (int x : {0, 7}) {
                EXPECT_EQ(strips[0]->getPixel32(p.dx + x, p.dy + y), at(p.sx + x, p.sy + y)) << p.name;
            }
        }
    }
}

// Odd cells (mended): the halves leave the last column and row of each frame; they repeat the
// ones before instead of staying white.
TEST_F(TileTest, OddCellsRepeatTheirLastColumnAndRow) {
    // One cell per block with the pieces in their natural places, so the strip equals the image
    // wherever the pieces reach, columns and rows 0 to 3 of each frame.
    auto format = singleFormat(corners(0, 0, 1, 0, 0, 1, 1, 1), 1, 1);
    Tile t(1, -1, "", 0, {100, 100}, format, nullptr, nullptr);
    // Two frames of 5 × 5 cells: pieces of 2 × 2.
    auto strips = t.createAutotileAnimations(bitmap(10, 5), *format);
    ASSERT_EQ(strips.size(), 1u);
    const auto& s = *strips[0];
    ASSERT_EQ(s.getWidth(), 10);
    for (int frame = 0; frame < 2; ++frame) {
        const int dx = frame * 5;
        for (int y = 0; y < 4; ++y) EXPECT_EQ(s.getPixel32(dx + 4, y), at(dx + 3, y)) << frame << ", " << y;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.getPixel32(dx + x, 4), at(dx + x, 3)) << frame << ", " << x;
        EXPECT_EQ(s.getPixel32(dx + 4, 4), at(dx + 3, 3));
    }
}

// 47 layouts: 47 variants, and once loaded 47 strips in layout order.
TEST_F(TileTest, EveryLayoutGetsAVariantWithItsOwnStrip) {
    GameDir dir;
    dir.writePng(stripPath(3, 2), 32, 32, at);
    std::vector<CornersPtr> layouts;
    // The coordinates repeat after 16 layouts, so layouts 0 and 16 are equal in value. Reaching 47
    // variants shows that layouts are told apart as objects, not by their points.
    for (int i = 0; i < 47; ++i) layouts.push_back(corners(i % 4, (i / 4) % 4, 0, 0, 0, 0, 0, 0));
    std::vector<CornersPtr> byFlag(256);
    // The remainder uses every layout, and most flag bytes share one with others: 0, 47 and 94 all
    // give layout 0.
    for (int f = 0; f < 256; ++f) byFlag[static_cast<std::size_t>(f)] = layouts[static_cast<std::size_t>(f % 47)];
    auto format = std::make_shared<AutotileFormat>("47", 3, 2, 2, byFlag);
    ASSERT_EQ(format->autotileArrayLength, 47);

    auto set = tileset(3, 4);
    auto grass = addTile(*set, 2, 0, {100}, format);
    ASSERT_TRUE(grass->autotiles);
    ASSERT_EQ(grass->autotiles->size(), 47u);
    grass->loadGraphics();
    EXPECT_EQ(grass->pixels, nullptr) << "the autotile itself keeps no strip";
    for (int v = 0; v < 47; ++v) {
        const auto& variant = (*grass->autotiles)[static_cast<std::size_t>(v)];
        EXPECT_EQ(variant->tileID, 2);
        EXPECT_EQ(variant->autotileFormat, nullptr);
        ASSERT_TRUE(variant->data) << v;
        // animCorners and autotiles run in parallel, so index v gives both the layout and its
        // variant. Cells are 16 pixels, which makes a piece 8.
        const auto& c = *format->animCorners[static_cast<std::size_t>(v)];
        EXPECT_EQ(variant->pixels->getPixel32(0, 0), at(static_cast<int>(c.tl.x) * 8, static_cast<int>(c.tl.y) * 8)) << v;
    }
    grass->unloadGraphics();
    for (const auto& variant : *grass->autotiles) EXPECT_EQ(variant->data, nullptr);
}

}  // namespace
