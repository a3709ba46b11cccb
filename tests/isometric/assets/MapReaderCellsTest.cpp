// The map reader's cell layers: sector maps by level, for all levels and for the volume, from
// text and from files; floor plans with widths, offsets and sector lists; single tiles (pt) of
// every kind, and the characters and objects a stopped read takes back.
#include "MapReaderFixture.h"

#include "isometric/map/MapSpecial.h"
#include "isometric/character/Mobile.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "platform/io/Files.h"
#include "../../support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using maptest::MapReaderFixture;

// Flattens one level into a list, row by row and column by column within a row, so entry r * width
// + c is the cell (r, c). This is the order in which the tests write their expected lists. A cell
// that no map has filled reads as -1.
std::vector<int> sectorIds(const MapNode& m, int level) {
    std::vector<int> out;
    for (int r = 0; r < m.height; ++r) {
        for (int c = 0; c < m.width; ++c) out.push_back(m.sectorAt(r, c, level));
    }
    return out;
}

// Replaces the fixture's default 4 x 3 x 2 attributes. Two by two cells keep the expected lists at
// four entries, and the third level lets a test see that a one-level map leaves the levels on both
// sides of it alone.
const std::string TWO_BY_TWO = R"(width="2" height="2" depth="3" tilesize="16" tiledepth="32")";

// Reads each list into a fresh map and compares all three levels. The maps define no sectors at
// all, yet no error is expected: a sector map may carry ids that belong to no sector.
TEST(MapReaderSectorMap, ListsFillLevelsByPosition) {
    struct Case {
        const char* what;
        std::string children;
        std::vector<std::vector<int>> levels;  // per level, rows then columns
    };
    // An entry's place in the list picks its cell, so skipped entries still count. In ",5" the
    // empty first entry leaves (0, 0) at the 1 set earlier and the 5 lands at (0, 1). In the
    // volume a level takes 2 x 2 = 4 entries, so position 5, counted from 0, is 1 * 4 + 0 * 2 + 1
    // and holds the value 6. The volume's thirteenth entry has no cell and is dropped without a
    // report.
    const std::vector<Case> cases{
        {"all levels", "<sectormap>1,1,2,2</sectormap>", {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}}},
        {"one level; -1, empty and text entries leave the cell",
         R"(<sectormap level="1">3,-1,,x</sectormap>)", {{-1, -1, -1, -1}, {3, -1, -1, -1}, {-1, -1, -1, -1}}},
        {"a later map overwrites", R"(<sectormap>1,1,1,1</sectormap><sectormap level="2">,5</sectormap>)",
         {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 5, 1, 1}}},
        {"entries beyond the map are skipped", "<sectormap>1,2,3,4,5,6,7,8,9</sectormap>",
         {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}},
        {"volume: position 5 is level 1, row 0, column 1", "<sectormap3D>1,2,3,4,5,6,7,8,9,10,11,12,13</sectormap3D>",
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapReaderFixture f;
        auto m = f.read(MapReaderFixture::map(c.children, TWO_BY_TWO));
        // A failed assertion leaves the whole test, not just this case. It has to come first
        // because the lines below dereference the map.
        ASSERT_TRUE(m);
        f.expectNoErrors();
        EXPECT_TRUE(m->sectorMapLoaded);
        // The bound is the depth in TWO_BY_TWO, so each case must list exactly three levels. A
        // change of that depth needs a change here and in the table.
        for (int l = 0; l < 3; ++l) EXPECT_EQ(sectorIds(*m, l), c.levels[std::size_t(l)]) << "level " << l;
    }
}

// Checks that a line break separates entries as a comma does. If "3\n4" were taken as one entry,
// the text would give three entries instead of four and the second row would not read 4, 4.
TEST(MapReaderSectorMap, FileListsEndTheirRowsWithLineBreaks) {
    testsupport::TempDir dir("orvint-mapread");
    const auto previous = platform::io::Files::gameDirectory();
    // The file attribute names a path below assets/data of the game directory, so that directory
    // is pointed at the temporary one before the read.
    platform::io::Files::setGameDirectory(dir.path);
    platform::io::Files::createDirectories(dir.path / "assets/data/maps");
    platform::io::Files::writeText(dir.path / "assets/data/maps/s.txt", "3,3\n4,4\n");
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(R"(<sectormap file="maps/s.txt" level="0"/>)", TWO_BY_TWO));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    EXPECT_EQ(sectorIds(*m, 0), (std::vector<int>{3, 3, 4, 4}));
    // The level attribute holds for file lists too: level 1 keeps the -1 of unfilled cells.
    EXPECT_EQ(sectorIds(*m, 1), (std::vector<int>{-1, -1, -1, -1}));
    platform::io::Files::setGameDirectory(previous);
}

// The sector is declared with width 0 and height 0, so its bounds have to come from the cells that
// carry its id. In a 2 x 2 x 2 volume the two 7s stand at positions 1 and 3, which are (0, 1) and
// (1, 1) on level 0.
TEST(MapReaderSectorMap, VolumeSizesTheSectorsWithoutABox) {
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(
        MapReaderFixture::sector(7, 0, 0, 0, 0) + "<sectormap3D>-1,7,-1,7,-1,-1,-1,-1</sectormap3D>",
        R"(width="2" height="2" depth="2" tilesize="16" tiledepth="32")"));
    ASSERT_TRUE(m);
    const auto& s = *m->sectors[0];
    // The bounds are inclusive on both ends: column and level have equal minimum and maximum
    // although the sector is one cell wide and one level deep.
    EXPECT_EQ((std::array<int, 6>{s.min_row, s.min_column, s.min_level, s.max_row, s.max_column, s.max_level}),
              (std::array<int, 6>{0, 1, 0, 1, 1, 0}));
}

// ---- floor plans ----

TEST(MapReaderFloorplan, LaysCellsAndPlacementsByWidthAndOffsets) {
    // The first plan covers three of the map's four columns. The second holds a single entry,
    // which its offsets move to row 2, column 1 and from level 0 to level 1.
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(
        MapReaderFixture::sector(0, 0, 0, 4, 3) + MapReaderFixture::sector(2, 0, 0, 1, 1) +
        R"(<floorplan tileset="TS" level="0" width="3">1,-1,1,6</floorplan>
           <floorplan tileset="TS" level="0" rowOffset="2" colOffset="1" levelOffset="1" sector="0,2">6</floorplan>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    // Width 3: the fourth entry starts row 1.
    EXPECT_TRUE(m->nodeAtGrid(0, 0, 0));
    // An entry of -1 makes no cell but uses up its place, so the next entry still goes to column
    // 2.
    EXPECT_FALSE(m->nodeAtGrid(0, 1, 0));
    EXPECT_TRUE(m->nodeAtGrid(0, 2, 0));
    // Column 3 lies inside the map but outside the plan's width of 3, so the plan never reaches
    // it.
    EXPECT_FALSE(m->nodeAtGrid(0, 3, 0));
    EXPECT_TRUE(m->nodeAtGrid(1, 0, 0));
    EXPECT_TRUE(m->nodeAtGrid(2, 1, 1));
    // The floor-and-crate tile makes a cell and a placement in the same place.
    ASSERT_EQ(m->placements.size(), 2u);
    const auto& p0 = *m->placements[0];
    EXPECT_EQ(p0.asset, f.crate);
    EXPECT_EQ((std::array<double, 3>{p0.row, p0.column, p0.level}), (std::array<double, 3>{1, 0, 0}));
    // A plan without a sector attribute is accepted and its placement gets sector 0. An attribute
    // that is present but empty stops the read instead, as the fault table below shows.
    EXPECT_EQ(p0.sectors, (std::vector<std::int32_t>{0}));  // the one empty text
    const auto& p1 = *m->placements[1];
    EXPECT_EQ((std::array<double, 3>{p1.row, p1.column, p1.level}), (std::array<double, 3>{2, 1, 1}));
    EXPECT_EQ(p1.sectors, (std::vector<std::int32_t>{0, 2}));
}

// With sector="map" a placement takes the id found in the sector map at its own cell. The entries
// 6,-1,6 place crates at columns 0 and 2 of row 0, where the sector map holds 0 and 5.
TEST(MapReaderFloorplan, SectorFromTheMapNamesEachCellsSector) {
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 2, 3) + MapReaderFixture::sector(5, 0, 2, 2, 3) +
                                          R"(<sectormap>0,0,5,5</sectormap>
                                             <floorplan tileset="TS" level="0" sector="map">6,-1,6</floorplan>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    ASSERT_EQ(m->placements.size(), 2u);
    EXPECT_EQ(m->placements[0]->sectors, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(m->placements[1]->sectors, (std::vector<std::int32_t>{5}));
    // The end of read gives every cell its sector id.
    EXPECT_EQ(m->nodeAtGrid(0, 2, 0)->sectorNum, 5);
}

// Each entry that falls off the map is tile 6, which would also place a crate, so an empty
// placement list proves that all of them were dropped. The offsets at the limits of int check the
// position arithmetic: 1 + 2147483647 does not fit in an int, yet the entry must still count as
// off the map.
TEST(MapReaderFloorplan, EntriesBeyondTheMapMakeNothing) {
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(R"(<floorplan tileset="TS" level="0" colOffset="3">1,6</floorplan>
                                             <floorplan tileset="TS" level="0" rowOffset="-2147483648">6</floorplan>
                                             <floorplan tileset="TS" level="1" levelOffset="2147483647">6</floorplan>
                                             <floorplan tileset="TS" level="0" width="1">1,1,1,6</floorplan>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    // The first plan starts at column 3, the last one of the map, so its first entry is kept and
    // its second would be column 4.
    EXPECT_TRUE(m->nodeAtGrid(0, 3, 0));
    // With width 1 each entry starts a new row. The third is the map's last row, and the fourth,
    // the crate tile, would be row 3.
    EXPECT_TRUE(m->nodeAtGrid(2, 0, 0));
    EXPECT_TRUE(m->placements.empty());
}

// Each case breaks one thing in an otherwise readable plan. One unknown id spoils a whole sector
// list, and a bad tile id stops the read even when a good entry came before it.
TEST(MapReaderFloorplan, FaultsStopTheRead) {
    // Sector 0 covers the whole map, so it is the one id that the messages list as defined. The
    // default list is a single floor tile, which leaves the attributes as the cause of the stop.
    const auto fp = [](const std::string& attrs, const std::string& list = "1") {
        return MapReaderFixture::map(MapReaderFixture::sector(0, 0, 0, 4, 3) + "<floorplan " + attrs + ">" + list +
                                     "</floorplan>");
    };
    MapReaderFixture::expectStops({
        {"no tileset", fp(R"(level="0")"), "RH34", "tileset for floorplan not defined."},
        {"tileset not loaded", fp(R"(tileset="Other" level="0")"), "RH35", "specified tileset does not exist."},
        {"no level", fp(R"(tileset="TS")"), "RH36", "level for floorplan not defined."},
        {"unknown sector", fp(R"(tileset="TS" level="0" sector="0,3")"), "RH45",
         "there is no sector \"0,3\" defined among [0]"},
        {"empty sector", fp(R"(tileset="TS" level="0" sector="")"), "RH45", "there is no sector \"\" defined among [0]"},
        {"width 0", fp(R"(tileset="TS" level="0" width="0")"), "RH1A", "bad size for \"M\": floorplan width 0 is below 1."},
        {"tile id not in the tileset", fp(R"(tileset="TS" level="0")", "1,77"), "RH42",
         "could not find tile with ID=77from tileset \"TS\"."},
    });
}

// ---- single tiles ----

TEST(MapReaderPt, EachTileKindMakesItsThing) {
    // Cells are laid at (2, 2, 0) and (2, 3, 0) before the mobile and the object are put there.
    // The two specials come after the mobile in the text, so it must also learn of specials that
    // are read later than itself.
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(MapReaderFixture::sector(2, 0, 0, 2, 3) + MapReaderFixture::sector(5, 0, 2, 2, 3) +
                                          R"(<sectormap>2,2,5,5,2,2,5,5,2,2,5,5</sectormap>
                                             <pt ts="TS" tid="2" r="0" c="1" l="1"/>
                                             <pt ts="TS" tid="2" r="2" c="2" l="0"/>
                                             <pt ts="TS" tid="2" r="2" c="3" l="0"/>
                                             <pt ts="TS" tid="3" r="1" c="1" l="0" sec="2,5"/>
                                             <pt ts="TS" tid="4" r="2" c="2" l="0"/>
                                             <pt ts="TS" tid="5" r="2" c="3" l="0"/>
                                             <special name="sensor" row="2" col="2" lvl="0" spritespecial="true"/>
                                             <special name="trap" row="2" col="2" lvl="0" tilespecial="true"/>)"));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    EXPECT_TRUE(m->nodeAtGrid(0, 1, 1));
    ASSERT_EQ(m->placements.size(), 1u);
    EXPECT_EQ(m->placements[0]->sectors, (std::vector<std::int32_t>{2, 5}));
    // The grid value is compared through the tileset's getTileID, so the test does not assume that
    // it equals the tid written in the map.
    EXPECT_EQ(m->PNTileAtGrid(1, 1, 0), f.tileset->getTileID(MapReaderFixture::VACTOR));
    ASSERT_EQ(m->mobiles.size(), 1u);
    const auto& mob = *m->mobiles[0];
    EXPECT_EQ((std::array<int, 3>{mob.init_row, mob.init_col, mob.init_lvl}), (std::array<int, 3>{2, 2, 0}));
    EXPECT_EQ(mob.index, f.guard);
    // The mobile knows the sprite specials of its start cell, by name too.
    ASSERT_EQ(mob.mapSpecials.size(), 1u);
    EXPECT_EQ(mob.mapSpecials[0]->name, "sensor");
    // Looks the field up by its name through the class registry and expects the same special
    // object as the direct access above. Renaming or unregistering the field breaks this lookup
    // even if the direct access still compiles.
    const auto byName = platform::core::ClassRegistry::findByType(typeid(mob))->getMember(*m->mobiles[0], "mapSpecials");
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0].getObjectAs<MapSpecial>(), mob.mapSpecials[0]);
    EXPECT_EQ(World::state().mob_registry_0, (std::vector<std::shared_ptr<Mobile>>{m->mobiles[0]}));
    ASSERT_EQ(World::state().obj_registry_0.size(), 1u);
    EXPECT_EQ(World::state().obj_registry_0[0]->index, f.chest);
    // A tile that makes an object is recorded in the grid as well, like the crate tile above.
    EXPECT_EQ(m->PNTileAtGrid(2, 3, 0), f.tileset->getTileID(MapReaderFixture::OBJECT));
}

TEST(MapReaderPt, FaultsStopTheRead) {
    // The tiles in the table stand at row 1, column 2, level 0, three different numbers, so a
    // message that mixed up their order would not match.
    const auto pt = [](const std::string& attrs) {
        return MapReaderFixture::map(MapReaderFixture::sector(2, 0, 0, 4, 3) + "<pt " + attrs + "/>");
    };
    // A single placement refuses the plain floor tile and the actor tile, although floor plans
    // accept the former. The crate tile without an asset is given a valid sec, so the missing
    // asset is what stops it.
    MapReaderFixture::expectStops({
        {"no ts", pt(R"(tid="2" r="0" c="0" l="0")"), "RHAY", "tileset (ts) for pt not defined."},
        {"ts not loaded", pt(R"(ts="X" tid="2" r="0" c="0" l="0")"), "RHAX", "specified tileset does not exist."},
        {"no tid", pt(R"(ts="TS" r="0" c="0" l="0")"), "RHBA", "tile (tid) for pt not defined."},
        {"tid not in the tileset", pt(R"(ts="TS" tid="99" r="0" c="0" l="0")"), "RHAZ",
         "specified tile id \"99\" for \"TS\" does not exist."},
        {"no r", pt(R"(ts="TS" tid="2" c="0" l="0")"), "RHBB", "r for pt not defined."},
        {"no c", pt(R"(ts="TS" tid="2" r="0" l="0")"), "RHBC", "c for pt not defined."},
        {"no l", pt(R"(ts="TS" tid="2" r="0" c="0")"), "RHBD", "l for pt not defined."},
        {"floor tile", pt(R"(ts="TS" tid="1" r="1" c="2" l="0")"), "RHBG",
         "tile \"t1\" at (1,2,0) is not supported by pt constructor."},
        {"actor tile", pt(R"(ts="TS" tid="7" r="1" c="2" l="0")"), "RHBG",
         "tile \"t7\" at (1,2,0) is not supported by pt constructor."},
        {"vactor without asset", pt(R"(ts="TS" tid="8" r="1" c="2" l="0" sec="2")"), "RHBJ",
         "there is no meta defined for tilen \"t8\" at PT (1,2,0)"},
        {"vactor without sec", pt(R"(ts="TS" tid="3" r="1" c="2" l="0")"), "RHBI",
         "there is no sector string \"sec\" defined for tilen \"t3\" at PT (1,2,0)"},
        {"vactor of an unknown sector", pt(R"(ts="TS" tid="3" r="1" c="2" l="0" sec="2,4")"), "RHBH",
         "there is no sector \"2,4\" defined among [2]"},
        {"mobile without kind", pt(R"(ts="TS" tid="9" r="1" c="2" l="0")"), "RHCL",
         "tile \"t9\" at (1,2,0) is null MobileIndexData."},
        {"object without type", pt(R"(ts="TS" tid="10" r="1" c="2" l="0")"), "RHE6",
         "tile \"t10\" at (1,2,0) is null VObjectData."},
    });
}

// The mobile and the object stand before the faulty sector element, so both have been made when
// the read stops. Their removal must be selective: a mobile created before the read has to stay.
TEST(MapReaderPt, StoppedReadTakesItsCharactersAndObjectsOffTheWaitingLists) {
    MapReaderFixture f;
    auto earlier = Mobile::create(f.guard, false);
    // Shows that creating a mobile enters it in the list by itself. Without this the comparison at
    // the end would not prove that the earlier entry survived.
    ASSERT_EQ(World::state().mob_registry_0.size(), 1u);
    f.read(MapReaderFixture::map(MapReaderFixture::sector(2, 0, 0, 4, 3) +
                                 R"(<sectormap>2,2,2,2</sectormap>
                                    <pt ts="TS" tid="4" r="0" c="0" l="0"/>
                                    <pt ts="TS" tid="5" r="0" c="1" l="0"/>
                                    <sector id="100"/>)"));
    EXPECT_EQ(f.codes().back(), "RH1B");
    EXPECT_TRUE(ResourceHandler::state().maps.empty());
    // Comparing the whole list catches both errors: the read's own mobile left behind, and a
    // clean-up that empties the list.
    EXPECT_EQ(World::state().mob_registry_0, (std::vector<std::shared_ptr<Mobile>>{earlier}));
    EXPECT_TRUE(World::state().obj_registry_0.empty());
}

}  // namespace
