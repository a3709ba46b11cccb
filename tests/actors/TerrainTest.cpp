// Terrain regions: construction from a box, a circle or an outline, the engine's placement of
// the top-left corner, resizing, the registry, loading from the scene, and the makers without
// physics. Cases that need the actor construction's body skip where it is not built.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/Terrain.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/scene/TerrainDef.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using com::quorbel::Engine;
using com::quorbel::TerrainPtr;
using com::quorbel::models::GameModel;
using com::quorbel::models::ShapeList;
using com::quorbel::models::Terrain;
using com::quorbel::models::scene::TerrainDef;
using platform::core::Dynamic;
namespace physics = com::quorbel::models::physics;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Takes half extents and a centre in physics units, not pixels. At the fixture's scale of 10,
// box(3.2, 1.6) is 64 x 32 pixels.
std::shared_ptr<b2Shape> box(double hx, double hy, double cx = 0, double cy = 0) {
    auto s = std::make_shared<b2PolygonShape>();
    s->SetAsBox(static_cast<float>(hx), static_cast<float>(hy), b2Vec2(static_cast<float>(cx), static_cast<float>(cy)),
                0);
    return s;
}

std::shared_ptr<b2Shape> circle(double r) {
    auto s = std::make_shared<b2CircleShape>();
    s->m_radius = static_cast<float>(r);
    return s;
}

// Walks the body's linked fixture list; a null body counts as having none.
int fixtureCount(const b2Body* body) {
    int n = 0;
    for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
    return n;
}

// Terrain tests with physics on. The engine reference is initialised from the bare engine, so that
// member has to stay declared first.
struct Terrains : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& engine = *bare.engine;

    // These settings are reached through the shared engine state, so each is set again here in
    // case another fixture changed it, above all the physics switch. They come before the world is
    // made, and 10 pixels to the unit is what the numbers in the tests rely on.
    Terrains() {
        Engine::state().NO_PHYSICS = false;
        Engine::state().SCALE = 1;
        Engine::state().physicsScale = 10;
        engine.initPhysics();
    }

    // The body's position is the region's centre for the makers that place by a corner, whereas
    // getX and getY report the top-left corner; comparing the two shows the offset.
    static double centreX(const Terrain& t) { return Engine::toPixelUnits(t.body->GetPosition().x); }
    static double centreY(const Terrain& t) { return Engine::toPixelUnits(t.body->GetPosition().y); }
};

struct TerrainsWithoutPhysics : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& engine = *bare.engine;
    // Physics is switched off and no world is initialised, so the makers have to notice this
    // before they need one.
    TerrainsWithoutPhysics() { Engine::state().NO_PHYSICS = true; }
};

TEST_F(Terrains, ABoxTerrainOfTheDefaultGroupIsPlacedByItsTopLeftCorner) {
    TerrainPtr t = engine.createBoxTerrainRegion(0, 0, 64, 32);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ID, 0);
    EXPECT_EQ(t->groupID, GameModel::TERRAIN_ID);
    EXPECT_TRUE(t->isTerrainRegion);
    EXPECT_FALSE(t->isRegion);
    EXPECT_TRUE(t->alwaysSimulate);
    EXPECT_FALSE(t->isCircle);
    EXPECT_EQ(t->getFillColor(), 0);
    EXPECT_DOUBLE_EQ(t->getWidth(), 64);
    EXPECT_DOUBLE_EQ(t->getHeight(), 32);
    EXPECT_DOUBLE_EQ(t->originalWidth, 64);
    EXPECT_DOUBLE_EQ(t->cacheHeight, 32);
    EXPECT_EQ(engine.getTerrainRegion(0), t);
    // The checks above concern the region's own fields and hold without a body. Those below read
    // the body, so they are skipped when there is none.
    if (!t->body) GTEST_SKIP() << "needs the actor construction's body to run";
    EXPECT_EQ(t->body->GetType(), b2_staticBody);
    // A 64 x 32 box with its corner at (0, 0) has its centre at (32, 16).
    EXPECT_NEAR(centreX(*t), 32, 1e-4);
    EXPECT_NEAR(centreY(*t), 16, 1e-4);
    EXPECT_DOUBLE_EQ(t->getX(), 0);
    EXPECT_DOUBLE_EQ(t->getY(), 0);
    EXPECT_EQ(fixtureCount(t->body), 2);
    for (const b2Fixture* f = t->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FALSE(f->IsSensor());
    EXPECT_TRUE(physics::PhysicsBody(t->body).isIgnoringGravity());
    EXPECT_FALSE(t->body->IsAwake());
}

TEST_F(Terrains, ACircleTerrainAndAnOutlineTerrain) {
    TerrainPtr round = engine.createCircularTerrainRegion(10, 20, 8, 4);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->isCircle);
    EXPECT_EQ(round->groupID, 4);
    EXPECT_NEAR(round->getWidth(), 16, 1e-5);
    EXPECT_NEAR(round->getHeight(), 16, 1e-5);

    // Two pieces, 4 x 2 and 2 x 4 units: together 6 x 4 (60 x 40 pixels).
    Terrain outline(&engine, 0, 0, {box(2, 1, 0, 0), box(1, 2, 3, 1)}, 7, 0xFF00FF);
    // The first piece spans x -2 to 2 and y -1 to 1, the second x 2 to 4 and y -1 to 3. The union
    // is x -2 to 4 and y -1 to 3, so 6 x 4 units. Adding the pieces' heights would give 6 and not
    // 4.
    EXPECT_DOUBLE_EQ(outline.getWidth(), 60);
    EXPECT_DOUBLE_EQ(outline.getHeight(), 40);
    EXPECT_EQ(outline.getFillColor(), 0xFF00FF);
    // Constructed directly and not through the engine, so no number has been assigned.
    EXPECT_EQ(outline.ID, Terrain::UNSET_ID);
    if (!outline.body) GTEST_SKIP() << "needs the actor construction's body to run";
    // The actor's fixture of the first piece, then one per piece in the terrain's group.
    EXPECT_EQ(fixtureCount(outline.body), 3);
    int ownGroup = 0;
    for (const b2Fixture* f = outline.body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(physics::B2ContactFilter::groupOf(f), 7);
        // Only the fixtures made for the pieces store group 7 themselves. The filter still
        // resolves all three to 7, so the actor's own fixture must get its group from elsewhere.
        if (physics::fixtureData(f)->groupID == 7) ++ownGroup;
    }
    EXPECT_EQ(ownGroup, 2);
}

// A new region has several fixtures, but a resize leaves a single one with the library's default
// friction and density. The group is then inherited from the region and not stored in the fixture,
// so code that reads the fixture's group must resolve it.
TEST_F(Terrains, ResizingGivesOneFixtureOfTheDefinitionDefaultsAndKeepsTheTopLeft) {
    struct Case {
        const char* name;
        bool round;
        std::function<void(Terrain&)> resize;
        double w, h;
        b2Shape::Type kind;
    } cases[] = {
        {"a box grows", false, [](Terrain& t) { t.setRegionSize(100, 20); }, 100, 20, b2Shape::e_polygon},
        {"a box given a diameter is a square", false, [](Terrain& t) { t.setRegionDiameter(30); }, 30, 30,
         b2Shape::e_polygon},
        {"a circle given a diameter stays a circle", true, [](Terrain& t) { t.setRegionDiameter(40); }, 40, 40,
         b2Shape::e_circle},
        {"reset after growing", false,
         [](Terrain& t) {
             // Moves away from the starting size first, so that the reset has something to undo:
             // 90 x 90 goes back to the 64 x 32 the region was made with.
             t.setRegionSize(90, 90);
             t.resetSize();
         },
         64, 32, b2Shape::e_polygon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one resize cannot affect the next. All use corner (200, 100)
        // and group 5, which the checks below expect to survive.
        TerrainPtr t = c.round ? engine.createCircularTerrainRegion(200, 100, 16, 5)
                               : engine.createBoxTerrainRegion(200, 100, 64, 32, 5);
        if (!t->body) GTEST_SKIP() << "needs the actor construction's body to run";
        c.resize(*t);
        EXPECT_NEAR(t->getWidth(), c.w, 1e-4);
        EXPECT_NEAR(t->getHeight(), c.h, 1e-4);
        ASSERT_EQ(fixtureCount(t->body), 1);
        const b2Fixture* f = t->body->GetFixtureList();
        EXPECT_EQ(f->GetType(), c.kind);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 0);
        // The stored value is the inherit marker, and the next line shows that it resolves to the
        // region's group 5.
        EXPECT_EQ(physics::fixtureData(f)->groupID, GameModel::INHERIT_ID);
        EXPECT_EQ(physics::B2ContactFilter::groupOf(f), 5);
        // The centre has to move for the corner to stay: at 100 x 20 it lies at (250, 110), and
        // taking off half the size gives (200, 100) again. Half a pixel of difference is allowed.
        EXPECT_NEAR(centreX(*t) - c.w / 2, 200, 0.5);
        EXPECT_NEAR(centreY(*t) - c.h / 2, 100, 0.5);
    }
}

TEST_F(Terrains, AResizedTerrainStillStopsAFallingBox) {
    engine.world->SetGravity(b2Vec2(0, 10));
    // Lets every pair of groups collide, so the outcome depends on the floor's shape alone.
    engine.physics->getContactFilter().collisionMap = [](std::int32_t, std::int32_t) { return true; };
    TerrainPtr floor = engine.createBoxTerrainRegion(0, 100, 40, 10);
    if (!floor->body) GTEST_SKIP() << "needs the actor construction's body to run";
    floor->setRegionSize(200, 10);  // now reaches x = 200
    physics::BodyDef def;
    def.def.type = b2_dynamicBody;
    // In physics units, so this is (150, 90) in pixels. The floor first reached only x = 40, so
    // the box would miss it if the resize had not changed the fixture.
    def.def.position.Set(15, 9);  // above the grown part
    b2Body* body = engine.physics->createBody(def);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    physics::FixtureDef f;
    f.def.shape = &shape;
    f.def.density = 1;
    engine.physics->createFixture(body, f);
    // The floor's top is at y = 100 pixels, or 10 units, and the box has a half height of 0.5, so
    // it comes to rest with its centre at 9.5. It starts at 9, and 300 steps leave it time to
    // settle; without a floor it would be far below.
    for (int i = 0; i < 300; ++i) engine.physics->step();
    EXPECT_NEAR(body->GetPosition().y, 9.5, 0.05);
}

TEST_F(Terrains, TheRegistryNumbersReplacesAndRemoves) {
    EXPECT_EQ(engine.nextTerrainRegionID(), 0);
    TerrainPtr a = engine.createBoxTerrainRegion(0, 0, 10, 10);
    TerrainPtr b = engine.createBoxTerrainRegion(0, 0, 10, 10);
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(b->ID, 1);
    auto preset = std::make_shared<Terrain>(&engine, 0, 0, ShapeList{box(1, 1)}, 1);
    // Takes the number that the second box already holds. Adding it replaces that entry, so the
    // registry still has two regions and not three.
    preset->ID = 1;
    engine.addTerrainRegion(preset);
    EXPECT_EQ(engine.getTerrainRegion(1), preset);
    EXPECT_EQ(engine.getTerrainRegions()->size(), 2u);
    engine.removeTerrainRegion(1);
    EXPECT_TRUE(preset->destroyed);
    EXPECT_EQ(engine.getTerrainRegion(1), nullptr);
    // With only region 0 left, the next number is 1 again: numbers of removed regions can be given
    // out a second time, so an ID kept after removal may later name another region.
    EXPECT_EQ(engine.nextTerrainRegionID(), 1);
    // Removing a number that is not registered must do nothing, and must not leave an entry
    // behind.
    engine.removeTerrainRegion(55);
    EXPECT_EQ(engine.getTerrainRegion(55), nullptr);

    b2CircleShape c;
    c.m_radius = 1;
    // This maker takes the position as the shape's origin and not as a corner, so the circle of
    // radius 1 is not shifted by its 10 pixels.
    TerrainPtr centred = engine.createTerrainRegion(50, 50, &c);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->groupID, GameModel::TERRAIN_ID);
    if (centred->body) {
        EXPECT_NEAR(centreX(*centred), 50, 1e-4);  // no offset: the origin stays at (50, 50)
    }
}

TEST_F(Terrains, LoadedTerrainsHaveTheRecordsPositionAsTheirTopLeft) {
    // Half extents of 3.2 and 1.6 units give the 64 x 32 pixels expected below.
    auto shapes = std::make_shared<com::quorbel::models::scene::ShapeList::element_type>(com::quorbel::models::scene::ShapeList::element_type{box(3.2, 1.6)});
    engine.scene->terrainRegions.setKey(
        4, Dynamic(std::make_shared<TerrainDef>(shapes, 4, "ledge", 10, 20, 6, 0x123456)));
    engine.scene->terrainRegions.setKey(9, Dynamic(42));  // not a definition: skipped with a trace
    testsupport::TraceRecorder traces;
    engine.loadTerrainRegions();
    // The good record loads silently; the single line comes from entry 9.
    EXPECT_EQ(traces.lines.size(), 1u);
    ASSERT_EQ(engine.getTerrainRegions()->size(), 1u);
    TerrainPtr t = engine.getTerrainRegion(4);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getName(), "ledge");
    EXPECT_EQ(t->groupID, 6);
    EXPECT_EQ(t->getFillColor(), 0x123456);
    EXPECT_DOUBLE_EQ(t->getWidth(), 64);
    EXPECT_DOUBLE_EQ(t->getHeight(), 32);
    // One past the loaded number 4 although only one region exists, so the next number follows
    // from the IDs in use and not from their count.
    EXPECT_EQ(engine.nextTerrainRegionID(), 5);
    if (!t->body) GTEST_SKIP() << "needs the actor construction's body to run";
    // The record's position (10, 20) is in physics units, so the corner is at (100, 200) pixels
    // and the centre half the size further on.
    EXPECT_NEAR(centreX(*t), 100 + 32, 1e-3);
    EXPECT_NEAR(centreY(*t), 200 + 16, 1e-3);
}

TEST_F(Terrains, BadInputIsTracedOrRefusedAndNeverReachesTheLibrary) {
    struct Case {
        const char* name;
        std::function<TerrainPtr(Engine&)> make;
    } cases[] = {
        {"box at NaN", [](Engine& e) { return e.createBoxTerrainRegion(NaN, 0, 10, 10); }},
        {"box of zero height", [](Engine& e) { return e.createBoxTerrainRegion(0, 0, 10, 0); }},
        {"box of negative width", [](Engine& e) { return e.createBoxTerrainRegion(0, 0, -10, 10); }},
        {"circle of negative radius", [](Engine& e) { return e.createCircularTerrainRegion(0, 0, -1); }},
        {"null shape", [](Engine& e) { return e.createTerrainRegion(0, 0, nullptr); }},
        {"polygon of no area", [](Engine& e) {
             // Four corners on one line: the library's shape leaves its vertices unset.
             b2PolygonShape p;
             // The corners are written straight into the shape and not through its own setter, so
             // the four points from (0, 0) to (3, 0) reach the maker exactly as they stand.
             p.m_count = 4;
             for (int i = 0; i < 4; ++i) p.m_vertices[i].Set(static_cast<float>(i), 0.0f);
             return e.createTerrainRegion(0, 0, &p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case, so a line traced by an earlier one cannot satisfy the
        // check.
        testsupport::TraceRecorder traces;
        EXPECT_EQ(c.make(engine), nullptr);
        EXPECT_FALSE(traces.lines.empty());
    }
    // Refused regions must not take up a place or a number in the registry.
    EXPECT_TRUE(engine.getTerrainRegions()->empty());

    // A circle together with a polygon is not accepted as an outline. The constructor has no null
    // to return as the makers do, so it throws.
    EXPECT_THROW(Terrain(&engine, 0, 0, {box(1, 1), circle(1)}, 1), platform::core::ScriptError);

    TerrainPtr t = engine.createBoxTerrainRegion(0, 0, 64, 32);
    // Each pair has one bad side: not a number, zero, or negative. The whole resize is dropped, so
    // the width stays 64 even in the last case, where the width of 10 is fine by itself.
    for (auto [w, h] : {std::pair{NaN, 10.0}, {0.0, 10.0}, {10.0, -1.0}}) {
        testsupport::TraceRecorder traces;
        t->setRegionSize(w, h);
        EXPECT_FALSE(traces.lines.empty());
        EXPECT_DOUBLE_EQ(t->getWidth(), 64);
    }
}

TEST_F(Terrains, FollowingNothingDoesNothing) {
    TerrainPtr t = engine.createBoxTerrainRegion(0, 0, 20, 20);
    if (!t->body) GTEST_SKIP() << "needs the actor construction's body to run";
    t->follow(nullptr);
    EXPECT_NEAR(centreX(*t), 10, 1e-5);
    // The location is the top-left corner, so for a 20 x 20 region the centre ends up 10 further
    // along both axes, at (110, 50).
    t->setLocation(100, 40);
    EXPECT_NEAR(centreX(*t), 110, 1e-4);
    EXPECT_NEAR(centreY(*t), 50, 1e-4);
}

TEST_F(TerrainsWithoutPhysics, TheMakersTraceAndGiveNullAndLoadingMakesNone) {
    engine.scene->terrainRegions.setKey(
        1, Dynamic(std::make_shared<TerrainDef>(std::make_shared<com::quorbel::models::scene::ShapeList::element_type>(com::quorbel::models::scene::ShapeList::element_type{box(1, 1)}),
                                                1, "t", 0, 0)));
    engine.loadTerrainRegions();
    // The registry has to exist even when nothing was loaded into it, because callers use it
    // without asking whether physics is on.
    ASSERT_TRUE(engine.getTerrainRegions());
    EXPECT_TRUE(engine.getTerrainRegions()->empty());

    // Begun after the loading, so the count of three below is one line for each maker.
    testsupport::TraceRecorder traces;
    b2CircleShape c;
    c.m_radius = 1;
    EXPECT_EQ(engine.createBoxTerrainRegion(0, 0, 10, 10), nullptr);
    EXPECT_EQ(engine.createCircularTerrainRegion(0, 0, 10), nullptr);
    EXPECT_EQ(engine.createTerrainRegion(0, 0, &c), nullptr);
    EXPECT_EQ(traces.lines.size(), 3u);
    EXPECT_TRUE(engine.getTerrainRegions()->empty());
}

}  // namespace
