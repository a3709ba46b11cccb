// The scene-wide collision dispatch: type pairs, then group pairs, each as reported and then
// reversed with a mirrored copy, a pair once per step, fixture groups in physics, pruning of
// emptied lists.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::actor::Collision;
using com::quorbel::models::actor::CollisionPtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Types and groups share one listener map. Adding this to a group's number keeps the two apart:
// type 3 is key 3, group 3 is key 3 + G.
constexpr std::int32_t G = Actor::GROUP_OFFSET;

// One entry per listener run, in order. Holding the record keeps a mirrored copy alive for the
// checks after the dispatch.
struct Call {
    std::string listener;
    CollisionPtr record;
};

// A bare engine with real listener maps. Listeners made by on() write to `calls`, so a test reads
// there which lists ran, in what order and with which record.
struct Dispatch : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    std::vector<Call> calls;

    // Without physics the group keys come from the actors' own groupID, so tests need no bodies or
    // shapes. The physics test turns this off again.
    Dispatch() { Engine::state().NO_PHYSICS = true; }

    // Group 3 is a default that does no harm in the tests of types: they register no list for its
    // key, so the group lookup finds nothing.
    ActorPtr actor(std::int32_t ID, std::int32_t typeID, std::int32_t groupID = 3) {
        auto a = std::make_shared<Actor>();
        a->ID = ID;
        a->typeID = typeID;
        a->groupID = groupID;
        return a;
    }

    // The flags are set unevenly between the two sides, so a copy that is not mirrored, or only
    // partly, shows up in the checks.
    CollisionPtr record(const ActorPtr& self, const ActorPtr& other) {
        auto c = std::make_shared<Collision>();
        c->thisActor = self;
        c->otherActor = other;
        c->thisFromBottom = true;
        c->otherFromTop = true;
        c->otherCollidedWithTile = true;
        return c;
    }

    // As the scripting API registers one: outer entries for both keys, then the list.
    Dynamic on(std::int32_t k1, std::int32_t k2, const std::string& name, bool once = false) {
        auto outer = e.collisionListeners.getIntMap();
        for (std::int32_t k : {k1, k2}) {
            // Existing entries are kept, so registering (5, 3) after (3, 5) does not lose the
            // first list. With equal keys the second round finds the entry already there.
            if (!outer->contains(k)) outer->set(k, Dynamic::intMap());
        }
        auto inner = outer->find(k1)->getIntMap();
        if (!inner->contains(k2)) inner->set(k2, Dynamic::array());
        Dynamic list = *inner->find(k2);
        // A listener gets the record first and then the list it is in. Clearing that list from
        // inside is how a listener made with `once` removes itself. The function captures the
        // fixture, so it must not run after the test.
        list.push(Dynamic::function([this, name, once](DynamicArray& args) -> Dynamic {
            calls.push_back({name, args[0].getObjectAs<Collision>()});
            if (once) args[1].getArray()->clear();
            return Dynamic();
        }));
        return list;
    }

    // Tells whether the inner entry exists at all, so an emptied list that is still in the map
    // counts as listed.
    bool listed(std::int32_t k1, std::int32_t k2) {
        const Dynamic* inner = e.collisionListeners.getIntMap()->find(k1);
        return inner && inner->getIntMap()->contains(k2);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.listener);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(Dispatch, ATypePairGetsTheRecordAndItsReverseOncePerStep) {
    ActorPtr a = actor(1, 3);
    ActorPtr b = actor(2, 5);
    on(3, 5, "3-5");
    on(5, 3, "5-3");
    CollisionPtr forward = record(a, b);
    // The list for (3, 5) gets the record itself, then the one for (5, 3) gets a new record with
    // the two sides exchanged.
    e.handleCollision(a, forward);
    ASSERT_EQ(names(), (Names{"3-5", "5-3"}));
    EXPECT_EQ(calls[0].record, forward);
    const CollisionPtr& back = calls[1].record;
    ASSERT_NE(back, forward);
    EXPECT_EQ(back->thisActor.lock(), b);
    EXPECT_EQ(back->otherActor.lock(), a);
    EXPECT_TRUE(back->thisFromTop);
    EXPECT_TRUE(back->otherFromBottom);
    EXPECT_TRUE(back->thisCollidedWithTile);
    // The original did not set thisCollidedWithTile, so the flag is false on this side of the
    // mirrored copy.
    EXPECT_FALSE(back->otherCollidedWithTile);
    EXPECT_EQ(back->linkedCollision.lock(), forward);
    EXPECT_EQ(forward->linkedCollision.lock(), back);

    // The other actor's report of the pair in the same step, and another fixture's: nothing.
    e.handleCollision(b, record(b, a));
    // The pair was noted on the first report, whichever actor reports it and with whichever
    // record, so both calls add nothing.
    e.handleCollision(a, record(a, b));
    EXPECT_EQ(calls.size(), 2u);

    // The next step dispatches the pair again.
    e.collisionPairs->clear();
    // Now b reports, so its own direction, 5-3, comes first and 3-5 gets the mirrored copy.
    e.handleCollision(b, record(b, a));
    EXPECT_EQ(names(), (Names{"3-5", "5-3", "5-3", "3-5"}));
}

TEST_F(Dispatch, KeysPickTheListsThatRun) {
    struct Case {
        const char* what;
        std::int32_t type1, type2, group1, group2;
        bool terrain;  // otherCollidedWithTerrain
        Names expected;
    };
    // Listeners: types (4, 4), (-1, 7), (-1, -1), (3, 5), (5, 3); groups (2, 3), (3, 2), (3, 3).
    const Case cases[] = {
        {"one type, never reversed", 4, 4, 0, 0, false, {"4-4"}},
        {"a region reporting gets the record", -1, 7, 0, 0, false, {"r-7"}},
        {"an actor reporting to a region: none forward", 7, -1, 0, 0, false, {"r-7 reversed"}},
        {"no type on either side: no type lookup", -1, -1, 0, 0, false, {}},
        {"terrain skips the forward type lookup only", 3, 5, 2, 3, true, {"5-3 reversed", "g2-g3", "g3-g2 reversed"}},
        {"types first, then groups", 3, 5, 2, 3, false, {"3-5", "5-3 reversed", "g2-g3", "g3-g2 reversed"}},
        {"one group, never reversed", 9, 9, 3, 3, false, {"g3-g3"}},
    };
    for (const auto& c : cases) {
        // Makes the listener maps new, so lists from the row before do not run twice.
        e.makeListenerLists();
        calls.clear();
        e.collisionPairs->clear();
        on(4, 4, "4-4");
        on(-1, 7, "r-7");
        on(-1, -1, "r-r");
        on(3, 5, "3-5");
        on(5, 3, "5-3");
        // Group 0 in the table has no list, so rows with groups 0 and 0 test the types alone.
        on(2 + G, 3 + G, "g2-g3");
        on(3 + G, 2 + G, "g3-g2");
        on(3 + G, 3 + G, "g3-g3");
        ActorPtr a = actor(1, c.type1, c.group1);
        ActorPtr b = actor(2, c.type2, c.group2);
        CollisionPtr r = record(a, b);
        r->otherCollidedWithTerrain = c.terrain;
        e.handleCollision(a, r);
        Names got;
        // Comparing addresses tells the reported record from its mirrored copy. For types 3 and 5
        // with groups 2 and 3 this gives 3-5, 5-3 reversed, g2-g3, g3-g2 reversed. For equal types
        // a reversed pass would show as a second 4-4.
        for (const auto& call : calls) got.push_back(call.listener + (call.record == r ? "" : " reversed"));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(Dispatch, AListEmptiedByItsListenerIsPrunedAfterThePass) {
    ActorPtr a = actor(1, 3);
    ActorPtr b = actor(2, 5);
    // This listener clears its list while the dispatch is going through it, so the entry can be
    // taken out only once the pass is over.
    on(3, 5, "once", true);
    e.handleCollision(a, record(a, b));
    EXPECT_EQ(names(), (Names{"once"}));
    EXPECT_FALSE(listed(3, 5));
    EXPECT_TRUE(e.collisionListeners.getIntMap()->contains(3)) << "the outer entry stays";

    // A later registration makes a new list, which runs.
    on(3, 5, "again");
    // Without this the pair would count as already handled in this step and the new list would not
    // run.
    e.collisionPairs->clear();
    e.handleCollision(a, record(a, b));
    EXPECT_EQ(names(), (Names{"once", "again"}));
    EXPECT_TRUE(listed(3, 5));
}

TEST_F(Dispatch, WithoutAPairTableEveryReportIsDispatched) {
    e.collisionPairs = nullptr;
    ActorPtr a = actor(1, 3);
    ActorPtr b = actor(2, 5);
    on(3, 5, "3-5");
    e.handleCollision(a, record(a, b));
    // With a pair table this second report would be dropped. As only (3, 5) has a list, each
    // dispatch makes one call.
    e.handleCollision(a, record(a, b));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Dispatch, ATextErrorOfAListenerIsTracedAndTheDispatchGoesOn) {
    testsupport::TraceRecorder trace;
    ActorPtr a = actor(1, 3, 2);
    ActorPtr b = actor(2, 5, 3);
    // Built by hand because the listeners from on() do not throw. Both outer entries are made, as
    // on() does.
    auto outer = e.collisionListeners.getIntMap();
    outer->set(3, Dynamic::intMap());
    outer->set(5, Dynamic::intMap());
    outer->find(3)->getIntMap()->set(5, Dynamic::array({Dynamic::function([](DynamicArray&) -> Dynamic {
        throw platform::core::ScriptError::text("boom");
    })}));
    on(2 + G, 3 + G, "groups");
    // The type listener throws before the group lookup, so the groups call shows that the error
    // stopped neither the pass nor the dispatch.
    e.handleCollision(a, record(a, b));
    EXPECT_EQ(names(), (Names{"groups"}));
    EXPECT_FALSE(trace.lines.empty());
}

// In physics a fixture's own group decides; INHERIT_ID takes the group of the body's actor.
TEST_F(Dispatch, InPhysicsFixturesGiveTheGroupKeys) {
    // Must come before initPhysics, so that a world is made and the shapes decide the group keys.
    Engine::state().NO_PHYSICS = false;
    e.initPhysics();
    using namespace com::quorbel::models::physics;
    // Puts a fixture of the given group on a new body of the owner, or on the body passed in. The
    // shape is a local: Box2D clones it when the fixture is made.
    auto fixtureOf = [&](Actor* owner, std::int32_t group, b2Body* body = nullptr) {
        if (!body) {
            BodyDef def;
            body = e.physics->createBody(def, owner);
        }
        b2CircleShape shape;
        shape.m_radius = 1;
        FixtureDef def;
        def.def.shape = &shape;
        def.groupID = group;
        return e.physics->createFixture(body, def, owner);
    };
    ActorPtr region = actor(1, -1, GameModel::REGION_ID);
    ActorPtr mover = actor(2, 7, 3);
    on(GameModel::REGION_ID + G, 3 + G, "region-actors");
    // 999000 is the key used when INHERIT_ID finds no actor on the body to take a group from.
    on(999000, 5 + G, "bodiless-5");
    on(3 + G, 5 + G, "actors-5");

    CollisionPtr r = record(region, mover);
    // The fixture has no group of its own, so the region's is used and the key is REGION_ID + G.
    r->thisShape = fixtureOf(region.get(), GameModel::INHERIT_ID);
    r->otherShape = fixtureOf(mover.get(), 3);
    e.handleCollision(region, r);
    EXPECT_EQ(names(), (Names{"region-actors"})) << "key 999998";

    // INHERIT_ID on a body no actor owns, against a fixture of group 5 on an actor of group 3.
    calls.clear();
    ActorPtr third = actor(3, 8, 3);
    CollisionPtr g = record(third, mover);
    // The ground body has no actor. The record's own actor is in group 3, yet actors-5 must not
    // run: the fixture comes before the actor.
    g->thisShape = fixtureOf(nullptr, GameModel::INHERIT_ID, e.physics->getGround());
    g->otherShape = fixtureOf(mover.get(), 5);
    e.handleCollision(third, g);
    EXPECT_EQ(names(), (Names{"bodiless-5"})) << "key 999000";

    // No shape: the actor's group.
    calls.clear();
    ActorPtr fourth = actor(4, 8, 3);
    CollisionPtr n = record(fourth, mover);
    // thisShape stays unset, so that side falls back to group 3 of its actor. A new actor in each
    // part makes a new pair, so the pair table need not be cleared between them.
    n->otherShape = fixtureOf(mover.get(), 5);
    e.handleCollision(fourth, n);
    EXPECT_EQ(names(), (Names{"actors-5"}));
}

}  // namespace
