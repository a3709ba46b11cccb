// The facade's sectors, camera and line of sight: the sector under an actor from the strip of its
// whole-pixel engine x, -1 wherever no sector is (off the map, past a row's end, no map shown), the
// actor's sector list edited in place, the shown sectors and their reports, sight taken from the
// actors' grid points, the sight queries without a map, the timed and instant camera moves (an
// instant one ends a glide), the clamped camera and view box, the camera sectors, the player's
// sector, and a null or foreign actor doing nothing with one line naming the member.
#include "FacadeCalls.h"
#include "../render/BucketFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/VCamera.h"
#include "isometric/ui/VPrompt.h"

#include <algorithm>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

namespace {

using facadetest::byName;

// Map "Hall" of 12 columns, 3 rows and 2 levels of 32 x 32 x 16 cells, shown by the draw stack, no
// cell in a sector until a case puts it in one; levels stacked in strips 320 pixels wide.
struct FacadeSectors : BucketFixture {
    // The sizes come before initialize, which builds the map from them. Twelve columns of 32 are
    // 384 pixels, wider than a strip of 320, so columns 10 and 11 can only be reached through an
    // actor's origin or by cell number.
    FacadeSectors() {
        iso.gridWidth = 320;
        map->width = 12;
        map->height = 3;
        map->depth = 2;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        DrawStack::state().currentMap = map;
        DrawStack::state().MAX_SECTOR_LOADED = 10;
        DrawStack::state().viewDepth = 48;
    }
    // Both current-map pointers are static. Left set, they would hand this map to the next test.
    ~FacadeSectors() override {
        DrawStack::state().currentMap = nullptr;
        MapNode::state().currentMap = nullptr;
    }
    ActorPtr isometricAt(double x, double y, double originX = 0, double gridZ = 0) {
        // Origin and height are set after the actor is made isometric, so the values given here
        // are the ones that stand.
        auto a = actorAt(x, y);
        E::makeActorIsometric(a, 0, imageType, false);
        a->ioriginX = originX;
        a->gridZ = gridZ;
        return a;
    }
    std::shared_ptr<Sector> sectorWithCamera(int id, int column, int row, int level) {
        // The camera point is kept in cells, not pixels; moving the camera there multiplies by the
        // tile sizes.
        auto s = std::make_shared<Sector>(id);
        s->cameraX = column;
        s->cameraY = row;
        s->cameraZ = level;
        map->addSector(s);
        return s;
    }
    // A wall piece standing in the cell blocks sight through it.
    void blockCell(int row, int column, int level) {
        // The piece goes straight into the cell's population list, and its own position does not
        // matter. Only wallBit and the cell it is listed in count for sight.
        auto wall = actorAt(0, 0);
        wall->wallBit = true;
        map->populationMap[std::size_t(map->cellIndex(row, column, level))].push_back(wall);
    }
    // Counts the flags set in the whole table, so a call that touches sectors it should leave
    // alone shows up.
    static int shownCount() {
        const auto& v = DrawStack::state().visibleSectors;
        return int(std::count(v.begin(), v.end(), true));
    }
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Hall");
    DrawStack::State& ds = DrawStack::state();
};

// The strip is chosen from the rounded engine x alone. The origin is added afterwards and the
// strip's offset taken off, which gives the grid x; the level comes from the actor's height and
// not from the strip.
TEST_F(FacadeSectors, TheSectorUnderAnActorComesFromTheStripOfItsWholePixelX) {
    map->setSectorAt(1, 2, 0, 5);
    map->setSectorAt(1, 10, 0, 6);
    map->setSectorAt(1, 2, 1, 8);
    struct Case {
        const char* what;
        double engineX, engineY, originX, gridZ;
        double gridX;
        int sector;
    };
    // At 630 the order shows: strip 1 is picked first, then 630 + 16 - 320 = 326. Adding the
    // origin before choosing the strip would give 646, strip 2 and grid x 6. Height 48 is level 3
    // on a map of two levels, and y 200 is row 6 of three.
    const Case cases[] = {
        {"strip 2", 700, 40, 16, 0, 76, 5},                 // 700 + 16 - 2 x 320: column 2
        {"strip 1, origin past its end", 630, 40, 16, 0, 326, 6},  // 630 + 16 - 320: column 10
        {"639.6 is 640, strip 2", 639.6, 40, 16, 0, 16, -1},  // column 0, in no sector
        {"level from the height", 700, 40, 16, 16, 76, 8},
        {"a level off the map", 700, 40, 16, 48, 76, -1},
        {"a row off the map", 700, 200, 16, 0, 76, -1},
        {"a column before the map", 10, 40, -20, 0, -10, -1},
    };
    for (const auto& c : cases) {
        auto a = isometricAt(c.engineX, c.engineY, c.originX, c.gridZ);
        // Axis 0 asks for x. The grid x is checked apart from the sector so that a -1 for the
        // right reason can be told from one for a wrong position.
        EXPECT_EQ(E::gridActorPosition(0, a), c.gridX) << c.what;
        EXPECT_EQ(E::sectorFor(a), c.sector) << c.what;
    }
    DrawStack::state().currentMap = nullptr;
    EXPECT_EQ(E::sectorFor(isometricAt(700, 40, 16)), -1) << "no map shown";
}

TEST_F(FacadeSectors, ACellOffTheMapIsInNoSector) {
    map->setSectorAt(1, 2, 0, 5);
    struct Case {
        const char* what;
        int row, column, level;
        int sector;
    };
    // Valid rows are 0 to 2, columns 0 to 11 and levels 0 to 1. Each index needs its own bound:
    // row 0, column 14 makes entry 14, and so does row 1, column 2, as 12 + 2.
    const Case cases[] = {
        {"the cell", 1, 2, 0, 5},
        // Read unchecked, column 14 of row 0 would be the table's entry of (1, 2, 0).
        {"past a row's end", 0, 14, 0, -1},
        {"past the table's end", 9, 0, 0, -1},
        {"a negative row", -1, 2, 0, -1},
        {"a level above", 0, 0, 2, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(E::sectorAt(c.row, c.column, c.level), c.sector) << c.what;
    EXPECT_EQ(byName("sectorAt", {1.9, 2.2, 0}), Dynamic(5)) << "cut toward zero";
    DrawStack::state().currentMap = nullptr;
    EXPECT_EQ(E::sectorAt(1, 2, 0), -1) << "no map shown";
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << "no cell, no report";
}

TEST_F(FacadeSectors, TheSectorListIsEditedInPlaceAndShownAtTheNextUpdate) {
    auto a = isometricAt(40, 40);
    // The pointer is kept through the edits below; later reads through it see the changes only
    // because the list is never replaced.
    auto* list = E::getSectors(a);
    ASSERT_NE(list, nullptr);
    E::addSector(a, 2.9);
    E::addSector(a, 2);
    E::addSector(a, 4);
    EXPECT_EQ(*list, (std::vector<std::int32_t>{2, 2, 4})) << "the actor's own list: 2.9 is 2, twice is twice";
    const Dynamic byNameList = byName("getSectors", {Dynamic(a)});
    EXPECT_TRUE(byNameList.isArray());
    EXPECT_EQ(byNameList.toString(), Dynamic::array({2, 2, 4}).toString());

    // Showing and hiding sectors changes the answer at once, while an edit of the actor's own list
    // waits for updateSector. The steps below separate the two.
    E::hideAllSectors();
    EXPECT_FALSE(E::isSectorVisible(a));
    // Cut toward zero, -0.5 becomes 0 and is valid; rounding down would give -1 and a report.
    E::showSector(-0.5);  // sector 0
    EXPECT_TRUE(ds.visibleSectors[0]);
    EXPECT_FALSE(E::isSectorVisible(a));
    E::showSector(4);
    EXPECT_TRUE(E::isSectorVisible(a));
    E::deleteSector(a, 4);
    EXPECT_TRUE(E::isSectorVisible(a)) << "the answer waits for the next update";
    E::updateSector();
    EXPECT_FALSE(E::isSectorVisible(a));
    // The list holds 2 twice at this point, so one removal must leave one entry.
    E::deleteSector(a, 2);
    EXPECT_EQ(*list, std::vector<std::int32_t>{2}) << "the first entry only";
    // A sector that is not in the list leaves it as it is.
    E::deleteSector(a, 7);
    EXPECT_EQ(*list, std::vector<std::int32_t>{2});

    auto b = isometricAt(40, 40);
    // b has no sector yet, so there is nothing to share; a single common entry is enough
    // afterwards.
    EXPECT_FALSE(E::sameSectorAs(a, b));
    E::addSector(b, 2);
    EXPECT_TRUE(E::sameSectorAs(a, b));
}

// A monster a VActor moves is not made isometric; its sector refresh, leaving one sector for the
// next, registers it there without a line in the trace (it traced "was never made isometric").
TEST_F(FacadeSectors, AnActorAVActorMovesGetsItsListAtTheFirstAddAndNoTraceLine) {
    // This actor is only given a VActor and never passes through makeActorIsometric, so it starts
    // without a sector list.
    auto monster = actorAt(40, 40);
    monster->orvintData = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    testsupport::TraceRecorder trace;
    // Removing comes first on purpose: the list must be made by the first add and not by a
    // removal.
    E::deleteSector(monster, 0);
    EXPECT_FALSE(monster->sectorData) << "a removal from no list makes none";
    E::addSector(monster, 1);
    E::deleteSector(monster, 1);
    E::addSector(monster, 0);
    ASSERT_TRUE(monster->sectorData);
    EXPECT_EQ(*monster->sectorData, std::vector<std::int32_t>{0});
    // The message reads front() only when the check fails, which is when there is a line to read.
    EXPECT_TRUE(trace.lines.empty()) << trace.lines.front();
    // An actor made isometric and one moved by a VActor are compared through the same kind of
    // list, so sector 0 in both counts as shared.
    auto marker = isometricAt(40, 40);
    E::addSector(marker, 0);
    EXPECT_TRUE(E::sameSectorAs(marker, monster));
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(FacadeSectors, ShownSectorsAndTheirReports) {
    // Hiding by XOR shows the named sector and hides all others; showing by XOR is the exact
    // reverse, with every sector but the named one shown.
    E::hideXORSector(7);
    EXPECT_EQ(shownCount(), 1);
    EXPECT_TRUE(ds.visibleSectors[7]);
    E::showXORSector(7);
    EXPECT_EQ(shownCount(), DrawStack::MAX_SECTOR - 1);
    EXPECT_FALSE(ds.visibleSectors[7]);

    struct Case {
        const char* member;
        double n;
        const char* error;
    };
    // The number is cut toward zero before the range check, and the message prints the cut value:
    // 100.7 reports 100 and -1.5 reports -1. Valid sectors run from 0 to 99.
    const Case cases[] = {
        {"showSector", 100, "DS06: Invalid sector in showSector. 100/100"},
        {"hideSector", -1, "DS07: Invalid sector in hideSector. -1/100"},
        {"showXORSector", 100.7, "DS08: Invalid sector in showXORSector. 100/100"},
        {"hideXORSector", -1.5, "DS09: Invalid sector in hideXORSector. -1/100"},
    };
    // A refused call must return before it clears or sets any flag. This matters most for the XOR
    // pair, which rewrite the whole table.
    const auto before = ds.visibleSectors;
    for (const auto& c : cases) {
        byName(c.member, {c.n});
        EXPECT_EQ(lastError(), c.error) << c.member;
        EXPECT_EQ(ds.visibleSectors, before) << c.member;
    }
}

TEST_F(FacadeSectors, SightRunsBetweenTheActorsGridPoints) {
    // a stands in column 2 only once its strip is taken off; read as 716 it would be past the map,
    // and its walk to b would not cross column 5.
    auto a = isometricAt(700, 40, 16);
    // Engine x 272 lies in the first strip, so it is also the grid x: column 8. The nearer actor
    // at 144 is in column 4, short of the wall in column 5.
    auto b = isometricAt(272, 40);
    auto near = isometricAt(144, 40);
    blockCell(1, 5, 0);
    EXPECT_FALSE(E::aCanSeeb(a, b));
    EXPECT_TRUE(E::aCanSeeb(a, near));
    EXPECT_FALSE(E::xyzCanSeexyz(76, 40, 0, 272, 40, 0));
    // The same two columns at y 8 are in row 0, which shows that the wall blocks its own cell and
    // not the whole column.
    EXPECT_TRUE(E::xyzCanSeexyz(76, 8, 0, 272, 8, 0)) << "row 0 is clear";
}

// The player and a game's monsters are moved by their VActors and drawn at screen points far from
// their grid points: sight runs between the VActors' grid points.
TEST_F(FacadeSectors, SightOfActorsTheirVActorsMoveRunsBetweenTheVActorsGridPoints) {
    blockCell(1, 5, 0);
    // Builds an engine actor at a screen point whose VActor stands at a different grid point, so a
    // check that used the wrong pair would give another answer.
    auto worn = [this](double screenX, double screenY, double gx, double gy) {
        auto a = actorAt(screenX, screenY);
        auto va = std::make_shared<VActor>(a, nullptr, nullptr, nullptr);
        va->gx = gx;
        va->gy = gy;
        a->orvintData = va;
        return a;
    };
    // The grid points repeat the columns of the test above: 76 is column 2, 272 column 8 and 144
    // column 4. The screen points have y above 400, far past the three rows of the map.
    auto monster = worn(88, 424, 76, 40), player = worn(184, 416, 272, 40), beside = worn(100, 400, 144, 40);
    EXPECT_FALSE(E::aCanSeeb(monster, player)) << "the wall in cell 1,5 stands between their grid points";
    EXPECT_TRUE(E::aCanSeeb(monster, beside));
    // Asked the other way round, the wall still blocks.
    EXPECT_FALSE(E::aCanSeeb(player, monster));
}

// A game's loading sequence leaves the draw stack without a map: its in-game debug overlay asks
// about the map being played, where the wall blocks sight and the radius is that map's.
TEST_F(FacadeSectors, SightFallsBackToThePlayedMapWhenNoneIsShown) {
    // The wall stands only in the played map. The map shown later has none, so a clear view there
    // tells which of the two was asked.
    blockCell(1, 5, 0);
    map->tileSightRadius = 6;
    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = map;
    EXPECT_FALSE(E::xyzCanSeexyz(76, 40, 0, 272, 40, 0));
    EXPECT_EQ(E::getTileSightRadius(), 6);
    EXPECT_FALSE(byName("xyzCanSeexyz", {76, 40, 0, 272, 40, 0}).asBoolean()) << "by name too";

    auto shown = std::make_shared<MapNode>("Shown");
    shown->width = 12;
    shown->height = 3;
    shown->depth = 2;
    shown->tileSightRadius = 2;
    shown->initialize();
    // Both maps are set now, and the shown one takes precedence for sight and radius alike.
    DrawStack::state().currentMap = shown;
    EXPECT_TRUE(E::xyzCanSeexyz(76, 40, 0, 272, 40, 0)) << "a shown map is asked first";
    EXPECT_EQ(E::getTileSightRadius(), 2);

    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = nullptr;
    // With neither map there are no walls to find, so sight is clear, and the radius reads -1.
    EXPECT_TRUE(E::xyzCanSeexyz(76, 40, 0, 272, 40, 0)) << "no map blocks nothing";
    EXPECT_EQ(E::getTileSightRadius(), -1);
}

TEST_F(FacadeSectors, SightDataOfTheShownMap) {
    map->tileSightRadius = 4;
    map->doImport = true;
    EXPECT_EQ(E::getTileSightRadius(), 4);
    // Clears the import flag of the shown map; without a map, further down, the same call does
    // nothing.
    E::forceRegenerate();
    EXPECT_FALSE(map->doImport);
    // The call yields an empty list and a report, whatever the map holds.
    EXPECT_TRUE(E::exportSightMap().empty());
    EXPECT_EQ(lastError(), "MN0X: exportSightMap deprecated...");

    DrawStack::state().currentMap = nullptr;
    EXPECT_EQ(E::getTileSightRadius(), -1);
    E::forceRegenerate();
    const Dynamic exported = byName("exportSightMap");
    ASSERT_TRUE(exported.isArray());
    EXPECT_TRUE(exported.getArray()->empty());
    // One report for each of the two calls; the missing map adds none of its own.
    EXPECT_EQ(errorCodes(), (Strings{"MN0X", "MN0X"})) << "with a map or without";
}

// A timed move lays out its positions in advance, 60 a second, and each drawn frame uses one up. A
// move that is too short jumps at once and queues nothing.
TEST_F(FacadeSectors, TimedMovesPlayOnePositionAFrameAndBothNamesAreOneCall) {
    struct Case {
        double seconds;
        bool timed;
        int positions;
    };
    // 0.5 seconds makes 30 positions. 0.01 seconds is 0.6 of a frame and still gets one position,
    // while 0.005 counts as instant.
    const Case cases[] = {{0.005, false, 0}, {0.5, true, 30}, {0.01, true, 1}};
    for (const char* member : {"moveCameraToXYZ", "moveCameraToXYZ2"}) {
        for (const auto& c : cases) {
            // An instant move back to the origin gives every row the same start and leaves no
            // queued positions from the row before.
            E::moveCameraToXYZ(0, 0, 0, 0);
            byName(member, {32, 16, 8, c.seconds});
            EXPECT_EQ(E::isMovingCamera(), c.timed) << member << " " << c.seconds;
            EXPECT_EQ(int(ds.cameraPositions.size()), c.positions) << member << " " << c.seconds;
            if (!c.timed) {
                EXPECT_EQ(E::getCameraX(), 32) << member;
                continue;
            }
            EXPECT_EQ(E::getCameraX(), 0) << member << ": nothing moves before a drawn frame";
            // The camera counts as moving until its last position has been drawn, so the flag is
            // checked before each frame and must drop right after the last one.
            for (int i = 0; i < c.positions; ++i) {
                EXPECT_TRUE(E::isMovingCamera()) << member << " " << c.seconds << " before frame " << i;
                frame();
            }
            EXPECT_FALSE(E::isMovingCamera()) << member << " " << c.seconds;
            EXPECT_EQ(E::getCameraX(), 32) << member;
            EXPECT_EQ(E::getCameraY(), 16) << member;
            EXPECT_EQ(E::getCameraZ(), 8) << member;
        }
    }
}

TEST_F(FacadeSectors, AnInstantMoveEndsAGlide) {
    E::moveCameraToXYZ(0, 0, 0, 0);
    E::moveCameraToXYZ(100, 0, 0, 1.0);
    frame();
    ASSERT_TRUE(E::isMovingCamera());
    // A duration of 0 must also throw away the positions still queued from the glide of one
    // second.
    E::moveCameraToXYZ(10, 20, 0, 0);
    EXPECT_FALSE(E::isMovingCamera());
    // Two frames are drawn because a leftover position would move the camera only when a frame
    // uses it.
    frame();
    frame();
    EXPECT_EQ(E::getCameraX(), 10) << "the old glide does not take the camera back along its course";
    EXPECT_EQ(E::getCameraY(), 20);
}

TEST_F(FacadeSectors, TheCameraAndTheViewBoxStayInsideTheGrid) {
    // Width 320 comes from the fixture. With a view of 100 the largest camera x is 320 - 100 =
    // 220, so 500 is pulled back to 220 and -5 up to 0.
    iso.gridHeight = 320;
    iso.gridDepth = 112;
    E::setViewWidth(100);
    struct Case {
        int value, x;
    };
    const Case cases[] = {{500, 220}, {220, 220}, {-5, 0}};
    for (const auto& c : cases) {
        E::setCameraX(c.value);
        EXPECT_EQ(E::getCameraX(), c.x) << c.value;
    }
    // The view depth has a lower bound of 1, so 0 is raised to it.
    E::setViewDepth(0);
    EXPECT_EQ(E::getViewDepth(), 1);
    EXPECT_EQ(iso.startY, 1) << "the projection's origin moves with the view depth";
    E::setViewWidth(1000);
    EXPECT_EQ(E::getViewWidth(), 320);
    // The view now takes all 320 pixels, so the highest allowed camera x is 320 - 320 = 0.
    E::setCameraX(50);
    EXPECT_EQ(E::getCameraX(), 0) << "a view box as wide as the grid leaves no room";
}

TEST_F(FacadeSectors, TheCameraSectorIsTheLastOneFound) {
    sectorWithCamera(3, 2, 1, 1);
    EXPECT_EQ(E::getCameraSector(), 0);
    // Makes room for the camera to reach the sector's point. With a view as large as the grid, the
    // clamping would hold it at 0 and hide the conversion from cells to pixels.
    iso.gridHeight = 320;
    iso.gridDepth = 112;
    E::setViewWidth(100);
    E::setViewHeight(100);
    E::setViewDepth(16);
    E::setCameraSector(3, 0);
    EXPECT_EQ(E::getCameraSector(), 3);
    EXPECT_EQ(E::getCameraX(), 64) << "column 2 of 32 pixels";
    EXPECT_EQ(E::getCameraY(), 32);
    EXPECT_EQ(E::getCameraZ(), 16) << "level 1 of 16";
    EXPECT_EQ(E::getCameraSectorX(3), 2);
    EXPECT_EQ(E::getCameraSectorZ(3), 1);

    E::setCameraSector(9, 0);
    EXPECT_EQ(lastError(), "DS11: No sector \"9\".");
    // Moving the camera by hand does not work the sector out again; the number is only what the
    // last successful setCameraSector stored.
    E::setCameraX(0);
    EXPECT_EQ(E::getCameraSector(), 3) << "kept through a refused sector and a moved camera";
    // An unknown sector reads as 0 and also reports, which is the DS15 in the list at the end.
    EXPECT_EQ(E::getCameraSectorY(9), 0);
    // Without any map the call stops at DS10 before the camera moves, though sector 3 was valid a
    // moment ago.
    DrawStack::state().currentMap = nullptr;
    E::setCameraSector(3, 0);
    EXPECT_EQ(lastError(), "DS10: No map defined.");
    EXPECT_EQ(E::getCameraX(), 0);
    EXPECT_EQ(errorCodes(), (Strings{"DS11", "DS15", "DS10"}));
}

// A world of VActors built by the loading sequence has no draw-stack map (or one without a sector
// table): its sectors and camera points are the world's current map's, its camera the VCamera.
TEST_F(FacadeSectors, WithoutADrawStackMapTheWorldsMapGivesSectorsAndCamera) {
    // Sector 5 owns a cell and also has a camera point, so both lookups can be checked with one
    // number.
    map->setSectorAt(1, 2, 0, 5);
    sectorWithCamera(5, 2, 1, 1);
    // This map is never initialised, so it has no sector table and must be passed over as if no
    // map were shown.
    auto shownWithoutTable = std::make_shared<MapNode>("Shown");
    for (const auto& shown : {std::shared_ptr<MapNode>(), shownWithoutTable}) {
        SCOPED_TRACE(shown ? "a draw-stack map without a sector table" : "no draw-stack map");
        DrawStack::state().currentMap = shown;
        // With the world's map also gone there is nothing to fall back on; this comes first in
        // each pass because the pass before left that map set.
        MapNode::state().currentMap = nullptr;
        EXPECT_EQ(E::sectorAt(1, 2, 0), -1) << "no map at all";
        MapNode::state().currentMap = map;
        EXPECT_EQ(E::sectorAt(1, 2, 0), 5);
        // 64 + 8 = 72 is column 2, and y 40 is row 1, the cell given to sector 5 above.
        EXPECT_EQ(E::sectorFor(isometricAt(64 + 8, 40)), 5);
        EXPECT_EQ(E::getCameraSectorX(5), 2);
        EXPECT_EQ(E::getCameraSectorY(5), 1);
        EXPECT_EQ(E::getCameraSectorZ(5), 1);
        E::setCameraSector(5, 0.25);
        EXPECT_EQ(E::getCameraSector(), 5);
        // Set by hand to show that isMovingCamera also looks at the VCamera, not just at the
        // positions queued in the draw stack.
        VCamera::state().movingCamera = true;
        EXPECT_TRUE(E::isMovingCamera()) << "the VCamera's glide";
        VCamera::state().movingCamera = false;
        EXPECT_FALSE(E::isMovingCamera());
        E::setCameraSector(9, 0);
        EXPECT_EQ(E::getCameraSector(), 5) << "a sector the map lacks changes nothing";
        EXPECT_EQ(errorCodes(), (Strings{"DS11"}));
        // The next pass expects its own single DS11 and a camera sector set by its own call, so
        // both are put back here.
        IsoErrors::reset();
        ds.cameraSector = 0;
    }
}

TEST_F(FacadeSectors, AGridPointOnScreenFollowsTheCameraAndTheMargins) {
    // Five different values, so that a term mixed up with another changes the sums. They come to 3
    // + 40 - 10 + 40 = 73 for x and 5 + 5 + 20 + 20 - 4 = 46 for y.
    ds.marginX = 3;
    ds.marginY = 5;
    ds.cameraX = 10;
    ds.cameraY = 20;
    ds.cameraZ = 4;
    // x: 3 + (50 - 10) - (30 - 20) + 40; y: 5 + 0.5 x 10 + 0.5 x 40 + 20 - (8 - 4).
    EXPECT_EQ(E::drawActorX(50, 30, 8), 73);
    EXPECT_EQ(E::drawActorY(50, 30, 8), 46);
    EXPECT_EQ(E::drawActorX(50, 30, 900), 73) << "z moves only y";
}

TEST_F(FacadeSectors, ThePlayerStayingInItsSectorLeavesTheCamera) {
    // The VActor's point 8, 8 lies in this cell, and the actor is already marked as being in
    // sector 5, so the first update finds nothing to change.
    map->setSectorAt(0, 0, 0, 5);
    MapNode::state().currentMap = map;
    auto a = std::make_shared<Actor>();
    auto va = std::make_shared<VActor>(a, nullptr, nullptr, nullptr);
    va->gx = 8;
    va->gy = 8;
    a->orvintData = va;
    a->currentSector = 5;
    // An arbitrary camera position that any recentring would overwrite.
    ds.cameraX = 12;
    const auto cameraSector = VCamera::state().currentSector;
    E::initializePlayerPosition(a);
    E::updatePlayerPosition(a, false);
    EXPECT_EQ(a->currentSector, 5);
    EXPECT_EQ(ds.cameraX, 12);
    EXPECT_EQ(VCamera::state().currentSector, cameraSector);
    EXPECT_FALSE(VCamera::state().updateCamera);
    // x 40 is column 1. The sector is worked out from the VActor's grid point, so moving gx alone
    // is enough to leave sector 5.
    va->gx = 8 + 32;  // into a cell of no sector
    E::updatePlayerPosition(a, false);
    EXPECT_EQ(a->currentSector, -1) << "re-homed; the map has no sector -1 to go to";
    a->orvintData = nullptr;
}

TEST_F(FacadeSectors, OptimizeWallsTracesEveryIsometricActor) {
    auto a = isometricAt(40, 40), b = isometricAt(80, 40);
    a->setName("First");
    b->setName("Second");
    testsupport::TraceRecorder trace;
    E::optimizeWalls();
    ASSERT_GE(trace.lines.size(), 2u);
    // Counted from the end, because lines traced before the two actors do not matter; the two must
    // come last and in the order they were made.
    EXPECT_EQ(trace.lines[trace.lines.size() - 2], a->toString());
    EXPECT_EQ(trace.lines.back(), b->toString());
}

TEST_F(FacadeSectors, ANullOrForeignActorDoesNothingAndTracesTheMemberOnce) {
    struct Case {
        const char* member;
        DynamicArray args;
        Dynamic result;
    };
    // Three kinds of argument are tried: null, an object that is no actor, and an engine actor
    // that was never made isometric.
    const Dynamic foreign(std::make_shared<VPrompt>());
    auto live = isometricAt(40, 40);
    const Dynamic plain(actorAt(40, 40));
    // Each member answers with the empty value of its own return type: an empty list, false, -1
    // for a sector, or null where it returns nothing.
    const Case cases[] = {
        {"getSectors", {Dynamic()}, Dynamic::array({})},
        {"getSectors", {plain}, Dynamic::array({})},
        {"addSector", {foreign, 2}, Dynamic()},
        {"addSector", {plain, 2}, Dynamic()},
        {"deleteSector", {Dynamic(), 2}, Dynamic()},
        {"isSectorVisible", {foreign}, false},
        {"sectorFor", {Dynamic()}, -1},
        {"sameSectorAs", {Dynamic(live), foreign}, false},
        {"aCanSeeb", {Dynamic(), Dynamic(live)}, false},
        {"updatePlayerPosition", {foreign, true}, Dynamic()},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so the count of one line belongs to that call alone.
        testsupport::TraceRecorder trace;
        Dynamic got;
        EXPECT_NO_THROW(got = byName(c.member, c.args)) << c.member;
        // Lists compare by identity, so the kind and the text form.
        EXPECT_EQ(got.kind(), c.result.kind()) << c.member;
        EXPECT_EQ(got.toString(), c.result.toString()) << c.member;
        // Must hold before the line is read, hence an assertion that ends the test when it fails.
        ASSERT_EQ(trace.lines.size(), 1u) << c.member;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the member's name.
        EXPECT_EQ(trace.lines[0].rfind(std::string(c.member) + ": ", 0), 0u) << trace.lines[0];
    }
    // The refused addSector on the plain actor must not leave an empty list behind, as that would
    // make it look like an actor with sectors.
    EXPECT_FALSE(plain.getObjectAs<Actor>()->sectorData) << "no list was made";
    EXPECT_TRUE(errorCodes().empty()) << "an untested argument is not an engine error";
}

}  // namespace
