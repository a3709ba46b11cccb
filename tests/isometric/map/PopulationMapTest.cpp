// The population map: actors filed by the cell of their scene position and taken out of the cell
// they were filed under, the wall flag kept true while a wall actor remains, the blocker queries
// on actors and on cells, segment tests against wall actors, and the sector an actor stands in.
#include "../actor/IsoActorFixture.h"

#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"

#include <gtest/gtest.h>

namespace {

using isotest::ActorPtr;

// A 10 x 10 x 3 map of 32-pixel cells and 16-pixel levels on the engine's 320-pixel level strips.
struct Population : isotest::IsoEngine {
    Population() {
        map->width = 10;
        map->height = 10;
        map->depth = 3;
        map->tileSize = 32;
        map->tileDepth = 16;
        map->initialize();
        iso.tileSize = 32;
        iso.tileDepth = 16;
        iso.gridWidth = 320;
    }
    // An actor whose top-left is in cell (row, column, level): level strips lie along scene x.
    ActorPtr actorIn(int row, int column, int level, bool wall) {
        auto a = actorAt(level * 320 + column * 32 + 4, row * 32 + 4);
        a->gridZ = level * 16;
        a->wallBit = wall;
        return a;
    }
    bool wallAt(int row, int column, int level) const {
        return map->wallMap[std::size_t(map->cellIndex(row, column, level))];
    }
    std::size_t countAt(int row, int column, int level) const {
        return map->populationMap[std::size_t(map->cellIndex(row, column, level))].size();
    }
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("P");
};

TEST_F(Population, TheWallFlagStaysWhileAWallActorRemains) {
    auto w1 = actorIn(2, 3, 1, true);
    auto w2 = actorIn(2, 3, 1, true);
    auto plain = actorIn(2, 3, 1, false);
    map->addToPopulationMap(w1);
    map->addToPopulationMap(w2);
    map->addToPopulationMap(plain);
    EXPECT_EQ(countAt(2, 3, 1), 3u);
    EXPECT_TRUE(wallAt(2, 3, 1));
    EXPECT_TRUE(map->blockerAtPosition(2, 3, 1));

    map->removeFromPopulationMap(plain);  // a non-wall actor leaves the flag alone
    EXPECT_TRUE(wallAt(2, 3, 1));
    map->removeFromPopulationMap(w1);
    EXPECT_TRUE(wallAt(2, 3, 1));
    map->removeFromPopulationMap(w2);
    EXPECT_FALSE(wallAt(2, 3, 1));
    EXPECT_FALSE(map->blockerAtPosition(2, 3, 1));
    EXPECT_EQ(countAt(2, 3, 1), 0u);
}

TEST_F(Population, AMovedActorLeavesTheCellItWasFiledUnder) {
    auto wall = actorIn(2, 3, 0, true);
    map->addToPopulationMap(wall);
    wall->setXY(5 * 32 + 4, 6 * 32 + 4);  // now in cell (6, 5, 0)
    map->removeFromPopulationMap(wall);
    EXPECT_EQ(countAt(2, 3, 0), 0u);
    EXPECT_FALSE(wallAt(2, 3, 0));  // no stale flag blocking sight
    EXPECT_FALSE(map->blockerAtPosition(2, 3, 0));

    // Filed again where it stands now, it leaves from there.
    map->addToPopulationMap(wall);
    EXPECT_TRUE(wallAt(6, 5, 0));
    map->removeFromPopulationMap(wall);
    EXPECT_FALSE(wallAt(6, 5, 0));
    // Never filed: looked for where it stands, nothing to take.
    map->removeFromPopulationMap(actorIn(1, 1, 0, true));
    EXPECT_FALSE(wallAt(1, 1, 0));
}

TEST_F(Population, ActorsOutsideTheMapAreNotFiled) {
    auto far = actorAt(5000, 5000);
    far->wallBit = true;
    map->addToPopulationMap(far);
    map->removeFromPopulationMap(far);
    map->addToPopulationMap(nullptr);
    for (const auto& cell : map->populationMap) EXPECT_TRUE(cell.empty());
}

TEST_F(Population, ScenePositionsNameColumnAndLevelTogether) {
    map->addToPopulationMap(actorIn(4, 3, 2, true));
    EXPECT_TRUE(map->blockerAtScenePosition(4, 2 * 10 + 3));
    EXPECT_FALSE(map->blockerAtScenePosition(4, 3));
    EXPECT_FALSE(map->blockerAtScenePosition(4, 2 * 10 + 4));
}

TEST_F(Population, CellsBlockSightUnlessSeeThrough) {
    struct Case {
        int type;
        bool blocks;
    };
    const Case cases[] = {
        {VGraphNode::NODE_TYPE_WALL, true},    {VGraphNode::NODE_TYPE_WINDOWXZ, true},
        {VGraphNode::NODE_TYPE_PILLAR, true},  {VGraphNode::NODE_TYPE_DOORXZ, true},
        {VGraphNode::NODE_TYPE_FLOOR, false},  {VGraphNode::NODE_TYPE_AIR, false},
        {VGraphNode::NODE_TYPE_STAIRS, false},
    };
    for (const auto& c : cases) {
        auto n = std::make_shared<VGraphNode>(1, 2 + 10, map);
        n->nodeType = c.type;
        map->setNodeAtGrid(1, 2, 1, n);
        EXPECT_EQ(map->blockerAtGraphPosition(1, 12), c.blocks) << c.type;
    }
    // A missing cell, row or column answers the default.
    EXPECT_FALSE(map->blockerAtGraphPosition(1, 13));
    EXPECT_TRUE(map->blockerAtGraphPosition(1, 13, 1));
    EXPECT_TRUE(map->blockerAtGraphPosition(-1, 0, 1));
    EXPECT_FALSE(map->blockerAtGraphPosition(10, 0));
    EXPECT_TRUE(map->blockerAtGraphPosition(0, 30, 2));
}

TEST_F(Population, SegmentsCrossingAWallActorsEdgesCollide) {
    // A 20 x 10 wall actor at strip-local (100, 40) in cell (1, 3, 1); another plain one beside.
    // Sizes first: the position is kept for the top-left corner of the sized actor.
    auto sized = [&](double w, double h, bool isWall) {
        auto a = actorAt(0, 0);
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->setXY(320 + 100, 40);
        a->gridZ = 16;
        a->wallBit = isWall;
        map->addToPopulationMap(a);
        return a;
    };
    auto wall = sized(20, 10, true);
    sized(50, 50, false);
    struct Case {
        double x1, y1, x2, y2;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {90, 45, 130, 45, true, "through both sides"},
        {110, 30, 110, 45, true, "into the top edge"},
        {90, 30, 100, 40, true, "touching a corner only"},
        {105, 42, 115, 48, false, "wholly inside"},
        {90, 60, 130, 60, false, "below it"},
        {130, 30, 140, 60, false, "beside it; the plain actor does not count"},
    };
    ASSERT_EQ(wall->getX(true), 420);
    ASSERT_EQ(wall->getY(true), 40);
    for (const auto& c : cases) {
        EXPECT_EQ(map->checkCollisionAgainstMap(1, 3, 1, c.x1, c.y1, c.x2, c.y2), c.hit) << c.what;
    }
    EXPECT_FALSE(map->checkCollisionAgainstMap(1, 3, 0, 90, 45, 130, 45));   // another cell
    EXPECT_FALSE(map->checkCollisionAgainstMap(50, 3, 1, 90, 45, 130, 45));  // outside the map
}

TEST_F(Population, TheSectorAnActorStandsInIsStoredWhenItChangesOrIsForced) {
    map->setSectorAt(2, 3, 0, 4);
    MapNode::state().currentMap = map;
    auto owner = actorAt(0, 0);
    auto va = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    owner->orvintData = va;
    va->gx = 3 * 32 + 5;
    va->gy = 2 * 32 + 5;
    va->gz = 3;
    owner->currentSector = 0;
    EXPECT_TRUE(MapNode::updateActorSector(owner, false));
    EXPECT_EQ(owner->currentSector, 4);
    EXPECT_FALSE(MapNode::updateActorSector(owner, false));
    EXPECT_TRUE(MapNode::updateActorSector(owner, true));
    EXPECT_EQ(owner->currentSector, 4);
    va->gx = 0;  // a cell of no sector
    EXPECT_TRUE(MapNode::updateActorSector(owner, false));
    EXPECT_EQ(owner->currentSector, -1);

    owner->orvintData = nullptr;
    EXPECT_FALSE(MapNode::updateActorSector(owner, true));
    EXPECT_FALSE(MapNode::updateActorSector(nullptr, true));
    owner->orvintData = nullptr;
    MapNode::state().currentMap = nullptr;
}

}  // namespace
