// The floor grids: the range rule and its reports, growth before initFloors, stairs, the first
// floor below, tile data, and floor levels read from the tile layers of a loaded scene (the
// isofloors test game, tests/data/content/isofloors, built into <build>/testgames/isofloors).
#include "../actor/IsoActorFixture.h"

#include "../../support/InProcessGame.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "../../support/TreePaths.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace isotest;

namespace {

// Shared fixture for the grid tests that need no loaded game. It clears the error record so that a
// test's error checks see just its own reports, and iso gives direct access to the set-up that the
// range checks read. With the usual 10 x 10 x 7 grid a test calls initFloors(700) first, unless it
// is about the stores before that call.
struct FloorGrid : ::testing::Test {
    FloorGrid() { DrawStack::resetErrors(); }
    OrvintIsometric::State& iso = OrvintIsometric::state();
};

// ---- the range rule ----

TEST_F(FloorGrid, OutOfRangeWritesReportTheFirstBadIndexWithTheLargestOneAllowed) {
    // 320 / 32 = 10 rows and columns, 112 / 16 = 7 levels.
    IsometricFloor::initFloors(700);
    struct Case {
        bool wall;
        int row, column, level;
        const char* code;
        const char* message;
    };
    // Each message ends in the bad index, then the largest one allowed (10 rows give 9). The case
    // 12, 99, 99 breaks all three ranges but expects the row report alone, which pins the check
    // order to row, column, level.
    const Case cases[] = {
        {false, 12, 0, 0, "IF04", "setFloor: row out of range. 12/9"},
        {false, -1, 0, 0, "IF04", "setFloor: row out of range. -1/9"},
        {false, 12, 99, 99, "IF04", "setFloor: row out of range. 12/9"},
        {false, 0, 10, 0, "IF05", "setFloor: column out of range. 10/9"},
        {false, 0, 0, 7, "IF06", "setFloor: level out of range. 7/6"},
        {true, 10, 0, 0, "IF34", "setWall: row out of range. 10/9"},
        {true, 0, -3, 0, "IF35", "setWall: column out of range. -3/9"},
        {true, 0, 0, -1, "IF36", "setWall: level out of range. -1/6"},
    };
    for (const auto& c : cases) {
        DrawStack::resetErrors();
        // A copy, not a reference: a reference would follow the write and the comparisons below
        // could not fail.
        const auto before = IsometricFloor::state();
        if (c.wall) {
            IsometricFloor::setWall(c.row, c.column, c.level, true);
        } else {
            IsometricFloor::setFloor(c.row, c.column, c.level, true);
        }
        EXPECT_EQ(errorCodes(), std::vector<std::string>{c.code}) << c.message;
        EXPECT_EQ(lastError(), std::string(c.code) + ": " + c.message);
        EXPECT_EQ(IsometricFloor::state().floorTiles, before.floorTiles) << "nothing written";
        EXPECT_EQ(IsometricFloor::state().wallTiles, before.wallTiles);
    }
}

// setSloped and setIntX drop a bad index without a report, unlike setFloor and setWall. The stores
// must also keep their length, so the last check compares the whole vector of 700 flags.
TEST_F(FloorGrid, ReadsOutsideTheGridAreFalseAndSilentWritesAreIgnored) {
    IsometricFloor::initFloors(700);
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(IsometricFloor::getFloor(-1, 0, 0));
    EXPECT_FALSE(IsometricFloor::getWall(0, 10, 0));
    EXPECT_EQ(IsometricFloor::getSlopeX(0, 0, 7), 0);
    IsometricFloor::setSloped(-1, 0, 0, true);
    IsometricFloor::setIntX(0, 0, 99, 1.5);
    EXPECT_TRUE(errorCodes().empty());
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(IsometricFloor::state().floorSloped, std::vector<bool>(700, false));
}

TEST_F(FloorGrid, AGridSideThatIsNotAWholeNumberOfCellsKeepsRowsInTheirLevel) {
    // 330 / 32 = 10.3 rows: the set-up's count is 10, so row 10 is out of range and cannot land
    // in the first row of level 1.
    iso.gridHeight = 330;
    iso.nRows = 10;
    IsometricFloor::initFloors(700);
    // Without the range check the index would be 0 + (10 + 0 * 10) * 10 = 100, which is also the
    // index of row 0, column 0 on level 1. The reads at (0, 0, 1) look for that spill.
    IsometricFloor::setFloor(10, 0, 0, true);
    EXPECT_EQ(lastError(), "IF04: setFloor: row out of range. 10/9");
    EXPECT_FALSE(IsometricFloor::getFloor(0, 0, 1));
    // This setter reports nothing, so the neighbouring level's cell is the one place where a wrong
    // write would show.
    IsometricFloor::setSloped(10, 0, 0, true);
    EXPECT_FALSE(IsometricFloor::getSloped(0, 0, 1));
}

TEST_F(FloorGrid, CellsLieRowByRowThenLevelByLevel) {
    IsometricFloor::initFloors(700);
    IsometricFloor::setFloor(2, 3, 4, true);
    IsometricFloor::setWall(9, 9, 6, true);
    const auto& s = IsometricFloor::state();
    // The index is column + (row + level * nRows) * nColumns, here 3 + 42 * 10 = 423. The wall at
    // (9, 9, 6) gives 9 + 69 * 10 = 699, the last of the 700 cells.
    EXPECT_TRUE(s.floorTiles[3 + (2 + 4 * 10) * 10]);
    EXPECT_TRUE(s.wallTiles[699]);
    EXPECT_EQ(std::count(s.floorTiles.begin(), s.floorTiles.end(), true), 1);
}

TEST_F(FloorGrid, BeforeInitFloorsWritesLengthenTheStoresAndReadBack) {
    IsometricFloor::setFloor(1, 2, 3, true);
    IsometricFloor::setSlopeY(1, 2, 3, 0.25);
    EXPECT_TRUE(IsometricFloor::getFloor(1, 2, 3));
    EXPECT_EQ(IsometricFloor::getSlopeY(1, 2, 3), 0.25);
    // A write grows the store just far enough to hold its own cell: index 2 + 31 * 10 = 312, so
    // 313 entries. Cell (5, 5, 5) has index 555, beyond that end, and reads as false.
    EXPECT_EQ(IsometricFloor::state().floorTiles.size(), std::size_t(2 + (1 + 3 * 10) * 10 + 1));
    EXPECT_FALSE(IsometricFloor::getFloor(5, 5, 5)) << "in range, past the end";

    // Counts set by name cannot make a write allocate without bound.
    iso.nRows = iso.nColumns = iso.nLevels = 2000000000;
    testsupport::TraceRecorder trace;
    // Each index passes the range rule, being one less than its count, but the cell index would be
    // near 8e27, more than 64 bits hold. The write has to be refused by size, leaving one trace
    // line.
    IsometricFloor::setFloor(1999999999, 1999999999, 1999999999, true);
    EXPECT_EQ(trace.lines.size(), 1u);
    // The cast makes the shift 64 bits wide; shifting a plain int by 40 is undefined. The request
    // is cut down to MAX_CELLS.
    IsometricFloor::initFloors(std::int64_t(1) << 40);
    EXPECT_EQ(IsometricFloor::state().floorTiles.size(), std::size_t(IsometricFloor::MAX_CELLS));
}

// ---- stairs and floors below ----

TEST_F(FloorGrid, StairsRiseOnlyOnSlopedCells) {
    IsometricFloor::initFloors(700);
    IsometricFloor::setSlopeX(1, 1, 0, 1);
    EXPECT_EQ(IsometricFloor::getStairs(48, 40, 0), 0) << "slope values without the sloped flag";
    IsometricFloor::setSloped(1, 1, 0, true);
    // Cell (1, 1) spans 32 to 64 on both axes, so x = 48 is a fraction of 0.5 and slope 1 gives
    // 0.5. The result is in levels, not pixels.
    EXPECT_EQ(IsometricFloor::getStairs(48, 40, 0), 0.5) << "the middle of the cell along x";
    IsometricFloor::setIntX(1, 1, 0, 0.25);
    IsometricFloor::setIntY(1, 1, 0, 0.125);
    IsometricFloor::setSlopeY(1, 1, 0, -0.5);
    // x = 32 is the cell's edge, fraction 0, so the x slope adds nothing. y = 56 is fraction 0.75.
    // The sum is 0.375 - 0.375 = 0, and these binary fractions are exact, so plain equality works.
    EXPECT_EQ(IsometricFloor::getStairs(32, 56, 0), 0 + 0.25 + 0.125 - 0.5 * 0.75);
    EXPECT_EQ(IsometricFloor::getStairs(48, 40, 1), 0) << "another level";
}

TEST_F(FloorGrid, TheFirstFloorBelowIsFoundDownToLevelZero) {
    IsometricFloor::initFloors(700);
    // With no floor down to level 0 the answer is the base of level -1, which is -16 with levels
    // of 16.
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 40), -16) << "a column without floors";
    IsometricFloor::setFloor(0, 0, 1, true);
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 40), 16);
    IsometricFloor::setSloped(0, 0, 1, true);
    IsometricFloor::setIntX(0, 0, 1, 0.5);
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 40), 16 + 16 * 0.5);
    // The search starts with the level that holds the point, so the result may lie above it: z =
    // 16 is in level 1, whose raised surface is at 24. At 15.9 the point is in level 0 and that
    // floor is no longer considered.
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 16), 24) << "at the floor's own level";
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 15.9), -16);
    // floor(-20 / 16) = -2, and -2 * 16 = -32.
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, -20), -32) << "below the grid: the point's level base";
    // The search must begin no higher than the grid's top level; stepping down one level at a time
    // from here would not end in practical time.
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, 1e300), 24) << "far above the grid, at once";
    EXPECT_EQ(IsometricFloor::firstFloorBelow(std::nan(""), 10, 40), -16) << "a non-finite point has no cell";
    EXPECT_EQ(IsometricFloor::firstFloorBelow(10, 10, std::nan("")), -16);
    EXPECT_FALSE(IsometricFloor::getGridFloor(10, INFINITY, 20));
}

// ---- tile data ----

TEST_F(FloorGrid, TheActorOfTileDataIsTheFirstActorWord) {
    struct Case {
        const char* text;
        const char* actor;
        bool reported;
    };
    // Words are split at spaces and read left to right up to the first actor word. A word with two
    // or more equals signs is bad, but counts only if it is reached: "actor=Crate a=b=c" gives
    // Crate unreported, while the reverse order is reported and gives an empty name.
    const Case cases[] = {
        {"solid actor=Crate", "Crate", false},
        {"actor=", "", false},
        {"actor=Crate a=b=c", "Crate", false},
        {"a=b=c actor=Crate", "", true},
        {"", "", false},
        {"solid  actor=Crate", "Crate", false},
        {"kind=wall actor=IsoWall actor=Other", "IsoWall", false},
        {"actors=Crate", "", false},
        {"=", "", false},
        {"actor==", "", true},
    };
    for (const auto& c : cases) {
        DrawStack::resetErrors();
        EXPECT_EQ(IsometricFloor::parseTileActor(c.text), c.actor) << c.text;
        if (c.reported) {
            EXPECT_EQ(lastError(), std::string("IF20: parseTileActor: bad tile data:") + c.text);
        } else {
            EXPECT_TRUE(errorCodes().empty()) << c.text;
        }
    }
}

// ---- floor levels from a loaded scene ----

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/isofloors";

// Runs the built game in-process so that layerToFloor works on real tile layers. SetUp starts the
// scene, lays the grid over it and notes the actors already there, which lets made() tell apart
// those a test creates.
class LoadedFloors : public testsupport::InProcessGame {
protected:
    LoadedFloors() : InProcessGame(GAME, "") {}

    void SetUp() override {
        // A fatal failure inside start() would return from start() alone; the macro ends SetUp
        // too, before engine is used.
        ASSERT_NO_FATAL_FAILURE(start(480, 256, 61));
        // The stacked set-up of scene 61: three strips of 10 x 8 cells of 32, levels of 16.
        auto& iso = OrvintIsometric::state();
        iso.tileSize = 32;
        iso.tileDepth = 16;
        iso.gridWidth = 320;
        iso.gridHeight = 256;
        iso.gridDepth = 48;
        iso.nRows = 8;
        iso.nColumns = 10;
        iso.nLevels = 3;
        iso.conversionMode = 0;
        // 10 columns x 8 rows x 3 levels = 240 cells.
        IsometricFloor::initFloors(240);
        DrawStack::resetErrors();
        for (const auto& [id, a] : *engine->allActors) before.insert(a.get());
    }

    // The actors made since the set-up, by type name, with their top-left corners.
    std::vector<std::tuple<std::string, double, double>> made() {
        std::vector<std::tuple<std::string, double, double>> out;
        for (const auto& [id, a] : *engine->allActors) {
            if (a && !before.count(a.get())) out.emplace_back(a->type ? a->type->name : "", a->getX(), a->getY());
        }
        // Sorted by y, then x, so the list reads row by row from the left whatever order allActors
        // has. Tests rely on this for front() and back().
        std::sort(out.begin(), out.end(), [](const auto& l, const auto& r) {
            return std::tie(std::get<2>(l), std::get<1>(l)) < std::tie(std::get<2>(r), std::get<1>(r));
        });
        return out;
    }
    int floorsOfLevel(int level) {
        int n = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 10; ++c) n += IsometricFloor::getFloor(r, c, level);
        return n;
    }

    // Actors present at the end of SetUp, used for pointer comparison and not owned.
    std::set<const Actor*> before;
};

TEST_F(LoadedFloors, AStackedLevelReadsItsOwnStripAndMakesTheActorsItsTilesName) {
    // The arguments are the level, the tile number that counts as floor, and the layer id. Level 2
    // reads scene columns from 2 * 10 = 20, so the first actor stands at x = 20 * 32 = 640 and the
    // last at 29 * 32 = 928.
    IsometricFloor::layerToFloor(2, 0, "3");
    EXPECT_TRUE(errorCodes().empty()) << lastError();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(IsometricFloor::getFloor(r, c, 2), r < 4 && c % 2 == 0) << r << "," << c;
        }
    }
    EXPECT_EQ(floorsOfLevel(0) + floorsOfLevel(1), 0);
    const auto actors = made();
    // One actor for each of the 10 x 8 cells: tiles that are not floor create theirs as well.
    ASSERT_EQ(actors.size(), 80u);
    EXPECT_EQ(actors.front(), std::make_tuple(std::string("IsoFloor"), 640.0, 0.0));
    EXPECT_EQ(actors[1], std::make_tuple(std::string("IsoMark"), 672.0, 0.0));
    EXPECT_EQ(actors.back(), std::make_tuple(std::string("IsoMark"), 928.0, 224.0));
    for (const auto& a : actors) EXPECT_GE(std::get<1>(a), 640) << "scene columns 20 to 29";
}

TEST_F(LoadedFloors, ALayerMapReadsTheFirstColumnsForAnyLevel) {
    OrvintIsometric::state().conversionMode = 1;
    IsometricFloor::layerToFloor(1, 0, "3");
    EXPECT_TRUE(errorCodes().empty()) << lastError();
    const auto actors = made();
    ASSERT_EQ(actors.size(), 80u);
    // 9 * 32 = 288, the last of columns 0 to 9, although the level is 1.
    EXPECT_EQ(std::get<1>(actors.back()), 288);
    EXPECT_EQ(floorsOfLevel(1), 0) << "columns 0 to 9 hold open cells";

    OrvintIsometric::state().conversionMode = 2;
    IsometricFloor::layerToFloor(1, 0, "3");
    EXPECT_EQ(lastError(), "IF10: layerToFloor: bad conversionMode.");
    // The count is still 80, so the refused mode created nothing.
    EXPECT_EQ(made().size(), 80u);
}

TEST_F(LoadedFloors, AMissingTileStopsTheLevelAfterWritingItsFloorFlag) {
    // Set beforehand so that the false read afterwards proves the flag was overwritten, not merely
    // left unset.
    IsometricFloor::setFloor(0, 0, 2, true);
    IsometricFloor::layerToFloor(2, 7, "4.9");
    EXPECT_FALSE(IsometricFloor::getFloor(0, 0, 2));
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"IF11"});
    // The column reported is the scene's, 2 * 10 + 0 = 20, not the grid's column 0.
    EXPECT_EQ(lastError(), "IF11: layerToFloor: bad or missing tile data at row:0 col:20 layer:4.9");
    EXPECT_TRUE(made().empty());
}

TEST_F(LoadedFloors, TileDataNamingNoActorStopsAtThatCellAndKeepsTheCellsBefore) {
    IsometricFloor::layerToFloor(2, 0, "5");
    EXPECT_EQ(lastError(), "IF11: layerToFloor: bad or missing tile data at row:1 col:20 layer:5");
    // Row 0 was finished before the stop at row 1: ten floor flags and ten actors, and nothing is
    // rolled back.
    EXPECT_EQ(floorsOfLevel(2), 10);
    EXPECT_EQ(made().size(), 10u);
}

// An id that matches no layer must fail at the first cell, with the id repeated as given, and not
// fall back to some other layer.
TEST_F(LoadedFloors, ALayerThatDoesNotExistIsNotTheTopLayer) {
    for (const char* id : {"99", "", "layer"}) {
        DrawStack::resetErrors();
        IsometricFloor::layerToFloor(2, 0, id);
        EXPECT_EQ(lastError(), std::string("IF11: layerToFloor: bad or missing tile data at row:0 col:20 layer:") + id);
    }
    EXPECT_TRUE(made().empty());
    EXPECT_EQ(floorsOfLevel(2), 0);
}

TEST_F(LoadedFloors, BadTileDataIsReportedThenStopsTheLevel) {
    auto layer = engine->getLayerById(3, false);
    ASSERT_NE(layer, nullptr);
    // The floor tile of the layer (the tileset's tile 0) given data the content build refuses.
    Script::getTileAt(0, 20, layer)->metadata = "a=b=c actor=IsoFloor";
    IsometricFloor::layerToFloor(2, 0, "3");
    // The order shows the path: parseTileActor reports the bad word and returns an empty name,
    // then layerToFloor treats the cell as having no actor and stops.
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"IF20", "IF11"}));
    EXPECT_TRUE(IsometricFloor::getFloor(0, 0, 2)) << "the flag is written before the data is read";
    EXPECT_TRUE(made().empty());
}

}  // namespace
