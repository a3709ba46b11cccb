// Sections: trigger tiles · action triggers · the Enter road through the HUD · doors
// "Star Tile Behavior", "Action Trigger" and "Door Behavior" on hand-made actors of a bare scene:
// contacts and steps are reported through the listeners the behaviours register, the way the
// engine's actor pass reports them.
#include "TriggersFixture.h"

#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/utils/KeyedTable.h"

namespace triggerstest {
namespace {

using com::quorbel::models::actor::Collision;
// The names under which the behaviours are attached. Every later setValue, getValue, say and
// disableBehavior finds the behaviour by this name, not by the "scripts.Design_..." class name
// given to attach, so the two must not be swapped.
const char* const TILE = "Star Tile Behavior";
const char* const ACTION = "Action Trigger";

// One logic step of an actor's own listeners: its update, then the contacts given.
void step(const ActorPtr& actor, const std::vector<ActorPtr>& touching = {}) {
    // The update runs before this step's contacts, so it judges the contacts of the step before.
    // That is why a tile still counts as occupied after one empty step and lets go in the second,
    // and why tests call step twice before relying on a state.
    com::quorbel::Engine::invokeListeners2(actor->whenUpdatedListeners, Dynamic(10));
    for (const auto& other : touching) {
        auto record = std::make_shared<Collision>();
        record->thisActor = actor;
        record->otherActor = other;
        com::quorbel::Engine::invokeListeners2(actor->collisionListeners, Dynamic(record));
    }
}

// Supplies the tile, the player and the Enter key for the tests below and for the fixtures derived
// from it. Those vary the scene's behaviours through sceneBehaviours() or add an action trigger to
// the same actor.
class TriggerTiles : public Trigger {
protected:
    // A 16 x 16 tile at (100, 100): its centre (108, 108).
    ActorPtr tile(const std::string& event = "OpenDoor", const std::string& message = "A tile.") {
        auto t = actorIn(9, 100, 100);
        // The HUD's queue lines carry this ID, as in "hud add_action 40". All tiles made here
        // share it, so a test with two of them must renumber one.
        t->ID = 40;
        attach(t, TILE, "scripts.Design_332_332_StarTileBehavior");
        t->setValue(TILE, "Event", Dynamic(event));
        t->setValue(TILE, "Message", Dynamic(message));
        return t;
    }
    // The player's centre dx to the right of the tile's.
    ActorPtr playerAt(double dx) { return player(100 + dx, 100); }
    // Calls what is registered on the "enter" control directly, with no key event and no engine
    // step. The list is fetched at each call, so behaviours attached since the last press are
    // included, and all triggers hear the same press.
    void press() {
        const Dynamic list = bare.engine->whenKeyPressedListeners.get("enter");
        com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
    }
    // Goes to the same listeners as press() with the two flags swapped, so a handler that ignored
    // its flags would act here a second time.
    void release() {
        const Dynamic list = bare.engine->whenKeyPressedListeners.get("enter");
        com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    }
    static bool flag(const ActorPtr& a, const char* behaviour, const char* field) {
        return a->getValue(behaviour, field).asBoolean();
    }
};

// --- trigger tiles ---

TEST_F(TriggerTiles, TheMessageComesOncePerVisitAndAgainAfterAWholeStepOff) {
    auto t = tile();
    auto p = playerAt(0);
    for (int i = 0; i < 5; ++i) step(t, {p});
    EXPECT_EQ(told(), Lines{"hud A tile."}) << "once, not once per step";
    EXPECT_TRUE(flag(t, TILE, "Can Press Enter"));
    step(t, {p, p});
    EXPECT_EQ(told().size(), 1u) << "two contacts in one step are one visit";
    // Two empty steps: the update of the first still answers for the contacts just reported, and
    // the update of the second finds none and clears the flag.
    step(t);
    step(t);
    EXPECT_FALSE(flag(t, TILE, "Can Press Enter"));
    step(t, {p});
    EXPECT_EQ(told(), (Lines{"hud A tile.", "hud A tile."}));
    // One whole step off is enough.
    step(t);
    // This step's update sees the empty step before it and ends the visit, and only then does the
    // contact arrive. It therefore starts a new visit and brings the third message.
    step(t, {p});
    EXPECT_EQ(told().size(), 3u);
}

// The limit is strict and measured between centres: with a 16 pixel tile, 15.9 counts and 16 does
// not. Distance alone is not enough, as an actor of group 9 standing right on the tile is ignored.
TEST_F(TriggerTiles, OnlyAPlayerCloserThanOneTileWidthCounts) {
    struct Case {
        const char* name;
        double dx;
        int group;
        bool counts;
    } cases[] = {
        {"on the tile", 0, 0, true},
        {"just inside", 15.9, 0, true},
        {"exactly one width", 16, 0, false},
        {"beyond", 30, 0, false},
        {"another group", 0, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told().clear();
        auto t = tile();
        auto other = actorIn(c.group, 100 + c.dx, 100);
        step(t, {other});
        // The update in this empty step still judges the contact reported just before, so an
        // accepted player keeps the flag true here. A second empty step would clear it for all
        // cases.
        step(t);
        EXPECT_EQ(flag(t, TILE, "Can Press Enter"), c.counts);
        EXPECT_EQ(told().size(), c.counts ? 1u : 0u);
        EXPECT_EQ(t->getValue(TILE, "Player").getObjectAs<com::quorbel::models::Actor>() == other, c.counts);
    }
}

// The tile passes its message on without looking at its length, unlike the action trigger, which
// leaves the HUD untouched when its prompt is empty.
TEST_F(TriggerTiles, AnEmptyMessageStillReachesTheHud) {
    auto t = tile("OpenDoor", "");
    step(t, {playerAt(0)});
    EXPECT_EQ(told(), Lines{"hud "});
}

TEST_F(TriggerTiles, DoActionTracesThenWritesTheSevenValuesThenSaysTheEvent) {
    auto t = tile("OpenDoor");
    t->setValue(TILE, "Value1", Dynamic(std::string("Cellar Door")));
    t->setValue(TILE, "Value2", Dynamic(2));
    t->setValue(TILE, "Value3", Dynamic(3.5));
    t->setValue(TILE, "Value4", Dynamic(1));
    t->setValue(TILE, "Value5", Dynamic(std::string("Has Key 1")));
    auto p = playerAt(4);
    // The door's flag is already 0, which means open, so the manager answers with a text that
    // depends on Value1. Had the event been said before the values were written, the manager could
    // not have known which door was meant.
    game("Cellar Door", Dynamic(0));
    step(t, {p});
    step(t, {p});
    told().clear();
    trace.lines.clear();
    t->say(TILE, "_customEvent_DoAction", Dynamic());
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines[0], "Trigger: OpenDoor");
    EXPECT_EQ(told(), Lines{"hud The door is open."}) << "the manager ran on the values just written";
    EXPECT_EQ(value("_Star").getObjectAs<com::quorbel::models::Actor>(), t);
    EXPECT_EQ(value("_Player").getObjectAs<com::quorbel::models::Actor>(), p);
    EXPECT_EQ(value("Value1"), Dynamic(std::string("Cellar Door")));
    EXPECT_EQ(value("Value2").asNumber(), 2);
    EXPECT_EQ(value("Value3").asNumber(), 3.5);
    EXPECT_EQ(value("Value4").asNumber(), 1);
    EXPECT_EQ(value("Value5"), Dynamic(std::string("Has Key 1")));
    EXPECT_EQ(value("Event"), Dynamic(std::string(""))) << "the tile does not write the manager's event";
}

TEST_F(TriggerTiles, DoActionIsRefusedOnceThePlayerHasLeft) {
    auto t = tile("HPHeal");
    auto p = playerAt(0);
    step(t, {p});
    step(t, {p});
    // One empty step would not do: the tile lets the player go in the update of the second, and
    // DoAction is refused from then on.
    step(t);
    step(t);
    told().clear();
    trace.lines.clear();
    t->say(TILE, "_customEvent_DoAction", Dynamic());
    EXPECT_TRUE(told().empty());
    EXPECT_TRUE(trace.lines.empty()) << "not even the trace line";
}

TEST_F(TriggerTiles, DuringATransitionTheLatchAndTheMessageStandStill) {
    auto t = tile();
    auto p = playerAt(0);
    step(t, {p});
    step(t, {p});
    // Starts the fade and leaves it running: step() only calls listeners and does not advance the
    // clock, so the transition cannot end during the steps below.
    bare.engine->switchScene(900, Script::createFadeOut(1), Script::createFadeIn(1));
    ASSERT_TRUE(Script::isTransitioning());
    for (int i = 0; i < 3; ++i) step(t);
    EXPECT_TRUE(flag(t, TILE, "Can Press Enter")) << "kept through the fade";
    // A second player, so that a contact handled during the fade would show up twice: as a changed
    // "Player" value and as a second message beside the one from the first step.
    auto q = actorIn(0, 100, 100);
    step(t, {q});
    EXPECT_NE(t->getValue(TILE, "Player").getObjectAs<com::quorbel::models::Actor>(), q);
    EXPECT_EQ(told().size(), 1u);
}

TEST_F(TriggerTiles, ADisabledTileIgnoresContacts) {
    auto t = tile();
    t->disableBehavior(TILE);
    step(t, {playerAt(0)});
    step(t, {playerAt(0)});
    EXPECT_TRUE(told().empty());
    EXPECT_FALSE(flag(t, TILE, "Can Press Enter"));
}

// Overrides the scene's list to leave out "Star Tile Manager", the behaviour the tile writes its
// values to. The HUD stays, so contacts work as before.
class TriggerTilesWithoutManager : public TriggerTiles {
    std::vector<std::pair<std::string, std::string>> sceneBehaviours() const override {
        return {{"HUD Behavior", "tests.triggers.Hud"}};
    }
};

// The seven writes are _Star, _Player and Value1 to Value5. The tile sends all of them although
// this test sets none of the five, and saying the event adds no eighth warning of this kind.
TEST_F(TriggerTilesWithoutManager, WithoutAManagerEachWriteWarnsAndTheEventReachesNothing) {
    auto t = tile("SaveGame");
    auto p = playerAt(0);
    step(t, {p});
    step(t, {p});
    trace.lines.clear();
    t->say(TILE, "_customEvent_DoAction", Dynamic());
    EXPECT_EQ(trace.count("Warning: Behavior does not exist - Star Tile Manager"), 7) << "one for each write";
}

// --- action triggers ---

class TriggerActions : public TriggerTiles {
protected:
    // A trigger (with a tile on the same actor) at (100, 100).
    ActorPtr trigger(const std::string& event, bool sceneEvent, const std::string& prompt = "Press Enter") {
        // The tile gets an event of its own, different from the trigger's, so a test can tell
        // which of the two behaviours on this actor acted: HPHeal shows as a "held" line, the
        // trigger's event as a "scene" line.
        auto t = tile("HPHeal", "On the tile.");
        attach(t, ACTION, "scripts.Design_657_657_ActionTrigger");
        t->setValue(ACTION, "TriggerEvent", Dynamic(event));
        t->setValue(ACTION, "SceneEvent", Dynamic(sceneEvent));
        t->setValue(ACTION, "_PromptString", Dynamic(prompt));
        attach(t, "Own Listener", "tests.triggers.SceneListener");
        return t;
    }
    static std::string prompt() { return Script::getValueForScene("HUD Behavior", "_PromptString").toString(); }
};

TEST_F(TriggerActions, InOneAndAHalfWidthsThePromptShowsAndEnterQueuesWhileTheTileRefuses) {
    auto t = trigger("Probe", true);
    // Between the two limits: 20 is less than the trigger's 24 (1.5 x 16) but not less than the
    // tile's 16, so the trigger accepts the player and the tile does not.
    auto p = playerAt(20);
    // Set beforehand so that the false read after the step proves the trigger withdrew the pending
    // clearing; otherwise the new prompt could be wiped.
    Script::setValueForScene("HUD Behavior", "_ClearPromptString", Dynamic(true));
    step(t, {p});
    EXPECT_EQ(prompt(), "Press Enter");
    EXPECT_FALSE(Script::getValueForScene("HUD Behavior", "_ClearPromptString").asBoolean());
    step(t, {p});
    press();
    release();
    press();
    EXPECT_EQ(only("hud add"), (Lines{"hud add_action 40", "hud add_action 40"})) << "each press once, no release";
    // The HUD of this scene only records what is queued, so the test itself says DoAction to both
    // behaviours on the actor.
    t->say(ACTION, "_customEvent_DoAction", Dynamic());
    t->say(TILE, "_customEvent_DoAction", Dynamic());
    EXPECT_EQ(only("scene"), Lines{"scene _customEvent_Probe"}) << "the trigger's event, to the scene only";
    EXPECT_TRUE(only("held").empty()) << "the tile's heal did not run";
}

// The trigger's limit is strict like the tile's: 24 is exactly 1.5 x 16 and is already outside, so
// there is neither a prompt nor a queued action.
TEST_F(TriggerActions, ExactlyOneAndAHalfWidthsAndPressesOutOfRangeDoNothing) {
    auto t = trigger("Probe", true);
    auto p = playerAt(24);
    step(t, {p});
    step(t, {p});
    EXPECT_EQ(prompt(), "");
    press();
    EXPECT_TRUE(only("hud add").empty());
}

TEST_F(TriggerActions, TheEventGoesToTheActorOrToTheScene) {
    for (bool sceneEvent : {false, true}) {
        SCOPED_TRACE(sceneEvent);
        told().clear();
        auto t = trigger("Probe", sceneEvent);
        // No contact was reported before this, and the event is still sent: the trigger's DoAction
        // does not check the range itself, unlike the tile's. Being in range matters when Enter is
        // pressed.
        t->say(ACTION, "_customEvent_DoAction", Dynamic());
        EXPECT_EQ(told(), Lines{"scene _customEvent_Probe"}) << "one receiver only";
        // The actor's own listener answers with the same line: tell them apart by disabling it.
        told().clear();
        // With the actor's listener silenced, only an event sent to the scene can still leave a
        // line: one for sceneEvent true, none for false.
        t->disableBehavior("Own Listener");
        t->say(ACTION, "_customEvent_DoAction", Dynamic());
        EXPECT_EQ(told().size(), sceneEvent ? 1u : 0u);
    }
}

// Only the HUD part is skipped. The range is still noted, so a trigger without a prompt can be
// used with Enter.
TEST_F(TriggerActions, AnEmptyPromptLeavesTheHudAlone) {
    auto t = trigger("Probe", true, "");
    Script::setValueForScene("HUD Behavior", "_ClearPromptString", Dynamic(true));
    step(t, {playerAt(0)});
    EXPECT_TRUE(Script::getValueForScene("HUD Behavior", "_ClearPromptString").asBoolean());
    EXPECT_TRUE(flag(t, ACTION, "Can Press Enter Temp"));
}

TEST_F(TriggerActions, DidEnterShoutsToTheActorAndReportsTheFlagThatIsNeverCleared) {
    auto t = trigger("", false);
    EXPECT_FALSE(t->say(ACTION, "_customBlock_rte_didenter", Dynamic()).asBoolean());
    EXPECT_TRUE(told().empty()) << "an empty event shouts nothing";
    t->setValue(ACTION, "TriggerEvent", Dynamic(std::string("Probe")));
    EXPECT_FALSE(t->say(ACTION, "_customBlock_rte_didenter", Dynamic()).asBoolean());
    t->say(ACTION, "_customBlock_rte_setflag", Dynamic());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(t->say(ACTION, "_customBlock_rte_didenter", Dynamic()).asBoolean());
    // One line from the call before the flag was set and two from the loop. The shout does not
    // depend on the flag, which decides only the returned value.
    EXPECT_EQ(told().size(), 3u);
}

TEST_F(TriggerActions, TwoTriggersInRangeBothQueue) {
    auto a = trigger("Probe", true);
    auto b = trigger("Probe", true);
    b->ID = 41;
    auto p = playerAt(0);
    // step() drives one actor, so each trigger needs its own contacts with the shared player; the
    // single press afterwards reaches both.
    for (const auto& t : {a, b}) {
        step(t, {p});
        step(t, {p});
    }
    press();
    EXPECT_EQ(only("hud add"), (Lines{"hud add_action 40", "hud add_action 41"}));
}

// --- the Enter road through the HUD ---

class TriggerEnterRoad : public TriggerActions {
    // Puts the game's own HUD behaviour in place of the recording one, so the result is read from
    // the manager's trace and the "held" lines, not from "hud" lines.
    std::vector<std::pair<std::string, std::string>> sceneBehaviours() const override {
        return {{"Star Tile Manager", "scripts.Design_332_332_StarTileManager"},
                {"HUD Behavior", "scripts.Design_319_319_HUDBehavior"},
                {"Jukebox", "tests.triggers.Jukebox"}};
    }
};

TEST_F(TriggerEnterRoad, EnterOnAHealingTileReachesTheManagerOneStepLater) {
    // The HUD started, as a room's loading ends: its keys act from then on.
    Script::sayToScene("HUD Behavior", "_customEvent_Initialize", Dynamic::array());
    ms(100);
    // The trigger's event is empty, so the tile's HPHeal is the only action that can show an
    // effect.
    auto t = trigger("", false);
    auto p = playerAt(0);
    step(t, {p});
    step(t, {p});
    press();
    // The press only queues the action. The HUD hands it out in its own step, which the next 10 ms
    // bring.
    EXPECT_TRUE(only("held").empty());
    ms(10);
    EXPECT_EQ(only("held"), Lines{"held sfx 4"}) << "the HUD said DoAction to the tile";
    EXPECT_TRUE(trace.has("Trigger: HPHeal"));
}

// --- doors ---

class TriggerDoors : public Trigger {
protected:
    void SetUp() override {
        // Comes first because the door listener below is attached to the scene that the base
        // fixture sets up.
        Trigger::SetUp();
        // Simple-mode actors, placed where they are created (as the game's isometric rooms run).
        com::quorbel::Engine::state().NO_PHYSICS = true;
        openType = std::make_shared<com::quorbel::models::actor::ActorType>(77, 0, "Open Door", 6, -1,
                                                                            com::quorbel::models::actor::ActorType::BehaviorValues{},
                                                                            b2BodyDef{}, 1, false, true, false);
        // The open form's "Floor Lighting", attached as the type's actors are made.
        auto listener = std::dynamic_pointer_cast<Script>(attachToScene("Door Listener", "tests.triggers.SceneListener")->script);
        // Runs for each new open form, before the door says Initialize to it. Attached any later,
        // "Floor Lighting" would miss that event and the "floor" line the tests look for would not
        // appear.
        listener->addWhenTypeGroupCreatedListener(openType, Dynamic::function([](DynamicArray& a) {
                                                      if (auto made = a.empty() ? nullptr
                                                                                : a[0].getObjectAs<com::quorbel::models::Actor>())
                                                          Trigger::attach(made, "Floor Lighting", "tests.triggers.FloorLighting");
                                                      return Dynamic();
                                                  }));
    }
    // DoorName is also the name of the game attribute holding the door's flag. The door is not
    // initialised here, so a test can set the flag first and then choose which event to say.
    ActorPtr door(const char* name, double x, double y) {
        auto d = actorIn(6, x, y);
        attach(d, "Door Behavior", "scripts.Design_557_557_DoorBehavior");
        d->setValue("Door Behavior", "DoorName", Dynamic(std::string(name)));
        d->setValue("Door Behavior", "_OpenType", Dynamic(openType));
        return d;
    }
    // Finds the open forms by the type ID 77 given in SetUp. The list can be absent and can hold
    // empty or dead entries, which are left out.
    std::vector<ActorPtr> opened() const {
        std::vector<ActorPtr> out;
        if (const auto list = bare.engine->actorsOfType->get(77)) {
            for (const auto& a : list->items) {
                if (a && a->isAlive()) out.push_back(a);
            }
        }
        return out;
    }
    com::quorbel::ActorTypePtr openType;
};

// Zero opens a door as a number or as text. A missing flag is not taken for zero, nor is a word
// that is no number, so such doors stay closed.
TEST_F(TriggerDoors, AtTheBuildADoorWhoseFlagIsZeroOpensLit) {
    struct Case {
        const char* name;
        Dynamic flag;
        bool opens;
    } cases[] = {
        {"0", Dynamic(0), true},      {"text 0", Dynamic(std::string("0")), true},
        {"1", Dynamic(1), false},     {"text 1", Dynamic(std::string("1")), false},
        {"absent", Dynamic(), false}, {"a word", Dynamic(std::string("open")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without attributes; otherwise the "absent" case would still see the
        // flag left by the case before it.
        bare.engine->gameAttributes = Dynamic::map();
        if (!c.flag.isNull()) game("Cellar Door", c.flag);
        told().clear();
        trace.lines.clear();
        // Open forms of earlier cases stay in the scene, so only the difference tells what this
        // door did.
        const auto before = opened().size();
        auto d = door("Cellar Door", 48, 32);
        d->say("Door Behavior", "_customEvent_Initialize", Dynamic());
        EXPECT_EQ(d->recycled, c.opens);
        EXPECT_EQ(opened().size() - before, c.opens ? 1u : 0u);
        EXPECT_EQ(told(), c.opens ? Lines{"floor _customEvent_Initialize"} : Lines{}) << "lit at the build";
        EXPECT_FALSE(trace.has("CheckOpen"));
    }
}

TEST_F(TriggerDoors, CheckOpenTracesAndOpensOnlyAnOpenFlag) {
    auto d = door("Cellar Door", 48, 32);
    game("Cellar Door", Dynamic(1));
    d->say("Door Behavior", "_customEvent_CheckOpen", Dynamic());
    // The trace line comes before the decision, so it appears for a door that stays closed too.
    // Opening at the build leaves no such line.
    EXPECT_TRUE(trace.has("CheckOpen"));
    EXPECT_FALSE(d->recycled);
    game("Cellar Door", Dynamic(0));
    d->say("Door Behavior", "_customEvent_CheckOpen", Dynamic());
    EXPECT_TRUE(d->recycled);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(told(), Lines{"floor _customEvent_Initialize"});
}

TEST_F(TriggerDoors, TwoDoorsOnOneCellBothOpenOnOneOpenDoor) {
    auto a = door("Cellar Door", 48, 32);
    auto b = door("Cellar Door", 50, 34);
    // Both doors start closed, with the key held. OpenDoor has to turn the shared flag to 0 and
    // then have the doors check it, since a door opens on nothing else.
    game("Cellar Door", Dynamic(1));
    game("Has Key 1", Dynamic(true));
    value("Value1", Dynamic(std::string("Cellar Door")));
    value("Value5", Dynamic(std::string("Has Key 1")));
    value("Value2", Dynamic(2));
    value("Value3", Dynamic(3));
    say("OpenDoor");
    EXPECT_TRUE(a->recycled);
    EXPECT_TRUE(b->recycled);
    EXPECT_EQ(opened().size(), 2u) << "each its own open form";
    EXPECT_EQ(trace.count("CheckOpen"), 2);
}

// The flag is 0 and would open the door, but with no form to put in its place the door is not
// recycled, so the room does not lose it. One trace line names the actor concerned.
TEST_F(TriggerDoors, ADoorWithoutAnOpenTypeStaysClosed) {
    auto d = door("Cellar Door", 48, 32);
    d->setValue("Door Behavior", "_OpenType", Dynamic());
    game("Cellar Door", Dynamic(0));
    d->say("Door Behavior", "_customEvent_Initialize", Dynamic());
    EXPECT_FALSE(d->recycled);
    EXPECT_EQ(trace.count("Door Behavior.open: no open type for " + d->toString()), 1);
}

}  // namespace
}  // namespace triggerstest
