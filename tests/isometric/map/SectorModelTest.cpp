// The sector model: its screen corner, the depth buckets (sizes, keys, filing, order), the
// ordered cell list, the object and special lists and the statue walls.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/world/VObject.h"
#include "isometric/light/Wall.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

using isotest::errorCodes;
using isotest::lastError;

namespace {

using Cells = std::vector<std::shared_ptr<VGraphNode>>;

// A 12 x 10 x 3 map with one sector; the view box is set per test.
struct SectorModel : ::testing::Test {
    // Errors are cleared first because several tests compare the whole list of codes. The sector
    // joins the map here, but its buckets are only sized for a known view box once a test calls
    // viewBox.
    SectorModel() {
        DrawStack::resetErrors();
        map = std::make_shared<MapNode>("Room");
        map->width = 12;
        map->height = 10;
        map->depth = 3;
        map->initialize();
        map->tileSize = 32;
        map->tileDepth = 16;
        sector = std::make_shared<Sector>(4.9);
        map->addSector(sector);
    }
    // The sizes must be on the map before newBucketArray runs, since the offset, the bucket range
    // and the table are worked out from them.
    void viewBox(int w, int h, int d) {
        map->viewboxWidth = w;
        map->viewboxHeight = h;
        map->viewboxDepth = d;
        sector->newBucketArray();
    }
    // The level is folded into the column: on this map, 12 cells wide, column 3 of level 1 is
    // stored as 15. Each call makes a new node, so two calls for one place give different
    // pointers.
    std::shared_ptr<VGraphNode> cellAt(int r, int c, int l) {
        return std::make_shared<VGraphNode>(r, c + l * map->width, map);
    }
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
};

TEST_F(SectorModel, TheIdIsTruncatedAndTheScreenCornerFollowsTheProjection) {
    EXPECT_EQ(sector->id, 4);
    // Cut towards zero, not rounded down, which would give -3.
    EXPECT_EQ(Sector(-2.7).id, -2);
    map->margin_x = 5;
    map->margin_y = 7;
    sector->setX(2);
    sector->setY(1);
    sector->setZ(1);
    sector->height = 4;
    sector->depth = 2;
    sector->setScreenOffset();
    EXPECT_EQ(sector->v0_x, 64);
    EXPECT_EQ(sector->v0_y, 32);
    EXPECT_EQ(sector->v0_z, 16);
    // Worked through, x is 64 - 32 + 325 - 128 = 229, and y is 55 + 48 - 16 - 32 = 55. The
    // sector's height moves the corner left by whole tiles, and its depth moves it up by whole
    // levels.
    EXPECT_EQ(sector->x, (64 - 32 + (32 * 10 + 5)) - 4 * 32);
    EXPECT_EQ(sector->y, ((3 * 16 + 7) + (16 + 32) - 16) - 16 * 2);
    EXPECT_EQ(sector->origin_x(), map->origin_x());
    EXPECT_EQ(sector->origin_y(), map->origin_y());
}

// With a single level the key is simply row times view box width plus column. The largest, 2 * 5 +
// 4 = 14, is the last of the 15 buckets, so maxBucket is one past the last index.
TEST_F(SectorModel, OneLevelViewBoxesHaveNoOffset) {
    viewBox(5, 3, 1);
    EXPECT_EQ(sector->widthOffset, 0);
    EXPECT_EQ(sector->minBucket, 0);
    EXPECT_EQ(sector->maxBucket, 15);
    EXPECT_EQ(sector->buckets.size(), 15u);
    EXPECT_EQ(sector->bucketKey(2, 4, 0), 2 * 5 + 4);
}

TEST_F(SectorModel, KeysShareBucketsAcrossLevelsWithTheViewBoxWidthAsRowStride) {
    viewBox(4, 3, 2);
    EXPECT_EQ(sector->widthOffset, 2);
    EXPECT_EQ(sector->minBucket, 4);
    EXPECT_EQ(sector->maxBucket, 30);
    const struct {
        int r, c, l, key;
    } cases[] = {{0, 0, 0, 10}, {0, 3, 1, 3}, {2, 3, 0, 21}, {2, 2, 1, 10}, {0, 1, 0, 11}, {2, 3, 1, 11}};
    for (const auto& k : cases) EXPECT_EQ(sector->bucketKey(k.r, k.c, k.l), k.key) << k.r << "," << k.c << "," << k.l;
    EXPECT_TRUE(errorCodes().empty());

    auto a = cellAt(0, 0, 0), b = cellAt(2, 2, 1);
    sector->addToBucket(a, 0, 0, 0);
    sector->addToBucket(b, 2, 2, 1);
    EXPECT_EQ(sector->buckets[10], (Cells{a, b})) << "a bucket keeps every cell of its key";
}

// addToBucket checks row, column and level against the view box before any key is made, and the
// message shows each beside its last valid index. A refused cell goes into no bucket, yet addNode
// has already listed it.
TEST_F(SectorModel, CellsOutsideTheViewBoxAndKeysOutsideTheTableAreReported) {
    viewBox(4, 3, 2);
    auto n = cellAt(0, 0, 2);
    sector->addNode(n);
    sector->addToBucket(n, 0, 0, 2);
    EXPECT_EQ(lastError(), "SE01: Bad argument to bucket key. Room.4.(0/2,0/3,2/1)");
    for (const auto& b : sector->buckets) EXPECT_TRUE(b.empty());
    EXPECT_EQ(sector->myNodes, Cells{n}) << "it stays among the sector's cells";

    sector->addToBucket(n, -1, 0, 0);
    EXPECT_EQ(lastError(), "SE01: Bad argument to bucket key. Room.4.(-1/2,0/3,0/1)");
    // Asked directly, bucketKey checks only the finished key: 10 - 20 = -10 lies outside 0 to 29.
    // The 0 it returns is also a real index, so only the error tells the two apart.
    EXPECT_EQ(sector->bucketKey(0, 0, 2), 0);
    EXPECT_EQ(lastError(), "SE00: Bad bucket key. (0,0,2,-10/29)");
    // The two SE01 calls bring no SE00 with them, so addToBucket stops at its own check.
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"SE01", "SE01", "SE00"}));
}

TEST_F(SectorModel, ViewBoxesSetByNameCannotAskForBillionsOfBuckets) {
    testsupport::TraceRecorder trace;
    // This asks for 2 to the power 40 cells, more than a 32-bit count can hold. The table stays
    // empty and one trace line is written.
    viewBox(1 << 20, 1 << 20, 1);
    EXPECT_TRUE(sector->buckets.empty());
    EXPECT_EQ(sector->maxBucket, 0);
    EXPECT_EQ(trace.lines.size(), 1u);
    map->aspectRatio = -1;
    viewBox(4, 3, 3);
    EXPECT_TRUE(sector->buckets.empty()) << "a negative offset files nothing";
}

TEST_F(SectorModel, BucketsSortHighestLevelFirstKeepingTheOrderOfEqualLevels) {
    viewBox(4, 3, 3);
    // B and D share level 2, so their order after the sort shows whether it is stable; C is on
    // level 1 and A on level 0.
    auto A = cellAt(0, 0, 0), B = cellAt(0, 0, 2), C = cellAt(0, 0, 1), D = cellAt(0, 0, 2);
    sector->buckets[7] = {A, B, C, D};
    sector->buckets[8] = {A};
    sector->sortBuckets();
    EXPECT_EQ(sector->buckets[7], (Cells{B, D, C, A}));
    EXPECT_EQ(sector->buckets[8], Cells{A});
}

TEST_F(SectorModel, EachBucketIsChainedInItsOrderWithTheSectorIdAsType) {
    viewBox(4, 3, 1);
    auto a = cellAt(0, 0, 0), b = cellAt(0, 1, 0), c = cellAt(0, 2, 0), d = cellAt(1, 0, 0);
    sector->buckets[1] = {d};
    sector->buckets[2] = {a, b, c};
    // Each cell is linked to the next one in its bucket as the bucket stands at this moment, so
    // any sorting has to come before this call.
    sector->connectBuckets();
    ASSERT_EQ(a->dconnections.size(), 1u);
    // The link holds its target weakly and does not keep the cell alive.
    EXPECT_EQ(a->dconnections[0]->to.lock(), b);
    EXPECT_EQ(a->dconnections[0]->cost, 1.0);
    EXPECT_EQ(a->dconnections[0]->connectType, 4);
    ASSERT_EQ(b->dconnections.size(), 1u);
    EXPECT_EQ(b->dconnections[0]->to.lock(), c);
    EXPECT_TRUE(c->dconnections.empty()) << "n cells give n - 1 links";
    EXPECT_TRUE(d->dconnections.empty()) << "a single cell gives none";
    EXPECT_TRUE(a->connections.empty()) << "the walking links are another list";
}

TEST_F(SectorModel, NodesSortByRowColumnAndLevelWithEqualSumsReversed) {
    // The sums of row, column and level are P 3, Q 1, R 3 and S 2. P and R tie, and R comes out
    // first although P was added first. The column counts without its folded level; otherwise S,
    // stored at column 24, would sort last.
    auto P = cellAt(1, 1, 1), Q = cellAt(0, 1, 0), R = cellAt(3, 0, 0), S = cellAt(0, 0, 2);
    for (const auto& n : {P, Q, R, S}) sector->addNode(n);
    sector->sortNodes();
    EXPECT_EQ(sector->myNodes, (Cells{Q, S, R, P}));
}

// addNode also sets the cell's weak link back to the sector and hands the cell's light to the
// map's list, leaving the sector's own list empty. A null node is ignored.
TEST_F(SectorModel, AddNodeMakesTheSectorTheCellsAndItsLightTheMaps) {
    auto n = cellAt(0, 0, 0);
    n->light = std::make_shared<VLight>(1, 2, 3);
    sector->addNode(n);
    EXPECT_EQ(n->sector.lock(), sector);
    EXPECT_EQ(map->myLights, std::vector<std::shared_ptr<VLight>>{n->light});
    EXPECT_TRUE(sector->myLights.empty());
    sector->addNode(nullptr);
    EXPECT_EQ(sector->myNodes.size(), 1u);
}

TEST_F(SectorModel, RemoveObjectTakesOutTheFirstOfThatVeryObject) {
    auto a = std::make_shared<VObject>(), b = std::make_shared<VObject>();
    sector->objects = {a, b, a};
    // Objects are matched by identity, so an equal but separate object removes nothing.
    sector->removeObject(std::make_shared<VObject>());
    EXPECT_EQ(sector->objects.size(), 3u);
    sector->removeObject(a);
    EXPECT_EQ(sector->objects, (std::vector<std::shared_ptr<VObject>>{b, a}));
}

TEST_F(SectorModel, StatuesGetAWallPerHolderAndStatueWallsAddNothing) {
    auto plain = std::make_shared<Wall>(sector);
    sector->walls = {plain};
    sector->makeStatues();
    EXPECT_EQ(sector->walls.size(), 1u);

    auto host = std::make_shared<Wall>(sector);
    host->id = 3;
    auto other = std::make_shared<Wall>(sector);
    other->id = 4;
    auto sp = std::make_shared<SpritePlaneInstance>();
    sp->wall = host;
    host->spritePlanes = {sp};
    // Both walls hold the same sprite plane, whose own wall is the host.
    other->spritePlanes = {sp};
    sector->walls = {host, other};
    sector->makeStatues();
    ASSERT_EQ(sector->walls.size(), 4u);
    // The id is -10000 less the id of the plane's own wall, 3, even for the wall made on behalf of
    // the holder with id 4. Both new walls therefore carry one id, which cannot tell them apart.
    EXPECT_EQ(sector->walls[2]->id, -10003);
    EXPECT_EQ(sector->walls[3]->id, -10003);
    EXPECT_EQ(sp->spwall.lock(), sector->walls[3]) << "the last one is recorded";
}

TEST_F(SectorModel, TheRendererIsSizedByTheViewBoxAndOwnedByTheSector) {
    sector->makeRenderer(6, 5, 2);
    ASSERT_NE(sector->renderer, nullptr);
    EXPECT_EQ(sector->renderer->nRows, 6);
    // The renderer points back weakly, so sector and renderer do not keep each other alive.
    EXPECT_EQ(sector->renderer->sector.lock(), sector);
}

}  // namespace
