// Listener registration on a bare engine, called by name as scripts call it: which list each
// operation appends to and under which key, the null-target trace, and how an actor-bound
// script's registrations leave with its actor (death and recycling) while others' stay.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/event/EventMaster.h"
#include "com/quorbel/event/NativeListener.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassRegistry.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::behavior::ActorScript;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::SceneScript;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using com::quorbel::models::Region;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// "Foo" is the default behaviour name that sceneScript() and actorScript() give, so these expected
// traces match only scripts built with that default.
const std::string NULL_ACTOR = "Error in Foo: Cannot add listener function to null actor.";
const std::string NULL_REGION = "Error in Foo: Cannot add listener function to null region.";

// How many times fn is in the list (by identity, as the engine's walk sees it).
int countIn(const Dynamic& list, const Dynamic& fn) {
    // Each match adds one, so a callable registered twice counts as 2. A membership check would
    // hide duplicates, which several tests depend on seeing.
    int n = 0;
    for (std::size_t i = 0; i < list.size(); ++i) n += Dynamic::identical(list.get(i), fn);
    return n;
}

// Members are built in declaration order, and e is a reference into bare, so bare has to stay
// above it. GoogleTest makes a new fixture for each test, so lists, flags and recorded traces on
// the engine start afresh.
struct Listeners : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    testsupport::TraceRecorder traces;
    std::vector<std::shared_ptr<Behavior>> behaviors;  // scripts hold their behaviour weakly

    // Every call wraps a new function object, so two results differ by identity even though their
    // bodies are the same. That is what lets countIn tell one registration from another.
    static Dynamic callable() {
        return Dynamic::function([](DynamicArray&) { return Dynamic(); });
    }
    // Being a template, it hands back the concrete script type, so callers still hold a
    // SceneScript or an ActorScript after the shared wrapper setup.
    template <class S>
    std::shared_ptr<S> named(std::shared_ptr<S> script, const std::string& name) {
        auto b = std::make_shared<Behavior>();
        b->name = name;
        script->setWrapper(b);
        // Without this strong reference the local b would be the last owner, and the behaviour
        // would be destroyed on return, taking with it the name that the traces print.
        behaviors.push_back(b);
        return script;
    }
    std::shared_ptr<SceneScript> sceneScript(const std::string& name = "Foo") {
        return named(std::make_shared<SceneScript>(), name);
    }
    // The actor may be null. One test passes nullptr to stand for a script whose actor is gone.
    std::shared_ptr<ActorScript> actorScript(const ActorPtr& actor, const std::string& name = "Foo") {
        return named(std::make_shared<ActorScript>(actor), name);
    }
    // By name, as a generated script calls it.
    static void call(const std::shared_ptr<Script>& script, const std::string& op, DynamicArray args) {
        // The operation is looked up by its text at run time, so a misspelt op is not caught by
        // the compiler.
        platform::core::callMember(Dynamic(script), op, args);
    }
    // Builds an actor through the engine's own creation path, for tests that go on to recycle it.
    // Group 3 is entered by number and by name first, because the type made below names group 3.
    // Both the group and the type are made on the first call in a test and reused after that.
    ActorPtr pooledActor() {
        using com::quorbel::models::actor::ActorType;
        using com::quorbel::models::actor::Group;
        if (!e.groups->get(3)) {
            auto group = std::make_shared<Group>(3, "Actors");
            e.groups->set(3, group);
            e.reverseGroups->set("Actors", group);
        }
        if (!poolType) {
            poolType = std::make_shared<ActorType>(31, 0, "T31", 3, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 0,
                                                   false, true, false);
        }
        return e.createActorOfType(poolType, 0, 0, 0);
    }
    // Null until pooledActor() first runs. Keeping it here makes later actors in the same test
    // share one type.
    com::quorbel::ActorTypePtr poolType;
};

// ---- The engine's scene-wide lists ----

struct EngineList {
    const char* op;
    // A pointer to member, not to an object, because the table is built before any fixture's
    // engine exists. Each test applies it to its own engine with e.*c.list.
    com::quorbel::ListenerList Engine::*list;
};

// Every operation here takes the callable as its single argument, which is how the loop calls it.
// An operation that also needs a key or a target does not belong in this table.
const EngineList ENGINE_LISTS[] = {
    {"addSwipeListener", &Engine::whenSwipedListeners},
    {"addAnyKeyPressedListener", &Engine::whenAnyKeyPressedListeners},
    {"addAnyKeyReleasedListener", &Engine::whenAnyKeyReleasedListeners},
    {"addAnyGamepadPressedListener", &Engine::whenAnyGamepadPressedListeners},
    {"addAnyGamepadReleasedListener", &Engine::whenAnyGamepadReleasedListeners},
    {"addMousePressedListener", &Engine::whenMousePressedListeners},
    {"addMouseReleasedListener", &Engine::whenMouseReleasedListeners},
    {"addMouseMovedListener", &Engine::whenMouseMovedListeners},
    {"addMouseDraggedListener", &Engine::whenMouseDraggedListeners},
    {"addFocusChangeListener", &Engine::whenFocusChangedListeners},
    {"addPauseListener", &Engine::whenPausedListeners},
    {"addFullscreenListener", &Engine::fullscreenListeners},
    {"addGameScaleListener", &Engine::gameScaleListeners},
    {"addScreenSizeListener", &Engine::screenSizeListeners},
};

// For each list, a scene script and an actor script register one callable each, then the actor
// dies. A fresh actor per turn means die() has just one registration to take out, so a failure
// points at the list named in the scoped trace.
TEST_F(Listeners, SceneWideListsKeepTheSceneScriptsCallableAndLoseTheDeadActorsOne) {
    for (const auto& c : ENGINE_LISTS) {
        SCOPED_TRACE(c.op);
        auto actor = std::make_shared<Actor>();
        const Dynamic mine = callable(), theirs = callable();
        call(sceneScript(), c.op, {mine});
        call(actorScript(actor), c.op, {theirs});
        // Taken once and read again after die(), so the later counts hold only if the callable is
        // removed from this same list in place. Replacing the engine's list with a filtered copy
        // would leave the old entry visible here.
        const Dynamic list = e.*c.list;
        EXPECT_EQ(countIn(list, mine), 1);
        EXPECT_EQ(countIn(list, theirs), 1);
        actor->die();
        EXPECT_EQ(countIn(list, mine), 1) << "a scene script's registration is not recorded";
        EXPECT_EQ(countIn(list, theirs), 0) << "the actor took its script's callable out";
    }
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(Listeners, OneCallableRegisteredTwiceIsCalledTwice) {
    int calls = 0;
    // Captures calls by reference, and calls ends with the test body while the engine's list still
    // holds fn. The fixture is torn down after that, so the callable must not be invoked during
    // teardown.
    const Dynamic fn = Dynamic::function([&](DynamicArray&) {
        ++calls;
        return Dynamic();
    });
    auto script = sceneScript();
    call(script, "addPauseListener", {fn});
    call(script, "addPauseListener", {fn});
    // Registration does not look for an existing entry: the same callable from the same script
    // takes two places in the list, and pause() then runs it once for each.
    EXPECT_EQ(countIn(e.whenPausedListeners, fn), 2);
    e.pause();
    EXPECT_EQ(calls, 2);
}

// A registration made while the list is being walked is in the list the walk reads, so the new
// callable is reached in the same walk.
TEST_F(Listeners, ARegistrationFromInsideAListenerCallIsReachedInTheSameWalk) {
    auto script = sceneScript();
    std::vector<std::string> calls;
    const Dynamic late = Dynamic::function([&](DynamicArray&) {
        calls.push_back("late");
        return Dynamic();
    });
    const Dynamic first = Dynamic::function([&](DynamicArray&) {
        calls.push_back("first");
        // The name is pushed before this check, so the size is 1 only on the very first call. The
        // guard keeps the callable from adding another late entry if it is ever called again.
        if (calls.size() == 1) call(script, "addMousePressedListener", {late});
        return Dynamic();
    });
    call(script, "addMousePressedListener", {first});
    // The walk starts with one entry. Running it appends late, so the list has two entries when
    // the walk looks for the next one, giving first and then late. A walk over a copy, or up to a
    // length saved at the start, would stop after first.
    Engine::invokeListeners(e.whenMousePressedListeners);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

// A scene change drops the lists; a registration between scenes or without an engine is lost,
// never a crash.
TEST_F(Listeners, BetweenScenesAndWithoutAnEngineNothingIsRegistered) {
    auto actor = std::make_shared<Actor>();
    auto sceneOne = sceneScript();
    auto actorOne = actorScript(actor);
    call(sceneOne, "addMousePressedListener", {callable()});
    e.dropListenerLists();
    // Dropping and making again is the scene change in miniature. The callable registered above
    // must not carry over into the new list.
    e.makeListenerLists();
    EXPECT_EQ(e.whenMousePressedListeners.size(), 0u) << "the next scene starts empty";

    // This time the lists are dropped and not made again, which leaves the engine in its state
    // between scenes for the calls below.
    e.dropListenerLists();
    // A sample across the different shapes: a plain list, lists under one key, the two-key
    // collision map, the sound listeners and the native services.
    const std::vector<std::string> ops = {"addMousePressedListener", "addKeyStateListener",
                                          "addSceneCollisionListener", "addSoundListener",
                                          "addActorTypeGroupPositionListener", "addMobileAdListener"};
    for (const auto& op : ops) {
        SCOPED_TRACE(op);
        // Arguments follow each operation's shape: the callable alone, two keys and the callable,
        // or one key and the callable. Here 3 serves as control, type or group, channel and
        // service code alike.
        DynamicArray args = op == "addMousePressedListener" ? DynamicArray{callable()}
                            : op == "addSceneCollisionListener" ? DynamicArray{1, 2, callable()}
                                                                 : DynamicArray{Dynamic(3), callable()};
        EXPECT_NO_THROW(call(sceneOne, op, args));
        EXPECT_NO_THROW(call(actorOne, op, args));
    }
    EXPECT_EQ(actor->allListenerReferences.size(), 0u) << "a list that is not there is not recorded";
    // The flag must stay false when there is no map to put the key listener in, otherwise it would
    // announce listeners that do not exist.
    EXPECT_FALSE(e.hasKeyPressedListeners);

    // Scripts reach the engine through this shared pointer. Clearing it leaves the engine object
    // itself alive in bare, so this covers the missing pointer and not a destroyed engine.
    Script::state().engine = nullptr;
    for (const auto& op : ops) {
        // All operations get the same two arguments here, even those that take one or three,
        // because the one thing checked is that nothing is thrown.
        DynamicArray args{Dynamic(3), callable()};
        EXPECT_NO_THROW(call(sceneOne, op, args)) << op;
    }
}

// ---- Lists of one actor or region ----

struct ActorList {
    const char* op;
    com::quorbel::ListenerList Actor::*list;
    std::int32_t Actor::*counter;  // grows by one per registration, or null
};

// Only the position and collision rows have a counter; for the others the null member pointer
// makes the test skip that check.
const ActorList ACTOR_LISTS[] = {
    {"addWhenCreatedListener", &Actor::whenCreatedListeners, nullptr},
    {"addWhenKilledListener", &Actor::whenKilledListeners, nullptr},
    {"addMouseOverActorListener", &Actor::mouseOverListeners, nullptr},
    {"addActorPositionListener", &Actor::positionListeners, &Actor::positionListenerCount},
    {"addCollisionListener", &Actor::collisionListeners, &Actor::collisionListenerCount},
    {"addWhenUpdatedListener", &Actor::whenUpdatedListeners, nullptr},
    {"addWhenDrawingListener", &Actor::whenDrawingListeners, nullptr},
};

TEST_F(Listeners, AnActorsListReceivesTheCallableAndItsCounterGrows) {
    for (const auto& c : ACTOR_LISTS) {
        SCOPED_TRACE(c.op);
        auto target = std::make_shared<Actor>();
        const Dynamic fn = callable();
        call(sceneScript(), c.op, {Dynamic(target), fn});
        call(sceneScript(), c.op, {Dynamic(target), fn});
        // shared_ptr has no ->* operator, so the raw pointer is needed to apply a pointer to
        // member.
        EXPECT_EQ(countIn(target.get()->*c.list, fn), 2);
        if (c.counter) {
            EXPECT_EQ(target.get()->*c.counter, 2);
        }
    }
}

// Each operation is tried with a null target from a scene script and with a Group from an actor
// script, so two identical traces are expected. The actor script must not fall back to its own
// actor, as it does for updating and drawing, which is why the owner's references and counters are
// checked at the end.
TEST_F(Listeners, ANullActorOrRegionRegistersNothingAndTracesTheBehavioursName) {
    const std::vector<std::string> actorOps = {"addWhenCreatedListener", "addWhenKilledListener",
                                               "addMouseOverActorListener", "addActorPositionListener",
                                               "addCollisionListener"};
    auto owner = std::make_shared<Actor>();
    auto group = std::make_shared<com::quorbel::models::actor::Group>(2, "Enemies");
    for (const auto& op : actorOps) {
        SCOPED_TRACE(op);
        traces.lines.clear();
        call(sceneScript(), op, {Dynamic(), callable()});
        // Reached by name, an object of another class counts as null.
        call(actorScript(owner), op, {Dynamic(group), callable()});
        EXPECT_EQ(traces.lines, (std::vector<std::string>{NULL_ACTOR, NULL_ACTOR}));
    }
    EXPECT_EQ(owner->allListenerReferences.size(), 0u);
    EXPECT_EQ(owner->positionListenerCount, 0);
    EXPECT_EQ(owner->collisionListenerCount, 0);

    for (const std::string op : {"addActorEntersRegionListener", "addActorExitsRegionListener"}) {
        SCOPED_TRACE(op);
        traces.lines.clear();
        // A live actor is passed where a region is expected, so this covers the wrong class and
        // not a plain null. It must give the region message, not the actor one.
        call(sceneScript(), op, {Dynamic(owner), callable()});
        EXPECT_EQ(traces.lines, std::vector<std::string>{NULL_REGION});
    }
}

TEST_F(Listeners, RegionListsReceiveTheCallable) {
    auto region = std::make_shared<Region>();
    const Dynamic enters = callable(), exits = callable();
    call(sceneScript(), "addActorEntersRegionListener", {Dynamic(region), enters});
    call(sceneScript(), "addActorExitsRegionListener", {Dynamic(region), exits});
    EXPECT_EQ(countIn(region->whenActorEntersListeners, enters), 1);
    EXPECT_EQ(countIn(region->whenActorExitsListeners, exits), 1);
    // Guards against both operations feeding the same list.
    EXPECT_EQ(countIn(region->whenActorEntersListeners, exits), 0);
}

// A null target has three outcomes: a scene script's callable goes to the engine's list, an actor
// script's goes to its own actor's list, and an actor script without an actor registers nothing
// and leaves a trace.
TEST_F(Listeners, ANullActorForUpdatesAndDrawingMeansTheOwnActorOrTheScene) {
    for (const std::string op : {"addWhenUpdatedListener", "addWhenDrawingListener"}) {
        SCOPED_TRACE(op);
        const bool updates = op == "addWhenUpdatedListener";
        auto own = std::make_shared<Actor>();
        const Dynamic fromScene = callable(), fromActor = callable();
        call(sceneScript(), op, {Dynamic(), fromScene});
        call(actorScript(own), op, {Dynamic(), fromActor});
        const Dynamic sceneList = updates ? e.whenUpdatedListeners : e.whenDrawingListeners;
        const Dynamic ownList = updates ? own->whenUpdatedListeners : own->whenDrawingListeners;
        EXPECT_EQ(countIn(sceneList, fromScene), 1);
        EXPECT_EQ(countIn(sceneList, fromActor), 0);
        EXPECT_EQ(countIn(ownList, fromActor), 1);

        // An actor script whose actor is gone has no own list: nothing lands in the scene's.
        auto gone = actorScript(nullptr);
        traces.lines.clear();
        call(gone, op, {Dynamic(), callable()});
        // Still 1, from fromScene. A size of 2 would mean that the script without an actor had
        // fallen through to the scene's list.
        EXPECT_EQ(sceneList.size(), 1u);
        EXPECT_EQ(traces.lines, std::vector<std::string>{NULL_ACTOR});
    }
}

// ---- Keyed lists ----

TEST_F(Listeners, KeyStateListenersOfADeadActorLeaveWhileOthersForTheControlStay) {
    auto actor = std::make_shared<Actor>();
    const Dynamic mine = callable(), theirs = callable(), other = callable();
    EXPECT_FALSE(e.hasKeyPressedListeners);
    call(actorScript(actor), "addKeyStateListener", {"jump", mine});
    call(sceneScript(), "addKeyStateListener", {"jump", theirs});
    call(sceneScript(), "addKeyStateListener", {"left", other});
    EXPECT_TRUE(e.hasKeyPressedListeners);
    // Both "jump" registrations must land in this one list, so the death of one registering actor
    // has to pick out its own callable and not drop the whole entry.
    const Dynamic jump = e.whenKeyPressedListeners.get("jump");
    EXPECT_EQ(jump.size(), 2u) << "one list per control name, made once";
    EXPECT_EQ(countIn(e.whenKeyPressedListeners.get("left"), other), 1);

    actor->die();
    EXPECT_EQ(countIn(jump, mine), 0);
    EXPECT_EQ(countIn(jump, theirs), 1);
}

TEST_F(Listeners, ACollisionListenerOnAnotherActorGoesWhenTheRegisteringActorIsRecycled) {
    // The actor comes from the engine because recycleActor() is what this test exercises, in place
    // of die(). The target, other, stays alive throughout, so its list changes only through the
    // registering actor's departure.
    ActorPtr registering = pooledActor();
    auto other = std::make_shared<Actor>();
    const Dynamic fn = callable(), kept = callable();
    call(actorScript(registering), "addCollisionListener", {Dynamic(other), fn});
    call(sceneScript(), "addCollisionListener", {Dynamic(other), kept});
    EXPECT_EQ(other->collisionListenerCount, 2);
    EXPECT_EQ(registering->collisionListenerCount, 0) << "the count is the target's";

    e.recycleActor(registering);
    ASSERT_TRUE(registering->recycled);
    EXPECT_EQ(countIn(other->collisionListeners, fn), 0);
    EXPECT_EQ(countIn(other->collisionListeners, kept), 1);
    // The list now holds one entry while the counter still says 2. The counter therefore cannot be
    // used as the list's length.
    EXPECT_EQ(other->collisionListenerCount, 2) << "counters only grow";
}

// With these keys the callable sits at byKey[5][1000003], while byKey[1000003] exists as an empty
// map. The order of the two arguments decides where the list goes, so a lookup has to use the same
// order.
TEST_F(Listeners, SceneCollisionKeysMakeInnerMapsUnderBothAndTheListUnderAThenB) {
    const std::int32_t type = 5, group = 3 + 1000000;
    auto own = std::make_shared<Actor>();
    const Dynamic fn = callable();
    call(actorScript(own), "addSceneCollisionListener", {type, group, fn});
    const Dynamic& byKey = e.collisionListeners;
    ASSERT_TRUE(byKey.getKey(type).isIntMap());
    ASSERT_TRUE(byKey.getKey(group).isIntMap());
    EXPECT_EQ(countIn(byKey.getKey(type).getKey(group), fn), 1);
    EXPECT_TRUE(byKey.getKey(group).getKey(type).isNull()) << "not the other way round";
    EXPECT_EQ(byKey.getKey(group).size(), 0u);
    EXPECT_EQ(own->collisionListenerCount, 1) << "the registering script's own actor counts it";

    // A second registration reuses the maps and the list.
    const Dynamic again = callable();
    call(sceneScript(), "addSceneCollisionListener", {type, group, again});
    EXPECT_EQ(byKey.getKey(type).getKey(group).size(), 2u);
    EXPECT_EQ(own->collisionListenerCount, 1) << "a scene script counts on no actor";

    // Removal has to reach a list two maps deep and leave the scene script's entry in that same
    // list.
    own->die();
    EXPECT_EQ(countIn(byKey.getKey(type).getKey(group), fn), 0);
    EXPECT_EQ(countIn(byKey.getKey(type).getKey(group), again), 1);
}

TEST_F(Listeners, TypeGroupPositionListenersGoUnderTheIntegerKey) {
    const Dynamic typeFn = callable(), groupFn = callable(), textFn = callable();
    auto script = sceneScript();
    call(script, "addActorTypeGroupPositionListener", {7, typeFn});
    // The fraction is cut off, not rounded: 1000004.9 becomes key 1000004, where rounding would
    // give 1000005.
    call(script, "addActorTypeGroupPositionListener", {1000004.9, groupFn});
    call(script, "addActorTypeGroupPositionListener", {"seven", textFn});
    EXPECT_EQ(countIn(e.typeGroupPositionListeners.getKey(7), typeFn), 1);
    EXPECT_EQ(countIn(e.typeGroupPositionListeners.getKey(1000004), groupFn), 1);
    EXPECT_EQ(countIn(e.typeGroupPositionListeners.getKey(0), textFn), 1) << "not a number: key 0";
}

TEST_F(Listeners, TypeOrGroupCreationAndDeathListenersAreKeyedByTheObject) {
    using com::quorbel::models::actor::ActorType;
    using com::quorbel::models::actor::Group;
    auto type = std::make_shared<ActorType>(8, 0, "T8");
    auto group = std::make_shared<Group>(2, "Enemies");
    const Dynamic created = callable(), killed = callable();
    auto script = sceneScript();
    call(script, "addWhenTypeGroupCreatedListener", {Dynamic(type), created});
    call(script, "addWhenTypeGroupKilledListener", {Dynamic(group), killed});
    EXPECT_EQ(countIn(e.whenTypeGroupCreatedListeners->get(type), created), 1);
    EXPECT_EQ(countIn(e.whenTypeGroupDiesListeners->get(group), killed), 1);
    EXPECT_TRUE(traces.lines.empty());

    // Anything else would be a key no actor ever looks up.
    for (const Dynamic& bad : {Dynamic(), Dynamic(std::make_shared<Actor>()), Dynamic(8)}) {
        call(script, "addWhenTypeGroupCreatedListener", {bad, callable()});
        call(script, "addWhenTypeGroupKilledListener", {bad, callable()});
    }
    // The one entry is from the valid registration. A bad key must not leave even an empty list
    // behind in the map.
    EXPECT_EQ(e.whenTypeGroupCreatedListeners->size(), 1u);
    EXPECT_EQ(e.whenTypeGroupDiesListeners->size(), 1u);
    EXPECT_EQ(traces.count("Error in Foo: Cannot add listener function to null actor type or group."), 6);
}

TEST_F(Listeners, SoundListenersGoUnderTheSoundOrTheChannelNumber) {
    auto sound = std::make_shared<com::quorbel::models::Sound>(4, "beep", false, false, 0, 1, "ogg", 0);
    const Dynamic bySound = callable(), byChannel = callable(), byFloat = callable();
    auto script = sceneScript();
    call(script, "addSoundListener", {Dynamic(sound), bySound});
    call(script, "addSoundListener", {3, byChannel});
    // 31.9 is cut to 31, the highest valid channel. Rounding would make it 32 and have it refused.
    call(script, "addSoundListener", {31.9, byFloat});
    EXPECT_EQ(countIn(e.soundListeners->get(sound), bySound), 1);
    EXPECT_EQ(countIn(e.channelListeners.getKey(3), byChannel), 1);
    EXPECT_EQ(countIn(e.channelListeners.getKey(31), byFloat), 1);
    EXPECT_TRUE(e.channelListeners.getKey(4).isNull()) << "the sound's ID is not a channel";
    EXPECT_TRUE(traces.lines.empty());

    // A missing sound must not become channel 0, nor a channel beyond the 32 ever finish.
    call(script, "addSoundListener", {Dynamic(), callable()});
    // Text is not read as a number here: "3" gets the null sound message and does not join channel
    // 3. The position listeners differ, since text there falls to key 0.
    call(script, "addSoundListener", {"3", callable()});
    call(script, "addSoundListener", {32, callable()});
    call(script, "addSoundListener", {-1, callable()});
    // Just the keys 3 and 31 from the valid calls remain, so the refused registrations made no new
    // channel entries.
    EXPECT_EQ(e.channelListeners.size(), 2u);
    EXPECT_EQ(traces.lines,
              (std::vector<std::string>{"Error in Foo: Cannot add listener function to null sound.",
                                        "Error in Foo: Cannot add listener function to null sound.",
                                        "Error in Foo: Cannot add listener function to channel 32; channels are 0 to 31.",
                                        "Error in Foo: Cannot add listener function to channel -1; channels are 0 to 31."}));
}

// ---- Native services and multi-touch ----

TEST_F(Listeners, NativeServiceListenersCarryTheServiceAndCodeAndStayWithTheEngine) {
    using com::quorbel::event::EventMaster;
    using com::quorbel::event::NativeListener;
    auto actor = std::make_shared<Actor>();
    auto script = actorScript(actor);
    const Dynamic keyboard = callable(), ad = callable(), center = callable();
    call(script, "addMobileKeyboardListener", {401, keyboard});
    call(script, "addMobileAdListener", {102, ad});
    call(script, "addGameCenterListener", {300, center});
    ASSERT_EQ(e.nativeListeners.size(), 3u);
    struct Expected {
        std::int32_t service, code;
        Dynamic fn;
    };
    // Rows are in the order of the calls above, because the loop matches them to the list by
    // index.
    const Expected expected[] = {{EventMaster::TYPE_KEYBOARD, 401, keyboard},
                                 {EventMaster::TYPE_ADS, 102, ad},
                                 {EventMaster::TYPE_GAMECENTER, 300, center}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto listener = e.nativeListeners.get(i).getObjectAs<NativeListener>();
        // Must be an ASSERT: it ends the test on an entry of another class, before the lines below
        // would dereference null.
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->metaType, expected[i].service);
        EXPECT_EQ(listener->type, expected[i].code);
        EXPECT_TRUE(Dynamic::identical(listener->fn, expected[i].fn));
    }
    EXPECT_EQ(actor->allListenerReferences.size(), 0u);
    actor->die();
    EXPECT_EQ(e.nativeListeners.size(), 3u);
}

// The three operations can be called by name and return normally, but they touch neither the
// engine's lists nor the actor's record. An exception from any of them would fail the test as
// well.
TEST_F(Listeners, MultiTouchRegistersNothing) {
    auto actor = std::make_shared<Actor>();
    for (const std::string op : {"addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener"}) {
        call(actorScript(actor), op, {callable()});
    }
    EXPECT_EQ(e.whenMTStartListeners.size(), 0u);
    EXPECT_EQ(e.whenMTDragListeners.size(), 0u);
    EXPECT_EQ(e.whenMTEndListeners.size(), 0u);
    EXPECT_EQ(actor->allListenerReferences.size(), 0u);
}

}  // namespace
