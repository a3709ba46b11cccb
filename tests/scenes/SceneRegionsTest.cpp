// A scene's joints, regions, terrain regions and outlines, in physics and in simple collision:
// convex pieces the library takes, positions in the right units, bounds, the joint trace.
#include "../support/TraceRecorder.h"
#include "SceneFixture.h"

#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsPoint.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsRegion.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"

#include <cmath>

using namespace scene_test;
using namespace com::quorbel::io::mbs;
using com::quorbel::models::scene::JointDef;
using com::quorbel::models::scene::RegionDef;
using com::quorbel::models::scene::TerrainDef;
using platform::geom::Point;

namespace {

// Builds a polygon region record with the writer of the scene being filled. Width and height are
// stored as given, not worked out from the points, so callers must keep the two in step.
std::shared_ptr<MbsPolyRegion> polyRegion(mbs::io::MbsWriter& w, int width, int height, const std::vector<Point>& points) {
    auto p = w.create<MbsPolyRegion>();
    p->setWidth(width), p->setHeight(height);
    // The list is sized before it is filled: each getNextObject() call below moves on to the next
    // reserved record, so there is one call per point.
    auto& list = p->createPoints(static_cast<int>(points.size()));
    for (const Point& q : points) {
        auto* v = list.getNextObject();
        v->setX(static_cast<float>(q.x)), v->setY(static_cast<float>(q.y));
    }
    return p;
}

std::shared_ptr<MbsCircle> circle(mbs::io::MbsWriter& w, double radius) {
    auto c = w.create<MbsCircle>();
    c->setRadius(static_cast<float>(radius));
    return c;
}

// A star of n points: concave, with more corners than one polygon may have.
std::vector<Point> star(int n, double outer, double inner) {
    std::vector<Point> out;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = M_PI * i / n;
        const double r = i % 2 ? inner : outer;
        out.push_back({outer + r * std::cos(a), outer + r * std::sin(a)});
    }
    return out;
}

template <class T>
std::shared_ptr<T> def(const platform::core::Dynamic& map, int id) {
    return map.getKey(id).getObjectAs<T>();
}

// Every piece is one the library takes: 3 to 8 corners, wound positively, with area.
void expectValidPieces(const com::quorbel::models::scene::ShapeList& shapes) {
    for (const auto& shape : *shapes) {
        // The type is asserted first because the cast below is unchecked.
        ASSERT_EQ(shape->GetType(), b2Shape::e_polygon);
        const auto& poly = static_cast<const b2PolygonShape&>(*shape);
        EXPECT_GE(poly.m_count, 3);
        EXPECT_LE(poly.m_count, b2_maxPolygonVertices);
        double area = 0;
        // The cross products of neighbouring corners add up to twice the signed area; the modulo
        // closes the outline from the last corner to the first. A unit square wound from +x to +y
        // gives 2, the reverse winding -2.
        for (int i = 0; i < poly.m_count; ++i) area += b2Cross(poly.m_vertices[i], poly.m_vertices[(i + 1) % poly.m_count]);
        EXPECT_GT(area, 0);
    }
}

class SceneRegions : public SceneFixture {
protected:
    // Serves a scene of 320 x 320 pixels whose records come from `fill`, then loads it into the
    // shared member. The depth of 0 means there are no tile-layer blocks to read.
    Scene& load(const SceneFill& fill) {
        serveScene(7, sceneBytes(320, 320, 16, 16, 0, fill), "");
        scene.load();
        return scene;
    }
    Scene scene{7, "Seven"};
};

// Declared ahead because writeRegions ends by calling it.
void writeTerrain(MbsScene& s, mbs::io::MbsWriter& w, int x, int y);

void writeRegions(MbsScene& s, mbs::io::MbsWriter& w, int x, int y) {
    auto& regions = s.createRegions(3);
    auto* l = regions.getNextObject();
    // An L: concave, so more than one piece.
    l->setId(1), l->setName("L"), l->setX(x), l->setY(y);
    // The corner at (10, 10) is the one that turns inwards.
    l->setShape(*polyRegion(w, 20, 20, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}));
    auto* r = regions.getNextObject();
    r->setId(2), r->setName("Round"), r->setX(x), r->setY(y), r->setShape(*circle(w, 10));
    auto* st = regions.getNextObject();
    // 16 corners, twice what one polygon may have, so the star must be split for its corner count
    // as well as its shape.
    st->setId(3), st->setName("Star"), st->setShape(*polyRegion(w, 64, 32, star(8, 32, 12)));
    writeTerrain(s, w, x, y);
}

// Writes two separate things: a terrain region, which has a shape, and a triangular outline, which
// ends up in the scene's wireframes. Both the physics and the simple collision tests use it.
void writeTerrain(MbsScene& s, mbs::io::MbsWriter& w, int x, int y) {
    auto& terrain = s.createTerrainRegions(1);
    auto* t = terrain.getNextObject();
    t->setId(1), t->setName("Ledge"), t->setX(x), t->setY(y), t->setGroupID(1), t->setColor(0x808080);
    t->setShape(*polyRegion(w, 20, 20, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}));
    auto& outlines = s.createTerrain(1);
    auto* o = outlines.getNextObject();
    auto& pts = o->createPoints(3);
    for (const Point& q : {Point{0, 0}, Point{30, 0}, Point{0, 30}}) {
        auto* v = pts.getNextObject();
        v->setX(static_cast<float>(q.x)), v->setY(static_cast<float>(q.y));
    }
}

}  // namespace

TEST_F(SceneRegions, ConcaveRegionsBecomeConvexPiecesTheLibraryTakes) {
    // The recorder has to exist before the load, since the pieces are traced while the scene is
    // read.
    testsupport::TraceRecorder trace;
    load([](MbsScene& s, mbs::io::MbsWriter& w) { writeRegions(s, w, 100, 50); });
    auto l = def<RegionDef>(scene.regions, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_GE(l->shapes->size(), 2u);
    // The single shape is the first piece itself, shared by pointer, not a copy.
    EXPECT_EQ(l->shape, l->shapes->front());
    EXPECT_FALSE(l->simpleBounds);
    expectValidPieces(l->shapes);
    // Pieces are about the region's centre, in physics units: the L spans -1 .. 1.
    for (const auto& shape : *l->shapes) {
        const auto& poly = static_cast<const b2PolygonShape&>(*shape);
        for (int i = 0; i < poly.m_count; ++i) {
            // 20 pixels at 10 pixels to the unit are 2 units, or 1 on either side of the centre.
            // The small margin allows for float rounding.
            EXPECT_GE(poly.m_vertices[i].x, -1.0001f);
            EXPECT_LE(poly.m_vertices[i].x, 1.0001f);
        }
    }
    auto starRegion = def<RegionDef>(scene.regions, 3);
    ASSERT_NE(starRegion, nullptr);
    EXPECT_GE(starRegion->shapes->size(), 2u);
    expectValidPieces(starRegion->shapes);
    int polys = 0;
    for (const auto& line : trace.lines) polys += line.rfind("THE POLY: ", 0) == 0;
    // A lower bound, since the terrain region is loaded under the same recorder.
    EXPECT_GE(polys, static_cast<int>(l->shapes->size() + starRegion->shapes->size()));
    EXPECT_TRUE(trace.has("20, 20"));

    auto round = def<RegionDef>(scene.regions, 2);
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->shapes->size(), 1u);
    EXPECT_EQ(round->shape->GetType(), b2Shape::e_circle);
    // The radius of 10 pixels, divided by 10.
    EXPECT_FLOAT_EQ(round->shape->m_radius, 1);

    // Regions stay in pixels, terrain regions go to physics units.
    EXPECT_DOUBLE_EQ(l->x, 100);
    EXPECT_DOUBLE_EQ(l->y, 50);
    auto ledge = def<TerrainDef>(scene.terrainRegions, 1);
    ASSERT_NE(ledge, nullptr);
    // Stored as 100 and 50 pixels, the same numbers the L keeps unchanged above.
    EXPECT_DOUBLE_EQ(ledge->x, 10);
    EXPECT_DOUBLE_EQ(ledge->y, 5);
    EXPECT_EQ(ledge->fillColor, 0x808080);
    EXPECT_GE(ledge->shapes->size(), 2u);
    expectValidPieces(ledge->shapes);
    EXPECT_EQ(scene.wireframes.size(), 1u);
}

TEST_F(SceneRegions, SimpleCollisionGivesBoundsAndNoOutlines) {
    // Set before the load, because it is during the load that a region gets either shapes or
    // bounds.
    com::quorbel::Engine::state().NO_PHYSICS = true;
    load([](MbsScene& s, mbs::io::MbsWriter& w) {
        writeTerrain(s, w, 100, 50);
        auto& regions = s.createRegions(2);
        auto* p = regions.getNextObject();
        p->setId(1), p->setShape(*polyRegion(w, 64, 32, {{0, 0}, {64, 0}, {64, 32}}));
        auto* c = regions.getNextObject();
        c->setId(2), c->setShape(*circle(w, 10));
    });
    struct Case {
        int id;
        double width, height;
    } cases[] = {{1, 64, 32}, {2, 20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto region = def<RegionDef>(scene.regions, c.id);
        ASSERT_NE(region, nullptr);
        // The list itself exists but is empty, while the single shape is null.
        EXPECT_TRUE(region->shapes->empty());
        EXPECT_EQ(region->shape, nullptr);
        ASSERT_TRUE(region->simpleBounds);
        EXPECT_EQ(region->simpleBounds->x, 0);
        EXPECT_EQ(region->simpleBounds->y, 0);
        EXPECT_EQ(region->simpleBounds->width, c.width);
        EXPECT_EQ(region->simpleBounds->height, c.height);
    }
    // writeTerrain did store an outline; the same record gives one wireframe when physics is on.
    EXPECT_EQ(scene.wireframes.size(), 0u);
    // Terrain regions keep their shapes.
    EXPECT_GE(def<TerrainDef>(scene.terrainRegions, 1)->shapes->size(), 2u);
}

TEST_F(SceneRegions, JointsAsStoredAndOtherRecordsTraced) {
    testsupport::TraceRecorder trace;
    load([](MbsScene& s, mbs::io::MbsWriter& w) {
        // The records differ in type, so each is made by the writer and added with writeObject()
        // instead of being filled in place.
        auto& joints = s.createJoints(3);
        auto stick = w.create<MbsStickJoint>();
        stick->setId(4), stick->setActor1(1), stick->setActor2(2), stick->setCollide(true);
        stick->setDamping(0.5f), stick->setFrequency(4);
        joints.writeObject(*stick);
        auto point = w.create<MbsPoint>();
        // A point is not a joint: the load must trace it and carry on to the hinge after it.
        joints.writeObject(*point);
        auto hinge = w.create<MbsHingeJoint>();
        hinge->setId(4), hinge->setActor1(3), hinge->setActor2(-1), hinge->setMotor(true), hinge->setTorque(100);
        joints.writeObject(*hinge);
    });
    // The text is matched letter by letter, spelling included, so the trace and this line have to
    // change together.
    EXPECT_TRUE(trace.has("Error: unsuppported joint type: MbsPoint"));
    // Three records leave one joint: the point is skipped, and the stick and the hinge share ID 4.
    ASSERT_EQ(scene.joints.size(), 1u);
    auto joint = def<JointDef>(scene.joints, 4);  // the later record with the ID
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->type, e_revoluteJoint);
    EXPECT_EQ(joint->actor1, 3);
    // The -1 comes through as stored.
    EXPECT_EQ(joint->actor2, -1);
    EXPECT_TRUE(joint->enableMotor);
    EXPECT_DOUBLE_EQ(joint->maxMotorTorque, 100);
    EXPECT_FALSE(joint->localAnchorA);
    EXPECT_FALSE(joint->localAnchorB);
}
