// IsometricUtils: the cell walk and its order, blocked walks and the cell they report, line of
// sight within and across levels over small maps made here, floors between levels, and the cell
// comparisons of actors and points.
#include "isometric/geom/IsometricUtils.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using U = IsometricUtils;
using Cells = U::CellList;

namespace {

Dynamic callByName(const char* name, DynamicArray args) {
    const auto* info = platform::core::ClassRegistry::find("IsometricUtils");
    EXPECT_NE(info, nullptr);
    return info ? info->callStatic(name, args) : Dynamic();
}

// A current map of width x height x depth cells, each a VGraphNode of floor type; walls are
// engine actors with wallBit in a cell's population list. Start-up projection constants (tile 32,
// depth 16); the floor grid's range follows the map.
class SightMap : public ::testing::Test {
protected:
    void make(std::int32_t width, std::int32_t height, std::int32_t depth) {
        map = std::make_shared<MapNode>("sight");
        map->width = width;
        map->height = height;
        map->depth = depth;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        for (std::int32_t l = 0; l < depth; ++l) {
            for (std::int32_t r = 0; r < height; ++r) {
                for (std::int32_t c = 0; c < width; ++c) {
                    auto node = std::make_shared<VGraphNode>(r, c, map);
                    node->gridl = l;
                    node->nodeType = VGraphNode::NODE_TYPE_FLOOR;
                    map->setNodeAtGrid(r, c, l, node);
                }
            }
        }
        DrawStack::state().currentMap = map;
        auto& iso = OrvintIsometric::state();
        iso.nRows = height;
        iso.nColumns = width;
        iso.nLevels = depth;
        IsometricFloor::initFloors(width * height * depth);
    }
    void wall(std::int32_t row, std::int32_t column, std::int32_t level) {
        auto a = std::make_shared<Actor>();
        a->wallBit = true;
        map->populationMap[std::size_t(map->cellIndex(row, column, level))].push_back(a);
    }
    // By scene column.
    void wallAt(std::int32_t row, std::int32_t sceneColumn) {
        wall(row, sceneColumn % map->width, sceneColumn / map->width);
    }
    std::pair<std::int32_t, std::int32_t> reported() const { return {U::state().rayTileR, U::state().rayTileC}; }

    std::shared_ptr<MapNode> map;
};

// ==== The cell walk ====

TEST(IsometricUtilsSight, BsCoverListGivesTheCellsInWalkOrder) {
    struct Case {
        std::int32_t r0, c0, r1, c1;
        Cells cells;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {}},
        {0, 0, 0, 3, {{0, 1}, {0, 2}, {0, 3}}},
        // Exact diagonal, column-major: old row and new column, new row and old column, main.
        {0, 0, 2, 2, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {0, 0, 1, 2, {{0, 1}, {1, 1}, {1, 2}}},
        // Through a cell corner.
        {0, 0, 1, 3, {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 0, 3, 1, {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}}},
        // Negative steps on both axes.
        {2, 3, 0, 0, {{2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}}},
        {5, 5, 5, 2, {{5, 4}, {5, 3}, {5, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::bsCoverList(c.r0, c.c0, c.r1, c.c1), c.cells) << c.r0 << "," << c.c0 << " -> " << c.r1 << "," << c.c1;
    }
    // By name: a list of [row, column] lists.
    const Dynamic byName = callByName("bsCoverList", {0, 0, 1, 2});
    ASSERT_TRUE(byName.isArray());
    ASSERT_EQ(byName.getArray()->size(), 3u);
    EXPECT_EQ((*byName.getArray())[1].toString(), Dynamic::array({1, 1}).toString());
}

TEST(IsometricUtilsSight, AWalkCoversTheSameCellsBothWays) {
    std::mt19937 rng(1601);
    std::uniform_int_distribution<std::int32_t> coordinate(-6, 6);
    for (int i = 0; i < 400; ++i) {
        const std::int32_t r0 = coordinate(rng), c0 = coordinate(rng), r1 = coordinate(rng), c1 = coordinate(rng);
        auto withFirst = [](std::int32_t a, std::int32_t b, const Cells& cells) {
            std::set<std::vector<std::int32_t>> s(cells.begin(), cells.end());
            s.insert({a, b});
            return s;
        };
        const Cells forth = U::bsCoverList(r0, c0, r1, c1), back = U::bsCoverList(r1, c1, r0, c0);
        EXPECT_EQ(withFirst(r0, c0, forth), withFirst(r1, c1, back)) << r0 << "," << c0 << " <-> " << r1 << "," << c1;
        if (!forth.empty()) {
            EXPECT_EQ(forth.back(), (std::vector<std::int32_t>{r1, c1}));
        }
    }
}

TEST(IsometricUtilsSight, AWalkTooLongToListGivesNoCells) {
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(U::bsCoverList(0, std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max())
                    .empty());
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(U::bsCoverList(0, 0, 0, 1 << 16).size(), std::size_t(1 << 16));
}

// ==== Blocked walks ====

TEST_F(SightMap, BsCoverSkipsBothEndCellsAndReportsTheFirstBlocker) {
    make(8, 8, 1);
    wall(0, 0, 0);
    wall(0, 3, 0);
    EXPECT_TRUE(U::bsCover(0, 0, 0, 3));  // blockers only in the end cells
    EXPECT_TRUE(U::bsCover(0, 3, 0, 0));
    wall(0, 2, 0);
    wall(0, 1, 0);
    EXPECT_FALSE(U::bsCover(0, 0, 0, 3));
    EXPECT_EQ(reported(), std::make_pair(0, 1));
    EXPECT_FALSE(U::bsCover(0, 3, 0, 0));
    EXPECT_EQ(reported(), std::make_pair(0, 2));  // the same truth, another cell
}

TEST_F(SightMap, ACornerStepReportsTheNewMajorCellFirst) {
    make(8, 8, 1);
    struct Case {
        std::int32_t r0, c0, r1, c1;
        std::pair<std::int32_t, std::int32_t> sideA, sideB, want;
    };
    const Case cases[] = {
        {0, 0, 2, 2, {0, 1}, {1, 0}, {0, 1}},  // column-major: old row, new column
        {0, 0, 3, 1, {2, 0}, {1, 1}, {2, 0}},  // row-major: new row, old column
    };
    for (const auto& c : cases) {
        make(8, 8, 1);
        wall(c.sideA.first, c.sideA.second, 0);
        wall(c.sideB.first, c.sideB.second, 0);
        EXPECT_FALSE(U::bsCover(c.r0, c.c0, c.r1, c.c1));
        EXPECT_EQ(reported(), c.want);
    }
}

TEST_F(SightMap, ACellWithItselfIsClearAndReportsNothing) {
    make(4, 4, 1);
    wall(2, 2, 0);
    U::state().rayTileR = 77;
    U::state().rayTileC = 88;
    EXPECT_TRUE(U::bsCover(2, 2, 2, 2));
    EXPECT_TRUE(U::bsCover(0, 0, 0, 3));  // a clear walk leaves them too
    EXPECT_EQ(reported(), std::make_pair(77, 88));
}

TEST_F(SightMap, NoMapOrCellsOffTheMapBlockNothing) {
    make(4, 4, 1);
    wall(0, 1, 0);
    DrawStack::state().currentMap = nullptr;
    EXPECT_TRUE(U::bsCover(0, 0, 0, 3));
    EXPECT_TRUE(U::rayCastXY2(16, 16, 0, 112, 16, 0));
    EXPECT_TRUE(U::rayCastXYZ2(16, 16, 0, 112, 16, 0));
    DrawStack::state().currentMap = map;
    EXPECT_TRUE(U::bsCover(-5, -5, -1, -9));
    EXPECT_TRUE(U::bsCover(-3, 0, -3, 3));
    EXPECT_FALSE(U::bsCover(0, -3, 0, 3));  // from off the map into it
    EXPECT_TRUE(U::rayCastXY2(std::nan(""), 16, 0, 112, 16, 0));
}

// A game's loading sequence sets only the played map: sight reads it while the draw stack shows
// none, and a map the draw stack shows is read first. On the played map a cell one cannot see
// through blocks too (a game's walls are cells, not wall actors); on a shown map only wall actors.
TEST_F(SightMap, WithNoMapShownThePlayedMapIsRead) {
    make(4, 4, 1);
    wall(0, 1, 0);
    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = map;
    EXPECT_EQ(U::sightMap(), map);
    EXPECT_FALSE(U::bsCover(0, 0, 0, 3));
    EXPECT_EQ(reported(), std::make_pair(0, 1));
    EXPECT_FALSE(U::rayCastXY2(16, 16, 0, 112, 16, 0));
    EXPECT_FALSE(U::xyzCanSeexyz(16, 16, 0, 112, 16, 0));

    make(4, 4, 1);
    DrawStack::state().currentMap = nullptr;
    MapNode::state().currentMap = map;
    map->nodeAtGrid(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_PILLAR;
    map->nodeAtGrid(2, 2, 0)->nodeType = VGraphNode::NODE_TYPE_AIR;
    EXPECT_FALSE(U::bsCover(1, 0, 1, 3));
    EXPECT_EQ(reported(), std::make_pair(1, 2));
    EXPECT_FALSE(U::xyzCanSeexyz(16, 48, 0, 112, 48, 0));
    EXPECT_TRUE(U::xyzCanSeexyz(16, 80, 0, 112, 80, 0)) << "air is seen through";
    DrawStack::state().currentMap = map;
    EXPECT_TRUE(U::bsCover(1, 0, 1, 3)) << "the shown map's walls are its wall actors";

    auto played = map;
    make(4, 4, 1);  // shown, without walls
    MapNode::state().currentMap = played;
    EXPECT_EQ(U::sightMap(), map);
    EXPECT_TRUE(U::xyzCanSeexyz(16, 48, 0, 112, 48, 0));
}

// The first blocked cell of the listed walk, skipping both ends; the reference for bsCover.
std::optional<std::vector<std::int32_t>> firstBlocked(const MapNode& map, std::int32_t r0, std::int32_t c0,
                                                      std::int32_t r1, std::int32_t c1) {
    if (r0 == r1 && c0 == c1) return std::nullopt;
    for (const auto& cell : U::bsCoverList(r0, c0, r1, c1)) {
        if ((cell[0] == r0 && cell[1] == c0) || (cell[0] == r1 && cell[1] == c1)) continue;
        if (map.blockerAtScenePosition(cell[0], cell[1])) return cell;
    }
    return std::nullopt;
}

TEST_F(SightMap, WalksFromFarOffTheMapMatchTheListedWalk) {
    // A walk that starts or ends far outside skips ahead to the map; it must see the same cells.
    make(10, 10, 1);
    std::mt19937 rng(77);
    std::bernoulli_distribution blocked(0.2);
    for (std::int32_t r = 0; r < 10; ++r) {
        for (std::int32_t c = 0; c < 10; ++c) {
            if (blocked(rng)) wall(r, c, 0);
        }
    }
    std::uniform_int_distribution<std::int32_t> near(-3, 12), far(-1500, 1500);
    for (int i = 0; i < 300; ++i) {
        const bool farStart = i % 2 == 0;
        const std::int32_t r0 = farStart ? far(rng) : near(rng), c0 = farStart ? far(rng) : near(rng);
        const std::int32_t r1 = near(rng), c1 = near(rng);
        for (int way = 0; way < 2; ++way) {
            const auto [ar, ac, br, bc] = way == 0 ? std::tuple(r0, c0, r1, c1) : std::tuple(r1, c1, r0, c0);
            const auto want = firstBlocked(*map, ar, ac, br, bc);
            EXPECT_EQ(U::bsCover(ar, ac, br, bc), !want.has_value()) << ar << "," << ac << " -> " << br << "," << bc;
            if (want) {
                EXPECT_EQ(reported(), std::make_pair((*want)[0], (*want)[1]));
            }
        }
    }
    // The widest walk there is crosses the map's row 0 and stops at its wall.
    wall(0, 5, 0);
    EXPECT_FALSE(U::bsCover(0, std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max()));
    EXPECT_EQ(reported().first, 0);
}

// ==== Line of sight ====

TEST_F(SightMap, WithinALevelTheWalkReadsOnlyThatLevelsColumns) {
    make(20, 4, 3);
    // Level 2 of a map 20 wide: scene columns 40 to 59.
    wall(1, 5, 0);
    wall(1, 5, 1);
    EXPECT_TRUE(U::rayCastXY2(16, 48, 32, 320, 48, 40));
    wall(1, 5, 2);
    EXPECT_FALSE(U::rayCastXY2(16, 48, 32, 320, 48, 40));
    EXPECT_EQ(reported(), std::make_pair(1, 45));

    // Past a level's right edge lie no cells of the next level...
    wallAt(0, 42);  // level 2, column 2
    EXPECT_TRUE(U::rayCastXY2(320, 16, 16, 25 * 32 + 16, 16, 16));  // level 1, columns 10 to 25
    // ... and before its left edge none of the level below.
    wallAt(0, 18);  // level 0, column 18
    EXPECT_TRUE(U::rayCastXY2(-4 * 32 + 16, 16, 16, 160, 16, 16));  // columns -4 to 5
    // A level the map does not have has no cells at all.
    EXPECT_TRUE(U::rayCastXY2(16, 48, 3 * 16, 320, 48, 3 * 16 + 8));
    EXPECT_TRUE(U::rayCastXY2(16, 48, -8, 320, 48, -4));
}

TEST_F(SightMap, EnteringALevelThroughAFloorBlocks) {
    make(4, 4, 4);
    struct Case {
        const char* what;
        std::int32_t floorLevel;  // -1: none
        bool clear;
    };
    const Case cases[] = {
        {"no floor", -1, true},
        {"the start's own floor is not crossed", 0, true},
        {"entry into level 1", 1, false},
        {"entry into level 2", 2, false},
        {"above the end point", 3, true},
    };
    for (const auto& c : cases) {
        make(4, 4, 4);
        if (c.floorLevel >= 0) IsometricFloor::setFloor(0, 0, c.floorLevel, true);
        EXPECT_EQ(U::rayCastXYZ2(16, 16, 8, 16, 16, 40), c.clear) << c.what;
        EXPECT_EQ(U::rayCastXYZ2(16, 16, 40, 16, 16, 8), c.clear) << c.what << ", swapped";
        EXPECT_EQ(U::xyzCanSeexyz(16, 16, 8, 16, 16, 40), c.clear) << c.what;
        EXPECT_EQ(U::floorsBetween(16, 16, 8, 16, 16, 40), !c.clear) << c.what;
        EXPECT_EQ(U::floorsBetween(16, 16, 40, 16, 16, 8), !c.clear) << c.what << ", swapped";
    }
}

TEST_F(SightMap, AcrossLevelsEachLevelsPieceIsWalked) {
    make(8, 4, 3);
    // From level 0 column 0 up to level 2 column 6, row 1: level 1's piece spans columns 2 to 5.
    const double x1 = 16, z1 = 8, x2 = 6 * 32 + 16, z2 = 40;
    EXPECT_TRUE(U::rayCastXYZ2(x1, 48, z1, x2, 48, z2));
    wall(1, 3, 0);  // level 0, beyond its piece
    wall(1, 1, 1);  // level 1, before its piece
    EXPECT_TRUE(U::rayCastXYZ2(x1, 48, z1, x2, 48, z2));
    wall(1, 3, 1);
    EXPECT_FALSE(U::rayCastXYZ2(x1, 48, z1, x2, 48, z2));
    EXPECT_EQ(reported(), std::make_pair(1, 8 + 3));
    EXPECT_FALSE(U::rayCastXYZ2(x2, 48, z2, x1, 48, z1));
}

TEST_F(SightMap, SeededPairsGiveOneTruthBothWays) {
    make(12, 12, 3);
    std::mt19937 rng(4242);
    std::bernoulli_distribution blocked(0.15), floored(0.2);
    for (std::int32_t l = 0; l < 3; ++l) {
        for (std::int32_t r = 0; r < 12; ++r) {
            for (std::int32_t c = 0; c < 12; ++c) {
                if (blocked(rng)) wall(r, c, l);
                if (l > 0 && floored(rng)) IsometricFloor::setFloor(r, c, l, true);
            }
        }
    }
    std::uniform_real_distribution<double> xy(0, 12 * 32), z(0, 3 * 16);
    int clear = 0;
    for (int i = 0; i < 500; ++i) {
        const double ax = xy(rng), ay = xy(rng), az = z(rng), bx = xy(rng), by = xy(rng), bz = z(rng);
        const bool forth = U::rayCastXYZ2(ax, ay, az, bx, by, bz);
        clear += forth;
        EXPECT_EQ(forth, U::rayCastXYZ2(bx, by, bz, ax, ay, az)) << ax << "," << ay << "," << az << " <-> " << bx
                                                                  << "," << by << "," << bz;
        EXPECT_EQ(U::floorsBetween(ax, ay, az, bx, by, bz), U::floorsBetween(bx, by, bz, ax, ay, az));
        // Within one level, the walk between the two cells itself.
        const std::int32_t ra = std::int32_t(ay / 32), ca = std::int32_t(ax / 32), rb = std::int32_t(by / 32),
                           cb = std::int32_t(bx / 32);
        EXPECT_EQ(U::bsCover(ra, ca, rb, cb), U::bsCover(rb, cb, ra, ca));
    }
    // Both outcomes occur, so the comparison above means something.
    EXPECT_GT(clear, 50);
    EXPECT_LT(clear, 450);
}

// ==== Floors between levels ====

TEST_F(SightMap, FloorsBetweenLooksAtEachCrossedBoundary) {
    make(4, 4, 4);
    IsometricFloor::setFloor(0, 0, 0, true);
    IsometricFloor::setFloor(0, 1, 0, true);
    // One level: false whatever lies between.
    EXPECT_FALSE(U::floorsBetween(16, 16, 2, 48, 16, 14));
    // The crossing into level 1 at z 16 happens over column 1, not column 0.
    IsometricFloor::setFloor(0, 0, 1, true);
    EXPECT_FALSE(U::floorsBetween(16, 16, 0, 80, 16, 32 - 1e-9));
    IsometricFloor::setFloor(0, 1, 1, true);
    EXPECT_TRUE(U::floorsBetween(16, 16, 0, 80, 16, 32 - 1e-9));
    EXPECT_TRUE(U::floorsBetween(80, 16, 32 - 1e-9, 16, 16, 0));
}

TEST_F(SightMap, FloorsBetweenTestsTheFloorOfTheCrossedLevelItself) {
    make(4, 4, 4);
    // From 0 to 18.2 the boundary z 16 recomputes to 15.999999999999998: still level 1's floor.
    IsometricFloor::setFloor(0, 0, 1, true);
    EXPECT_TRUE(U::floorsBetween(16, 16, 0, 16, 16, 18.2));
    make(4, 4, 4);
    IsometricFloor::setFloor(0, 0, 0, true);
    EXPECT_FALSE(U::floorsBetween(16, 16, 0, 16, 16, 18.2));
    EXPECT_TRUE(U::rayCastXYZ2(16, 16, 0, 16, 16, 18.2));
}

TEST_F(SightMap, BadPointsHaveNoCellsToRead) {
    make(4, 4, 4);
    IsometricFloor::setFloor(0, 0, 1, true);
    wall(0, 1, 0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(U::rayCastXYZ2(16, 16, 8, 16, 16, inf));
    EXPECT_TRUE(U::rayCastXYZ2(std::nan(""), 16, 8, 16, 16, 40));
    EXPECT_FALSE(U::floorsBetween(16, 16, -inf, 16, 16, 40));
    // Heights far outside the grid walk only the levels there are.
    EXPECT_FALSE(U::rayCastXYZ2(16, 16, -1e12, 16, 16, 1e12));
    EXPECT_TRUE(U::floorsBetween(16, 16, -1e12, 16, 16, 1e12));
    // By name, nulls count 0: a walk from the origin's cell to itself.
    EXPECT_TRUE(callByName("rayCastXYZ2", {Dynamic(), Dynamic(), Dynamic(), 16, Dynamic(), 4}).getBool());
    EXPECT_FALSE(callByName("floorsBetween", {}).getBool());
}

// ==== Cell comparisons ====

std::shared_ptr<Actor> actorAt(double engineX, double engineY, double gridZ) {
    auto a = std::make_shared<Actor>();
    a->setXY(engineX, engineY);
    a->gridZ = gridZ;
    return a;
}

TEST(IsometricUtilsSightCells, ActorCellsAgainstActorsAndPoints) {
    // Level 3 of the stacked layout: strip 3, column 1, row 2.
    auto high = actorAt(3 * 320 + 40, 70, 3 * 16 + 2);
    EXPECT_TRUE(U::sameTileonLevel(high, 40, 70));  // a point of level 0, same row and column
    EXPECT_FALSE(U::sameTile(high, 40, 70, 0));
    EXPECT_TRUE(U::sameTile(high, 63.5, 95, 63.9));
    EXPECT_FALSE(U::sameTile(high, 64, 70, 50));
    auto same = actorAt(3 * 320 + 33, 64, 48);
    auto below = actorAt(40, 70, 0);
    EXPECT_TRUE(U::samePosition(high, same));
    EXPECT_FALSE(U::samePosition(high, below));
    // The origin moves the cell: x 33 - 10 = 23 lies in column 0.
    same->ioriginX = -10;
    EXPECT_FALSE(U::samePosition(high, same));

    testsupport::TraceRecorder trace;
    EXPECT_FALSE(U::samePosition(high, nullptr));
    EXPECT_FALSE(callByName("sameTile", {Dynamic(), 1, 2, 3}).getBool());
    EXPECT_FALSE(U::sameTileonLevel(nullptr, 0, 0));
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"samePosition: null actor", "sameTile: null actor", "sameTileonLevel: null actor"}));
}

TEST(IsometricUtilsSightCells, RetiredActorRaysTraceAndGiveNoActors) {
    testsupport::TraceRecorder trace;
    auto a = std::make_shared<Actor>();
    a->ID = 4;
    a->setName("crate");
    EXPECT_TRUE(U::rayCastXYZ(0, 0, 0, 5, 5, 5, a, nullptr).empty());
    EXPECT_TRUE(U::rayCastXY(0, 0, 5, 5, nullptr, nullptr).empty());
    const Dynamic byName = callByName("rayCastXYZ", {1, 2, 3, 4, 5, 6, Dynamic(a), Dynamic(a)});
    ASSERT_TRUE(byName.isArray());
    EXPECT_TRUE(byName.getArray()->empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Deprecated rayCastXYZ. [Actor 4,crate],null",
                                                     "Deprecated rayCastXYZ. null,null",
                                                     "Deprecated rayCastXYZ. [Actor 4,crate],[Actor 4,crate]"}));
}

}  // namespace
