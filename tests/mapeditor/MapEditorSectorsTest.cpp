// The selected sector and its stepping, new sectors and their cells, the configuration row and
// ambient light by id, sizing a sector to its cells, and the light and exit rows with their list
// texts, on small maps made in the test (no view: nothing is drawn).
#include "../support/TraceRecorder.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/light/VLight.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ME = MapEditor;
using platform::core::Dynamic;

// A 6 x 5 x 2 map (columns, rows, levels), 32-pixel tiles and 16-pixel levels, with sectors of
// the given ids in that list order; none selected; alerts on.
struct EditorSectors : ::testing::Test {
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Hall");
    // Every test calls this before anything else. The editor state is shared through ME::state(),
    // so the new map is put there and the alert list is replaced by an empty one; alerts()
    // dereferences that list. The selection is not touched here.
    void make(const std::vector<int>& ids) {
        map->width = 6, map->height = 5, map->depth = 2, map->tileSize = 32, map->tileDepth = 16;
        map->initialize();
        for (int id : ids) map->addSector(std::make_shared<Sector>(id));
        ME::state().currentMap = map;
        ME::state().alerts.emplace();
    }
    static std::vector<std::string> alerts() { return *ME::state().alerts; }
    static int selected() { return ME::state().currentSectorID; }
    // Writes the pointer and the id together, because the tests read both and they must agree.
    // Null becomes id -1, meaning nothing is selected.
    static void select(const std::shared_ptr<Sector>& s) {
        ME::state().selected_sector = s;
        ME::state().currentSectorID = s ? s->id : -1;
    }
};

// All eight rows fit one rule. Up takes the first listed id above the current one, or the first in
// the list if there is none; down takes the last listed id below it, or the last in the list. With
// the list 2, 0, 1, up from 0 therefore gives 2 rather than its neighbour 1, and down from 0 wraps
// to 1.
TEST_F(EditorSectors, SteppingWrapsThroughTheIdsInListOrder) {
    struct Case {
        std::vector<int> ids;
        int from;  // -1: none selected
        bool up;
        int to;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 1, 2}, -1, true, 0},
             {{0, 1, 2}, 0, true, 1},
             {{0, 1, 2}, 2, true, 0},
             {{0, 1, 2}, 0, false, 2},
             {{0, 1, 2}, -1, false, 2},
             {{0, 1, 2}, 2, false, 1},
             {{2, 0, 1}, 0, true, 2},
             {{2, 0, 1}, 0, false, 1},
         }) {
        SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down"));
        // make() adds to whatever map the fixture holds, so each row needs a fresh one or the
        // sectors of earlier rows would pile up.
        map = std::make_shared<MapNode>("Hall");
        make(c.ids);
        select(c.from < 0 ? nullptr : map->getSector(c.from));
        EXPECT_TRUE(c.up ? ME::moveSectorUp() : ME::moveSectorDown());
        EXPECT_EQ(selected(), c.to);
        EXPECT_EQ(ME::state().selected_sector, map->getSector(c.to));
    }
    // With no sectors, each direction raises its own alert. make() empties the alert list again,
    // so exactly these two messages remain.
    map = std::make_shared<MapNode>("Empty");
    make({});
    ME::moveSectorUp();
    ME::moveSectorDown();
    EXPECT_EQ(alerts(), (std::vector<std::string>{"No sectors", "No sectors"}));
}

TEST_F(EditorSectors, NewSectorsTakeTheNextIdAndABoxGetsItsCells) {
    make({0, 5});
    // The next id is the highest plus one, 5 + 1 = 6, and not the sector count, which would give
    // 2.
    EXPECT_EQ(ME::getSectorSID(), 6);
    ME::addSector("Side", "The Side");
    ASSERT_EQ(map->sectors.size(), 3u);
    EXPECT_EQ(map->sectors[2]->id, 6);
    EXPECT_EQ(map->sectors[2]->referenceName, "Side");
    EXPECT_EQ(selected(), -1) << "without a box the selection stays";
    // A box from cursor (0, 1, 1) to anchor (2, 3, 0): 18 cells.
    auto& s = ME::state();
    // The anchor lies above the cursor in row and column but below it in level, so the corners
    // must be sorted on each axis. Both ends count: rows 0 to 2, columns 1 to 3 and levels 0 to 1
    // give 3 x 3 x 2 cells.
    s.cursor_r = 0, s.cursor_c = 1, s.cursor_l = 1, s.start_r = 2, s.start_c = 3, s.start_l = 0, s.doHighlight = true;
    ME::addSector("Box", "Box");
    EXPECT_EQ(selected(), 7);
    int cells = 0;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c) {
            for (int l = 0; l < 2; ++l) cells += map->sectorAt(r, c, l) == 7;
        }
    }
    EXPECT_EQ(cells, 18);
    // Sizing works on the selected sector, which is 7 since the box was added. The bounds come
    // from its cells, and the camera lands on the lowest corner: row 0 in cameraY, column 1 in
    // cameraX, level 0 in cameraZ.
    ASSERT_TRUE(ME::autoSizeSector());
    const auto& box = *map->sectors[3];
    EXPECT_EQ((std::array<int, 9>{box.min_row, box.min_column, box.min_level, box.width, box.height, box.depth,
                                  box.cameraY, box.cameraX, box.cameraZ}),
              (std::array<int, 9>{0, 1, 0, 3, 3, 2, 0, 1, 0}));
}

TEST_F(EditorSectors, TheHundredAndFirstSectorIsRefused) {
    // A single sector with id 99 is enough to reach the limit: the refusal depends on the next id
    // being 100, not on how many sectors exist.
    make({99});
    ME::addSector("Too", "Many");
    EXPECT_EQ(map->sectors.size(), 1u);
    EXPECT_EQ(alerts(), std::vector<std::string>{"No more sectors."});
}

TEST_F(EditorSectors, CellsNeedASelectionAndFollowModeFollowsADeletedCell) {
    make({0, 1});
    // Both calls return true even though they only raise an alert, so the result does not tell
    // whether a cell changed.
    EXPECT_TRUE(ME::addTileSector());
    EXPECT_TRUE(ME::deleteTileSector());
    EXPECT_EQ(alerts(), (std::vector<std::string>{"No sector selected.", "No sector selected."}));
    select(map->sectors[1]);
    ME::addTileSector();
    EXPECT_EQ(map->sectorAt(0, 0, 0), 1);
    ME::deleteTileSector();
    EXPECT_EQ(map->sectorAt(0, 0, 0), -1);
    EXPECT_EQ(selected(), 1) << "follow mode off: the selection stays";
    ME::addTileSector();
    // In follow mode the selection takes the sector of the cell just edited. A deleted cell has
    // sector -1, so nothing stays selected and the sizing below has no sector to work on.
    ME::state().followSector = true;
    ME::deleteTileSector();
    EXPECT_EQ(selected(), -1);
    EXPECT_FALSE(ME::autoSizeSector());
    EXPECT_EQ(alerts().back(), "Could not size sector");
}

TEST_F(EditorSectors, TheConfigurationRowReadsTypedTextsAndCamerasRowFirst) {
    make({0});
    EXPECT_TRUE(ME::configureSectorData().isNull());
    EXPECT_FALSE(ME::importConfigureSectorData(Dynamic::array({})));
    select(map->sectors[0]);
    // Numbers are read as leading integers: " -4" gives -4, "12ab" gives 12, 3.7 gives 3, and ""
    // and "x" give 0. "1e400" stops at the e and gives 1 instead of overflowing.
    EXPECT_TRUE(ME::importConfigureSectorData(
        Dynamic::array({"Ref", "Shown", " -4", "12ab", 3.7, "", "x", 2, "8", "9", "1e400"})));
    const auto& s = *map->sectors[0];
    EXPECT_EQ((std::array<int, 9>{s.min_row, s.min_column, s.min_level, s.width, s.height, s.depth, s.cameraY,
                                  s.cameraX, s.cameraZ}),
              (std::array<int, 9>{-4, 12, 3, 0, 0, 2, 8, 9, 1}));
    EXPECT_EQ(s.referenceName, "Ref");
    EXPECT_EQ(ME::configureSectorData()[8], Dynamic(8));
    EXPECT_EQ(ME::configureSectorData()[9], Dynamic(9));
}

TEST_F(EditorSectors, AmbientIsReadAndWrittenBySectorId) {
    make({0, 2, 5});
    ME::setSectorAmbient(5, 0.4, 0.3);
    EXPECT_EQ(map->sectors[2]->baseAmbient, 0.4);
    EXPECT_EQ(ME::getSectorAmbientMult(5), 0.3);
    // A lookup by list position would find sector 2 here. The -1 stands for no such sector, and is
    // also the answer when there is no map.
    EXPECT_EQ(ME::getSectorAmbientBase(1), -1.0) << "position 1 is sector 2, id 1 is none";
    ME::setSectorAmbient(-1, 9, 9);
    ME::state().currentMap = nullptr;
    EXPECT_EQ(ME::getSectorAmbientBase(0), -1.0);
}

// ---- lights ----

TEST_F(EditorSectors, ANewLightIsAFloodLightAtTheCursorCorner) {
    make({0, 2});
    select(map->sectors[1]);
    ME::state().cursor_r = 0, ME::state().cursor_c = 2, ME::state().cursor_l = 0;
    EXPECT_TRUE(ME::addSectorLight(7).isNull()) << "no sector of that id: nothing made";
    EXPECT_TRUE(map->myLights.empty());
    const auto row = ME::addSectorLight(2);
    ASSERT_EQ(map->myLights.size(), 1u);
    const auto& l = *map->myLights[0];
    // Positions are cell times tile size, so column 2 gives x = 2 x 32 = 64.
    EXPECT_EQ((std::array<double, 3>{l.x, l.y, l.z}), (std::array<double, 3>{64, 0, 0}));
    EXPECT_EQ(l.sector.lock(), map->sectors[1]);
    for (std::size_t i = 0; i < 9; ++i) {
        // Elements 2 to 4 hold row, column and level in cells, not pixels, with the row first.
        EXPECT_EQ(row[i], (std::vector<Dynamic>{0, "FLD", 0.0, 2.0, 0.0, 384.0, 64.0, 100.0, 10.0})[i]) << i;
    }
    EXPECT_EQ(ME::getSectorLightDatas(2).size(), 1u);
    EXPECT_TRUE(ME::getSectorLightDatas(-1).isNull());
    auto sun = VLight::create(0, 0, 0);
    sun->autoSun = true;
    sun->sector = map->sectors[1];
    map->myLights.push_back(sun);
    EXPECT_EQ(ME::getSectorLightDatas(2).size(), 1u) << "automatic lights are not listed";
}

TEST_F(EditorSectors, LightRowsApplyFloodRowsOnlyAndStaleRowsAreRefused) {
    make({0});
    select(map->sectors[0]);
    auto row = ME::addSectorLight(0);
    auto second = ME::addSectorLight(0);
    testsupport::TraceRecorder trace;
    // Type names are case sensitive: "fld" is unknown, while "DIR" is known but refused with a
    // different warning.
    row.set(1, Dynamic("fld"));
    EXPECT_FALSE(ME::setSectorLightData(row));
    EXPECT_TRUE(trace.has("WARNING: Unrecognized Type"));
    row.set(1, Dynamic("DIR"));
    EXPECT_FALSE(ME::setSectorLightData(row));
    EXPECT_TRUE(trace.has("WARNING: DIR not yet implemented."));
    row.set(1, Dynamic("FLD"));
    row.set(2, Dynamic("2.5")), row.set(3, Dynamic("3")), row.set(4, Dynamic("1")), row.set(7, Dynamic("50"));
    row.set(8, Dynamic("250"));
    EXPECT_TRUE(ME::setSectorLightData(row));
    const auto& l = *map->myLights[0];
    // Texts are converted to numbers: row 2.5 x 32 = 80, column 3 x 32 = 96, level 1 x 16 = 16,
    // and 50 percent becomes 0.5. The list text below drops the half row and shows 2.
    EXPECT_EQ((std::array<double, 4>{l.y, l.x, l.z, l.power}), (std::array<double, 4>{80, 96, 16, 0.5}));
    EXPECT_EQ(ME::lightDataString(ME::getSectorLightData(map->myLights[0]), true),
              "00. FLD ( 2, 3, 1)  384 / 064 / 050% / +250%");
    ME::state().alerts.emplace();
    EXPECT_EQ(ME::lastAlert(), "");
    row.set(7, Dynamic("400"));
    ME::setSectorLightData(row);
    EXPECT_EQ(l.power, 1) << "clamped as the reader clamps";
    EXPECT_EQ(ME::lastAlert(), "Power kept at 100%: a light's power is 0 to 100%.") << "and told";
    // Deleting the first moves the second to index 0: the old row for index 1 names nothing, and
    // the first row now names the second light, which it was not made for.
    EXPECT_TRUE(ME::deleteSectorLightData(row));
    EXPECT_EQ(map->myLights.size(), 1u);
    EXPECT_FALSE(ME::setSectorLightData(second));
    // Index 0 is in range, so a bounds check alone would delete the wrong light. The row must also
    // match the light it was made for.
    EXPECT_FALSE(ME::deleteSectorLightData(row));
    EXPECT_EQ(map->myLights.size(), 1u);
    EXPECT_FALSE(ME::setSectorLightData(Dynamic("no row")));
}

TEST_F(EditorSectors, TheLightListTextPadsItsNumbers) {
    struct Case {
        std::vector<Dynamic> row;
        bool padded;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{
             {{5, "FLD", 3, 4, 1, 384, 64, 100, 10}, true, "05. FLD ( 3, 4, 1)  384 / 064 / 100% / +010%"},
             {{5, "FLD", 3, 4, 1, 384, 64, 100, 10}, false, "05. FLD (3,4,1)  384 / 064 / 100% / +010%"},
             {{12, "DIR", 10, 0.5, 0, 100, 99.5, 9, 0}, true, "12. DIR (10, 0, 0)  100 / 099.5 / 009% / +000%"},
             {{0, "FLD", 0, 0, 0, 7.5, 9, 0, 100 * 0.29}, true, "00. FLD ( 0, 0, 0)  007.5 / 009 / 000% / +028%"},
             {{1}, true, "01. null (0,0,0)  null / null / 000% / +000%"},
             {{1}, false, "01. null (null,null,null)  null / null / 000% / +000%"},
         }) {
        // Cells are cut to whole numbers, so 0.5 shows as 0, and percentages are cut rather than
        // rounded: 100 * 0.29 falls just under 29 in floating point and shows as 028. The two
        // numbers after the cell keep their fraction, so 99.5 becomes 099.5. Elements missing from
        // a short row print as null or as zero, depending on the field and the padding.
        EXPECT_EQ(ME::lightDataString(Dynamic::array(c.row), c.padded), c.text);
    }
}

// ---- exits ----

TEST_F(EditorSectors, ExitsTakeTheBoxOrTheCursorAndTheirRowsAreWrittenAsTyped) {
    make({0});
    select(map->sectors[0]);
    auto& s = ME::state();
    // The corners are mixed again, and row 5 is one past the map's last row, 4. The exit keeps it
    // as given, without clipping.
    s.cursor_r = 3, s.cursor_c = 4, s.cursor_l = 1, s.start_r = 5, s.start_c = 2, s.start_l = 0, s.doHighlight = true;
    const auto row = ME::addMapExit(0);
    ASSERT_EQ(map->mapExits.size(), 1u);
    // This refers to the exit itself and not to its slot in the list, so it stays usable after the
    // second exit is added.
    const auto& e = *map->mapExits[0];
    EXPECT_EQ((std::array<int, 6>{e.min_row, e.min_col, e.min_lvl, e.max_row, e.max_col, e.max_lvl}),
              (std::array<int, 6>{3, 2, 0, 5, 4, 1}));
    EXPECT_EQ(e.referenceName, "Hall.0");
    EXPECT_EQ(ME::mapExitDataString(row, true), "Hall.0 -> .");
    // Without a box the exit covers just the cursor cell, so its last row is 3 and not 5.
    s.doHighlight = false;
    ME::addMapExit(0);
    EXPECT_EQ(map->mapExits[1]->referenceName, "Hall.1");
    EXPECT_EQ(map->mapExits[1]->max_row, 3);
    EXPECT_TRUE(ME::addMapExit(4).isNull());
    EXPECT_EQ(ME::getMapExitDatas(0).size(), 2u);
    auto edited = ME::getMapExitData(map->mapExits[0]);
    // Element 2 is the target map, 3 the target name and 4 the first row. The number 7 is stored
    // as the text "7", and "x" is read as 0, replacing the earlier row 3.
    edited.set(2, Dynamic("Vault")), edited.set(3, Dynamic(7)), edited.set(4, Dynamic("x"));
    EXPECT_TRUE(ME::importConfigureExitData(edited));
    EXPECT_EQ(e.mapName, "Vault");
    EXPECT_EQ(e.targetName, "7");
    EXPECT_EQ(e.min_row, 0);
}

}  // namespace
