// The two test scenes that paint a scene's tile grid, on a bare engine with a tile layer 0 of
// 32-pixel cells and their tilesets in the game data: the cover-list test (clicks choose two
// cells, the supercover walk between them is painted, the line drawn) and the growing-squares
// test (clicks toggle cells, ENTER partitions them into rectangles of colour tiles).
#include "../actors/ActorsTestSupport.h"
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "isometric/OrvintEngine.h"
#include "scripts/viewers/Design_694_694_BresenhamTestBehavior.h"
#include "scripts/viewers/Design_706_706_GrowingSquaresBehavior.h"

namespace {

using com::quorbel::Input;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Bresenham = scripts::Design_694_694_BresenhamTestBehavior;
using Squares = scripts::Design_706_706_GrowingSquaresBehavior;
using Cells = std::vector<std::pair<int, int>>;

// A grid of `columns` x `rows` cells of 32 pixels on layer 0; tilesets 4 (tiles 0 to 4) and 1296
// (tiles 0 to 11).
class TileScene : public flowtest::ScreensFixture {
protected:
    // The defaults make a grid of 6 columns and 5 rows, 192 by 160 pixels, and the tests' literal
    // cells and counts rely on them. Scene 900 is the one a restart reloads and scene 6 the one
    // escape leads to, so both must exist before a test presses those keys.
    explicit TileScene(int columns = 6, int rows = 5) {
        actors_test::writeGameData(dir, {}, {});
        com::quorbel::models::GameModel::makeEmpty();
        addScene(6);
        addScene(900);
        g->font = flowtest::toolFont();
        // The cover-list test paints with set 4: 0 blank, 2 walk, 3 start, 4 end. The
        // growing-squares test uses 1296, where 11 marks a set cell and the low tiles are colours.
        tileset(4, 5);
        tileset(1296, 12);
        auto& e = *bare.engine;
        e.scene->tileWidth = 32;
        e.scene->tileHeight = 32;
        e.scene->sceneWidth = columns * 32;
        e.scene->sceneHeight = rows * 32;
        auto tiles = std::make_shared<com::quorbel::models::scene::TileLayer>(0, e.scene.get(), columns, rows);
        grid = std::make_shared<com::quorbel::models::scene::Layer>(0, "Grid", 0, 1.0, 1.0, 1.0,
                                                                    platform::display::BlendMode::NORMAL, tiles);
        e.layers->set(0, grid);
    }

    // The list is handed to the set while still empty and filled afterwards, because each tile
    // takes a raw pointer to its set. The set must therefore outlive its tiles, which the entry in
    // the resource map provides for.
    static void tileset(int id, int count) {
        auto list = std::make_shared<std::vector<com::quorbel::TilePtr>>();
        auto set = std::make_shared<com::quorbel::models::scene::Tileset>(id, 0, "TS", count, 1, 32, 32, false, list);
        for (int i = 0; i < count; ++i)
            list->push_back(std::make_shared<com::quorbel::models::scene::Tile>(i, -1, "", 0, std::vector<std::int32_t>{100},
                                                                                nullptr, nullptr, set.get()));
        com::quorbel::Data::get().resources.map[id] = set;
    }

    // The pointer is placed before the click is sent, since the behaviours work out the cell from
    // where the mouse stands at that moment.
    void clickAt(double x, double y) {
        Input::state().mouseX = x;
        Input::state().mouseY = y;
        click();
    }
    // Row comes first here, but x is made from the column: cell (1, 2) is clicked at x 69, y 39.
    // The unequal offsets 5 and 7 stay well inside the 32-pixel cell.
    void clickCell(int row, int column) { clickAt(column * 32 + 5, row * 32 + 7); }
    // The bounds are the constructor's default size, not the scene's, so a larger grid would be
    // cleared only in part.
    void clearGrid() {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) Script::removeTileAt(r, c, grid);
    }
    int tileAt(int row, int column) const { return Script::getTileIDAt(row, column, grid); }
    // The cells holding that tile, row by row.
    Cells holding(int tile) const {
        Cells out;
        // The bounds come from the scene's size in pixels, cut to whole tiles. At a width of 191
        // the last column is not looked at, though the layer still has it.
        const int rows = Script::getSceneHeight() / 32, columns = Script::getSceneWidth() / 32;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (tileAt(r, c) == tile) out.emplace_back(r, c);
        return out;
    }
    // Reads the behaviour's list of [row, column] pairs in walk order. A missing list gives an
    // empty path, and an entry that is not a pair is dropped, so a malformed one shows up as a
    // cell too few.
    static Cells path(const std::shared_ptr<Bresenham>& b) {
        Cells out;
        if (const auto list = b->_PathList.getArray())
            for (const auto& cell : *list) {
                const auto rc = cell.getArray();
                if (rc && rc->size() == 2) out.emplace_back(Script::asNumber((*rc)[0]), Script::asNumber((*rc)[1]));
            }
        return out;
    }
    actors_test::GameDir dir;
    std::shared_ptr<com::quorbel::models::scene::Layer> grid;
};

// ---- the cover-list test ----

class CoverList : public TileScene {
protected:
    std::shared_ptr<Bresenham> start(bool enabled = true) {
        return attach<Bresenham>("scripts.Design_694_694_BresenhamTestBehavior", "Bresenham Test Behavior", {},
                                 enabled);
    }
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of lines, coordinate by
    // coordinate and exactly.
    struct Line {
        double x1, y1, x2, y2;
        bool operator==(const Line&) const = default;
    };
    // Draws one frame on an emptied shape, so that only this frame's commands are read. A line is
    // a MOVE_TO directly followed by a LINE_TO; the test i + 1 < size also holds for an empty
    // list, where size - 1 would wrap round.
    std::vector<Line> lines() {
        shape->getGraphics()->clear();
        drawFrame();
        std::vector<Line> out;
        const auto& cmds = shape->getGraphics()->getCommands();
        using Op = platform::display::Graphics::Op;
        for (std::size_t i = 0; i + 1 < cmds.size(); ++i)
            if (cmds[i].op == Op::MOVE_TO && cmds[i + 1].op == Op::LINE_TO)
                out.push_back({cmds[i].v[0], cmds[i].v[1], cmds[i + 1].v[0], cmds[i + 1].v[1]});
        return out;
    }
};

TEST_F(CoverList, TheStartBlanksTheGridAndChoosesNothing) {
    auto b = start();
    EXPECT_EQ(holding(0).size(), 30u);
    EXPECT_EQ(b->_r1, -1);
    EXPECT_EQ(b->_c1, -1);
    EXPECT_EQ(b->_r2, -1);
    EXPECT_EQ(b->_c2, -1);
    EXPECT_TRUE(lines().empty());
}

TEST_F(CoverList, TwoClicksPaintTheWalkBetweenThemAndTheLineOverIt) {
    struct Case {
        int r1, c1, r2, c2;
        Cells walk;
    };
    // A walk leaves out the start cell and ends with the end cell. Where the line runs exactly
    // through a grid corner, the cells on both sides count: from (0,0) to (1,3) it goes from pixel
    // (16,16) to (112,48) and meets y 32 at x 64, so (0,1), (0,2), (1,1) and (1,2) are all listed.
    // From (0,0) to (1,2) it crosses at x 48, inside column 1, and only (0,1) and (1,1) lie
    // between.
    const Case cases[] = {
        {0, 0, 0, 3, {{0, 1}, {0, 2}, {0, 3}}},
        {0, 3, 0, 0, {{0, 2}, {0, 1}, {0, 0}}},
        {0, 0, 2, 2, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {0, 0, 1, 3, {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 0, 1, 2, {{0, 1}, {1, 1}, {1, 2}}},
        {0, 0, 3, 1, {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {2, 2, 2, 2, {}},
    };
    // One behaviour serves all the cases, so each must end with the third click that puts it back
    // to choosing a start.
    auto b = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r1 << "," << c.c1 << " to " << c.r2 << "," << c.c2);
        clickCell(c.r1, c.c1);
        EXPECT_EQ(holding(3), (Cells{{c.r1, c.c1}})) << "the start cell";
        clickCell(c.r2, c.c2);
        EXPECT_EQ(path(b), c.walk);
        EXPECT_EQ(holding(4), (Cells{{c.r2, c.c2}})) << "the end cell over the walk";
        Cells painted = c.walk;
        // The end cell was repainted with tile 4, so it is taken off the cells expected to hold
        // tile 2. Sorting then turns walk order into the row-by-row order of holding(): (1,0),
        // (2,0), (1,1), (2,1) becomes (1,0), (1,1), (2,0), (2,1).
        if (!painted.empty()) painted.pop_back();
        std::sort(painted.begin(), painted.end());
        EXPECT_EQ(holding(2), painted);
        // The line joins the cells' middles, with x from the column. When both clicks hit the same
        // cell a line of no length is still expected.
        EXPECT_EQ(lines(), (std::vector<Line>{{c.c1 * 32.0 + 16, c.r1 * 32.0 + 16, c.c2 * 32.0 + 16, c.r2 * 32.0 + 16}}));
        // This click only resets: cell (4,4) is not taken as a new start, as _r1 being -1 shows.
        clickCell(4, 4);
        EXPECT_EQ(holding(0).size(), 30u) << "the third click clears the grid";
        EXPECT_EQ(b->_r1, -1);
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(CoverList, AClickOutsideTheGridIsRecordedButPaintsNothing) {
    auto b = start();
    // x 500 falls in column 15, beyond the last column, 5. The walk back to (0,0) then covers
    // columns 14 to 0, of which 1 to 5 get tile 2 and 0 gets the end tile.
    clickAt(500, 10);
    EXPECT_EQ(b->_c1, 15);
    EXPECT_EQ(holding(3), Cells{});
    clickAt(5, 5);
    EXPECT_EQ(b->_c2, 0);
    EXPECT_EQ(holding(4), (Cells{{0, 0}}));
    EXPECT_EQ(holding(2).size(), 5u) << "the walk's cells inside the grid";
}

TEST_F(CoverList, DisabledItNeitherPaintsNorDrawsNorLeaves) {
    auto b = start(false);
    b->init();
    b->getWrapper()->enabled = false;
    // Both cells are filled in by hand so that there would be a line to draw, and so that a click
    // that got through would be the third one and set _r1 back to -1.
    b->_r1 = 0, b->_c1 = 0, b->_r2 = 1, b->_c2 = 1;
    clickCell(2, 2);
    press("escape");
    EXPECT_EQ(b->_r1, 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(switches().empty());
}

TEST_F(CoverList, EscapeFadesToTheConsoleOnAPressOnly) {
    start();
    // The flags are pressed and released, so false, true is the key coming up.
    com::quorbel::Engine::invokeListeners3(bare.engine->whenKeyPressedListeners.get("escape"), Dynamic(false),
                                           Dynamic(true));
    EXPECT_TRUE(switches().empty());
    press("escape");
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{6}) << "a press during the fade is ignored";
}

// ---- the growing-squares test ----

class GrowingSquares : public TileScene {
protected:
    std::shared_ptr<Squares> start(const flowtest::Values& values = {}) {
        return attach<Squares>("scripts.Design_706_706_GrowingSquaresBehavior", "Growing Squares Behavior", values);
    }
    // Marks cells with the tile a click would place, without going through the mouse.
    void set(const Cells& cells) {
        for (const auto& [r, c] : cells) Script::setTileAt(r, c, grid, 1296, 11);
    }
    // The drawn texts' top-left corners: each text of the frame is one filled rectangle.
    std::vector<std::pair<double, double>> textCorners() {
        shape->getGraphics()->clear();
        drawFrame();
        std::vector<std::pair<double, double>> out;
        for (const auto& c : shape->getGraphics()->getCommands())
            if (c.op == platform::display::Graphics::Op::RECT) out.emplace_back(c.v[0], c.v[1]);
        return out;
    }
};

using Corners = std::vector<std::pair<double, double>>;

// The first ENTER finds no set cell, so the count stays 0 and clicks go on toggling. The second
// finds one rectangle, and from then on clicks are ignored.
TEST_F(GrowingSquares, APressTogglesTheCellUntilAPartitionFoundARectangle) {
    auto s = start();
    clickCell(1, 2);
    EXPECT_EQ(tileAt(1, 2), 11);
    EXPECT_EQ(s->_r, 1);
    EXPECT_EQ(s->_c, 2);
    clickCell(1, 2);
    EXPECT_EQ(tileAt(1, 2), -1);
    press("enter");
    EXPECT_TRUE(trace.has("DIM:5x6"));
    EXPECT_EQ(s->_NumberofColors, 0) << "no set cell: still drawing";
    clickCell(3, 3);
    EXPECT_EQ(tileAt(3, 3), 11);
    press("enter");
    EXPECT_EQ(tileAt(3, 3), 0);
    EXPECT_EQ(s->_NumberofColors, 1);
    clickCell(0, 0);
    EXPECT_EQ(tileAt(0, 0), -1) << "ignored once partitioned";
}

TEST_F(GrowingSquares, ShapesBecomeRectanglesNumberedInScanOrder) {
    struct Case {
        const char* what;
        Cells cells;
        std::vector<int> tiles;  // of the cells, in their order
        double colours;
    };
    // Numbers follow the scan, row by row from the top, not the order of the list: of the two
    // apart, (0,5) is met first and gets 0, although (4,0) is listed first. In the L, the two
    // cells of row 0 form one rectangle and (1,0) is left as a second.
    const Case cases[] = {
        {"a block of 3 x 2", {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}, {0, 0, 0, 0, 0, 0}, 1},
        {"an L", {{0, 0}, {0, 1}, {1, 0}}, {0, 0, 1}, 2},
        {"two apart", {{4, 0}, {0, 5}}, {1, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearGrid();
        auto s = start();
        set(c.cells);
        press("enter");
        std::vector<int> tiles;
        for (const auto& [r, col] : c.cells) tiles.push_back(tileAt(r, col));
        EXPECT_EQ(tiles, c.tiles);
        EXPECT_EQ(s->_NumberofColors, c.colours);
        // The cells now hold colour tiles instead of tile 11, and a second partition must still
        // come out the same.
        press("enter");
        std::vector<int> again;
        for (const auto& [r, col] : c.cells) again.push_back(tileAt(r, col));
        EXPECT_EQ(again, tiles) << "ENTER twice: the same colouring";
        // Starts the next case with an empty set of behaviours and fresh scene tables, so that
        // this case's behaviour does not answer its keys as well.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
    }
}

TEST_F(GrowingSquares, ElevenColoursWrapRoundTheTilesetAndWarn) {
    auto s = start();
    // Eleven single cells apart, on the even columns of rows 0, 2 and 4.
    Cells cells;
    for (int r = 0; r < 5 && cells.size() < 11; r += 2)
        for (int c = 0; c < 6 && cells.size() < 11; c += 2) cells.emplace_back(r, c);
    // Three rows by three even columns give nine cells. The two added in column 5 touch others
    // only at corners, so no two cells can join into one rectangle.
    ASSERT_EQ(cells.size(), 9u);
    cells.emplace_back(1, 5);
    cells.emplace_back(3, 5);
    // Puts the cells in scan order, so that the last one, (4,4), is the eleventh found: colour 10
    // counted from 0, which wraps to tile 0.
    std::sort(cells.begin(), cells.end());
    set(cells);
    press("enter");
    EXPECT_EQ(s->_NumberofColors, 11);
    EXPECT_EQ(tileAt(cells.back().first, cells.back().second), 0) << "colour 10 is tile 0 again";
    EXPECT_EQ(textCorners(), (Corners{{3, 3}, {3, 17}, {3, 3}, {3, 17}})) << "count and warning, twice";
}

TEST_F(GrowingSquares, TheInstructionsShowTwiceUntilAPartition) {
    auto s = start();
    EXPECT_EQ(textCorners(), (Corners{{3, 3}, {3, 17}, {3, 31}, {3, 3}, {3, 17}, {3, 31}}));
    // Setting the count by hand stands in for a partition. Ten is the largest count without the
    // warning, so only the line at y 3 remains, drawn twice.
    s->_NumberofColors = 10;
    EXPECT_EQ(textCorners(), (Corners{{3, 3}, {3, 3}})) << "ten colours: no warning";
}

TEST_F(GrowingSquares, OddValuesFromTheSettings) {
    {
        SCOPED_TRACE("Max Colors 0 counts one colour");
        // With 0.5 both rectangles take tile 0, while the count still tells them apart as 2.
        auto s = start({{"_MaxColors", Dynamic(0.5)}});
        set({{0, 0}, {2, 2}});
        press("enter");
        EXPECT_EQ(tileAt(0, 0), 0);
        EXPECT_EQ(tileAt(2, 2), 0);
        EXPECT_EQ(s->_NumberofColors, 2);
    }
    bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    bare.engine->makeSceneTables();
    // The grid belongs to the fixture and keeps the first block's tiles when the behaviours are
    // replaced.
    clearGrid();
    {
        SCOPED_TRACE("a tileset naming none");
        auto s = start({{"_Tileset", Dynamic(77)}});
        clickCell(0, 0);
        clickCell(1, 1);
        EXPECT_EQ(holding(11), Cells{});
        // Two clicks, one message: the warning is not repeated for each cell.
        EXPECT_EQ(trace.count("Growing squares: 77 is not the ID of a tileset; no tile is placed"), 1);
        (void)s;
    }
}

TEST_F(GrowingSquares, AGridNotAWholeNumberOfTilesLeavesTheRemainderOut) {
    auto s = start();
    set({{4, 5}});
    // The cell was set at full width. At 191 pixels only five whole columns remain, so column 5
    // drops out and the partition finds nothing.
    bare.engine->scene->sceneWidth = 6 * 32 - 1;
    press("enter");
    EXPECT_TRUE(trace.has("DIM:5x5"));
    EXPECT_EQ(tileAt(4, 5), 11) << "not a node, not repainted";
    EXPECT_EQ(s->_NumberofColors, 0);
}

TEST_F(GrowingSquares, RestartCrossFadesAndEscapeLeaves) {
    start();
    press("restart");
    EXPECT_EQ(switches(), std::vector<int>{900}) << "the scene itself, reloaded";
    EXPECT_DOUBLE_EQ(crossfade(), 0.25);
    // The crossfade is ended first so that escape is pressed outside a transition.
    endTransitions();
    press("escape");
    EXPECT_EQ(switches().back(), 6);
}

}  // namespace
