// The map's cell grid: table sizes after initialize, every lookup's index and its neutral result
// outside the map, the sector list and its text forms, the grid conversions and the two steps
// that finish a read map.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using isotest::errorCodes;
using isotest::lastError;
using platform::core::Dynamic;

namespace {

// A 3 x 2 x 2 map (width 3, height 2, depth 2) of 32-pixel tiles and 16-pixel levels.
struct SmallMap : ::testing::Test {
    // Errors are cleared first because the tests compare the whole list of codes. The three counts
    // must precede initialize, which sizes the tables from them; the tile sizes can follow, as
    // only conversions between points and cells use them.
    SmallMap() {
        DrawStack::resetErrors();
        map = std::make_shared<MapNode>("M");
        map->width = 3;
        map->height = 2;
        map->depth = 2;
        map->initialize();
        map->tileSize = 32;
        map->tileDepth = 16;
    }
    std::shared_ptr<VGraphNode> cell(int r, int c, int l, std::int32_t type = VGraphNode::NODE_TYPE_FLOOR) {
        // The in-row index is column + level * width, so (1, 2, 1) gets 2 + 1 * 3 = 5.
        auto n = std::make_shared<VGraphNode>(r, c + l * map->width, map);
        n->nodeType = type;
        map->setNodeAtGrid(r, c, l, n);
        return n;
    }
    std::shared_ptr<Sector> sector(double id) {
        auto s = std::make_shared<Sector>(id);
        // Nothing here stops an id from being added twice; one test relies on that.
        map->addSector(s);
        return s;
    }
    std::shared_ptr<MapNode> map;
};

TEST(MapNodeNew, BeforeInitializeEveryLookupGivesItsNeutralResult) {
    auto map = std::make_shared<MapNode>("New");
    EXPECT_EQ(map->nodeAtGrid(0, 0, 0), nullptr);
    // The two sector lookups differ in their neutral result: safeSectorAt answers -1, the value of
    // a place without a sector, while sectorAt answers 0 when its index is off the table, as here
    // where no table exists yet.
    EXPECT_EQ(map->safeSectorAt(0, 0, 0), -1);
    EXPECT_EQ(map->sectorAt(0, 0, 0), 0);
    EXPECT_EQ(map->listSectors(), "");
    EXPECT_FALSE(map->checkSector(""));
    EXPECT_FALSE(map->initialized);
    EXPECT_EQ(map->nodeAtGridXYZ(0, 0, 0), nullptr);
    EXPECT_EQ(map->PNTileAtGridXYZ(0, 0, 0), nullptr) << "tile size 0 divides nothing";
}

TEST(MapNodeNew, FieldsReadByNameWithTheirDefaults) {
    auto map = std::make_shared<MapNode>("Defaults");
    const Dynamic m(map);
    const struct {
        const char* field;
        Dynamic expected;
    } cases[] = {
        {"name", Dynamic("Defaults")}, {"short_description", Dynamic()}, {"description", Dynamic("")},
        {"tileSightRadius", Dynamic(9)}, {"tileSightDepth", Dynamic(4)}, {"aspectRatio", Dynamic(2)},
        {"sun_x", Dynamic(0.5)},       {"sun_y", Dynamic(-0.5)},         {"sun_z", Dynamic(0.5)},
        {"rIndex", Dynamic(0)},        {"importFile", Dynamic("")},      {"doImport", Dynamic(false)},
        {"hasLightData", Dynamic(false)}, {"sectorMapLoaded", Dynamic(false)}, {"initialized", Dynamic(false)},
        {"lastPlacement", Dynamic()},  {"tileset", Dynamic()},           {"myDrawStack", Dynamic()},
        {"mapGraph", Dynamic()},       {"gridWidth", Dynamic(0)},
    };
    for (const auto& c : cases) {
        // Both sides are compared in text form, so nulls, texts and numbers fit one table.
        EXPECT_EQ(platform::core::getMember(m, c.field).toString(), c.expected.toString()) << c.field;
    }
    map->width = 3;
    map->tileSize = 32;
    // The extent follows the fields at once, 3 columns * 32 pixels = 96, without another
    // initialize.
    EXPECT_EQ(platform::core::getMember(m, "gridWidth").toString(), "96");
    EXPECT_ANY_THROW(platform::core::setMember(m, "gridWidth", Dynamic(5))) << "grid extents are read only";
}

TEST_F(SmallMap, InitializeSizesEveryTableAndMakesTheCellGraph) {
    EXPECT_TRUE(map->initialized);
    EXPECT_EQ(map->sectorMap, std::vector<std::int32_t>(12, -1));
    ASSERT_EQ(map->mapNodes.size(), 2u);
    ASSERT_EQ(map->mapPNTiles.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        // A row holds its columns for all levels, 3 * 2 = 6; the flat tables hold 3 * 2 * 2 = 12
        // places.
        EXPECT_EQ(map->mapNodes[r].size(), 6u);
        EXPECT_EQ(map->mapPNTiles[r].size(), 6u);
    }
    EXPECT_EQ(map->populationMap.size(), 12u);
    EXPECT_EQ(map->wallMap.size(), 12u);
    EXPECT_NE(map->mapGraph, nullptr);

    // Cell (row 1, column 2, level 1): in-row index 5, cell index 11.
    auto n = cell(1, 2, 1);
    EXPECT_EQ(map->nodeAt(1, 5), n);
    EXPECT_TRUE(map->hasNodeAt(1, 5));
    EXPECT_FALSE(map->hasNodeAt(1, 4));
    EXPECT_EQ(map->nodeAt(1, 6), nullptr);
    EXPECT_EQ(map->nodeAt(1, -1), nullptr);
    EXPECT_EQ(map->nodeAt(2, 0), nullptr) << "a row off the table";
    map->setSectorAt(1, 2, 1, 7);
    EXPECT_EQ(map->sectorMap[11], 7);
    auto tile = std::make_shared<Tile>();
    map->setPNTileAtGrid(1, 2, 1, tile);
    EXPECT_EQ(map->PNTileAt(1, 5), tile);
    EXPECT_TRUE(map->hasPNTileAt(1, 5));
    map->setPNTileAtGrid(1, 2, 1, nullptr);
    EXPECT_FALSE(map->hasPNTileAt(1, 5)) << "none clears the tile";
}

TEST_F(SmallMap, OutsideTheMapLookupsGiveNoneAndWritesAreIgnored) {
    // With every place filled, a wrapped index would show up as a real cell: column 3 on level 0
    // has in-row index 3, which belongs to (0, 0, 1).
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            for (int l = 0; l < 2; ++l) cell(r, c, l);
    const struct {
        int r, c, l;
    } outside[] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 2}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    auto tile = std::make_shared<Tile>();
    for (const auto& o : outside) {
        EXPECT_EQ(map->nodeAtGrid(o.r, o.c, o.l), nullptr) << o.r << "," << o.c << "," << o.l;
        EXPECT_EQ(map->safeSectorAt(o.r, o.c, o.l), -1) << o.r << "," << o.c << "," << o.l;
        EXPECT_FALSE(map->floorAt(o.r, o.c, o.l));
        map->setPNTileAtGrid(o.r, o.c, o.l, tile);
        EXPECT_EQ(map->PNTileAtGrid(o.r, o.c, o.l), nullptr);
        map->setSectorAt(o.r, o.c, o.l, 9);
    }
    for (const auto& row : map->mapPNTiles)
        for (const auto& t : row) EXPECT_EQ(t, nullptr) << "no write outside the map landed on another cell";
    EXPECT_EQ(map->sectorMap, std::vector<std::int32_t>(12, -1));
}

TEST_F(SmallMap, GridPointsTruncateToTheirCellAndOnlyTheTileLookupSkipsTheSignTest) {
    auto n = cell(1, 2, 1);
    // Points run x, y, z while cells run row, column, level: 70 / 32 gives column 2, 40 / 32 row 1
    // and 20 / 16 level 1.
    EXPECT_EQ(map->nodeAtGridXYZ(70, 40, 20), n);
    auto corner = cell(0, 0, 0);
    auto tile = std::make_shared<Tile>();
    map->setPNTileAtGrid(0, 0, 0, tile);
    EXPECT_EQ(map->nodeAtGridXYZ(0, 0, 0), corner);
    // The node lookup refuses a negative point itself. The tile lookup below sees only the index,
    // and -0.5 / 32 truncates to 0, so it finds the corner; -32 gives index -1 and finds nothing.
    EXPECT_EQ(map->nodeAtGridXYZ(-0.5, 0, 0), nullptr);
    EXPECT_EQ(map->PNTileAtGridXYZ(-0.5, 0, 0), tile) << "truncated toward zero before the test";
    EXPECT_EQ(map->PNTileAtGridXYZ(0, -0.5, -0.5), tile);
    EXPECT_EQ(map->PNTileAtGridXYZ(-32, 0, 0), nullptr);
    EXPECT_EQ(map->nodeAtGridXYZ(96, 0, 0), nullptr) << "3 columns end at 96";
    EXPECT_EQ(map->nodeAtGridXYZ(0, 64, 0), nullptr);
    EXPECT_EQ(map->nodeAtGridXYZ(0, 0, 32), nullptr);
    EXPECT_EQ(map->nodeAtGridXYZ(std::nan(""), 0, 0), nullptr);
    EXPECT_EQ(map->PNTileAtGridXYZ(std::nan(""), 0, 0), tile) << "NaN truncates to index 0";
}

TEST_F(SmallMap, SectorAtIsUncheckedAlongTheAxesButNotPastTheTable) {
    map->setSectorAt(1, 0, 0, 4);
    // The flat index is column + row * width + level * width * height. So (0, 3, 0) and (1, 0, 0)
    // both give 3, (0, 0, 2) gives 12, one past the last entry, and (0, -1, 0) gives -1.
    EXPECT_EQ(map->sectorAt(0, 3, 0), 4) << "column = width lands on the next row";
    EXPECT_EQ(map->safeSectorAt(0, 3, 0), -1);
    EXPECT_EQ(map->sectorAt(0, 0, 2), 0) << "past the table's end";
    EXPECT_EQ(map->sectorAt(0, -1, 0), 0) << "before the table's start";
    EXPECT_EQ(map->sectorAt(1, 2, 1), -1);
    EXPECT_EQ(map->safeSectorAt(1, 0, 0), 4);
}

TEST_F(SmallMap, SectorOfACellOrPointReportsAMissingCellOrSector) {
    auto withSector = cell(0, 0, 0);
    auto s = sector(1);
    withSector->sector = s;
    cell(0, 1, 0);
    EXPECT_EQ(map->sectorAtGrid(0, 0, 0), s);
    EXPECT_EQ(map->sectorAtGridXYZ(10, 10.5, 0), s);
    EXPECT_TRUE(errorCodes().empty());

    // Four codes keep the causes apart: no cell or no sector, asked by cell or by point. The point
    // 70.5 falls in column 2, which has no cell, and 40 in column 1, whose cell has no sector; the
    // messages print the point as given.
    EXPECT_EQ(map->sectorAtGrid(0, 2, 0), nullptr);
    EXPECT_EQ(lastError(), "MN34: node null \"M\".(0,2,0).");
    EXPECT_EQ(map->sectorAtGrid(0, 1, 0), nullptr);
    EXPECT_EQ(lastError(), "MN35: node null sector \"M\".(0,1,0).");
    EXPECT_EQ(map->sectorAtGridXYZ(70.5, 0, 0), nullptr);
    EXPECT_EQ(lastError(), "MN36: node null \"M\".grid(70.5,0,0).");
    EXPECT_EQ(map->sectorAtGridXYZ(40, 0, 0), nullptr);
    EXPECT_EQ(lastError(), "MN33: node null sector \"M\".grid(40,0,0).");
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"MN34", "MN35", "MN36", "MN33"}));
}

TEST_F(SmallMap, SectorsAreFoundByExactIdInListOrder) {
    auto first3 = sector(3);
    auto second3 = sector(3);
    sector(5);
    // Ids compare as doubles, so 3.5 is not cut to 3 and NaN matches nothing. A second sector with
    // the same id is kept in the list but stays hidden behind the first.
    EXPECT_EQ(map->getSector(3.0), first3);
    EXPECT_NE(map->getSector(3.0), second3);
    EXPECT_EQ(map->getSector(3.5), nullptr);
    EXPECT_EQ(map->getSector(std::nan("")), nullptr);
    EXPECT_TRUE(map->hasSector(5));
    EXPECT_FALSE(map->hasSector(4));
    EXPECT_EQ(first3->owner.lock(), map);
}

TEST_F(SmallMap, SectorListsAreCheckedPieceByPiece) {
    sector(1);
    sector(2);
    const struct {
        const char* list;
        bool ok;
    } cases[] = {
        {"1,2", true}, {"2", true}, {" 2", true}, {"2abc", true}, {"1,3", false},
        {"1,x", false}, {"", false}, {"1,", false}, {",1", false},
    };
    // Each piece between commas must name a present sector by its leading number: " 2" and "2abc"
    // both count as 2. One empty piece, as in "1," or ",1", fails the whole list.
    for (const auto& c : cases) EXPECT_EQ(map->checkSector(c.list), c.ok) << "\"" << c.list << "\"";
}

TEST_F(SmallMap, ListingKeepsTheOrderAddedAndResettingKeepsTheOwners) {
    auto a = sector(4);
    sector(1);
    sector(7);
    EXPECT_EQ(map->listSectors(), "4,1,7");
    // The list alone is emptied. A sector still held elsewhere goes on naming the map as its
    // owner, so an owner does not prove that the map lists the sector.
    map->resetSectors();
    EXPECT_TRUE(map->sectors.empty());
    EXPECT_EQ(map->listSectors(), "");
    EXPECT_EQ(a->owner.lock(), map);
}

TEST_F(SmallMap, FloorAtIsTrueForTheSolidFloorTypeOnly) {
    cell(0, 0, 0, VGraphNode::NODE_TYPE_FLOOR);
    cell(0, 1, 0, VGraphNode::NODE_TYPE_STAIRS);
    cell(0, 2, 0, VGraphNode::NODE_TYPE_AIR);
    EXPECT_TRUE(map->floorAt(0, 0, 0));
    EXPECT_FALSE(map->floorAt(0, 1, 0));
    EXPECT_FALSE(map->floorAt(0, 2, 0));
    EXPECT_FALSE(map->floorAt(1, 0, 0)) << "no cell";
}

TEST_F(SmallMap, GridConversionsAndOrigins) {
    map->margin_x = 5;
    map->margin_y = 7;
    // The x origin grows with the map's height, not its width: 2 rows * 32 + 5 = 69.
    EXPECT_EQ(map->origin_x(), 2 * 32 + 5);
    EXPECT_EQ(map->origin_y(), 2 * 16 + 7);
    EXPECT_EQ(map->graphRowAtGrid(40), 1);
    EXPECT_EQ(map->graphColumnAtGrid(64, 32), 4) << "2 + 2, the level not scaled by width";
    // 48 / 32 = 1.5 and 8 / 16 = 0.5 add up to 2; truncating each part first would give 1.
    EXPECT_EQ(map->graphColumnAtGrid(48, 8), 2) << "1.5 + 0.5 added before truncation";
}

TEST_F(SmallMap, CopySectorDataGivesEveryPresentCellItsId) {
    auto a = cell(0, 1, 0);
    auto b = cell(1, 2, 1);
    map->setSectorAt(0, 1, 0, 2);
    // Ids go from the sector table to the cells, so the table must be filled before this call. The
    // cell at (1, 2, 1) was given no id and takes the table's initial -1.
    map->copySectorData();
    EXPECT_EQ(a->sectorNum, 2);
    EXPECT_EQ(b->sectorNum, -1);
}

TEST_F(SmallMap, SetVLightsFilesEachLightUnderItsSector) {
    auto s1 = sector(1);
    auto s2 = sector(2);
    cell(0, 0, 0)->sector = s1;
    // 40 / 32 puts the light in column 1. Its sector is looked up when setVLights runs, so that
    // cell can get its sector after the light is made.
    auto placed = std::make_shared<VLight>(40, 5, 3);  // no sector given: the one at (0, 1, 0)
    cell(0, 1, 0)->sector = s2;
    auto given = std::make_shared<VLight>(5, 5, 3);  // in s1's cell, but s2 is its sector
    given->sector = s2;
    // 500 / 32 gives column 15, far outside three columns, so this light is reported, keeps no
    // sector and is filed under none.
    auto lost = std::make_shared<VLight>(500, 5, 3);
    map->myLights = {placed, given, lost};

    map->setVLights();
    EXPECT_EQ(placed->sector.lock(), s2);
    EXPECT_EQ(s2->myLights, (std::vector<std::shared_ptr<VLight>>{placed, given}));
    EXPECT_TRUE(s1->myLights.empty());
    EXPECT_EQ(lost->sector.lock(), nullptr);
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"MN36"});

    // The sectors' lists are appended to and not cleared, so two more entries make 4. This step
    // belongs once after a map is read.
    map->setVLights();
    EXPECT_EQ(s2->myLights.size(), 4u) << "a second run files every light again";
}

}  // namespace

namespace {

// Scripts call any operation by name with any values: a null or wrong-class argument changes
// nothing and is traced.
TEST(MapNodeByName, NullOrWrongClassArgumentsChangeNothingAndAreTraced) {
    auto map = std::make_shared<MapNode>("N");
    map->width = map->height = map->depth = 1;
    map->initialize();
    auto sector = std::make_shared<Sector>(1);
    map->addSector(sector);
    const Dynamic m(map), s(sector), wrong(std::make_shared<VLight>());
    const struct {
        Dynamic target;
        const char* method;
        platform::core::DynamicArray args;
    } cases[] = {
        {m, "addSector", {wrong}},     {m, "addFlag", {wrong}},        {s, "addNode", {wrong}},
        {s, "addToBucket", {Dynamic(), 0, 0, 0}}, {s, "addSpecial", {wrong}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so the count covers this one call.
        testsupport::TraceRecorder trace;
        auto args = c.args;
        platform::core::callMember(c.target, c.method, args);
        EXPECT_EQ(trace.lines.size(), 1u) << c.method;
    }
    {
        // Sizes changed by name after initialize: the finishing walk does not run over them.
        testsupport::TraceRecorder trace;
        platform::core::setMember(m, "width", Dynamic(1 << 30));
        platform::core::setMember(m, "height", Dynamic(1 << 30));
        platform::core::setMember(m, "tileSize", Dynamic(1 << 10));
        // The tables still fit the single cell of initialize while the sizes now claim 2^30 * 2^30
        // cells. The call leaves one trace line instead of walking them.
        map->copySectorData();
        EXPECT_EQ(trace.lines.size(), 1u);
        // 2^30 rows * 2^10 pixels is 2^40, far above the largest signed 32-bit value, so the
        // result is held at that value.
        EXPECT_EQ(map->origin_x(), 2147483647) << "saturated, not overflowed";
        // The sizes go back to those of the tables before the map is used again below.
        map->width = map->height = 1;
    }
    EXPECT_EQ(map->sectors.size(), 1u);
    EXPECT_TRUE(map->flags.empty());
    EXPECT_TRUE(sector->myNodes.empty());
    EXPECT_TRUE(sector->mapSpecials.empty());
    platform::core::DynamicArray placeArgs{Dynamic(), 1, 2, 0, Dynamic::array({"1"})};
    const Dynamic placement = platform::core::callMember(m, "addPlacement", placeArgs);
    EXPECT_EQ(platform::core::getMember(placement, "sectors").toString(), Dynamic::array({1}).toString());
    ASSERT_NE(placement.objectPointer(), nullptr);
    // Compared by address: lastPlacement must be the very object that addPlacement returned, not
    // an equal one.
    EXPECT_EQ(platform::core::getMember(m, "lastPlacement").objectPointer(), placement.objectPointer());
}

}  // namespace
