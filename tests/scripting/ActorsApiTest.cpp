// The actor family of the scripting API on a bare engine: creation at once, from the pool and in
// the next scene, with its layer forms and traces; type, actor and group lookups; regions in both
// collision modes and their contents; gravity, continuous collision and bullets; and every name
// called with no arguments and with wrong kinds, with and without an engine.
#include "../actors/ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/DeferredActor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/scene/Layer.h"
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

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::ActorTypePtr;
using com::quorbel::Engine;
using com::quorbel::LayerPtr;
using com::quorbel::RegionPtr;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Group;
using com::quorbel::models::scene::Layer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

const platform::core::ClassInfo& scriptClass() {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return *info;
}

// Goes through the class registry as a call by name does, so a test can compare its Dynamic result
// with that of the typed C++ call.
Dynamic call(const std::string& name, DynamicArray args = {}) { return scriptClass().callStatic(name, args); }

// A bare engine with the built-in "Actors" group and, besides its layer 0, a bottom layer 2.
struct ActorsApi : ::testing::Test {
    // The flag is set here, before a derived constructor body runs, so ActorsApiPhysics can call
    // initPhysics with NO_PHYSICS already false.
    explicit ActorsApi(bool noPhysics = true) {
        Engine::state().NO_PHYSICS = noPhysics;
        // The group is entered under its ID and under its name, because the two lookups use
        // separate tables.
        e.groups->set(3, actorsGroup);
        e.reverseGroups->set("Actors", actorsGroup);
        bottom = std::make_shared<Layer>(2, "back", -1, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
        // Layer 2 is entered by ID, by its draw order -1 and as the bottom layer. The tests reach
        // it both as layer ID 2 and as the BACK position, which are different kinds of argument.
        e.layers->set(2, bottom);
        e.layersToDraw->set(-1, bottom);
        e.bottomLayer = bottom;
    }

    // Mode 1 is the default here. Tests that need a Box2D body pass 0, as in type(40, 0), and mode
    // 2 serves as the contrast in the simple collision test.
    static ActorTypePtr type(int ID, std::int32_t physicsMode = 1) {
        return std::make_shared<ActorType>(ID, 0, "T" + std::to_string(ID), 3, -1, ActorType::BehaviorValues{},
                                           b2BodyDef{}, physicsMode, false, true, false);
    }

    // Declared before e, which binds to the engine it owns. Members are initialised in declaration
    // order, so moving this below e would bind e through an object that is not built yet.
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    std::shared_ptr<Group> actorsGroup = std::make_shared<Group>(3, "Actors");
    LayerPtr bottom;
    ActorTypePtr t = type(20);
};

// The base constructor finishes first, so the groups and layers are in place and physics is
// enabled when initPhysics runs.
struct ActorsApiPhysics : ActorsApi {
    ActorsApiPhysics() : ActorsApi(false) { e.initPhysics(); }
};

// ---- actors ----

TEST_F(ActorsApiPhysics, CreateActorTruncatesToTheTopLeftAndTakesALayerID) {
    ActorPtr a = Script::createActor(type(40, 0), 10.9, -3.7, 0);
    ASSERT_NE(a, nullptr);
    // The position is cut towards zero, not rounded down: 10.9 becomes 10 and -3.7 becomes -3,
    // where rounding down would give -4.
    EXPECT_EQ(a->getX(), 10);
    EXPECT_EQ(a->getY(), -3);
    EXPECT_EQ(a->getLayerID(), 0);
    EXPECT_EQ(Script::getLastCreatedActor(), a);

    // 2 is a layer ID here, not the BACK position.
    EXPECT_EQ(Script::createActor(t, 0, 0, 2)->getLayerID(), 2);

    testsupport::TraceRecorder trace;
    // An unknown layer ID does not stop the creation. The actor goes to the top layer and two
    // traces report it.
    ActorPtr lost = Script::createActor(t, 0, 0, 7);
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(trace.has("Layer ID \"7\" does not exist"));
    EXPECT_TRUE(trace.has("Assuming top layer"));
    EXPECT_EQ(lost->getLayer(), e.topLayer);
}

TEST_F(ActorsApi, CreateActorOfNullTypeTracesAndStoresNull) {
    // Creates a real actor first, so that the null read back below shows that the failed call
    // overwrote the last created actor rather than finding it unset.
    Script::createActor(t, 0, 0, 0);
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::createActor(nullptr, 0, 0, 0), nullptr);
    EXPECT_TRUE(trace.has("Tried to create actor with null or invalid type."));
    EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
    // A position no int can hold is refused by the engine, not truncated by a raw cast.
    EXPECT_EQ(Script::createActor(t, std::nan(""), 0, 0), nullptr);
    EXPECT_EQ(Script::createActor(t, 1e300, 0, 0), nullptr);
}

TEST_F(ActorsApi, CreateRecycledActorTakesALayerPosition) {
    EXPECT_EQ(Script::createRecycledActor(t, 0, 0, Script::BACK)->getLayer(), bottom);
    testsupport::TraceRecorder trace;
    // The last argument is a position here, not a layer ID. A value outside FRONT, MIDDLE and BACK
    // is traced and falls back to the top layer, and the actor is still made.
    ActorPtr a = Script::createRecycledActor(t, 0, 0, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(trace.has("Layer order identifier \"5\" is not FRONT, MIDDLE, or BACK."));
    EXPECT_TRUE(trace.has("Assuming top layer"));
    EXPECT_EQ(a->getLayer(), e.topLayer);
    EXPECT_EQ(Script::getLastCreatedActor(), a);
}

TEST_F(ActorsApi, RecycledActorsComeBackOldestFirst) {
    ActorPtr first = Script::createActor(t, 0, 0, 0);
    ActorPtr second = Script::createActor(t, 0, 0, 0);
    const auto firstID = first->ID;
    // The actors are recycled in the reverse of their creation order. The pool still gives back
    // first before second, so what counts is when an actor was created and not when it was
    // recycled.
    Script::recycleActor(second);
    Script::recycleActor(first);
    Script::recycleActor(first);  // already recycled: ignored
    Script::recycleActor(nullptr);
    // While an actor is in the pool, its ID finds nothing. Reuse keeps the same ID, so the lookup
    // works again after createRecycledActor.
    EXPECT_EQ(Script::getActor(firstID), nullptr);

    ActorPtr again = Script::createRecycledActor(t, 5.5, 6, Script::FRONT);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->ID, firstID);
    EXPECT_FALSE(again->recycled);
    EXPECT_EQ(Script::getActor(firstID), first);
    // The form that takes a layer object draws from the same pool, and the reused actor moves to
    // the given layer instead of keeping its old one.
    EXPECT_EQ(Script::createRecycledActorOnLayer(t, 0, 0, bottom), second);
    EXPECT_EQ(second->getLayer(), bottom);
    EXPECT_EQ(Script::getLastCreatedActor(), second);
}

TEST_F(ActorsApi, CreateRecycledActorOnANullLayerMakesNothing) {
    testsupport::TraceRecorder trace;
    // A null layer, unlike an unknown layer ID, has no fallback: there is one trace, no actor is
    // made and the engine's actor table stays empty.
    EXPECT_EQ(Script::createRecycledActorOnLayer(t, 0, 0, nullptr), nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(e.allActors->size(), 0u);
    EXPECT_EQ(Script::createRecycledActorOnLayer(nullptr, 0, 0, bottom), nullptr);
    EXPECT_TRUE(trace.has("Tried to create actor with null or invalid type."));
}

TEST_F(ActorsApi, ActorsInTheNextSceneWaitForItsLoad) {
    // The call just queues a request, so no actor exists until loadDeferredActors works through
    // the queue.
    Script::createActorInNextScene(t, 3, 4, 0);
    Script::createActorInNextScene(t, 7, 8, 2);
    EXPECT_EQ(e.allActors->size(), 0u);
    ASSERT_EQ(e.actorsToCreateInNextScene->size(), 2u);
    e.loadDeferredActors();
    ASSERT_EQ(e.allActors->size(), 2u);
    ActorPtr last = Script::getLastCreatedActor();
    ASSERT_NE(last, nullptr);
    // Requests are handled in the order they were made and IDs start at 1 here, so the second
    // request becomes actor 2. Its layer argument 2 is a layer ID.
    EXPECT_EQ(last, e.getActor(2));
    EXPECT_EQ(last->getLayer(), bottom);
    EXPECT_TRUE(e.actorsToCreateInNextScene->empty());
}

TEST_F(ActorsApi, ActorsOfTypeIsTheEnginesListInCodeAndAListByName) {
    ActorPtr a = Script::createActor(t, 0, 0, 0);
    const auto list = Script::getActorsOfType(t);
    // Compares pointers, not contents: C++ callers get the engine's own list, so a change they
    // make to it reaches the engine.
    EXPECT_EQ(list, e.actorsOfType->get(t->ID));
    ASSERT_EQ(list->size(), 1u);

    const Dynamic byName = call("getActorsOfType", {Dynamic(t)});
    ASSERT_TRUE(byName.isArray());
    ASSERT_EQ(byName.getArray()->size(), 1u);
    EXPECT_EQ((*byName.getArray())[0].getObjectAs<Actor>(), a);

    // A type without actors gives an empty list and not null, so callers can loop over the result
    // without a check. A null type does the same but is also traced.
    EXPECT_TRUE(Script::getActorsOfType(type(21))->empty());
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(Script::getActorsOfType(nullptr)->empty());
    EXPECT_TRUE(trace.has("Error: getActorsOfType was passed a null type"));
}

TEST_F(ActorsApi, GroupsByIDAndName) {
    EXPECT_EQ(Script::getActorGroup(3), actorsGroup);
    EXPECT_EQ(Script::getActorGroup(44), nullptr);
    EXPECT_EQ(Script::getActorGroup(-1000), nullptr);
    EXPECT_EQ(Script::getGroupByName("Actors"), actorsGroup);
    // The two lookups differ on a miss: an unknown name falls back to the "Actors" group, while an
    // unknown ID gives null.
    EXPECT_EQ(Script::getGroupByName("No such group"), actorsGroup);
}

// Type 30 names sprite 20; 20 is a sprite, not an actor type.
TEST_F(ActorsApi, ActorTypesComeFromTheGameDataAndOnlyActorTypes) {
    actors_test::GameDir dir;
    // Writes one sprite with ID 20 and two actor types, 30 and 31. The data has to be on disk
    // before the lookups below, which find the types in it.
    actors_test::writeGameData(dir, {20}, {{30, -1}, {31, -1}});
    com::quorbel::models::GameModel::makeEmpty();
    ActorTypePtr t30 = Script::getActorType(30);
    ASSERT_NE(t30, nullptr);
    EXPECT_EQ(t30->ID, 30);
    EXPECT_EQ(Script::getActorTypeByName("T31"), Script::getActorType(31));
    // ID 20 exists in the game data but is a sprite, so the result is null just as for the unknown
    // ID 99.
    EXPECT_EQ(Script::getActorType(20), nullptr);
    EXPECT_EQ(Script::getActorTypeByName("S20"), nullptr);
    EXPECT_EQ(Script::getActorType(99), nullptr);
    EXPECT_EQ(Script::getActorTypeByName("nobody"), nullptr);
    const auto all = Script::getAllActorTypes();
    // The sprite is left out of the list, and the actor types come in ID order.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->ID, 30);
    EXPECT_EQ(all[1]->ID, 31);
}

// Uses a plain engine instead of the fixture and writes no game data. The lookups give null or an
// empty list, and at least one trace reports the lack.
TEST(ActorsApiNoData, TypeLookupsWithoutGameDataFindNothing) {
    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::getActorType(1), nullptr);
    EXPECT_EQ(Script::getActorTypeByName("x"), nullptr);
    EXPECT_TRUE(Script::getAllActorTypes().empty());
    EXPECT_FALSE(trace.lines.empty());
}

// ---- regions ----

TEST_F(ActorsApi, ACircularRegionIsASquareWithoutPhysics) {
    // The last argument is a radius, so the square has sides of 2 × 10 = 20. The given point is
    // its top-left corner, not its centre.
    RegionPtr r = Script::createCircularRegion(0, 0, 10);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->simpleBounds.has_value());
    EXPECT_EQ(r->simpleBounds->width, 20);
    EXPECT_EQ(r->simpleBounds->height, 20);
    EXPECT_EQ(r->getX(), 0);
    EXPECT_EQ(Script::getLastCreatedRegion(), r);
    EXPECT_EQ(Script::getRegion(r->ID), r);

    RegionPtr box = Script::createBoxRegion(5, 6, 30, 40);
    EXPECT_EQ(Script::getLastCreatedRegion(), box);
    // Regions get consecutive IDs, and getAllRegions returns them in that order.
    EXPECT_EQ(box->ID, r->ID + 1);
    const auto all = Script::getAllRegions();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], r);
    EXPECT_EQ(all[1], box);

    Script::removeRegion(r->ID);
    // Removing an unknown ID has no effect: one region is still left afterwards.
    Script::removeRegion(12345);  // no such region
    EXPECT_EQ(Script::getRegion(r->ID), nullptr);
    EXPECT_EQ(Script::getAllRegions().size(), 1u);
}

TEST_F(ActorsApiPhysics, ACircularRegionIsACircleCentredOnItsBox) {
    RegionPtr r = Script::createCircularRegion(0, 0, 10);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->body, nullptr);
    const b2Fixture* f = r->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetShape()->GetType(), b2Shape::e_circle);
    // Ten pixels make one physics unit, so radius 10 becomes 1.0. The body sits at the centre of
    // the 20 pixel box whose corner is at (0, 0), which is pixel (10, 10) or (1, 1) in units.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 1.0f);
    EXPECT_FLOAT_EQ(r->body->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(r->body->GetPosition().y, 1.0f);

    // Sizes Box2D cannot take are refused before it sees them.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::createCircularRegion(0, 0, 0), nullptr);
    EXPECT_EQ(Script::createBoxRegion(0, 0, -4, 10), nullptr);
    EXPECT_EQ(Script::createBoxRegion(std::nan(""), 0, 4, 10), nullptr);
    // A refused creation also clears the last created region, so a script does not go on with the
    // earlier circle by mistake. Each of the three refusals leaves exactly one trace.
    EXPECT_EQ(Script::getLastCreatedRegion(), nullptr);
    EXPECT_EQ(trace.lines.size(), 3u);
}

TEST_F(ActorsApi, MembershipNeedsARegisteredRegion) {
    ActorPtr a = Script::createActor(t, 0, 0, 0);
    RegionPtr r = Script::createBoxRegion(0, 0, 10, 10);
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(Script::isInRegion(a, nullptr));
    EXPECT_EQ(trace.count("Region does not exist."), 1);
    EXPECT_FALSE(Script::isInRegion(a, r));
    // Membership is the region's own table, keyed by actor ID. The test fills it by hand, so no
    // collision step is needed.
    r->getContainedActors()->set(a->ID, a->ID);
    EXPECT_TRUE(Script::isInRegion(a, r));
    Script::removeRegion(r->ID);
    // The actor's entry was put in the table above, yet the answer is now false: a region the
    // engine no longer knows is treated like a null one and traced again.
    EXPECT_FALSE(Script::isInRegion(a, r));
    EXPECT_EQ(trace.count("Region does not exist."), 2);
}

TEST_F(ActorsApi, ActorsInARegionLeaveOutTheGoneOnes) {
    RegionPtr r = Script::createBoxRegion(0, 0, 10, 10);
    EXPECT_TRUE(Script::getActorsInRegion(r).empty());
    EXPECT_TRUE(Script::getActorsInRegion(nullptr).empty());

    ActorPtr a = Script::createActor(t, 0, 0, 0);
    ActorPtr b = Script::createActor(t, 0, 0, 0);
    ActorPtr gone = Script::createActor(t, 0, 0, 0);
    // The table holds IDs and not actors. The third actor is recycled after its ID was entered,
    // and the result then leaves it out and keeps the order of the other two.
    for (const auto& x : {a, b, gone}) r->getContainedActors()->set(x->ID, x->ID);
    Script::recycleActor(gone);
    const auto inside = Script::getActorsInRegion(r);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0], a);
    EXPECT_EQ(inside[1], b);

    // By name a new list on every call.
    const Dynamic one = call("getActorsInRegion", {Dynamic(r)});
    const Dynamic two = call("getActorsInRegion", {Dynamic(r)});
    ASSERT_TRUE(one.isArray());
    EXPECT_EQ(one.getArray()->size(), 2u);
    EXPECT_NE(one.getArray(), two.getArray());
}

// ---- physics ----

TEST_F(ActorsApi, GravityWithoutAWorldIsOneSharedVector) {
    Script::setGravity(1.5, -20);
    // Held as a reference so that the test can show that later calls return the same object, with
    // the new values in it, rather than a fresh vector.
    b2Vec2& g = Script::getGravity();
    EXPECT_EQ(&g, &Script::getGravity());
    EXPECT_FLOAT_EQ(g.x, 1.5f);
    EXPECT_FLOAT_EQ(g.y, -20.0f);
    EXPECT_EQ(e.gravityX, 1.5);
    Script::setGravity(0, 7);
    // This call comes before g.y is read, so the test shows the new value after a getGravity call;
    // it does not show that setGravity alone updates the vector.
    EXPECT_EQ(&g, &Script::getGravity());
    EXPECT_FLOAT_EQ(g.y, 7.0f);

    const Dynamic byName = call("getGravity");
    // By name the result is an object with x and y fields that a script can read, not a Box2D
    // type.
    EXPECT_EQ(byName.get("x").numberOrZero(), 0);
    EXPECT_EQ(byName.get("y").numberOrZero(), 7);
}

TEST_F(ActorsApiPhysics, GravityReachesTheWorldUnconvertedAndOnlyAsNumbers) {
    Script::setGravity(0, 15);
    EXPECT_FLOAT_EQ(e.world->GetGravity().y, 15.0f);
    EXPECT_FLOAT_EQ(Script::getGravity().y, 15.0f);

    testsupport::TraceRecorder trace;
    // 1e300 is a finite double but too large for the float that Box2D stores, so it is refused
    // like NaN and infinity. Three values tried in both positions give the six traces below.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        Script::setGravity(bad, 1);
        Script::setGravity(1, bad);
    }
    EXPECT_EQ(trace.lines.size(), 6u);
    // One bad component refuses the whole call. x is still 0 although setGravity(1, bad) passed a
    // good 1 for it.
    EXPECT_FLOAT_EQ(e.world->GetGravity().x, 0.0f);
    EXPECT_FLOAT_EQ(e.world->GetGravity().y, 15.0f);
    EXPECT_EQ(e.gravityY, 15);
}

TEST_F(ActorsApiPhysics, ContinuousPhysicsStaysOnWhileABulletIsLeft) {
    ActorPtr a = Script::createActor(type(40, 0), 0, 0, 0);
    ActorPtr b = Script::createActor(type(41, 0), 50, 0, 0);
    ASSERT_NE(a->body, nullptr);
    ASSERT_NE(b->body, nullptr);
    // Continuous physics is off at the start, so the later checks show that the script calls
    // switch it on.
    EXPECT_FALSE(e.world->GetContinuousPhysics());
    Script::makeActorNotPassThroughTerrain(a);
    Script::makeActorNotPassThroughTerrain(b);
    EXPECT_TRUE(e.world->GetContinuousPhysics());
    EXPECT_TRUE(a->body->IsBullet());

    Script::makeActorPassThroughTerrain(a);
    EXPECT_FALSE(a->body->IsBullet());
    // Actor a has stopped being a bullet but b still is one, and the world-wide switch has to stay
    // on for b. It goes off once b is released too.
    EXPECT_TRUE(e.world->GetContinuousPhysics());
    // Null releases no actor, so b's bullet keeps the switch on.
    Script::makeActorPassThroughTerrain(nullptr);
    EXPECT_TRUE(e.world->GetContinuousPhysics());
    Script::makeActorPassThroughTerrain(b);
    EXPECT_FALSE(e.world->GetContinuousPhysics());

    // Null: the switch still goes on, no body is touched.
    Script::makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(e.world->GetContinuousPhysics());
    // Switched off by hand, because the call before left it on and enableContinuousCollisions
    // would otherwise have nothing to show.
    e.world->SetContinuousPhysics(false);
    Script::enableContinuousCollisions();
    EXPECT_TRUE(e.world->GetContinuousPhysics());
}

TEST_F(ActorsApi, SimpleCollisionSwitchesOnlyModeOneActors) {
    ActorPtr one = Script::createActor(type(40, 1), 0, 0, 0);
    ActorPtr two = Script::createActor(type(41, 2), 0, 0, 0);
    Script::makeActorNotPassThroughTerrain(one);
    // The same call on a mode 2 actor leaves its flag alone; without a world, just mode 1 actors
    // carry this setting.
    Script::makeActorNotPassThroughTerrain(two);
    EXPECT_TRUE(one->continuousCollision);
    EXPECT_FALSE(two->continuousCollision);
    Script::makeActorPassThroughTerrain(one);
    EXPECT_FALSE(one->continuousCollision);
    Script::enableContinuousCollisions();  // no world: nothing to switch
}

TEST(ActorsApiUnits, PhysicsUnitsArePixelsOverTen) {
    // Ten pixels are one unit, so 25 becomes 2.5 and back again. The sign is kept: -7 gives -0.7.
    EXPECT_DOUBLE_EQ(Script::toPhysicalUnits(25), 2.5);
    EXPECT_DOUBLE_EQ(Script::toPixelUnits(2.5), 25);
    EXPECT_DOUBLE_EQ(call("toPhysicalUnits", {Dynamic(-7)}).numberOrZero(), -0.7);
}

// ---- by name ----

const std::vector<std::string> kNames = {
    "createActor", "createRecycledActor", "createRecycledActorOnLayer", "recycleActor", "createActorInNextScene",
    "getLastCreatedActor", "getActor", "getActorsOfType", "getActorType", "getActorTypeByName", "getAllActorTypes",
    "getActorGroup", "getGroupByName", "createBoxRegion", "createCircularRegion", "getLastCreatedRegion",
    "getRegion", "removeRegion", "isInRegion", "getAllRegions", "getActorsInRegion", "setGravity", "getGravity",
    "enableContinuousCollisions", "toPhysicalUnits", "toPixelUnits", "makeActorNotPassThroughTerrain",
    "makeActorPassThroughTerrain"};

// Each name with no arguments and with arguments of the wrong kinds returns or raises a text error.
void sweep() {
    // The lists aim at different conversions: no arguments, text for numbers, NaN and huge
    // doubles, a huge value behind two good ones, 3e9 which is beyond a 32-bit int (2147483647),
    // and containers, a foreign object and null.
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic("x"), Dynamic("y"), Dynamic("z"), Dynamic("w")},
        {Dynamic(std::nan("")), Dynamic(1e300), Dynamic(-1e300), Dynamic(true)},
        {Dynamic(0), Dynamic(0), Dynamic(1e300), Dynamic(1)},
        {Dynamic(3e9), Dynamic(-3e9), Dynamic(1), Dynamic(1)},
        {Dynamic::map(), Dynamic::array(), Dynamic(std::make_shared<Group>(1, "g")), Dynamic()}};
    for (const auto& name : kNames) {
        // A copy for each call, so whatever a call does to its arguments does not reach the next
        // name.
        for (auto args : argLists) {
            try {
                scriptClass().callStatic(name, args);
            } catch (const platform::core::ScriptError& err) {
                // A text error is an accepted outcome. Other exception types are not caught here,
                // so they end the sweep and fail the test.
                EXPECT_TRUE(err.isText()) << name;
            }
        }
    }
}

TEST(ActorsApiByName, EveryNameIsRegisteredAndSurvivesBadArgumentsWithoutAnEngine) {
    const auto names = scriptClass().staticNames();
    // Checks the registration by itself, so a missing name is reported as such and not as an error
    // raised somewhere in the sweep.
    for (const auto& name : kNames) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    testsupport::TraceRecorder trace;
    sweep();
    // Without an engine the creating calls have nothing to build in, so no actor may be left as
    // the last created one.
    EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
}

TEST_F(ActorsApi, EveryNameSurvivesBadArgumentsOnASimpleScene) {
    testsupport::TraceRecorder trace;
    sweep();
}

TEST_F(ActorsApiPhysics, EveryNameSurvivesBadArgumentsOnThePhysicsWorld) {
    testsupport::TraceRecorder trace;
    sweep();
    // setGravity is among the swept names, so this checks that no bad x value is left in the world
    // after the last argument list.
    EXPECT_FLOAT_EQ(e.world->GetGravity().x, 0.0f);
}

}  // namespace

namespace {

// Between scenes the engine's tables are gone: every name still returns its neutral result.
TEST(ActorsApiBetweenScenes, EveryNameSurvivesACleanedUpScene) {
    testsupport::BareEngine bare;
    Engine::state().NO_PHYSICS = false;
    bare.engine->initPhysics();
    // The world is set up first and then torn down, so the sweep meets an engine that still exists
    // but has lost its scene. That differs from having no engine at all.
    bare.engine->cleanup();
    testsupport::TraceRecorder trace;
    sweep();
    EXPECT_TRUE(Script::getAllRegions().empty());
}

}  // namespace
