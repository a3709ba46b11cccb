// The sight map and light data: window size and order, cells without a window, accepted and
// refused imports, replay of imported numbers, and the light data table.
#include "../actor/IsoActorFixture.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/io/Files.h"
#include "../../support/TempDir.h"
#include "../../support/TraceRecorder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <optional>

using isotest::errorCodes;
using isotest::lastError;

namespace {

// A current map of width x height x depth cells whose floor flags are set where `floors` says;
// 32-pixel tiles, 16-pixel levels.
struct SightWorld : ::testing::Test {
    // Every test calls this first, because map is null until then. The map is also made the
    // current one, and its size is repeated in the shared OrvintIsometric state, with rows taken
    // from height and columns from width, so both views of the world agree.
    void make(int width, int height, int depth) {
        DrawStack::resetErrors();
        map = std::make_shared<MapNode>("S");
        map->width = width;
        map->height = height;
        map->depth = depth;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        DrawStack::state().currentMap = map;
        auto& iso = OrvintIsometric::state();
        iso.nRows = height;
        iso.nColumns = width;
        iso.nLevels = depth;
        // The cast widens the first factor, so the whole product is computed in 64 bits.
        IsometricFloor::initFloors(std::int64_t(width) * height * depth);
    }
    // Puts a blocking actor into the cell's population list without touching the IsometricFloor
    // flags, so a cell can keep its floor and still stop the view.
    void wallActor(int row, int column, int level) {
        auto a = std::make_shared<com::quorbel::models::Actor>();
        a->wallBit = true;
        map->populationMap[std::size_t(map->cellIndex(row, column, level))].push_back(a);
    }
    // Position of the window offset (dl, dr, dc) for radius R.
    static std::size_t at(int R, int dl, int dr, int dc) {
        // The column offset runs fastest and the level offset slowest. For R = 3 the side is 7,
        // and offset (0, 0, 1) gives (3 * 7 + 3) * 7 + 4 = 172. Offsets must lie in -R..R, or the
        // result names another position or leaves the window.
        const int side = 2 * R + 1;
        return std::size_t(((dl + R) * side + (dr + R)) * side + (dc + R));
    }
    std::shared_ptr<MapNode> map;
};

TEST_F(SightWorld, AWindowHoldsEveryPositionLevelOutermostWithZerosOffTheMap) {
    make(5, 1, 1);
    // Cells need a floor or wall flag to get a window. With one row and one level, the cell index
    // equals the column.
    for (int c = 0; c < 5; ++c) IsometricFloor::setFloor(0, c, 0, true);
    wallActor(0, 2, 0);
    // Set before the run because the radius decides the window size: (2 * 3 + 1) cubed is 343.
    map->tileSightRadius = 3;
    map->loadSightMap2(0);
    ASSERT_EQ(map->sightData.size(), 5u) << "one entry per cell, made on first use";
    const auto& w = map->sightData[0];
    ASSERT_EQ(w.size(), 343u);
    int ones = 0;
    for (int dl = -3; dl <= 3; ++dl)
        for (int dr = -3; dr <= 3; ++dr)
            for (int dc = -3; dc <= 3; ++dc) {
                // Cell 0 sits at row 0, column 0, level 0, so only offsets 0 to 3 along the row
                // land on the map. The other 339 positions must be zero.
                const bool inMap = dl == 0 && dr == 0 && dc >= 0;
                if (!inMap) {
                    EXPECT_EQ(w[at(3, dl, dr, dc)], 0) << dl << "," << dr << "," << dc;
                }
                ones += w[at(3, dl, dr, dc)];
            }
    EXPECT_EQ(w[at(3, 0, 0, 1)], 1) << "the clear neighbour east";
    EXPECT_EQ(w[at(3, 0, 0, 3)], 0) << "behind the wall in column 2";
    // Four positions are on the map and the one behind the wall is 0, which leaves at most three
    // ones. The cell itself and the wall's own cell are not pinned to a value.
    EXPECT_LE(ones, 3);
    EXPECT_TRUE(map->sightData[1].empty());

    map->loadSightMap2(0);
    EXPECT_EQ(map->sightData[0].size(), 686u) << "a second run appends a second window";
}

TEST_F(SightWorld, TheDefaultRadiusGivesNineteenCubedValues) {
    make(2, 2, 1);
    IsometricFloor::setWall(0, 0, 0, true);
    map->loadSightMap2(0);
    // No radius is set here, so the default of 9 applies: 2 * 9 + 1 = 19, and 19 cubed is 6859.
    EXPECT_EQ(map->sightData[0].size(), 6859u) << "a wall cell has a window too";
    map->loadSightMap2(3);
    EXPECT_TRUE(map->sightData[3].empty()) << "neither floor nor wall: no window";
    testsupport::TraceRecorder trace;
    // The map has four cells, 0 to 3, so 4 and -1 are the nearest indices outside it on either
    // side.
    map->loadSightMap2(4);
    map->loadSightMap2(-1);
    EXPECT_EQ(trace.lines.size(), 2u) << "indices off the map are traced";
}

TEST_F(SightWorld, ImportsAreAcceptedOnlyWithTheMapsRadius) {
    make(3, 1, 1);
    // The second number of an import is compared with the map's radius, here the default 9, so 8
    // is refused and 9 accepted. The accepted row must stay last, because the refused rows check
    // that importMap is still empty.
    const struct {
        std::optional<std::vector<std::int32_t>> values;
        bool accepted;
        const char* warning;
    } cases[] = {
        {std::nullopt, false, "Warning: importSightMap null map. Must build from scratch."},
        {std::vector<std::int32_t>{12}, false, "Warning: importSightMap no map size data. Must build from scratch."},
        {std::vector<std::int32_t>{12, 8, 1}, false,
         "Warning: importSightMap sight radius doesn't match map sight radius. Must build from scratch."},
        {std::vector<std::int32_t>{12, 9, 1, 0}, true, nullptr},
    };
    for (const auto& c : cases) {
        // A new recorder for each row keeps the comparison to that row's own line.
        testsupport::TraceRecorder trace;
        EXPECT_EQ(map->importSightMap(c.values), c.accepted);
        if (c.warning) {
            EXPECT_EQ(trace.lines, std::vector<std::string>{c.warning});
            EXPECT_FALSE(map->doImport);
            EXPECT_TRUE(map->importMap.empty()) << "a refused import changes nothing";
        }
    }
    EXPECT_TRUE(map->doImport);
    EXPECT_EQ(map->importMap, (std::vector<std::int32_t>{12, 9, 1, 0}));
    // The second number, 2, does not match radius 9. The refusal leaves the earlier import in
    // place instead of clearing it.
    EXPECT_FALSE(map->importSightMap(std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(map->importMap, (std::vector<std::int32_t>{12, 9, 1, 0})) << "the accepted import stays";
}

TEST_F(SightWorld, ImportFromAFileNeedsTheTextLoadedFirst) {
    make(3, 1, 1);
    testsupport::TempDir dir("orvint-sight");
    // The game directory is shared by the whole process, so the old value is kept and put back at
    // the end.
    const auto previous = platform::io::Files::gameDirectory();
    platform::io::Files::setGameDirectory(dir.path);
    std::filesystem::create_directories(dir / "assets/data");
    // The blank before 1 is skipped and the piece "x" still takes a place as 0, so five pieces
    // give five numbers.
    platform::io::Files::writeText(dir / "assets/data/ok.txt", "12,9, 1,x,0");
    platform::io::Files::writeText(dir / "assets/data/other.txt", "12,8,1");
    {
        testsupport::TraceRecorder trace;
        // The file is already on disk, yet the import reports it as not found: it looks only at
        // text that readTextData has loaded.
        EXPECT_FALSE(map->importSightMapFromFile("ok.txt"));
        EXPECT_EQ(trace.lines, std::vector<std::string>{
                                   "Warning: importSightMapFromFile file \"ok.txt\" not found. Must build from scratch."});
    }
    ResourceHandler::readTextData("ok.txt");
    ResourceHandler::readTextData("other.txt");
    {
        testsupport::TraceRecorder trace;
        // The text is found this time, but its second number is 8, so the radius check refuses it.
        EXPECT_FALSE(map->importSightMapFromFile("other.txt"));
        EXPECT_TRUE(trace.has("Found other.txt"));
        EXPECT_FALSE(map->doImport);
    }
    EXPECT_TRUE(map->importSightMapFromFile("ok.txt"));
    EXPECT_EQ(map->importMap, (std::vector<std::int32_t>{12, 9, 1, 0, 0})) << "a piece without a number reads 0";
    platform::io::Files::setGameDirectory(previous);
}

TEST_F(SightWorld, ReplayTakesOneNumberPerFloorOrWallTargetAcrossCells) {
    make(3, 1, 1);
    IsometricFloor::setFloor(0, 0, 0, true);
    IsometricFloor::setWall(0, 2, 0, true);
    map->tileSightRadius = 1;
    // Filled directly, without the radius check of importSightMap, so replay starts at the first
    // number, 5.
    map->importMap = {5, 6, 7};
    // With radius 1, cell 0 reaches columns 0 and 1. Only column 0 has a flag, so one number is
    // read. Cell 2 likewise reads one, for itself.
    map->loadSightMap2B(0);
    map->loadSightMap2B(2);
    map->loadSightMap2B(1);  // neither floor nor wall: nothing read
    const auto& a = map->sightData[0];
    const auto& b = map->sightData[2];
    ASSERT_EQ(a.size(), 27u);
    EXPECT_EQ(a[at(1, 0, 0, 0)], 5);
    EXPECT_EQ(a[at(1, 0, 0, 1)], 0) << "column 1 is no target and reads nothing";
    EXPECT_EQ(b[at(1, 0, 0, 0)], 6) << "the next number, in the order the cells were replayed";
    EXPECT_EQ(b[at(1, 0, 0, -1)], 0);
    // rIndex counts the numbers taken across all cells, so replay must visit cells in the order
    // the numbers were written. Cell 1 did not move it.
    EXPECT_EQ(map->rIndex, 2);
    map->loadSightMap2B(0);
    map->loadSightMap2B(0);
    // Each replay appends a window of 27 values, so the second starts at 27 and the third at 54.
    EXPECT_EQ(map->sightData[0][27 + at(1, 0, 0, 0)], 7);
    EXPECT_EQ(map->sightData[0][54 + at(1, 0, 0, 0)], 0) << "past the import's end";
}

TEST_F(SightWorld, LightDataIsMadeOnceAndReadByCell) {
    make(4, 3, 2);
    {
        testsupport::TraceRecorder trace;
        map->loadSightMap1();
        EXPECT_EQ(trace.lines, std::vector<std::string>{"Making a new light map."});
    }
    EXPECT_EQ(map->lightData, std::vector<std::int32_t>(24, 0));
    map->saveLightData(2, 3, 1, 7.9);
    // The index is column + width * (row + height * level), here 3 + 4 * (2 + 3 * 1) = 23, the
    // last of the 24 entries. The value 7.9 loses its fraction.
    EXPECT_EQ(map->lightData[3 + 4 * (2 + 3)], 7);
    EXPECT_EQ(map->getLightData(2, 3, 1), 7);
    map->saveLightData(0, 0, 0, -2.5);
    // Conversion truncates toward zero: rounding down would have given -3.
    EXPECT_EQ(map->getLightData(0, 0, 0), -2);

    // With this flag set, loadSightMap1 keeps the table and traces nothing.
    map->hasLightData = true;
    testsupport::TraceRecorder trace;
    map->loadSightMap1();
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(map->getLightData(2, 3, 1), 7) << "existing light data stays";
}

TEST_F(SightWorld, LightWritesBeforeTheTableOrOutsideTheMapAreSafe) {
    make(4, 3, 2);
    EXPECT_EQ(map->getLightData(1, 1, 1), 0) << "no table yet";
    map->saveLightData(1, 1, 1, 3);
    EXPECT_EQ(map->lightData.size(), 24u) << "the zero table is made first";
    EXPECT_EQ(map->getLightData(1, 1, 1), 3);
    // Row 3 is one past the last row. Its plain index would be 0 + 4 * 3 = 12, which is inside the
    // table but belongs to row 0 of level 1, so a check of the table's size alone would not catch
    // it.
    map->saveLightData(3, 0, 0, 9);
    map->saveLightData(0, -1, 0, 9);
    EXPECT_EQ(map->getLightData(3, 0, 0), 0);
    // Scans the whole table, since a stray write would show up in some other cell.
    for (auto v : map->lightData) EXPECT_NE(v, 9) << "no write outside the map landed";
}

TEST_F(SightWorld, RetiredOperationsReport) {
    make(1, 1, 1);
    // The retired calls can still be made: the first two leave an error report, and those with a
    // result answer empty or false.
    map->loadSightMap();
    EXPECT_EQ(lastError(), "MN02: loadSightMap( ) not implemented. Use loadSightMap1( ).");
    EXPECT_TRUE(map->exportSightMap().empty());
    EXPECT_EQ(lastError(), "MN0X: exportSightMap deprecated...");
    EXPECT_FALSE(map->rclCanSeercl(0, 0, 0, 0, 0, 0));
}

}  // namespace
