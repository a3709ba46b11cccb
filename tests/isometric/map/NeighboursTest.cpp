// The small classes the isometric engine's base stands on: vectors and projections, collision
// planes, the map's cell grid and population map, exits, the draw stack's buckets and errors.
#include "com/quorbel/models/Actor.h"
#include "isometric/map/CollisionPlane.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/actor/VActorType.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/geom/VPoint3D.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Unit tests that build a few small objects by hand and check what their methods return or leave
// in fields. Nothing is loaded from a game; the map tests mostly start from smallMap, a 4 by 3 by
// 2 grid. Errors, draw buckets and the current map are state shared by the whole process, so a
// test that counts errors calls DrawStack::resetErrors first. Two tests also reach classes through
// ClassRegistry, to check that access by name agrees with the direct calls.
struct ProjectionCase {
    double ax, ay, bx, by, px, py, ex, ey;
};

TEST(VPoint2D, ProjectionGivesTheOffsetFromTheStartClampedToTheSegment) {
    // The expected value is an offset from a, not a point on the map. With a = (5,5), b = (15,5)
    // and p = (9,12) the foot of the perpendicular is (9,5), so the offset is (4,0). For px = 20
    // the offset would be 15 and is cut to the segment's length of 10; for px = 2 it would be -3
    // and becomes 0.
    const ProjectionCase cases[] = {
        {0, 0, 10, 0, 4, 7, 4, 0},   {0, 0, 10, 0, -3, 2, 0, 0},  {0, 0, 10, 0, 15, -1, 10, 0},
        {5, 5, 15, 5, 9, 12, 4, 0},  {5, 5, 15, 5, 2, 7, 0, 0},   {5, 5, 15, 5, 20, 4, 10, 0},
    };
    for (const auto& c : cases) {
        VPoint2D a(c.ax, c.ay), b(c.bx, c.by), p(c.px, c.py);
        // The static form takes the point as two numbers, the member form uses the object itself;
        // both must give the same result.
        auto r1 = VPoint2D::project(a, b, c.px, c.py);
        auto r2 = p.project_me(a, b);
        for (const auto& r : {r1, r2}) {
            EXPECT_DOUBLE_EQ(r->x, c.ex) << c.px << "," << c.py;
            EXPECT_DOUBLE_EQ(r->y, c.ey) << c.px << "," << c.py;
            // The flag stays clear even where the result was clamped to an end of the segment.
            EXPECT_FALSE(r->endpoint);
        }
    }
}

TEST(VPoint2D, ZeroLengthSegmentsReportTheirCodeOnceAndGiveZero) {
    VPoint2D a(3, 3), p(1, 1);
    DrawStack::resetErrors();
    auto r = VPoint2D::project(a, a, 1, 1);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, 0);
    auto r2 = p.project_me(a, a);
    EXPECT_EQ(r2->x, 0);
    // Each form adds one code of its own, in call order: 2D01 from the static form, 2D00 from the
    // member form.
    ASSERT_EQ(IsoErrors::state().errorCodes.size(), 2u);
    EXPECT_EQ(IsoErrors::state().errorCodes[0], "2D01");
    EXPECT_EQ(IsoErrors::state().errorCodes[1], "2D00");
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "2D01: Zero length projection");
}

TEST(VPoint2D, NormalizeLeavesAZeroVectorAndLengthsMatch) {
    VPoint2D v(3, 4);
    EXPECT_EQ(v.length(), 5);
    v.do_normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    VPoint2D z(0, 0);
    // Dividing by a length of 0 would give NaN, so a zero vector has to stay as it is.
    z.do_normalize();
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(VPoint3D(0, 3, 4).length(), 5);
    auto flat = VPoint3D::zFlatten(VPoint3D(1, 2, 3));
    EXPECT_EQ(flat->x, 1);
    EXPECT_EQ(flat->y, 2);
    EXPECT_FALSE(flat->endpoint || flat->endpoint_collider);
}

TEST(VPoint2D, ByNameNullPointsGiveNullNotACrash) {
    const auto* info = platform::core::ClassRegistry::find("VPoint2D");
    ASSERT_NE(info, nullptr);
    // Two null points, then the numeric coordinates 1 and 2.
    DynamicArray args{Dynamic(), Dynamic(), 1, 2};
    EXPECT_TRUE(info->callStatic("project", args).isNull());
}

TEST(CollisionPlane, WallsTakeTheFirstAndThirdCornersFloorsKeepNoEnds) {
    CollisionPlane wall;
    for (auto [x, y, z] : {std::tuple{0., 0., 0.}, {32., 0., 0.}, {32., 0., 16.}, {0., 0., 16.}}) wall.addVertex(x, y, z);
    // Copied before makeWall, so that both planes start from the same four corners and neither has
    // been classified yet.
    CollisionPlane floor = wall;
    wall.makeWall();
    EXPECT_EQ(wall.type, CollisionPlane::COLLISIONPLANE_TYPE_WALL);
    ASSERT_TRUE(wall.wallU() && wall.wallV());
    EXPECT_EQ(wall.wallU()->x, 0);
    EXPECT_EQ(wall.wallV()->x, 32);
    EXPECT_TRUE(wall.wallU()->endpoint && wall.wallV()->endpoint);
    floor.makeFloor();
    EXPECT_EQ(floor.type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
    EXPECT_FALSE(floor.wallU() || floor.wallV());

    CollisionPlane shown;
    EXPECT_EQ(shown.display(), "");
    // Each corner is written with a leading space, and whole numbers without decimals, so 16.5
    // keeps its fraction while 32 has none.
    shown.addVertex(0, 0, 0);
    shown.addVertex(32, 0, 16.5);
    EXPECT_EQ(shown.display(), " (0,0,0) (32,0,16.5)");
    // Under three corners the plane is a wall without ends, which movement skips.
    shown.makeWall();
    EXPECT_EQ(shown.type, 0);
    EXPECT_FALSE(shown.wallU());
}

// The sizes must be set before initialize, which makes the cells from them: 4 * 3 * 2 = 24. The
// tile sizes matter only to lookups by position.
std::shared_ptr<MapNode> smallMap() {
    auto map = std::make_shared<MapNode>("M");
    map->width = 4;
    map->height = 3;
    map->depth = 2;
    map->initialize();
    map->tileSize = 32;
    map->tileDepth = 16;
    return map;
}

TEST(MapNode, LookupsOutsideTheMapGiveNothing) {
    auto map = smallMap();
    auto cell = std::make_shared<VGraphNode>(2, 3 + 4, map);
    map->setNodeAtGrid(2, 3, 1, cell);
    map->setSectorAt(2, 3, 1, 5);
    EXPECT_EQ(map->nodeAtGrid(2, 3, 1), cell);
    // Position lookups take x first, grid lookups the row first. Here x = 97 gives column 97 / 32
    // = 3, y = 64 gives row 2 and z = 16 gives level 16 / 16 = 1.
    EXPECT_EQ(map->nodeAtGridXYZ(3 * 32 + 1, 2 * 32, 16), cell);
    EXPECT_EQ(map->safeSectorAt(2, 3, 1), 5);
    struct Probe {
        int r, c, l;
    };
    // Each probe breaks one bound only, by one step: rows run from 0 to 2, columns from 0 to 3,
    // levels from 0 to 1.
    for (auto p : {Probe{3, 0, 0}, Probe{0, 4, 0}, Probe{0, 0, 2}, Probe{-1, 0, 0}, Probe{0, -1, 0}, Probe{0, 0, -1}}) {
        EXPECT_EQ(map->nodeAtGrid(p.r, p.c, p.l), nullptr);
        EXPECT_EQ(map->safeSectorAt(p.r, p.c, p.l), -1);
    }
    // Truncating -0.5 / 32 to an integer would give column 0, a valid one, so negative positions
    // need rejecting as such. 128 / 32 = 4 is the first column outside, and NaN fails every
    // ordered comparison, so a check for "too small or too large" alone would let it through.
    EXPECT_EQ(map->nodeAtGridXYZ(-0.5, 0, 0), nullptr);
    EXPECT_EQ(map->nodeAtGridXYZ(128, 0, 0), nullptr);
    EXPECT_EQ(map->nodeAtGridXYZ(std::nan(""), 0, 0), nullptr);
    EXPECT_EQ(map->gridWidth(), 128);
}

// Sizes set by name: a map too large, or with a negative side, keeps no cells and answers every
// lookup with nothing, rather than asking for gigabytes.
TEST(MapNode, SizesBeyondTheCellLimitLeaveTheMapWithoutCells) {
    struct Case {
        int w, h, d;
    };
    // The first case has 2,097,152 cells, twice the limit. The product of the last overflows even
    // 64 bits, so the limit can't be checked on a plain product.
    for (const Case c : {Case{1024, 1024, 2}, Case{-1, 3, 2}, Case{2147483647, 2147483647, 2147483647}}) {
        // smallMap is already initialized, so the second initialize must also drop the old cells
        // and clear the flag.
        auto map = smallMap();
        map->width = c.w;
        map->height = c.h;
        map->depth = c.d;
        map->initialize();
        EXPECT_FALSE(map->initialized) << c.w;
        EXPECT_TRUE(map->sectorMap.empty());
        EXPECT_TRUE(map->mapNodes.empty());
        EXPECT_EQ(map->nodeAtGrid(0, 0, 0), nullptr);
        EXPECT_EQ(map->safeSectorAt(0, 0, 0), -1);
        EXPECT_FALSE(map->blockerAtPosition(0, 0, 0));
    }
    // The limit itself is a map.
    auto map = std::make_shared<MapNode>("L");
    // 1024 * 512 * 2 = 1,048,576 cells, exactly the limit.
    map->width = 1024;
    map->height = 512;
    map->depth = 2;
    map->initialize();
    EXPECT_TRUE(map->initialized);
}

TEST(MapNode, WallMapFollowsTheWallActorsOfACell) {
    auto map = smallMap();
    auto a = std::make_shared<Actor>();
    auto b = std::make_shared<Actor>();
    a->wallBit = b->wallBit = true;
    map->addToPopulationMap(a);
    map->addToPopulationMap(b);
    EXPECT_TRUE(map->blockerAtPosition(0, 0, 0));
    map->removeFromPopulationMap(a);
    // Both actors stand in cell 0, so taking one away must leave the mark for the other; it goes
    // with the last wall actor.
    EXPECT_TRUE(map->wallMap[0]);
    map->removeFromPopulationMap(b);
    EXPECT_FALSE(map->wallMap[0]);
    EXPECT_FALSE(map->blockerAtScenePosition(0, 0));
}

TEST(MapExit, SideTestsLookOneCellBeyondTheThinAxis) {
    auto map = smallMap();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) map->setSectorAt(r, c, 0, 1);
    }
    // The exit covers the single cell at row 1, column 2. The cell one row before it now has no
    // sector, so -1 is an outward direction, while row 2 still belongs to sector 1.
    map->setSectorAt(0, 2, 0, -1);
    MapExit exit(1, 2, 0, 1, 2, 0);
    exit.map = map;
    EXPECT_TRUE(exit.isDirection(-1, 0, 0));
    EXPECT_FALSE(exit.isDirection(1, 0, 0));
    // Two cells along every axis, so there is no thin axis to look across.
    MapExit thick(0, 0, 0, 1, 1, 1);
    thick.map = map;
    EXPECT_FALSE(thick.isDirection(1, 1, 1));
}

TEST(DrawStack, BucketsClampAndFileTheImageActors) {
    EXPECT_EQ(DrawStack::bucketIndex(16, 24, 32, 1), 1 + 2 + 3 + 2);
    // The safe form clamps to the first and last bucket instead of giving an index outside the
    // array.
    EXPECT_EQ(DrawStack::safeBucketIndex(-800, 0, 0, 0), 0);
    EXPECT_EQ(DrawStack::safeBucketIndex(1'000'000, 0, 0, 0), DrawStack::MBSL - 1);
    auto actor = std::make_shared<Actor>();
    auto image = std::make_shared<Actor>();
    actor->imageActor = image;
    DrawStack::pushActor(actor, 7);
    ASSERT_EQ(DrawStack::state().buckets[7].size(), 1u);
    DrawStack::pullActor(actor, 7);
    EXPECT_TRUE(DrawStack::state().buckets[7].empty());
    DrawStack::pushActor(actor, DrawStack::MBSL);  // out of range: nothing
    DrawStack::pullActor(actor, -1);
}

TEST(OrvintIsometric, TheFirstErrorSetsTheStateLaterOnesAppend) {
    testsupport::TraceRecorder trace;
    DrawStack::resetErrors();
    OrvintIsometric::orvintError("AB01", "first");
    OrvintIsometric::orvintError("AB02", "second");
    const auto& s = IsoErrors::state();
    EXPECT_TRUE(s.errorState);
    // errorString keeps the first report, while the two lists go on growing in step with each
    // other.
    EXPECT_EQ(s.errorString, "AB01: first");
    EXPECT_EQ(s.errorStrings, (std::vector<std::string>{"AB01: first", "AB02: second"}));
    EXPECT_EQ(s.errorCodes, (std::vector<std::string>{"AB01", "AB02"}));
    EXPECT_TRUE(trace.has("OrvintEngine Error AB01: first"));
    DrawStack::resetErrors();
    EXPECT_FALSE(IsoErrors::state().errorState);
}

}  // namespace

namespace {

TEST(VActorType, GridPropertiesFollowTheCurrentMap) {
    VActorType t("box");
    t.height = 2;
    t.depth = 2;
    t.originX = 0.5;
    // This holds only while no current map is set, so it must come before the assignment below.
    EXPECT_EQ(t.gridHeight(), 0);  // no current map
    auto map = std::make_shared<MapNode>("A");
    map->tileSize = 32;
    map->tileDepth = 16;
    MapNode::state().currentMap = map;
    EXPECT_EQ(t.gridHeight(), 64);  // tile width, not depth
    EXPECT_EQ(t.gridDepth(), 32);
    EXPECT_EQ(t.gridOriginX(), 16);
    map->tileSize = 48;
    // The grid values are worked out on each read: 0.5 * 48 = 24 without touching the type again.
    EXPECT_EQ(t.gridOriginX(), 24);
    const auto* info = platform::core::ClassRegistry::find("VActorType");
    ASSERT_NE(info, nullptr);
    auto obj = std::make_shared<VActorType>("x");
    obj->radius = 0.25;
    // 0.25 * 48 = 12, by the property's name as well as by its getter's.
    EXPECT_EQ(info->getMember(*obj, "gridRadius").getFloat(), 12);
    DynamicArray none;
    EXPECT_EQ(info->callMethod(*obj, "get_gridRadius", none).getFloat(), 12);
}

}  // namespace
