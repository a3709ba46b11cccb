// Wall planes: the normal and reference point from the first three corners, the WP00 and WP01
// reports, the collision polygon made from a face and its registration with the cell, the
// line-plane intersection, and the corners by name.
#include "../actor/IsoActorFixture.h"

#include "isometric/map/CollisionPlane.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/geom/VPoint3D.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using isotest::errorCodes;
using isotest::lastError;
using platform::core::Dynamic;

namespace {

using V = WallPlane::Vertex;

struct WallPlaneTest : ::testing::Test {
    WallPlaneTest() { DrawStack::resetErrors(); }

    std::shared_ptr<VGraphNode> cell(int r, int c, int l) {
        auto n = std::make_shared<VGraphNode>(r, c);
        n->gridr = r;
        n->gridc = c;
        n->gridl = l;
        return n;
    }
    static std::shared_ptr<WallPlane> face(const std::shared_ptr<VGraphNode>& owner, std::vector<V> corners) {
        auto p = std::make_shared<WallPlane>(owner);
        for (const auto& v : corners) p->addVertex(v.x, v.y, v.z);
        return p;
    }
    // The top face of the floor cell at row 0, column 0, level 1 (T 32, D 16).
    static std::vector<V> top() { return {{0, 0, 16}, {32, 0, 16}, {32, 32, 16}, {0, 32, 16}}; }
};

TEST_F(WallPlaneTest, FewerThanThreeCornersReportWP00AndKeepTheNormal) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        DrawStack::resetErrors();
        auto corners = top();
        corners.resize(std::size_t(n));
        auto owner = cell(3, 4, 0);  // the cell holds its faces, not the reverse
        auto p = face(owner, corners);
        p->finalize();
        EXPECT_EQ(errorCodes(), std::vector<std::string>{"WP00"});
        EXPECT_EQ(lastError(), "WP00: Cannot compute normal with less than three vertices. (3,4,0)");
        EXPECT_EQ(p->nx, 0);
        EXPECT_EQ(p->ny, 0);
        EXPECT_EQ(p->nz, 0);
        EXPECT_EQ(p->vz, 0);
    }
    // Without a cell (by name) the report still goes out.
    DrawStack::resetErrors();
    WallPlane orphan;
    orphan.finalize();
    EXPECT_EQ(lastError(), "WP00: Cannot compute normal with less than three vertices. (?,?,?)");
}

TEST_F(WallPlaneTest, NormalFollowsTheWindingOfTheFirstThreeCorners) {
    const double r5 = 1 / std::sqrt(5.0);
    struct Case {
        const char* face;
        std::vector<V> corners;
        V normal;
    } cases[] = {
        {"floor top", top(), {0, 0, 1}},
        {"floor underside", {{0, 32, 16}, {32, 32, 16}, {32, 0, 16}, {0, 0, 16}}, {0, 0, -1}},
        {"pillar east", {{32, 0, 0}, {32, 32, 0}, {32, 32, 16}, {32, 0, 16}}, {1, 0, 0}},
        {"pillar south", {{32, 32, 0}, {0, 32, 0}, {0, 32, 16}, {32, 32, 16}}, {0, 1, 0}},
        // A stair rising one level over a cell along x: (-16, 0, 32) scaled to unit length.
        {"stairs", {{0, 0, 0}, {32, 0, 16}, {32, 32, 16}, {0, 32, 0}}, {-r5, 0, 2 * r5}},
        // Collinear corners: no report, the zero normal stays.
        {"collinear", {{0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {0, 32, 0}}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        auto p = face(cell(0, 0, 1), c.corners);
        p->finalize();
        EXPECT_NEAR(p->nx, c.normal.x, 1e-15);
        EXPECT_NEAR(p->ny, c.normal.y, 1e-15);
        EXPECT_NEAR(p->nz, c.normal.z, 1e-15);
        EXPECT_EQ(p->vx, c.corners[0].x);
        EXPECT_EQ(p->vy, c.corners[0].y);
        EXPECT_EQ(p->vz, c.corners[0].z);
    }
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(WallPlaneTest, AFourthCornerOffThePlaneIsOnlyCopiedIntoTheCollisionPolygon) {
    auto corners = top();
    corners[3].z = 40;
    auto p = face(cell(0, 0, 1), corners);
    p->finalize();
    EXPECT_EQ(p->nz, 1);
    p->convertToFloorCP();
    ASSERT_EQ(p->collisionPlane->vertexCount(), 4u);
    EXPECT_EQ(p->collisionPlane->vertexList()[3]->z, 40);
}

TEST_F(WallPlaneTest, CollisionPolygonByType) {
    struct Case {
        std::int32_t type;
        const char* code;
        double nz;  // the normal carried
    } cases[] = {{0, nullptr, 1}, {1, nullptr, 1}, {2, "WP01", 0}, {-1, "WP01", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        DrawStack::resetErrors();
        auto owner = cell(0, 0, 1);
        auto p = face(owner, top());
        p->finalize();
        p->convertToCollisionPlane(c.type);
        ASSERT_NE(p->collisionPlane, nullptr);
        EXPECT_EQ(p->collisionPlane->type, c.type);
        EXPECT_EQ(p->collisionPlane->owner.lock(), owner);
        EXPECT_EQ(p->collisionPlane->vertexCount(), 4u);
        EXPECT_EQ(p->collisionPlane->nz, c.nz);
        if (c.code) {
            EXPECT_EQ(errorCodes(), std::vector<std::string>{c.code});
            EXPECT_EQ(lastError(), "WP01: Cannot convertToCollisionPlane bad type " + std::to_string(c.type));
        } else {
            EXPECT_TRUE(errorCodes().empty());
        }
    }
}

TEST_F(WallPlaneTest, AWallPolygonTakesItsGroundSegmentFromTheFirstAndThirdCorners) {
    auto p = face(cell(0, 0, 0), {{32, 0, 0}, {32, 32, 0}, {32, 32, 16}, {32, 0, 16}});
    p->finalize();
    p->convertToWallCP();
    const auto& cp = *p->collisionPlane;
    EXPECT_EQ(cp.type, CollisionPlane::COLLISIONPLANE_TYPE_WALL);
    EXPECT_EQ(cp.nx, 1);
    ASSERT_TRUE(cp.wallU() && cp.wallV());
    EXPECT_EQ(cp.wallU()->x, 32);
    EXPECT_EQ(cp.wallU()->y, 0);
    EXPECT_EQ(cp.wallV()->y, 32);
}

TEST_F(WallPlaneTest, AFaceWithFewerCornersConvertsWhatItHas) {
    auto p = face(cell(0, 0, 0), {{0, 0, 0}, {32, 0, 0}});
    p->convertToWallCP();
    ASSERT_NE(p->collisionPlane, nullptr);
    EXPECT_EQ(p->collisionPlane->vertexCount(), 2u);
    EXPECT_EQ(p->collisionPlane->wallU(), nullptr);  // movement skips it
    CollisionPlane::End u, v;
    EXPECT_FALSE(p->collisionPlane->wallEnds(u, v));
}

TEST_F(WallPlaneTest, RegistrationAppendsWithoutADuplicateCheck) {
    auto owner = cell(0, 0, 1);
    auto p = face(owner, top());
    p->finalizeCPConversion();  // nothing converted yet
    EXPECT_TRUE(owner->collisionPlanes.empty());

    p->convertToFloorCP();
    auto first = p->collisionPlane;
    p->finalizeCPConversion();
    p->finalizeCPConversion();
    ASSERT_EQ(owner->collisionPlanes.size(), 2u);
    EXPECT_EQ(owner->collisionPlanes[0], first);
    EXPECT_EQ(owner->collisionPlanes[1], first);

    // Converting again replaces the face's polygon; the cell keeps what it registered.
    p->convertToWallCP();
    EXPECT_NE(p->collisionPlane, first);
    EXPECT_EQ(owner->collisionPlanes.size(), 2u);
    EXPECT_EQ(owner->collisionPlanes[0], first);
}

TEST_F(WallPlaneTest, LineMeetsThePlaneThroughTheReferencePoint) {
    auto p = face(cell(0, 0, 1), top());
    p->finalize();
    // Down from (10, 10, 100) onto the floor at z 16.
    EXPECT_EQ(p->projectPointX(0, 0, -1, 10, 10, 100, 0, 0, 1), 10);
    EXPECT_EQ(p->projectPointY(0, 0, -1, 10, 10, 100, 0, 0, 1), 10);
    EXPECT_EQ(p->projectPointZ(0, 0, -1, 10, 10, 100, 0, 0, 1), 16);
    // A slanted line, and the caller's normal (not the face's) decides the plane.
    EXPECT_EQ(p->projectPointX(1, 0, -1, 0, 0, 20, 0, 0, 1), 4);
    EXPECT_EQ(p->projectPointX(1, 0, 0, 5, 0, 0, 1, 0, 0), 0);
    // Parallel to the plane: the division's result, not guarded.
    EXPECT_FALSE(std::isfinite(p->projectPointZ(1, 0, 0, 10, 10, 100, 0, 0, 1)));
}

TEST_F(WallPlaneTest, CornersByNameAreListsOfThree) {
    auto p = face(cell(0, 0, 1), top());
    const auto* info = platform::core::ClassRegistry::find("WallPlane");
    ASSERT_NE(info, nullptr);
    const Dynamic got = info->getMember(*p, "vertices");
    ASSERT_TRUE(got.isArray());
    EXPECT_EQ(got.getArray()->size(), 4u);
    EXPECT_EQ((*(*got.getArray())[1].getArray())[0].numberOrZero(), 32);

    // Entries that are not lists, and missing coordinates, read 0; nothing is read past a list.
    info->setField(*p, "vertices",
                   Dynamic::array({Dynamic::array({1, 2, 3}), Dynamic("x"), Dynamic::array({7}), Dynamic()}));
    ASSERT_EQ(p->vertices.size(), 4u);
    EXPECT_EQ(p->vertices[0].z, 3);
    EXPECT_EQ(p->vertices[1].x, 0);
    EXPECT_EQ(p->vertices[2].x, 7);
    EXPECT_EQ(p->vertices[2].y, 0);
    info->setField(*p, "vertices", Dynamic());
    EXPECT_TRUE(p->vertices.empty());
}

// A collision polygon keeps its corners and ends as numbers until they are read by name; the
// points read then are the polygon's own, read after read, and what is done to them by name is
// what the polygon holds: its text, its wall's ends, the segment the movement pushes against.
TEST_F(WallPlaneTest, CollisionCornersAndEndsByNameAreThePolygonsOwnPoints) {
    auto p = face(cell(0, 0, 0), {{32, 0, 0}, {32, 32, 0}, {32, 32, 16}, {32, 0, 16}});
    p->convertToWallCP();
    const auto cp = p->collisionPlane;
    ASSERT_NE(cp, nullptr);
    const auto* info = platform::core::ClassRegistry::find("CollisionPlane");
    ASSERT_NE(info, nullptr);

    const Dynamic got = info->getMember(*cp, "vertices");
    ASSERT_TRUE(got.isArray());
    ASSERT_EQ(got.getArray()->size(), 4u);
    const auto third = (*got.getArray())[2].getObjectAs<VPoint3D>();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->x, 32);
    EXPECT_EQ(third->y, 32);
    EXPECT_EQ(third->z, 16);
    EXPECT_EQ(third, cp->vertexList()[2]);
    EXPECT_EQ(third, (*info->getMember(*cp, "vertices").getArray())[2].getObjectAs<VPoint3D>());

    const auto u = info->getMember(*cp, "wall_u").getObjectAs<VPoint2D>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u, cp->wallU());
    EXPECT_EQ(u->x, 32);
    EXPECT_EQ(u->y, 0);
    EXPECT_TRUE(u->endpoint);
    EXPECT_TRUE(cp->wallV()->endpoint);

    // An end moved by name moves the segment; a corner moved by name changes the text, and the
    // next makeWall takes new ends from the corners as they are then.
    u->x = 10;
    CollisionPlane::End a, b;
    ASSERT_TRUE(cp->wallEnds(a, b));
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(b.y, 32);
    third->x = 5;
    EXPECT_EQ(cp->display(), " (32,0,0) (32,32,0) (5,32,16) (32,0,16)");
    cp->makeWall();
    EXPECT_NE(cp->wallU(), u);
    ASSERT_TRUE(cp->wallEnds(a, b));
    EXPECT_EQ(a.x, 32);
    EXPECT_EQ(b.x, 5);

    // An end set to none by name leaves a wall the movement skips; a list set by name is the
    // polygon's corners, and a fifth corner added after them follows.
    info->setField(*cp, "wall_v", Dynamic());
    EXPECT_FALSE(cp->wallEnds(a, b));
    EXPECT_EQ(cp->wallV(), nullptr);
    const auto one = std::make_shared<VPoint3D>(1, 2, 3);
    info->setField(*cp, "vertices", Dynamic::array({Dynamic(std::static_pointer_cast<platform::core::Object>(one))}));
    ASSERT_EQ(cp->vertexCount(), 1u);
    EXPECT_EQ(cp->vertexList()[0], one);
    cp->addVertex(4, 5, 6);
    EXPECT_EQ(cp->display(), " (1,2,3) (4,5,6)");
}

// Corners past the fourth, added before any read by name, are kept in order.
TEST_F(WallPlaneTest, ACollisionPolygonTakesAnyNumberOfCorners) {
    CollisionPlane cp;
    for (int k = 0; k < 6; ++k) cp.addVertex(k, 2 * k, 0);
    ASSERT_EQ(cp.vertexCount(), 6u);
    EXPECT_EQ(cp.display(), " (0,0,0) (1,2,0) (2,4,0) (3,6,0) (4,8,0) (5,10,0)");
    EXPECT_EQ(cp.vertexList()[5]->y, 10);
    cp.makeWall();
    CollisionPlane::End a, b;
    ASSERT_TRUE(cp.wallEnds(a, b));
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 4);
}

// A copy shares the points already read by name, as copied lists of points would.
TEST_F(WallPlaneTest, ACopiedCollisionPolygonSharesThePointsAlreadyMade) {
    CollisionPlane cp;
    for (int k = 0; k < 4; ++k) cp.addVertex(k, 0, 0);
    cp.makeWall();
    const auto corners = cp.vertexList();
    const auto u = cp.wallU();
    CollisionPlane copy = cp;
    EXPECT_EQ(copy.vertexList(), corners);
    EXPECT_EQ(copy.wallU(), u);
    copy.addVertex(9, 9, 9);
    EXPECT_EQ(cp.vertexCount(), 4u);
    EXPECT_EQ(copy.vertexCount(), 5u);
}

}  // namespace
