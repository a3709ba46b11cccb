// The engine's actor registry on a bare engine: IDs of placed and scripted actors, groups,
// recycling into pools and revival (a real Box2D body among them), removal, pool purging,
// deferred actors, layer moves and depth order, and the lookups.
#include "../support/EngineTestSupport.h"
#include "ActorsTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/ActorInstance.h"
#include "com/quorbel/models/DeferredActor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::ActorTypePtr;
using com::quorbel::Engine;
using com::quorbel::GroupPtr;
using com::quorbel::LayerPtr;
using com::quorbel::models::Actor;
using com::quorbel::models::ActorInstance;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Group;
using com::quorbel::models::scene::Layer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

// Fixture for every test below: a bare engine with one group, ID 3, which type() uses unless told
// otherwise. The member order matters, because e refers into bare.engine and so bare has to be
// constructed first.
struct Actors : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    GroupPtr actorsGroup = std::make_shared<Group>(3, "Actors");
    std::vector<std::string> log;

    Actors() {
        // The group goes into two tables, one keyed by ID and one by name. Filling only one would
        // leave lookups by ID and by name disagreeing.
        e.groups->set(3, actorsGroup);
        e.reverseGroups->set("Actors", actorsGroup);
    }

    // Each call builds a new type object, even for an ID used before. Tests that compare lists,
    // pools or listeners of one type therefore keep a single pointer and pass it around. The type
    // is handed straight to the engine and is not entered in the resource table.
    static ActorTypePtr type(int ID, std::int32_t physicsMode = 0, std::int32_t groupID = 3) {
        return std::make_shared<ActorType>(ID, 0, "T" + std::to_string(ID), groupID, -1, ActorType::BehaviorValues{},
                                           b2BodyDef{}, physicsMode, false, true, false);
    }

    // Copies the ID and the group from the type, so that the placement and its type agree. The
    // element ID is what loadActors() keeps as the actor's ID.
    std::shared_ptr<ActorInstance> placement(std::int32_t elementID, const ActorTypePtr& t) {
        auto p = std::make_shared<ActorInstance>();
        p->elementID = elementID;
        p->actorType = t;
        p->actorID = t->ID;
        p->groupID = t->groupID;
        p->layerID = 0;
        return p;
    }

    // Makes a listener that appends the given word to log and returns null, so a test can check
    // both which listeners ran and in what order. It captures the fixture by raw pointer and must
    // not be called after the test has ended.
    Dynamic logs(const std::string& what) {
        return Dynamic::function([this, what](DynamicArray&) -> Dynamic {
            log.push_back(what);
            return Dynamic();
        });
    }

    // Enters a layer in both tables under different keys: layer(6, 2) is found at 6 in layers and
    // at 2 in layersToDraw. It leaves topLayer as it was.
    LayerPtr layer(std::int32_t ID, std::int32_t order) {
        auto l = std::make_shared<Layer>(ID, "L" + std::to_string(ID), order, 1.0, 1.0, 1.0,
                                         platform::display::BlendMode::NORMAL, nullptr);
        e.layers->set(ID, l);
        e.layersToDraw->set(order, l);
        return l;
    }
};

// ---- creation ----

TEST_F(Actors, PlacedIDsAreKeptAndNewOnesContinueFromTheLargest) {
    auto t = type(20);
    // The table is keyed by the same numbers as the element IDs, here 7 and 12, with a gap between
    // them so that a simple count could not pass for the largest ID.
    e.scene->actors = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::ActorInstancePtr>>();
    e.scene->actors->set(7, placement(7, t));
    e.scene->actors->set(12, placement(12, t));
    e.loadActors();
    // Loading queues the two actors in ascending key order and already makes them reachable by ID.
    ASSERT_EQ(e.actorsToCreate->size(), 2u);
    EXPECT_EQ(e.getActor(7), e.actorsToCreate->items[0]);
    EXPECT_EQ(e.getActor(12), e.actorsToCreate->items[1]);

    ActorPtr scripted = e.createActorOfType(t, 0, 0, 0);
    ASSERT_NE(scripted, nullptr);
    // The largest placed ID is 12, so the first scripted actor gets 13. The placement after it
    // does not keep its element ID of 100000000 but takes the next number, 14.
    EXPECT_EQ(scripted->ID, 13);
    ActorPtr placed = e.createActor(placement(100000000, t));
    EXPECT_EQ(placed->ID, 14);
    // Creating from a placement also updates the shared script state, just as a scripted creation
    // does.
    EXPECT_EQ(Script::state().lastCreatedActor, placed);
    EXPECT_EQ(placed->getName(), "T20");

    // Every actor joined its type's list, its pool and its group, in order of making.
    EXPECT_EQ(e.getActorsOfType(t)->size(), 4u);
    EXPECT_EQ(e.getRecycledActorsOfType(t)->items.back(), placed);
    EXPECT_EQ(actorsGroup->list.size(), 4u);
}

// Sprite 20 exists; type 30 names it, type 31 names the missing 99, type 32 names type 30.
TEST_F(Actors, TheTypesSpriteMustBeASpriteOrAbsent) {
    actors_test::GameDir dir;
    actors_test::writeGameData(dir, {20}, {{30, 20}, {31, 99}, {32, 30}});
    // Fetches the type from the loaded resources. The cast gives null for an ID that belongs to
    // another kind of resource, such as sprite 20.
    auto typeOf = [](int id) {
        return std::dynamic_pointer_cast<ActorType>(com::quorbel::Data::get().resources.get(id));
    };
    ActorPtr a = e.createActorOfType(typeOf(30), 0, 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sprite, com::quorbel::Data::get().resources.get(20));
    ActorPtr b = e.createActorOfType(typeOf(31), 0, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sprite, nullptr);
    // Caught by hand instead of with EXPECT_THROW, because the message is part of what is checked:
    // it has to name the type and the resource of the wrong kind.
    try {
        e.createActorOfType(typeOf(32), 0, 0, 0);
        ADD_FAILURE() << "a type naming another type as its sprite was made";
    } catch (const platform::core::ScriptError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "createActor: actor type 32 (T32) names sprite 30, which is a resource of another kind");
    }
    // Only types 30 and 31 produced actors. The refused creation must not leave a half-made actor
    // in the registry.
    EXPECT_EQ(e.allActors->size(), 2u);
}

TEST_F(Actors, ATypeInModeTwoStaysOutOfItsGroup) {
    e.createActorOfType(type(21, 2), 0, 0, 0);
    EXPECT_TRUE(actorsGroup->list.empty());
    // Mode 1 is the counterpart: the same group does take this actor, so the empty list above
    // comes from mode 2 and not from an unknown group.
    e.createActorOfType(type(22, 1), 0, 0, 0);
    EXPECT_EQ(actorsGroup->list.size(), 1u);
}

TEST_F(Actors, ANullTypeOrABadPositionMakesNothing) {
    // The recorder has to exist before the call whose message it is to catch.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(e.createActorOfType(nullptr, 1, 2, 0), nullptr);
    EXPECT_TRUE(trace.has("Tried to create actor with null or invalid type."));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(e.createActorOfType(type(23), nan, 0, 0), nullptr);
    // A finite position can be refused too: 1e12 is a valid double but still makes no actor.
    EXPECT_EQ(e.createActorOfType(type(23), 0, 1e12, 0), nullptr);
    EXPECT_EQ(e.getRecycledActorOfTypeOnLayer(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(e.createActor(nullptr), nullptr);
    // The refusals come before any bookkeeping: no ID is used up, no actor is registered and no
    // empty pool is left behind for type 23.
    EXPECT_EQ(e.nextID, 0);
    EXPECT_TRUE(e.allActors->empty());
    EXPECT_TRUE(e.recycledActorsOfType->empty());
}

TEST_F(Actors, CreatedListenersOfTheTypeThenTheGroupRun) {
    auto t = type(24);
    // One table serves both kinds of key, the type object and the group object. The group's
    // listener has to run second although both react to the same creation.
    e.whenTypeGroupCreatedListeners->set(t, Dynamic::array({logs("type")}));
    e.whenTypeGroupCreatedListeners->set(actorsGroup, Dynamic::array({logs("group")}));
    e.createActorOfType(t, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"type", "group"}));
    // A placement's creation calls none.
    e.createActor(placement(100000000, t));
    // Still the two entries from the scripted creation above.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Actors, DeferredActorsComeInQueueOrderAndLaterRequestsWaitForTheNextScene) {
    auto t = type(25);
    e.createActorInNextScene(t, 1, 1, 0);
    e.createActorInNextScene(t, 2, 2, 0);
    // A creation that asks for another actor in the next scene.
    e.whenTypeGroupCreatedListeners->set(t, Dynamic::array({Dynamic::function([&](DynamicArray&) -> Dynamic {
        // The engine sets lastCreatedActor before it calls the listeners, so the listener can log
        // the new actor's ID. A log entry of -1 would mean it was not yet set.
        log.push_back(std::to_string(Script::state().lastCreatedActor ? Script::state().lastCreatedActor->ID : -1));
        // Only the first call asks for another actor, while the queue is being worked through.
        // Without this condition every creation would add a further request.
        if (log.size() == 1) e.createActorInNextScene(t, 3, 3, 0);
        return Dynamic();
    })}));
    e.loadDeferredActors();
    // Two actors are made, with IDs 1 and 2. The third request arrived during the pass and must
    // not be served by it.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Script::state().lastCreatedActor, e.getActor(2));
    // The late request is the only one left: the two served entries are gone, and clearing the
    // queue after the pass would have lost it.
    ASSERT_EQ(e.actorsToCreateInNextScene->size(), 1u);
    EXPECT_EQ(e.actorsToCreateInNextScene->items[0]->x, 3);
}

// ---- recycling ----

TEST_F(Actors, RecyclingTwiceRunsTheKilledAndDiedListenersOnce) {
    auto t = type(30);
    ActorPtr a = e.createActorOfType(t, 0, 0, 0);
    // Three sources of listeners are filled, the actor itself, its type and its group, and they
    // are expected to run in that order.
    a->whenKilledListeners = Dynamic::array({logs("killed")});
    e.whenTypeGroupDiesListeners->set(t, Dynamic::array({logs("type died")}));
    e.whenTypeGroupDiesListeners->set(actorsGroup, Dynamic::array({logs("group died")}));
    // Gives the actor a known layer first, so that the later check of the container proves it was
    // taken out.
    e.moveActorToLayer(a, e.topLayer);
    e.recycleActor(a);
    e.recycleActor(a);
    EXPECT_EQ(log, (std::vector<std::string>{"killed", "type died", "group died"}));

    // Recycled and dead are separate states: an actor waiting in the pool is not dead and can come
    // back.
    EXPECT_TRUE(a->recycled);
    EXPECT_FALSE(a->dead);
    EXPECT_EQ(a->getLayer(), nullptr);
    EXPECT_EQ(e.topLayer->actorContainer->getChildIndex(a.get()), -1);
    // The collision position is parked far away at 1000000, instead of staying where the actor was
    // last seen.
    EXPECT_EQ(a->colX, 1000000);
    // The lookup by ID no longer finds the actor, while the type's list, the pool and the group
    // still hold it. Code that walks those lists has to check the recycled flag.
    EXPECT_EQ(e.getActor(a->ID), nullptr);
    EXPECT_EQ(e.getActorsOfType(t)->items, std::vector<ActorPtr>{a});
    EXPECT_EQ(e.getRecycledActorsOfType(t)->items, std::vector<ActorPtr>{a});
    EXPECT_EQ(actorsGroup->list, std::vector<ActorPtr>{a}) << "a recycled actor keeps its group";
}

TEST_F(Actors, AKilledListenerThatRecyclesOrRemovesTheActorEndsTheRecycling) {
    struct Case {
        const char* what;
        bool remove;
    };
    // Runs the same re-entrant call twice, once with a listener that recycles the actor again and
    // once with one that removes it.
    for (const Case c : {Case{"recycles it", false}, Case{"removes it", true}}) {
        log.clear();
        ActorPtr a = e.createActorOfType(type(35), 0, 0, 0);
        // The listener holds the actor by value, and the actor holds the listener, so the two keep
        // each other alive until the list is replaced at the end of the loop.
        a->whenKilledListeners = Dynamic::array({Dynamic::function([&, a](DynamicArray&) -> Dynamic {
            log.push_back("killed");
            if (c.remove) {
                e.removeActor(a);
            } else {
                e.recycleActor(a);
            }
            return Dynamic();
        })});
        e.recycleActor(a);
        // One entry means the inner call did not run the killed listeners again, which would
        // otherwise recurse without end.
        EXPECT_EQ(log.size(), 1u) << c.what;
        // Whatever the listener did stands: after an inner recycling the actor is recycled and not
        // destroyed, after an inner removal it is the other way round.
        EXPECT_EQ(a->recycled, !c.remove) << c.what;
        EXPECT_EQ(a->destroyed, c.remove) << c.what;
        EXPECT_EQ(e.getActor(a->ID), nullptr) << c.what;
        // Dropping the listener breaks the ownership cycle between it and the actor.
        a->whenKilledListeners = Dynamic::array();
    }
}

TEST_F(Actors, RecyclingDropsTheActorsTimedTasks) {
    ActorPtr a = e.createActorOfType(type(31), 0, 0, 0);
    ActorPtr b = e.createActorOfType(type(31), 0, 0, 0);
    using com::quorbel::behavior::TimedTask;
    // The two tasks of the recycled actor are added next to each other, so a loop that erases one
    // and steps past its neighbour would be noticed.
    auto first = std::make_shared<TimedTask>(nullptr, 10, true, a);
    auto second = std::make_shared<TimedTask>(nullptr, 10, true, a);
    auto other = std::make_shared<TimedTask>(nullptr, 10, true, b);
    // This task belongs to no actor and must survive any recycling.
    auto free = std::make_shared<TimedTask>(nullptr, 10, true);
    for (const auto& task : {first, second, other, free}) e.addTask(task);
    e.recycleActor(a);
    // The remaining tasks keep their order.
    EXPECT_EQ(e.tasks->items, (std::vector<com::quorbel::TimedTaskPtr>{other, free}));
}

TEST_F(Actors, RevivalTakesTheOldestRecycledEntry) {
    auto t = type(32);
    ActorPtr one = e.createActorOfType(t, 0, 0, 0);
    ActorPtr two = e.createActorOfType(t, 0, 0, 0);
    ActorPtr three = e.createActorOfType(t, 0, 0, 0);
    // The first actor stays live, so the pool reads live, recycled, recycled, and the search has
    // to pass over its first entry.
    e.recycleActor(two);
    e.recycleActor(three);
    // The state is spoiled after the recycling, so the clean values checked below can only come
    // from the revival.
    two->registry.set("hp", Dynamic(3));
    two->setAlpha(0.25);
    two->realScaleX = 2;
    // Set after the three creations, so the single log entry belongs to the revival, which counts
    // as a creation for the listeners.
    e.whenTypeGroupCreatedListeners->set(t, Dynamic::array({logs("created")}));

    ActorPtr revived = e.getRecycledActorOfTypeOnLayer(t, 5, 6, 0);
    EXPECT_EQ(revived, two);
    EXPECT_FALSE(revived->recycled);
    EXPECT_EQ(e.getActor(two->ID), two) << "back under its own ID";
    EXPECT_TRUE(revived->registry.get("hp").isNull()) << "fresh script state";
    EXPECT_EQ(revived->getAlpha(), 1);
    EXPECT_EQ(revived->realScaleX, 1);
    EXPECT_EQ(revived->getLayer(), e.layers->get(0));
    EXPECT_EQ(log, (std::vector<std::string>{"created"}));
    // Revival reuses entries that never left the pool and the type's list, so both still count
    // three.
    EXPECT_EQ(e.getRecycledActorsOfType(t)->size(), 3u);
    EXPECT_EQ(e.getActorsOfType(t)->size(), 3u);

    EXPECT_EQ(e.getRecycledActorOfTypeOnLayer(t, 0, 0, 0), three);
    // With none recycled, a new actor joins the pool.
    ActorPtr made = e.getRecycledActorOfTypeOnLayer(t, 0, 0, 0);
    // The first actor is live and must not be handed out, even though it stands at the front of
    // the pool.
    EXPECT_NE(made, one);
    EXPECT_EQ(e.getRecycledActorsOfType(t)->size(), 4u);
    EXPECT_EQ(e.getRecycledActorsOfType(t)->items.back(), made);
}

TEST_F(Actors, ARecycledActorComesBackPausedWhileTheEngineIs) {
    auto t = type(33);
    e.recycleActor(e.createActorOfType(t, 0, 0, 0));
    // Raised only after the actor is recycled, so the pause has to be applied on the way back.
    Engine::state().paused = true;
    ActorPtr a = e.getRecycledActorOfType(t, 0, 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPaused());
}

TEST_F(Actors, ARecycledBodyLeavesTheWorldAndComesBackWithItsFixtures) {
    // The physics world has to exist before the actor and the bodies are made.
    e.initPhysics();
    e.world->SetGravity(b2Vec2(0, 10));
    // Lets every pair of groups collide, so the contact depends only on the shapes.
    e.physics->getContactFilter().collisionMap = [](std::int32_t, std::int32_t) { return true; };
    using namespace com::quorbel::models::physics;
    b2PolygonShape floorShape;
    // The centre is at y 0.5 with a half-height of 0.5, so the floor spans y 0 to 1. Gravity
    // points towards positive y, which makes y 0 its upper surface.
    floorShape.SetAsBox(50, 0.5f, b2Vec2(0, 0.5f), 0);
    FixtureDef floorDef;
    floorDef.def.shape = &floorShape;
    // Fixtures receive the owner as a raw pointer, so this variable keeps the floor's actor alive
    // for the whole test.
    auto floorOwner = std::make_shared<Actor>();
    e.physics->createFixture(e.physics->getGround(), floorDef, floorOwner.get());

    auto t = type(34);
    ActorPtr a = e.createActorOfType(t, 0, 0, 0);
    BodyDef def;
    def.def.type = b2_dynamicBody;
    // With a half-height of 0.5 the box reaches from y -1 to 0 and rests exactly on the floor from
    // the start.
    def.def.position.Set(0, -0.5f);
    // A body of the test's own in place of the one the construction made.
    if (a->body) e.physics->destroyBody(a->body);
    a->body = e.physics->createBody(def, a.get());
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    FixtureDef fixture;
    fixture.def.shape = &shape;
    fixture.def.density = 1;
    e.physics->createFixture(a->body, fixture, a.get());
    for (int i = 0; i < 20; ++i) e.physics->step();
    // The recycling below proves something only if a contact exists beforehand, hence the hard
    // assertions.
    ASSERT_NE(a->body->GetContactList(), nullptr);
    ASSERT_GT(e.physics->getContactListener().getContactCount(), 0u);

    e.recycleActor(a);
    // The body is disabled and not destroyed: the pointer stays usable and the fixtures stay
    // attached for the revival.
    EXPECT_FALSE(a->body->IsEnabled());
    EXPECT_FALSE(a->body->IsAwake());
    EXPECT_EQ(a->body->GetContactList(), nullptr);
    EXPECT_EQ(e.physics->getContactListener().getContactCount(), 0u) << "every contact ended";
    // The count covers neither the disabled body nor the ground body that carries the floor.
    EXPECT_EQ(e.physics->getBodyCount(), 0u);
    // Further steps must not bring the contact back while the actor is in the pool.
    for (int i = 0; i < 20; ++i) e.physics->step();
    EXPECT_EQ(a->body->GetContactList(), nullptr);

    ActorPtr revived = e.getRecycledActorOfTypeOnLayer(t, 0, 0, 0);
    ASSERT_EQ(revived, a);
    EXPECT_TRUE(a->body->IsEnabled());
    EXPECT_NE(a->body->GetFixtureList(), nullptr);
    EXPECT_EQ(e.physics->getBodyCount(), 1u);
    // The stub-free part of the move: put it back on the floor and let it touch again.
    a->body->SetTransform(b2Vec2(0, -0.5f), 0);
    // The box touches the floor again, so the revived fixtures really take part in collisions.
    for (int i = 0; i < 5; ++i) e.physics->step();
    EXPECT_NE(a->body->GetContactList(), nullptr);
}

// ---- removal and purging ----

TEST_F(Actors, ARemovedActorLeavesItsGroupAndTypeButStaysADeadPoolEntry) {
    auto t = type(40);
    ActorPtr a = e.createActorOfType(t, 0, 0, 0);
    actorsGroup->addChild(a);  // listed twice: every entry goes
    e.removeActor(a);
    EXPECT_EQ(e.getActor(a->ID), nullptr);
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(actorsGroup->list.empty());
    EXPECT_TRUE(e.getActorsOfType(t)->empty());
    // The entry stays in the pool but is not marked as recycled, and that flag is what keeps the
    // search from handing it out.
    EXPECT_EQ(e.getRecycledActorsOfType(t)->items, std::vector<ActorPtr>{a});
    EXPECT_FALSE(a->recycled);
    EXPECT_NE(e.getRecycledActorOfTypeOnLayer(t, 0, 0, 0), a) << "never revived";

    // A group the game does not define is skipped.
    ActorPtr lost = e.createActorOfType(type(41, 0, 77), 0, 0, 0);
    e.removeActor(lost);
    EXPECT_TRUE(lost->destroyed);
}

TEST_F(Actors, OptimizePoolRemovesTheRecycledAndKeepsTheLive) {
    auto t = type(42);
    std::vector<ActorPtr> made;
    for (int i = 0; i < 8; ++i) made.push_back(e.createActorOfType(t, 0, 0, 0));
    // The choice covers the first entry, the last one and the neighbours 2 and 3, the places where
    // erasing during a walk goes wrong most easily.
    for (int i : {0, 2, 3, 5, 7}) e.recycleActor(made[static_cast<std::size_t>(i)]);
    e.optimizePool();
    const std::vector<ActorPtr> live{made[1], made[4], made[6]};
    // Actors 1, 4 and 6 remain in their old order, in the pool and in the type's list alike.
    EXPECT_EQ(e.getRecycledActorsOfType(t)->items, live);
    EXPECT_EQ(e.getActorsOfType(t)->items, live);
    for (int i : {0, 2, 3, 5, 7}) EXPECT_TRUE(made[static_cast<std::size_t>(i)]->destroyed) << i;
    for (const auto& a : live) EXPECT_FALSE(a->destroyed);
}

// ---- layers ----

TEST_F(Actors, TheHUDLayerMarksTheActorAndRemembersItsLayer) {
    ActorPtr a = e.createActorOfType(type(50), 0, 0, 0);
    e.moveActorToLayer(a, e.topLayer);
    // Cleared by hand so that the true value below must come from the move.
    a->updateMatrix = false;
    e.moveActorToLayer(a, e.hudLayer);
    EXPECT_TRUE(a->isHUD);
    // The cached layer is held weakly, so it has to be locked before it can be compared.
    EXPECT_EQ(a->cachedLayer.lock(), e.topLayer);
    EXPECT_TRUE(a->updateMatrix) << "the scroll factors differ";
    EXPECT_EQ(e.hudLayer->actorContainer->getChildIndex(a.get()), 0);

    // The four depth moves leave a HUD actor alone.
    e.sendToBack(a);
    e.bringToFront(a);
    e.sendBackward(a);
    e.bringForward(a);
    EXPECT_EQ(a->getLayer(), e.hudLayer);

    // Leaving the HUD layer undoes both marks, and the actor ends up on no layer rather than back
    // on the remembered one.
    e.removeActorFromLayer(a, e.hudLayer);
    EXPECT_FALSE(a->isHUD);
    EXPECT_EQ(a->cachedLayer.lock(), nullptr);
    EXPECT_EQ(a->getLayer(), nullptr);
    // Another layer than the actor's: nothing.
    e.moveActorToLayer(a, e.topLayer);
    e.removeActorFromLayer(a, e.hudLayer);
    EXPECT_EQ(a->getLayer(), e.topLayer);
}

TEST_F(Actors, DepthMovesStepOverBackgroundLayersAndStopAtTheEnds) {
    // Orders: 0 "default", 1 background, 2 actor layer, 3 background.
    auto background = [&](std::int32_t ID, std::int32_t order) {
        auto b = std::make_shared<com::quorbel::models::scene::layers::BackgroundLayer>(
            ID, "B", order, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, -1, false);
        e.layers->set(ID, b);
        e.layersToDraw->set(order, b);
    };
    // The IDs 5 to 7 differ from the orders 1 to 3, so mixing up the two keys would show.
    background(5, 1);
    LayerPtr upper = layer(6, 2);
    background(7, 3);
    ActorPtr a = e.createActorOfType(type(51), 0, 0, 0);
    LayerPtr bottom = std::dynamic_pointer_cast<Layer>(e.layers->get(0));
    e.moveActorToLayer(a, bottom);

    e.sendBackward(a);
    EXPECT_EQ(a->getLayer(), bottom) << "nothing below";
    e.bringForward(a);
    EXPECT_EQ(a->getLayer(), upper) << "the background layer is skipped";
    e.bringForward(a);
    EXPECT_EQ(a->getLayer(), upper) << "only a background layer above";
    e.sendBackward(a);
    EXPECT_EQ(a->getLayer(), bottom);
    // The helpers above only fill the two tables, so topLayer is pointed at the upper layer by
    // hand before bringToFront().
    e.topLayer = upper;
    e.bringToFront(a);
    EXPECT_EQ(a->getLayer(), upper);
    e.sendToBack(a);
    EXPECT_EQ(a->getLayer(), bottom);
    // Index 0 puts the actor at the very back of its layer, and the upper container no longer
    // holds it.
    EXPECT_EQ(bottom->actorContainer->getChildIndex(a.get()), 0);
    EXPECT_EQ(upper->actorContainer->getChildIndex(a.get()), -1);
}

// ---- lookups ----

TEST_F(Actors, LookupsByTypeAndGroup) {
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(e.getActorsOfType(nullptr)->empty());
    EXPECT_TRUE(trace.has("Error: getActorsOfType was passed a null type"));
    auto t = type(60);
    EXPECT_TRUE(e.getActorsOfType(t)->empty());
    EXPECT_FALSE(e.actorsOfType->has(60)) << "the empty answer is not stored";
    // Without a pool the answer is null, not an empty list as for getActorsOfType(), so callers
    // have to check it.
    EXPECT_EQ(e.getRecycledActorsOfType(t), nullptr);

    ActorPtr a = e.createActorOfType(t, 0, 0, 0);
    // The ID -1000 stands for the group of the actor passed along. Without an actor there is
    // nothing to resolve, and the result is null.
    EXPECT_EQ(e.getGroup(-1000, a), actorsGroup);
    EXPECT_EQ(e.getGroup(-1000, nullptr), nullptr);
    EXPECT_EQ(e.getGroup(-2)->name, "Regions");
    EXPECT_EQ(e.getGroupByName("Regions")->ID, -2);
    // An unknown name does not give null but falls back to the group registered as "Actors".
    EXPECT_EQ(e.getGroupByName("no such group"), actorsGroup);
}

}  // namespace
