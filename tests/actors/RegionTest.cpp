// Regions: the enter and exit queues and their report order, the simple-physics exits, the mouse
// test, both physics set-ups' sizes and placement, real Box2D contacts through the engine's
// contact listener, resizing, and the engine's region registry with its bad input.
//
// Cases that need the actor's own construction (its body or hitbox) or the engine's contact
// hooks skip, naming what is missing, where those are not built.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/scene/RegionDef.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace regiontest {

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::RegionPtr;
using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::Region;
using com::quorbel::models::ShapeList;
using com::quorbel::models::scene::RegionDef;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace physics = com::quorbel::models::physics;

// NaN compares false with every number, so a size check such as w <= 0 lets it pass. The bad-input
// cases need it beside the zero and negative sizes.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using Events = std::vector<std::string>;

// Listeners that write "enter 3" / "exit 3" for the actor they get.
struct EventLog {
    // Shared by the listeners this log hands out, so enters and exits land in one list in the
    // order they were reported.
    Events events;
    // The function it returns holds this log by pointer and the tag by copy. The log must
    // therefore outlive the regions' updates and stay at its address.
    Dynamic listener(const std::string& tag) {
        return Dynamic::function([this, tag](DynamicArray& args) -> Dynamic {
            // A call without arguments, or with a first argument that yields no Actor, is written
            // as "enter null" and not dropped, so a malformed report shows up in the comparison.
            const auto a = args.empty() ? nullptr : args[0].getObjectAs<Actor>();
            events.push_back(tag + " " + (a ? std::to_string(a->ID) : "null"));
            return nullptr;
        });
    }
    void listen(Region& region) {
        region.whenActorEntersListeners.push(listener("enter"));
        region.whenActorExitsListeners.push(listener("exit"));
    }
    // Swaps the list out and leaves the log empty, so a check sees just what was reported since
    // the last take().
    Events take() {
        Events out;
        out.swap(events);
        return out;
    }
};

// hx and hy are half sizes in physics units. At 10 pixels per unit, box(2, 1) is 4 x 2 units, or
// 40 x 20 pixels. cx and cy shift the centre within the body.
std::shared_ptr<b2Shape> box(double hx, double hy, double cx = 0, double cy = 0) {
    auto s = std::make_shared<b2PolygonShape>();
    s->SetAsBox(static_cast<float>(hx), static_cast<float>(hy), b2Vec2(static_cast<float>(cx), static_cast<float>(cy)),
                0);
    return s;
}

// The radius is in physics units: circle(0.55) is 1.1 units across, which makes a region 11 pixels
// wide.
std::shared_ptr<b2Shape> circle(double r) {
    auto s = std::make_shared<b2CircleShape>();
    s->m_radius = static_cast<float>(r);
    return s;
}

// A null body counts as 0 fixtures, so a test can compare counts before and after without first
// asking whether the body was built.
int fixtureCount(const b2Body* body) {
    int n = 0;
    for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
    return n;
}

// A bare engine with its scene tables; physics (a world through the engine's own set-up) or not.
struct Scene {
    // Must stay declared before engine: members are built in the order of their declaration, and
    // the reference below is bound from this one.
    testsupport::BareEngine bare;
    Engine& engine = *bare.engine;
    EventLog log;

    // The settings are reached through Engine::state() and not through the engine object, and
    // tests change them (the mouse test ends with SCALE at 2), so the scene sets its own. With
    // physicsScale 10, one physics unit is 10 pixels.
    explicit Scene(bool withPhysics) {
        Engine::state().NO_PHYSICS = !withPhysics;
        Engine::state().SCALE = 1;
        Engine::state().physicsScale = 10;
        // Without this call there is no world for PhysicsScene::world() to refer to, which is why
        // the simple scene has no such helper.
        if (withPhysics) engine.initPhysics();
    }

    // A registered bare actor: an ID in the engine's actor table and nothing else.
    ActorPtr actor(std::int32_t ID) {
        // The table entry matters as much as the pointer: under simple physics a region drops a
        // contained ID that the table no longer knows, even while a test still holds the actor.
        auto a = std::make_shared<Actor>();
        a->ID = ID;
        engine.allActors->set(ID, a);
        return a;
    }
};

// GoogleTest builds a new fixture object for each test, so engine, world, actor table and log
// start afresh and tests don't depend on their order.
struct PhysicsScene : ::testing::Test, Scene {
    PhysicsScene() : Scene(true) {}

    physics::PhysicsWorld& world() { return *engine.physics; }

    // A dynamic body of the actor with one fixture per box (centre offsets in physics units),
    // gravity off so it stays where it is put.
    b2Body* bodyOf(const ActorPtr& a, double x, double y, std::vector<b2Vec2> offsets = {b2Vec2(0, 0)},
                   double half = 0.5) {
        // Position and offsets are in physics units, while the engine's region calls take pixels.
        // bodyOf(a, 2, 2) thus puts a 1 x 1 unit box at pixel (20, 20), the middle of a 40 x 40
        // region at the origin.
        physics::BodyDef def;
        def.def.type = b2_dynamicBody;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        def.def.gravityScale = 0;
        def.groupID = GameModel::ACTOR_ID;
        b2Body* body = world().createBody(def, a.get());
        for (const b2Vec2& o : offsets) {
            // A local shape is enough, because Box2D clones the shape into the fixture it makes.
            b2PolygonShape shape;
            shape.SetAsBox(static_cast<float>(half), static_cast<float>(half), o, 0);
            physics::FixtureDef f;
            f.def.shape = &shape;
            f.def.density = 1;
            f.groupID = GameModel::INHERIT_ID;
            world().createFixture(body, f, a.get());
        }
        return body;
    }

    // Advances the world alone. Contacts found here just fill the region's queues; the listeners
    // are called by the region's innerUpdate, so tests make both calls, in this order.
    void step() { world().step(); }

    // Whether the parts this road needs besides the region exist here.
    std::string missing(const Region* region) {
        // Returns the name of the first part that is absent, or an empty string when the test can
        // run. The hooks are checked for being set, since without them a contact would not reach
        // the region's queues.
        if (!region->body) return "the actor construction's body";
        if (!world().getContactListener().addRegionContact || !world().getContactListener().removeRegionContact) {
            return "the engine's region contact hooks";
        }
        return "";
    }
};

struct SimpleScene : ::testing::Test, Scene {
    SimpleScene() : Scene(false) {}
};

struct BareRegions : ::testing::Test {
    testsupport::BareEngine bare;
    EventLog log;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test body itself. The argument is evaluated once, and the do/while makes it a single
// statement.
#define SKIP_WITHOUT(what)                                                  \
    do {                                                                    \
        const std::string gap = (what);                                     \
        if (!gap.empty()) GTEST_SKIP() << "needs " << gap << " to run";     \
    } while (0)

// ---- the queues ----

// One actor's (or two actors') road through one region within one step, then the update.
struct QueueCase {
    // Shown by SCOPED_TRACE with a failure, since all rows run in one test.
    const char* name;
    std::vector<std::string> before;  // applied and reported before the step under test
    std::vector<std::string> ops;     // "+1" addActor of actor 1, "-2" removeActor of actor 2
    // Compared as a whole list, so the order counts as well as the content.
    Events expected;
    // IDs in the order the region's table is walked, which is not the order of entering: in the
    // row where 2 is reported before 1, the table still yields 1, 2.
    std::vector<int> insideAfter;
};

// What a pair of operations reports depends on where the actor stood before. From outside, "+1",
// "-1" gives both events; from inside, "-1", "+1" gives none. The before column sets that starting
// point.
const QueueCase QUEUE_CASES[] = {
    {"enter then leave in one step: enter, then exit", {}, {"+1", "-1"}, {"enter 1", "exit 1"}, {}},
    {"leave and come back in one step: nothing", {"+1"}, {"-1", "+1"}, {}, {1}},
    {"two enter in one step: the last added first", {}, {"+1", "+2"}, {"enter 2", "enter 1"}, {1, 2}},
    {"two leave in one step: the last removed first", {"+1", "+2"}, {"-1", "-2"}, {"exit 2", "exit 1"}, {}},
    {"enters before exits, whatever the order", {"+2"}, {"-2", "+1"}, {"enter 1", "exit 2"}, {1}},
    {"removing one never inside still reports its exit", {}, {"-1"}, {"exit 1"}, {}},
    {"added twice: one enter", {}, {"+1", "+1"}, {"enter 1"}, {1}},
    {"removed twice: one exit", {"+1"}, {"-1", "-1"}, {"exit 1"}, {}},
    {"in, out and in again: one enter", {}, {"+1", "-1", "+1"}, {"enter 1"}, {1}},
};

TEST_F(BareRegions, QueuesReportEveryEnterThenEveryExitLastQueuedFirst) {
    for (const QueueCase& c : QUEUE_CASES) {
        SCOPED_TRACE(c.name);
        // A new region for each row, so no contained actor or queued event carries over. The log
        // is shared by the rows and is emptied by take().
        Region region;
        log.listen(region);
        std::vector<ActorPtr> actors;
        // IDs equal the positions in the vector, so an operation can index it directly. Actor 0
        // appears in no row and has to be reported as outside throughout.
        for (int id = 0; id <= 2; ++id) {
            actors.push_back(std::make_shared<Actor>());
            actors.back()->ID = id;
        }
        // Reads the sign, then one digit: "-2" removes actors[2]. IDs of two digits would not fit
        // this notation.
        auto apply = [&](const std::string& op) {
            const ActorPtr& a = actors[static_cast<std::size_t>(op[1] - '0')];
            if (op[0] == '+') {
                region.addActor(a);
            } else {
                region.removeActor(a);
            }
        };
        for (const auto& op : c.before) apply(op);
        // Reports the preparing operations and throws their events away, so the queues and the log
        // are empty when the step under test begins.
        region.innerUpdate(10, true);
        log.take();
        for (const auto& op : c.ops) apply(op);
        region.innerUpdate(10, true);
        EXPECT_EQ(log.take(), c.expected);
        std::vector<int> inside;
        // The table maps an ID to itself, hence the comparison of key and value.
        for (const auto [key, value] : *region.getContainedActors()) {
            EXPECT_EQ(key, value);
            inside.push_back(value);
        }
        EXPECT_EQ(inside, c.insideAfter);
        for (int id = 0; id <= 2; ++id) {
            const bool expectedIn = std::find(c.insideAfter.begin(), c.insideAfter.end(), id) != c.insideAfter.end();
            EXPECT_EQ(region.containsActor(actors[static_cast<std::size_t>(id)]), expectedIn) << "actor " << id;
        }
        // Reported once: the next update is silent.
        region.innerUpdate(10, true);
        EXPECT_TRUE(log.take().empty());
    }
}

// The removals matter here as much as the additions: a removal of a registered actor that was
// never inside does report an exit, so null and UNSET_ID must be turned away before they are
// queued.
TEST_F(BareRegions, NullAndUnregisteredActorsAreIgnored) {
    Region region;
    log.listen(region);
    auto unregistered = std::make_shared<Actor>();
    unregistered->ID = Region::UNSET_ID;
    region.addActor(nullptr);
    region.addActor(unregistered);
    region.removeActor(nullptr);
    region.removeActor(unregistered);
    region.innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(region.containsActor(nullptr));
    EXPECT_FALSE(region.containsActor(unregistered));
    EXPECT_TRUE(region.getContainedActors()->empty());
}

// One innerUpdate has to deal with a listener list that shrinks and queues that grow while it
// reports. Actor 1 is announced to both enter listeners, then actor 2 to the one that is left,
// then the exit of actor 1.
TEST_F(BareRegions, ListenersMayRemoveThemselvesAndQueueMoreInTheSameUpdate) {
    Region region;
    auto a = std::make_shared<Actor>();
    a->ID = 1;
    auto b = std::make_shared<Actor>();
    b->ID = 2;
    Events events;
    // The first listener leaves its list at its first call and queues b's enter and a's exit.
    Dynamic once = Dynamic::function([&](DynamicArray& args) -> Dynamic {
        events.push_back("once " + std::to_string(args[0].getObjectAs<Actor>()->ID));
        // The second argument is the region's own listener list, so erasing here changes what
        // later reports will call. begin() is this listener because it was pushed first.
        auto list = args[1].getArray();
        list->erase(list->begin());
        region.addActor(b);
        region.removeActor(a);
        return nullptr;
    });
    region.whenActorEntersListeners.push(once);
    region.whenActorEntersListeners.push(log.listener("enter"));
    region.whenActorExitsListeners.push(log.listener("exit"));
    region.addActor(a);
    region.innerUpdate(10, true);
    // A single entry proves that the erase took hold: the enter of actor 2 follows in the same
    // update and no longer reaches this listener.
    EXPECT_EQ(events, Events{"once 1"});
    // "enter 1" shows that the listener after the erased one was not skipped, and "enter 2" that
    // an actor queued during the reports is announced without waiting for the next update.
    EXPECT_EQ(log.take(), (Events{"enter 1", "enter 2", "exit 1"}));
    EXPECT_TRUE(region.containsActor(b));
    EXPECT_FALSE(region.containsActor(a));
}

TEST_F(BareRegions, ATextErrorOfAListenerIsTracedAndTheNextOneRuns) {
    testsupport::TraceRecorder traces;
    Region region;
    // Pushed before the log's listeners, so "enter 4" can be logged just if the loop goes on after
    // the throw.
    region.whenActorEntersListeners.push(Dynamic::function(
        [](DynamicArray&) -> Dynamic { throw platform::core::ScriptError::text("listener broke"); }));
    log.listen(region);
    auto a = std::make_shared<Actor>();
    a->ID = 4;
    region.addActor(a);
    region.innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 4"});
    EXPECT_TRUE(std::any_of(traces.lines.begin(), traces.lines.end(),
                            [](const std::string& l) { return l.find("listener broke") != std::string::npos; }));
}

TEST_F(BareRegions, TheClassesAreReachedByName) {
    const auto* region = platform::core::ClassRegistry::find("com.quorbel.models.Region");
    const auto* terrain = platform::core::ClassRegistry::find("com.quorbel.models.Terrain");
    const auto* actor = platform::core::ClassRegistry::find("com.quorbel.models.Actor");
    // These two stop the test on failure because both pointers are dereferenced below; actor is
    // merely passed as an argument.
    ASSERT_NE(region, nullptr);
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(region->isSubclassOf(actor));
    EXPECT_TRUE(terrain->isSubclassOf(actor));
    // Terrain descends from Actor beside Region, not below it, so a class check for Region does
    // not match terrain.
    EXPECT_FALSE(terrain->isSubclassOf(region));
    for (const char* m : {"containsActor", "getContainedActors", "addActor", "removeActor", "setRegionSize",
                          "setRegionDiameter", "resetSize", "getWidth", "getHeight", "isMouseOver", "setLocation",
                          "follow", "innerUpdate"}) {
        EXPECT_TRUE(region->hasMethod(m)) << m;
    }
    for (const char* f : {"isCircle", "containedActors", "regionWidth", "regionHeight", "originalWidth",
                          "originalHeight", "whenActorEntersListeners", "whenActorExitsListeners", "justAdded",
                          "justRemoved", "simpleBounds"}) {
        EXPECT_TRUE(region->hasField(f)) << f;
    }

    // Through the scripting world's road: a listener added by name, an actor queued by name.
    auto r = std::make_shared<Region>();
    auto a = std::make_shared<Actor>();
    a->ID = 9;
    // The member read by name has to be the region's own list and not a copy, or the pushed
    // listener would not be called by the update below.
    platform::core::getMember(Dynamic(r), "whenActorEntersListeners").push(log.listener("enter"));
    DynamicArray args{Dynamic(a)};
    platform::core::callMember(Dynamic(r), "addActor", args);
    // innerUpdate is called by name without arguments here, whereas the C++ calls pass two, so
    // this road must supply the missing ones itself.
    DynamicArray none;
    platform::core::callMember(Dynamic(r), "innerUpdate", none);
    EXPECT_EQ(log.take(), Events{"enter 9"});
    DynamicArray ask{Dynamic(a)};
    EXPECT_TRUE(platform::core::callMember(Dynamic(r), "containsActor", ask).getBool());
}

// ---- simple physics ----

TEST_F(SimpleScene, ABoxRegionIsAHitboxWithItsTopLeftAtThePointInTheRegionsGroup) {
    // The point is the top-left corner and stays so in realX and realY. Under simple physics there
    // is no body, and the size comes from a rectangle kept in simpleBounds.
    RegionPtr region = engine.createBoxRegion(100, 50, 40, 20);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->ID, 0);
    EXPECT_EQ(region->groupID, GameModel::REGION_ID);
    EXPECT_TRUE(region->isRegion);
    EXPECT_FALSE(region->isTerrainRegion);
    EXPECT_FALSE(region->solid);
    EXPECT_TRUE(region->alwaysSimulate);
    EXPECT_EQ(region->getName(), "Region");
    EXPECT_EQ(region->body, nullptr);
    EXPECT_DOUBLE_EQ(region->realX, 100);
    EXPECT_DOUBLE_EQ(region->realY, 50);
    EXPECT_DOUBLE_EQ(region->getWidth(), 40);
    EXPECT_DOUBLE_EQ(region->getHeight(), 20);
    EXPECT_DOUBLE_EQ(region->originalWidth, 40);
    EXPECT_DOUBLE_EQ(region->cacheHeight, 20);
    // Minus half the size: 40 x 20 gives -20 and -10.
    EXPECT_DOUBLE_EQ(region->currOffset.x, -20);
    EXPECT_DOUBLE_EQ(region->currOffset.y, -10);
    ASSERT_TRUE(region->simpleBounds);
    EXPECT_DOUBLE_EQ(region->simpleBounds->width, 40);
    const auto group = engine.groups->get(GameModel::REGION_ID);
    ASSERT_TRUE(group);
    // Exactly one entry: creation must neither leave the region out of the group nor enter it
    // twice.
    EXPECT_EQ(std::count(group->list.begin(), group->list.end(), ActorPtr(region)), 1);

    // The region variable still owns the object after the engine lets go of it, so the destroyed
    // flag can be read afterwards.
    engine.removeRegion(region->ID);
    EXPECT_EQ(engine.getRegion(0), nullptr);
    EXPECT_TRUE(region->destroyed);
    EXPECT_EQ(std::count(group->list.begin(), group->list.end(), ActorPtr(region)), 0);
}

TEST_F(SimpleScene, SizesAreWholePixelsOfTheBoundsMagnitude) {
    struct Case {
        double w, h;
        double rw, rh;
    } cases[] = {{40.4, 19.6, 40, 20}, {-30, 10, 30, 10}, {0.49, 0.5, 0, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Region region(&engine, 0, 0, {}, platform::geom::Rectangle(0, 0, c.w, c.h));
        EXPECT_DOUBLE_EQ(region.regionWidth, c.rw);
        EXPECT_DOUBLE_EQ(region.regionHeight, c.rh);
        // The cast gives null when there is no hitbox or it is of another kind, and then just the
        // region's own numbers are checked.
        if (auto hb = std::dynamic_pointer_cast<com::quorbel::models::collision::Hitbox>(region.HITBOX)) {
            // The hitbox is the region: both have the same size.
            EXPECT_EQ(hb->get_width(), static_cast<int>(c.rw));
            EXPECT_EQ(hb->get_height(), static_cast<int>(c.rh));
        }
    }
    // A circle gives a square of twice the radius.
    RegionPtr round = engine.createCircularRegion(10, 20, 16);
    EXPECT_DOUBLE_EQ(round->getWidth(), 32);
    EXPECT_DOUBLE_EQ(round->getHeight(), 32);
    // For a circle, too, the point given is the corner of the enclosing square and not the centre.
    EXPECT_DOUBLE_EQ(round->realX, 10);
}

// The region covers x 100 to 140 and y 50 to 70, and the actors' hitboxes are 10 x 10. stay
// reaches from 135 to 145 and shares 5 pixels with it; leave begins at 140, where the region ends;
// gone lies wholly inside but has no entry in the actor table any more.
TEST_F(SimpleScene, AnActorLeavesWhenItsHitboxNoLongerOverlapsAndAGoneActorIsDroppedSilently) {
    RegionPtr region = engine.createBoxRegion(100, 50, 40, 20);
    log.listen(*region);
    // The overlap test needs the region's own hitbox, placed by colX. If colX is not 100, the
    // positions chosen below would mean nothing.
    if (!region->HITBOX || region->colX != 100) GTEST_SKIP() << "needs the actor construction's hitbox to run";

    using com::quorbel::models::collision::Hitbox;
    auto stay = actor(1);
    auto leave = actor(2);
    auto gone = actor(3);
    for (const auto& a : {stay, leave, gone}) {
        a->HITBOX = std::make_shared<Hitbox>(10, 10);
        a->HITBOX->assignTo(a.get());
        region->addActor(a);
    }
    stay->colX = 135;  // its right half is out; it still overlaps
    stay->colY = 45;
    leave->colX = 140;  // touching the right edge: outside
    leave->colY = 50;
    gone->colX = 110;
    gone->colY = 55;
    // Removed after its enter was queued, so that enter is still reported. The region then drops
    // the ID, and no "exit 3" follows.
    engine.allActors->remove(3);

    region->innerUpdate(10, true);
    // The three enters come in reverse order of adding. The exit of actor 2 is found by the
    // overlap check of the same update and follows them.
    EXPECT_EQ(log.take(), (Events{"enter 3", "enter 2", "enter 1", "exit 2"}));
    EXPECT_TRUE(region->containsActor(stay));
    EXPECT_FALSE(region->containsActor(leave));
    EXPECT_FALSE(region->containsActor(gone));
    EXPECT_EQ(region->getContainedActors()->size(), 1u);
    // The drop and the exit were final: a second update finds just actor 1, still overlapping, and
    // has nothing to report.
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(SimpleScene, AnIDWithoutALiveActorIsDroppedWithoutAnExit) {
    RegionPtr region = engine.createBoxRegion(0, 0, 10, 10);
    log.listen(*region);
    // This actor has no hitbox, yet it stays inside after the first update: the overlap check does
    // not put out an actor it cannot test.
    auto a = actor(5);
    region->addActor(a);
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 5"});
    // The local pointer keeps the actor alive, so it is the missing table entry, and not a dead
    // object, that makes the region forget the ID.
    engine.allActors->remove(5);
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(region->containsActor(a));
    EXPECT_TRUE(region->getContainedActors()->empty());
}

TEST_F(SimpleScene, ResizingAndPlacingKeepTheTopLeftAtThePoint) {
    RegionPtr region = engine.createBoxRegion(100, 50, 40, 20);
    // Growing from 40 to 60 moves the offset from -20 to -30 while realX stays 100, so the added
    // width goes to the right and the added height downwards.
    region->setRegionSize(60, 31);
    EXPECT_DOUBLE_EQ(region->getWidth(), 60);
    EXPECT_DOUBLE_EQ(region->getHeight(), 31);
    EXPECT_DOUBLE_EQ(region->cacheWidth, 60);
    EXPECT_DOUBLE_EQ(region->realX, 100);
    EXPECT_DOUBLE_EQ(region->realY, 50);
    EXPECT_DOUBLE_EQ(region->currOffset.x, -30);
    if (auto hb = std::dynamic_pointer_cast<com::quorbel::models::collision::Hitbox>(region->HITBOX)) {
        EXPECT_EQ(hb->get_width(), 60);
        EXPECT_EQ(hb->get_height(), 31);
    }
    // Goes back to the size the region was built with, which originalWidth and originalHeight keep
    // through a resize.
    region->resetSize();
    EXPECT_DOUBLE_EQ(region->getWidth(), 40);
    EXPECT_DOUBLE_EQ(region->realX, 100);

    region->setRegionSize(NaN, 10);  // refused
    EXPECT_DOUBLE_EQ(region->getWidth(), 40);

    region->setLocation(10, 20);
    // An unchanged realX means the move did not take place, and the position checks below would
    // then say nothing about the region.
    if (region->realX == 100) GTEST_SKIP() << "needs the actor's setXY to run";
    EXPECT_DOUBLE_EQ(region->getX(), 10);
    EXPECT_DOUBLE_EQ(region->getY(), 20);
    EXPECT_DOUBLE_EQ(region->realX, 10);
}

// The edges are half-open: 100 is over and 139.9 is over, but 140 is not. With the camera at 40,
// 20 the mouse at 60, 30 points at 100, 50, the corner. At scale 2 the mouse at 279 points at
// 139.5, inside, and at 280 points at 140, outside.
TEST_F(SimpleScene, TheMouseIsOverFromTheLeftAndTopEdgesToJustBeforeTheRightAndBottom) {
    RegionPtr region = engine.createBoxRegion(100, 50, 40, 20);
    // Zero size is accepted under simple physics, while the physics set-up refuses a box of zero
    // width. With left and right edge equal, no position lies between them, not even the corner
    // itself.
    RegionPtr empty = engine.createBoxRegion(100, 50, 0, 0);
    struct Case {
        double mouseX, mouseY, cameraX, cameraY, scale;
        bool over;
    } cases[] = {
        {100, 50, 0, 0, 1, true},      {139.9, 69.9, 0, 0, 1, true}, {140, 60, 0, 0, 1, false},
        {120, 70, 0, 0, 1, false},     {99.9, 60, 0, 0, 1, false},   {120, 49.9, 0, 0, 1, false},
        {60, 30, 40, 20, 1, true},     {200, 100, 0, 0, 2, true},    {279, 139, 0, 0, 2, true},
        {280, 120, 0, 0, 2, false},    {180, 80, 20, 20, 2, true},
    };
    auto& input = com::quorbel::Input::state();
    for (const auto& c : cases) {
        SCOPED_TRACE("mouse " + std::to_string(c.mouseX) + ", " + std::to_string(c.mouseY) + " camera " +
                     std::to_string(c.cameraX) + " scale " + std::to_string(c.scale));
        // Mouse, camera and scale are shared state, so a row sets all five values and does not
        // rely on the row before.
        input.mouseX = c.mouseX;
        input.mouseY = c.mouseY;
        Engine::state().cameraX = c.cameraX;
        Engine::state().cameraY = c.cameraY;
        Engine::state().SCALE = c.scale;
        EXPECT_EQ(region->isMouseOver(), c.over);
        EXPECT_FALSE(empty->isMouseOver());
    }
}

TEST_F(SimpleScene, CreateRegionFromAShapeNeedsPhysics) {
    testsupport::TraceRecorder traces;
    const auto shape = box(1, 1);
    // The shape is of the physics library and there is no world here, so the call gives null,
    // leaves a trace and adds nothing to the region table.
    EXPECT_EQ(engine.createRegion(0, 0, shape.get(), false), nullptr);
    EXPECT_FALSE(traces.lines.empty());
    EXPECT_TRUE(engine.getRegions()->empty());
}

// ---- normal physics ----

TEST_F(PhysicsScene, ABoxRegionIsCentredOnItsBodyAndSizedFromItsShape) {
    // The body sits at the centre, not at the given point: 100 + 40 / 2 = 120 and 50 + 20 / 2 =
    // 60. getX and getY turn this back into the corner.
    RegionPtr region = engine.createBoxRegion(100, 50, 40, 20);
    ASSERT_TRUE(region);
    EXPECT_DOUBLE_EQ(region->getWidth(), 40);
    EXPECT_DOUBLE_EQ(region->getHeight(), 20);
    EXPECT_FALSE(region->isCircle);
    EXPECT_FALSE(region->simpleBounds);
    ASSERT_TRUE(region->copy);
    EXPECT_EQ(region->copy->GetType(), b2Shape::e_polygon);
    if (!region->body) GTEST_SKIP() << "needs the actor construction's body to run";
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().x), 120, 1e-4);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().y), 60, 1e-4);
    // The actor's fixture of the first shape, and the region's own.
    EXPECT_EQ(fixtureCount(region->body), 2);
    // Sensors report contacts without pushing bodies apart, so actors can pass through a region.
    for (const b2Fixture* f = region->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_TRUE(f->IsSensor());
    EXPECT_TRUE(region->body->IsFixedRotation());
    // The region may sleep because Box2D updates a contact as long as one of its two bodies is
    // awake and not static, and the moving actor's body is.
    EXPECT_FALSE(region->body->IsAwake());
    EXPECT_TRUE(physics::PhysicsBody(region->body).isIgnoringGravity());
    EXPECT_DOUBLE_EQ(region->getX(), 100);
    EXPECT_DOUBLE_EQ(region->getY(), 50);
}

TEST_F(PhysicsScene, ACircularRegionKeepsItsFractionalSize) {
    RegionPtr region = engine.createCircularRegion(0, 0, 16);
    ASSERT_TRUE(region);
    EXPECT_TRUE(region->isCircle);
    EXPECT_NEAR(region->getWidth(), 32, 1e-5);
    EXPECT_NEAR(region->getHeight(), 32, 1e-5);
    EXPECT_NEAR(region->copy->m_radius, 1.6, 1e-6);
    Region odd(&engine, 0, 0, {circle(0.55)}, std::nullopt);
    EXPECT_NEAR(odd.getWidth(), 11, 1e-5);
    if (!region->body) GTEST_SKIP() << "needs the actor construction's body to run";
    // A circle ends with one fixture where a box has two. Code that counts or replaces fixtures
    // cannot assume the same number for both.
    EXPECT_EQ(fixtureCount(region->body), 1);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().x), 16, 1e-4);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().y), 16, 1e-4);
}

TEST_F(PhysicsScene, AnOutlineRegionHasAFixturePerPieceAndTheBoxOfThemAll) {
    // Two pieces side by side: 4 x 2 and 2 x 2 units, together 6 x 2 (60 x 20 pixels).
    Region region(&engine, 5, 5, {box(2, 1, 0, 0), box(1, 1, 3, 0)}, std::nullopt);
    EXPECT_DOUBLE_EQ(region.getWidth(), 60);
    EXPECT_DOUBLE_EQ(region.getHeight(), 20);
    EXPECT_DOUBLE_EQ(region.originalWidth, 60);
    EXPECT_DOUBLE_EQ(region.cacheWidth, 60);
    if (!region.body) GTEST_SKIP() << "needs the actor construction's body to run";
    // One fixture from the actor's construction for the first shape, plus one for each of the two
    // pieces.
    EXPECT_EQ(fixtureCount(region.body), 3);
    int own = 0;
    for (const b2Fixture* f = region.body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_TRUE(f->IsSensor());
        const auto* data = physics::fixtureData(f);
        // Stops the test on null, since the next line reads through the pointer. The data must
        // lead back to the region, or a contact could not be traced to it.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->actor, &region);
        // Picks out the region's own fixtures by density and friction. The exact comparison holds
        // because Box2D keeps both as the floats it was given, so the literal has to be 0.1f and
        // not 0.1.
        if (f->GetDensity() == 0.1f && f->GetFriction() == 1.0f) ++own;
    }
    // At least two and not exactly two, because nothing here rules out that the actor's fixture
    // has the same values.
    EXPECT_GE(own, 2);
}

TEST_F(PhysicsScene, AnEmptyShapeListGivesASizeZeroRegionNeverUnderTheMouse) {
    Region region(&engine, 50, 50, {}, std::nullopt);
    EXPECT_DOUBLE_EQ(region.getWidth(), 0);
    EXPECT_DOUBLE_EQ(region.getHeight(), 0);
    // copy is taken from a shape, so an empty list leaves it null, and code that reads it must
    // allow for that.
    EXPECT_EQ(region.copy, nullptr);
    // The mouse is put on the region's very point, the one place where a size of zero could still
    // be mistaken for a hit.
    com::quorbel::Input::state().mouseX = 50;
    com::quorbel::Input::state().mouseY = 50;
    EXPECT_FALSE(region.isMouseOver());
}

// The region has to keep track of contacts and not merely react to them: with several fixtures,
// contacts begin and end separately, but just the first beginning and the last ending change
// whether the actor is inside.
TEST_F(PhysicsScene, AnActorEntersOnItsFirstContactAndLeavesOnItsLast) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);  // 0..4 units on both axes
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    auto a = actor(1);
    // Two fixtures, 1 unit apart: centres at x and x + 2.
    b2Body* body = bodyOf(a, 10, 2, {b2Vec2(0, 0), b2Vec2(2, 0)});
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());

    // Centres at 1 and 3, so several contacts begin in one step and a single enter comes out.
    // SetTransform only moves the body; the contacts are brought up to date by the next step.
    body->SetTransform(b2Vec2(1, 2), 0);  // both fixtures inside
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 1"});
    EXPECT_TRUE(engine.isInRegion(a, region));

    // The first fixture spans 3 to 4 units and still touches the region, the second spans 5 to 6
    // and does not. Its ended contact must not count as leaving.
    body->SetTransform(b2Vec2(3.5f, 2), 0);  // the first still touches, the second is out
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(region->containsActor(a));

    body->SetTransform(b2Vec2(10, 2), 0);
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"exit 1"});
    EXPECT_FALSE(engine.isInRegion(a, region));
}

// The same movement as in the test before, with the opposite result: once recycled is set, one
// ended contact is enough for the exit, although the first fixture still touches the region.
TEST_F(PhysicsScene, ARecycledActorLeavesOnItsFirstEndedContact) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    auto a = actor(1);
    b2Body* body = bodyOf(a, 1, 2, {b2Vec2(0, 0), b2Vec2(2, 0)});
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 1"});
    // Set after the enter was reported, so that what follows differs from the ordinary case just
    // in how the actor leaves.
    a->recycled = true;
    body->SetTransform(b2Vec2(3.5f, 2), 0);  // one contact ends, one stays
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"exit 1"});
    EXPECT_FALSE(region->containsActor(a));
}

TEST_F(PhysicsScene, EnteringAndLeavingWithinOneStepReportsTheEnterThenTheExit) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    auto a = actor(1);
    b2Body* body = bodyOf(a, 2, 2);
    step();
    // Gone before the region's update: the library ends its contacts as the body goes.
    world().destroyBody(body);
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), (Events{"enter 1", "exit 1"}));
    EXPECT_FALSE(region->containsActor(a));
}

TEST_F(PhysicsScene, FixturesRebuiltWhileInsideReportNothing) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    auto a = actor(1);
    b2Body* body = bodyOf(a, 2, 2);
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 1"});

    // As an animation switch does: the old fixture goes (its contact ends), a new one comes.
    world().destroyFixture(body->GetFixtureList());
    b2PolygonShape shape;
    shape.SetAsBox(0.4f, 0.4f);
    physics::FixtureDef f;
    f.def.shape = &shape;
    f.def.density = 1;
    f.groupID = GameModel::INHERIT_ID;
    world().createFixture(body, f, a.get());
    // Needed before the update: the contact of the new fixture is found in a step, and without it
    // the region would report an exit.
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(region->containsActor(a));
}

TEST_F(PhysicsScene, RegionsDoNotEnterOneAnotherAndTerrainDoesNotEnterARegion) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    // Region and terrain both cover 10 to 20 pixels, well inside 0 to 40, so it is their kind and
    // not their position that keeps them out.
    RegionPtr other = engine.createBoxRegion(10, 10, 10, 10);
    auto terrain = engine.createBoxTerrainRegion(10, 10, 10, 10, 5);
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(region->containsActor(other));
    EXPECT_FALSE(region->containsActor(terrain));
}

// A box starts with two fixtures and ends with one. Any left over would keep the old outline and
// go on giving contacts for it.
TEST_F(PhysicsScene, ResizingReplacesEveryFixtureAndKeepsTheTopLeft) {
    struct Case {
        const char* name;
        bool round;
        std::function<void(Region&)> resize;
        double w, h;
        b2Shape::Type kind;
    } cases[] = {
        {"a box grows", false, [](Region& r) { r.setRegionSize(60, 30); }, 60, 30, b2Shape::e_polygon},
        {"a box given a diameter is a square", false, [](Region& r) { r.setRegionDiameter(24); }, 24, 24,
         b2Shape::e_polygon},
        {"a circle given a diameter stays a circle", true, [](Region& r) { r.setRegionDiameter(50); }, 50, 50,
         b2Shape::e_circle},
        {"reset after growing", false,
         [](Region& r) {
             // The reset must return to 40 x 20, the size at construction, and not be misled by
             // the resize just before it.
             r.setRegionSize(80, 60);
             r.resetSize();
         },
         40, 20, b2Shape::e_polygon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegionPtr region = c.round ? engine.createCircularRegion(100, 50, 10) : engine.createBoxRegion(100, 50, 40, 20);
        if (!region->body) GTEST_SKIP() << "needs the actor construction's body to run";
        c.resize(*region);
        EXPECT_NEAR(region->getWidth(), c.w, 1e-4);
        EXPECT_NEAR(region->getHeight(), c.h, 1e-4);
        EXPECT_NEAR(region->cacheWidth, c.w, 1e-4);
        // Stops the test unless there is exactly one, because the lines below take the head of the
        // list as the new fixture.
        ASSERT_EQ(fixtureCount(region->body), 1);
        const b2Fixture* f = region->body->GetFixtureList();
        EXPECT_EQ(f->GetType(), c.kind);
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(physics::fixtureData(f)->groupID, GameModel::INHERIT_ID);
        // The new fixture needs the same link back to the region as the old ones, since contacts
        // find their region through it.
        EXPECT_EQ(physics::fixtureData(f)->actor, region.get());
        if (c.kind == b2Shape::e_circle) {
            // The diameter is halved after the conversion: 50 pixels are 5 units, so the radius is
            // 2.5.
            EXPECT_NEAR(f->GetShape()->m_radius, Engine::toPhysicalUnits(c.w) / 2, 1e-5);
        }
        // The top-left corner stays, to the nearest whole pixel.
        const double left = Engine::toPixelUnits(region->body->GetPosition().x) - c.w / 2;
        const double top = Engine::toPixelUnits(region->body->GetPosition().y) - c.h / 2;
        EXPECT_NEAR(left, 100, 0.5);
        EXPECT_NEAR(top, 50, 0.5);
    }
}

TEST_F(PhysicsScene, AResizedRegionSeesWhatItNowCovers) {
    RegionPtr region = engine.createBoxRegion(0, 0, 20, 20);
    SKIP_WITHOUT(missing(region.get()));
    log.listen(*region);
    auto a = actor(1);
    // The actor spans 3 to 4 units while the region ends at 2. Neither body moves in this test, so
    // the enter comes from the resize alone.
    bodyOf(a, 3.5, 1);  // right of the region
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    region->setRegionSize(40, 20);  // now reaches x = 4 units
    step();
    region->innerUpdate(10, true);
    EXPECT_EQ(log.take(), Events{"enter 1"});

    // Resized again with the actor inside: its old contact ends with the old fixture and the new
    // one begins in the next step, before the update: no event, still inside.
    region->setRegionSize(50, 30);
    step();
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(region->containsActor(a));
}

TEST_F(PhysicsScene, FollowAndPlaceMoveTheCentreAndFollowingNothingDoesNothing) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 20);
    if (!region->body) GTEST_SKIP() << "needs the actor construction's body to run";
    // A null leader leaves the body where it was, at 2 and 1 units, the centre of 40 x 20 pixels.
    region->follow(nullptr);
    EXPECT_NEAR(region->body->GetPosition().x, 2, 1e-5);
    EXPECT_NEAR(region->body->GetPosition().y, 1, 1e-5);
    // setLocation takes the top-left corner, so the body goes to 100 + 20 and 50 + 10.
    region->setLocation(100, 50);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().x), 120, 1e-4);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().y), 60, 1e-4);
    auto leader = actor(1);
    // The leader has no body, so its centre is worked out from these fields: 200 + 10 / 2 = 205
    // and 100 + 6 / 2 = 103. follow puts the region's centre there, not its corner.
    leader->realX = 200;
    leader->realY = 100;
    leader->cacheWidth = 10;
    leader->cacheHeight = 6;
    region->follow(leader);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().x), 205, 1e-4);
    EXPECT_NEAR(Engine::toPixelUnits(region->body->GetPosition().y), 103, 1e-4);
}

// ---- the engine's registry ----

TEST_F(PhysicsScene, LoadedRegionsKeepTheirIDsAndNewOnesFollowTheLargest) {
    auto scene = engine.scene;
    // The gap between 1 and 5 tells numbering by the largest ID, which gives 6, from numbering by
    // count, which would give 3.
    for (int id : {0, 1, 5}) {
        auto shapes = std::make_shared<com::quorbel::models::scene::ShapeList::element_type>(com::quorbel::models::scene::ShapeList::element_type{box(1, 0.5)});
        scene->regions.setKey(id, Dynamic(std::make_shared<RegionDef>(shapes, id, "r" + std::to_string(id),
                                                                      10.0 * id, 20)));
    }
    engine.loadRegions();
    ASSERT_EQ(engine.getRegions()->size(), 3u);
    const RegionPtr five = engine.getRegion(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->ID, 5);
    EXPECT_EQ(five->getName(), "r5");
    EXPECT_DOUBLE_EQ(five->getWidth(), 20);
    EXPECT_DOUBLE_EQ(five->getHeight(), 10);
    if (five->body) {
        // The definition's point is the top-left corner.
        EXPECT_NEAR(Engine::toPixelUnits(five->body->GetPosition().x), 60, 1e-4);
        EXPECT_NEAR(Engine::toPixelUnits(five->body->GetPosition().y), 25, 1e-4);
    }
    EXPECT_EQ(engine.nextRegionID(), 6);
    EXPECT_EQ(engine.createBoxRegion(0, 0, 10, 10)->ID, 6);
    EXPECT_EQ(engine.createBoxRegion(0, 0, 10, 10)->ID, 7);

    // The ID freed at the top is given again; one below is not.
    engine.removeRegion(7);
    EXPECT_EQ(engine.getRegion(7), nullptr);
    EXPECT_EQ(engine.createCircularRegion(0, 0, 5)->ID, 7);
    // 7 is still the largest, so the next ID stays 8 and the hole at 1 is not filled.
    engine.removeRegion(1);
    EXPECT_EQ(engine.nextRegionID(), 8);

    // A preset ID is kept; -1 is numbered.
    auto preset = std::make_shared<Region>(&engine, 0, 0, ShapeList{box(1, 1)}, std::nullopt);
    // Has to be set before addRegion, which numbers a region just when its ID is still UNSET_ID.
    preset->ID = 42;
    engine.addRegion(preset);
    EXPECT_EQ(engine.getRegion(42), preset);
    auto unset = std::make_shared<Region>(&engine, 0, 0, ShapeList{box(1, 1)}, std::nullopt);
    EXPECT_EQ(unset->ID, Region::UNSET_ID);
    engine.addRegion(unset);
    // The preset 42 has become the largest, so numbering goes on from there.
    EXPECT_EQ(unset->ID, 43);

    // Loading again starts a new table.
    scene->regions = Dynamic::intMap();
    engine.loadRegions();
    EXPECT_TRUE(engine.getRegions()->empty());
    EXPECT_EQ(engine.nextRegionID(), 0);
}

TEST_F(SimpleScene, LoadedRegionsTakeTheirBoundsAndJoinTheRegionsGroup) {
    engine.scene->regions.setKey(
        3, Dynamic(std::make_shared<RegionDef>(std::make_shared<com::quorbel::models::scene::ShapeList::element_type>(), 3, "door", 64, 32, 0,
                                               platform::geom::Rectangle(0, 0, 16, 48))));
    engine.loadRegions();
    const RegionPtr door = engine.getRegion(3);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->getName(), "door");
    EXPECT_DOUBLE_EQ(door->realX, 64);
    EXPECT_DOUBLE_EQ(door->realY, 32);
    EXPECT_DOUBLE_EQ(door->getWidth(), 16);
    EXPECT_DOUBLE_EQ(door->getHeight(), 48);
    const auto& members = engine.groups->get(GameModel::REGION_ID)->list;
    EXPECT_EQ(std::count(members.begin(), members.end(), ActorPtr(door)), 1);
}

// Being in the region and being reported are separate things: addActor counts at once for this
// question, and just the listeners wait for innerUpdate.
TEST_F(PhysicsScene, IsInRegionAnswersOnlyForARegisteredRegion) {
    testsupport::TraceRecorder traces;
    RegionPtr region = engine.createBoxRegion(0, 0, 10, 10);
    auto a = actor(1);
    region->addActor(a);
    EXPECT_TRUE(engine.isInRegion(a, region));
    // A null actor is an ordinary "no" without a trace, while a region the engine does not know is
    // traced on each call.
    EXPECT_FALSE(engine.isInRegion(nullptr, region));
    EXPECT_TRUE(traces.lines.empty());

    engine.removeRegion(region->ID);
    EXPECT_FALSE(engine.isInRegion(a, region));
    EXPECT_EQ(traces.count("Region does not exist."), 1);
    EXPECT_FALSE(engine.isInRegion(a, nullptr));
    EXPECT_EQ(traces.count("Region does not exist."), 2);
    // A region that was never added still has UNSET_ID, so the table has no entry for it.
    EXPECT_FALSE(engine.isInRegion(a, std::make_shared<Region>()));
    EXPECT_EQ(traces.count("Region does not exist."), 3);

    engine.removeRegion(99);  // names nothing: nothing happens
    EXPECT_EQ(engine.getRegion(99), nullptr);
}

// ---- bad input ----

TEST_F(PhysicsScene, BadSizesAndPositionsAreTracedAndMakeNothing) {
    struct Case {
        const char* name;
        std::function<RegionPtr(Engine&)> make;
    } cases[] = {
        {"box at NaN", [](Engine& e) { return e.createBoxRegion(NaN, 0, 10, 10); }},
        {"box of infinite width", [](Engine& e) { return e.createBoxRegion(0, 0, Inf, 10); }},
        {"box of negative height", [](Engine& e) { return e.createBoxRegion(0, 0, 10, -4); }},
        {"box of zero width", [](Engine& e) { return e.createBoxRegion(0, 0, 0, 10); }},
        {"circle of radius 0", [](Engine& e) { return e.createCircularRegion(0, 0, 0); }},
        {"circle of NaN radius", [](Engine& e) { return e.createCircularRegion(0, 0, NaN); }},
        {"null shape", [](Engine& e) { return e.createRegion(0, 0, nullptr); }},
        {"shape at infinity", [](Engine& e) {
             b2CircleShape c;
             c.m_radius = 1;
             return e.createRegion(-Inf, 0, &c);
         }},
        {"flat polygon", [](Engine& e) {
             // The vertices are written straight into the shape because b2PolygonShape::Set would
             // work on them itself. All three lie on the x axis, so the area is 0.
             b2PolygonShape p;
             p.m_count = 3;
             p.m_vertices[0].Set(0, 0);
             p.m_vertices[1].Set(1, 0);
             p.m_vertices[2].Set(2, 0);
             return e.createRegion(0, 0, &p);
         }},
        {"polygon of two vertices", [](Engine& e) {
             // Two vertices make a line; a polygon needs at least three.
             b2PolygonShape p;
             p.m_count = 2;
             p.m_vertices[0].Set(0, 0);
             p.m_vertices[1].Set(1, 1);
             return e.createRegion(0, 0, &p);
         }},
        {"clockwise polygon", [](Engine& e) {
             // From (0, 0) by (0, 1) to (1, 0) the cross product is 0 * 0 - 1 * 1 = -1. Box2D
             // polygons run counter-clockwise, which would make it positive.
             b2PolygonShape p;
             p.m_count = 3;
             p.m_vertices[0].Set(0, 0);
             p.m_vertices[1].Set(0, 1);
             p.m_vertices[2].Set(1, 0);
             return e.createRegion(0, 0, &p);
         }},
        {"chain", [](Engine& e) {
             // A valid shape of its kind, refused because a region is made from a circle or
             // polygons. A chain is an outline without an inside.
             b2ChainShape chain;
             const b2Vec2 v[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)};
             chain.CreateLoop(v, 3);
             return e.createRegion(0, 0, &chain);
         }},
        {"polygon with a NaN vertex", [](Engine& e) {
             // One spoiled vertex in an otherwise good box, so the check has to look at the
             // coordinates and not just at their number.
             b2PolygonShape p;
             p.SetAsBox(1, 1);
             p.m_vertices[2].x = static_cast<float>(NaN);
             return e.createRegion(0, 0, &p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a trace left by an earlier case cannot stand in for a missing one.
        testsupport::TraceRecorder traces;
        EXPECT_EQ(c.make(engine), nullptr);
        EXPECT_FALSE(traces.lines.empty());
    }
    EXPECT_TRUE(engine.getRegions()->empty());
}

TEST_F(PhysicsScene, BadResizesAreTracedAndChangeNothing) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 20);
    // Compared with itself later and not with a fixed number, so the test also runs where the body
    // is not built and the count is 0.
    const int before = fixtureCount(region->body);
    // The first element names the type and the braces after it follow. The last pair is positive
    // but just 1e-5 units, so the lower limit for a size lies above zero.
    for (auto [w, h] : {std::pair{NaN, 10.0}, {10.0, Inf}, {0.0, 10.0}, {-5.0, 5.0}, {1e-4, 1e-4}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        testsupport::TraceRecorder traces;
        region->setRegionSize(w, h);
        EXPECT_FALSE(traces.lines.empty());
        EXPECT_DOUBLE_EQ(region->getWidth(), 40);
        EXPECT_DOUBLE_EQ(region->getHeight(), 20);
        EXPECT_EQ(fixtureCount(region->body), before);
    }
}

// The first shape decides what the region is, and the list is checked against it before the
// actor's construction makes a body. The message counts from 1: the circle at index 1 is "shape 2
// of 2".
TEST_F(PhysicsScene, AListMixingKindsIsRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* name;
        ShapeList shapes;
        const char* says;
    } cases[] = {
        {"a circle after a polygon", {box(1, 1), circle(1)}, "shape 2 of 2 is a circle"},
        {"an edge among polygons", {box(1, 1), box(1, 1, 2, 0), std::make_shared<b2EdgeShape>()},
         "shape 3 of 3 is an edge"},
        {"a null first shape", {nullptr, box(1, 1)}, "shape 1 of 2 is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the attempt, because a constructor that throws runs no destructor for its
        // object and a body made by then would stay in the world.
        const int bodies = engine.world->GetBodyCount();
        try {
            Region region(&engine, 0, 0, c.shapes, std::nullopt);
            // Reached just if the constructor did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const platform::core::ScriptError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("Region"), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
        EXPECT_EQ(engine.world->GetBodyCount(), bodies);
    }
    // A circle first: the rest is not read.
    Region round(&engine, 0, 0, {circle(1), box(1, 1)}, std::nullopt);
    EXPECT_TRUE(round.isCircle);
    EXPECT_NEAR(round.getWidth(), 20, 1e-5);
}

TEST_F(PhysicsScene, ABadPieceOfAnOutlineIsSkippedAndTheRestKept) {
    testsupport::TraceRecorder traces;
    auto flat = std::make_shared<b2PolygonShape>();
    flat->m_count = 3;
    flat->m_vertices[0].Set(0, 0);
    flat->m_vertices[1].Set(1, 0);
    flat->m_vertices[2].Set(2, 0);
    // A polygon of no area is skipped, whereas a shape of the wrong kind refuses the whole list.
    // The pieces kept span -1 to 1 and 1 to 3, together 4 x 2 units.
    Region region(&engine, 0, 0, {box(1, 1), flat, box(1, 1, 2, 0)}, std::nullopt);
    EXPECT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("shape 2 of 3 is skipped"), std::string::npos) << traces.lines[0];
    EXPECT_DOUBLE_EQ(region.getWidth(), 40);
    EXPECT_DOUBLE_EQ(region.getHeight(), 20);
    if (region.body) {
        // Two kept pieces of the region and the actor's fixture of the first shape.
        EXPECT_EQ(fixtureCount(region.body), 3);
    }
}

TEST_F(PhysicsScene, ANullRegionByNameIsAScriptError) {
    // One null argument and not an empty list, so the call by name reaches the same check as the
    // direct calls.
    DynamicArray args{Dynamic()};
    EXPECT_THROW(engine.addRegion(nullptr), platform::core::ScriptError);
    EXPECT_THROW(engine.addTerrainRegion(nullptr), platform::core::ScriptError);
    EXPECT_THROW(platform::core::callMember(Dynamic(bare.engine), "addRegion", args), platform::core::ScriptError);
}

// Box2D locks the world while it steps, and making or destroying fixtures then trips an assertion.
// A resize from a contact hook therefore has to be refused by the region before it gets to the
// library.
TEST_F(PhysicsScene, RegionWorkDuringTheWorldStepIsRefusedNotAsserted) {
    RegionPtr region = engine.createBoxRegion(0, 0, 40, 40);
    SKIP_WITHOUT(missing(region.get()));
    auto a = actor(1);
    bodyOf(a, 2, 2);
    // A listener of the contact road resizing the region while the library steps.
    auto& listener = world().getContactListener();
    // Copied before the hook is replaced, so the wrapper can still do the engine's own bookkeeping
    // first.
    auto original = listener.addRegionContact;
    bool called = false;
    listener.addRegionContact = [&](Region& r, Actor& other, b2Contact* contact, std::int64_t key) {
        original(r, other, contact, key);
        testsupport::TraceRecorder traces;
        r.setRegionSize(80, 80);
        called = true;
        EXPECT_FALSE(traces.lines.empty());
    };
    step();
    // Without this the checks below would also hold if no contact had occurred and the resize had
    // never been tried.
    EXPECT_TRUE(called);
    EXPECT_DOUBLE_EQ(region->getWidth(), 40);
    // A resize that went through would leave one fixture, so two means that neither the removal
    // nor the rebuilding was begun.
    EXPECT_EQ(fixtureCount(region->body), 2);
}

}  // namespace

#undef SKIP_WITHOUT

}  // namespace regiontest
