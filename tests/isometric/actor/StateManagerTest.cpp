// The plain-actor state machine on a bare engine, stepped: state changes and the slots they
// rewrite, registrations and their refusal, the clock and its expiry, control presses, the
// continuous task, the order of tasks and listeners in a step, repeated set-ups, the actor's death,
// the statics by name and calls without an actor.
#include "IsoActorFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VSMMacros.h"
#include "platform/core/ClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using com::quorbel::ActorPtr;
using com::quorbel::Input;
using isotest::callStatic;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Every message the probes heard, in order, and what a probe does on hearing one.
std::vector<std::string>& heard() {
    // A function-local static is built on first use and outlives the tests, so the fixture has to
    // empty it around each one. Callers get the live log by reference and may clear it mid-test.
    static std::vector<std::string> log;
    return log;
}
std::map<std::string, std::function<void()>>& hooks() {
    // Keys are full messages such as "_customEvent_hurt", without the probe's tag, so one hook
    // answers for the probes of several actors.
    static std::map<std::string, std::function<void()>> h;
    return h;
}

// A behaviour script without handlers: every shout reaches forwardMessage.
class MachineProbe : public platform::core::Object {
public:
    bool scriptInit = false;
    std::string tag;
    // The message is logged before its hook runs. A hook that causes another shout therefore
    // leaves its message after the one that triggered it, which is what the nested state-change
    // tests compare.
    void forwardMessage(const std::string& message) {
        heard().push_back(tag + message);
        // The hook runs from inside the map entry, so it must not erase that entry or clear the
        // map.
        if (const auto it = hooks().find(message); it != hooks().end()) it->second();
    }
};

}  // namespace

// The registration makes forwardMessage and scriptInit reachable by name, since the engine code
// knows nothing of this C++ type.
ORVINT_REGISTER_CLASS(MachineProbe, "tests.isometric.MachineProbe", platform::core::Object) {
    c.field("scriptInit", &MachineProbe::scriptInit).method("forwardMessage", &MachineProbe::forwardMessage);
}

namespace {

// The order matters: TheStaticsAreReadAtEachUse compares this list index by index with the
// ControlBehaviors static, so a slot added or moved there has to be added or moved here too.
const std::vector<std::string> SLOTS{"UpEvent",     "DownEvent",       "LeftEvent",    "RightEvent",
                                     "InitEvent",   "FrameEvent",      "ExpiryEvent",  "ContinuousEvent",
                                     "Action1Event", "Action2Event",   "Action3Event"};

// The log and hooks are shared by the whole program, so both constructor and destructor clear
// them. The destructor's body runs before the base fixture is torn down, which releases hooks that
// captured an actor while the engine fixture still exists.
struct StateManagerTest : isotest::IsoEngine {
    StateManagerTest() {
        heard().clear();
        hooks().clear();
        // Presses are simulated by control name, so the names must be defined before a test calls
        // press. Each name gets a single key, and no key is shared between two names.
        for (const auto& [name, key] : std::vector<std::pair<std::string, int>>{
                 {"up", 38}, {"down", 40}, {"left", 37}, {"right", 39}, {"action1", 65}, {"action2", 66},
                 {"action3", 67}}) {
            Input::define(name, {key});
        }
    }
    ~StateManagerTest() override {
        heard().clear();
        hooks().clear();
    }

    // An actor with a probe behaviour and the animations its states and directions name.
    ActorPtr machine(const std::string& tag = "") {
        ActorPtr a = actorAt(0, 0);
        auto probe = std::make_shared<MachineProbe>();
        // The tag goes in front of each logged message, which lets a test with two machines tell
        // whose probe heard it.
        probe->tag = tag;
        attach(a, "Probe", probe);
        // The name is state, hyphen, direction, with either part possibly empty: "-" before a
        // state or direction is set, "-2" with a direction alone, "idle-2" with both. Four states
        // and three directions give twelve names; a test that uses another state or direction
        // needs it added here.
        for (const char* s : {"", "idle", "walk", "dmg"}) {
            for (const char* d : {"", "2", "6"}) {
                a->addAnimation(std::string(s) + "-" + d,
                                std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
            }
        }
        return a;
    }
    // The engine is updated before Input, so a press simulated just before the call is still new
    // when the control listeners look at it. With the default statics ten of these steps make one
    // clock tick.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.update(10);
            Input::update();
        }
    }
    // This takes two steps, one with the key down and one after its release. Both count towards
    // the clock and the continuous event, so tests that count ticks have to include them.
    void press(const std::string& control) {
        Input::simulateKeyPress(control);
        step();
        Input::simulateKeyRelease(control);
        step();
    }
    // Builds expected messages by adding the prefix that addControlEvent puts before an event
    // name. No tag is added, so tests with tagged machines write their expectations out in full.
    static std::vector<std::string> events(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(std::string("_customEvent_") + n);
        return out;
    }
};

// ---- state changes ----

TEST_F(StateManagerTest, APressOfTheBoundControlShoutsTheRegisteredEvent) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    // The registration comes before forceState because slots are filled on entering a state; made
    // afterwards, it would stay unused until the next entry.
    StateManager::addControlEvent(a, "idle", "Action1Event", "jump1");
    StateManager::initControlAction1(a, "action1");
    StateManager::forceState(a, "idle");
    heard().clear();
    Input::simulateKeyPress("action1");
    step();
    EXPECT_EQ(heard(), events({"jump1"}));
    step(3);  // held: one press, one event
    Input::simulateKeyRelease("action1");
    step();
    EXPECT_EQ(heard(), events({"jump1"}));
    press("action1");
    EXPECT_EQ(heard(), events({"jump1", "jump1"}));
}

// The event registered for a slot is named after the control bound to it, so the log shows which
// slot answered. All seven controls are bound together, and the exact comparison would also reveal
// a press that reached a second slot.
TEST_F(StateManagerTest, EachControlInitialiserFiresItsOwnSlot) {
    const std::vector<std::pair<const char*, const char*>> bindings{
        {"initControlUp", "up"},           {"initControlDown", "down"},       {"initControlLeft", "left"},
        {"initControlRight", "right"},     {"initControlAction1", "action1"}, {"initControlAction2", "action2"},
        {"initControlAction3", "action3"}};
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    for (const auto& [op, control] : bindings) {
        // The call goes through the class registry with the operation's name, which also checks
        // that each initialiser is reachable that way.
        callStatic("StateManager", op, {Dynamic(a), Dynamic(control)});
    }
    // This list runs parallel to bindings: index 0 pairs "up" with UpEvent, index 4 pairs
    // "action1" with Action1Event. Reordering one without the other breaks the test.
    const std::vector<const char*> slotOf{"UpEvent",      "DownEvent",    "LeftEvent",   "RightEvent",
                                          "Action1Event", "Action2Event", "Action3Event"};
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        StateManager::addControlEvent(a, "idle", slotOf[i], bindings[i].second);
    }
    StateManager::forceState(a, "idle");
    for (const auto& [op, control] : bindings) {
        SCOPED_TRACE(op);
        heard().clear();
        press(control);
        EXPECT_EQ(heard(), std::vector<std::string>{std::string("_customEvent_") + control});
    }
}

TEST_F(StateManagerTest, TheFirstStateAfterInitialisation) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    // State and direction are both empty texts after the set-up, which leaves just the hyphen as
    // the animation name.
    EXPECT_EQ(a->getAnimation(), "-");
    EXPECT_EQ(VSMMacros::getID(a), "VSM");
    EXPECT_EQ(VSMMacros::getQueue(a).size(), 0u);
    EXPECT_EQ(VSMMacros::getControlBehaviors(a).size(), 0u);
    for (const char* key : {"CurrentState", "LastState", "CurrentDirection"}) {
        EXPECT_EQ(a->getActorValue(key), Dynamic("")) << key;
    }
    EXPECT_EQ(a->getActorValue("StateClock"), Dynamic(0.0));

    StateManager::addControlEvent(a, "idle", "InitEvent", "hello");
    // The direction is set while there is still no state, showing that it refreshes the animation
    // by itself and is kept when the state follows.
    StateManager::setDirection(a, "2");
    EXPECT_EQ(a->getAnimation(), "-2");
    StateManager::forceState(a, "idle");
    // The state left behind was the empty text from the set-up, so that is what becomes the last
    // state.
    EXPECT_EQ(VSMMacros::getLastState(a), "");
    EXPECT_EQ(StateManager::getState(a), "idle");
    EXPECT_EQ(a->getAnimation(), "idle-2");
    EXPECT_EQ(heard(), events({"hello"}));
}

// A real state change would reset the expiry, rewrite the slots, shift the last state and fire
// InitEvent. The test plants a value for each of these, then forces the same state and expects
// them untouched.
TEST_F(StateManagerTest, ForcingTheCurrentStateChangesNothing) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "idle", "InitEvent", "hello");
    StateManager::forceState(a, "walk");
    StateManager::forceState(a, "idle");
    // Both values are written after the state is entered, because entering it would wipe them.
    VSMMacros::setExpiry(a, 5);
    VSMMacros::setUpEvent(a, "written by hand");
    heard().clear();
    StateManager::forceState(a, "idle");
    EXPECT_EQ(VSMMacros::getLastState(a), "walk");
    EXPECT_EQ(VSMMacros::getExpiry(a), 5.0);
    EXPECT_EQ(VSMMacros::getUpEvent(a), "written by hand");
    EXPECT_TRUE(heard().empty());
}

// Without a set-up the actor has no CurrentState value, and null is not equal to "". The call
// therefore counts as a change and writes the state, the last state, the animation and the slots
// as texts, where a machine already in "" would do nothing.
TEST_F(StateManagerTest, AStateWithoutAMachineDiffersEvenFromTheEmptyText) {
    ActorPtr a = machine();
    StateManager::forceState(a, "");
    EXPECT_EQ(a->getActorValue("CurrentState"), Dynamic(""));
    EXPECT_EQ(a->getActorValue("LastState"), Dynamic(""));
    EXPECT_EQ(a->getAnimation(), "-");
    for (const auto& slot : SLOTS) EXPECT_EQ(a->getActorValue(slot), Dynamic("")) << slot;
}

TEST_F(StateManagerTest, AStateChangeRewritesEverySlotFromTheNewStatesRegistrations) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    for (const auto& slot : SLOTS) StateManager::addControlEvent(a, "walk", slot, "walk" + slot);
    // The idle state registers one slot out of eleven, so after leaving walk the other ten must be
    // empty; a leftover from walk would make idle answer to walk's events.
    StateManager::addControlEvent(a, "idle", "UpEvent", "idleUp");
    StateManager::forceState(a, "walk");
    for (const auto& slot : SLOTS) EXPECT_EQ(VSMMacros::readText(a, slot), "_customEvent_walk" + slot) << slot;
    StateManager::forceState(a, "idle");
    for (const auto& slot : SLOTS) {
        EXPECT_EQ(VSMMacros::readText(a, slot), slot == "UpEvent" ? "_customEvent_idleUp" : "") << slot;
    }
    // A registration for the current state waits for the next entry; a later one replaces it.
    StateManager::addControlEvent(a, "idle", "DownEvent", "first");
    StateManager::addControlEvent(a, "idle", "DownEvent", "second");
    EXPECT_EQ(VSMMacros::getDownEvent(a), "");
    // Forcing idle while already in it does nothing, so the machine has to leave and come back
    // before the new registration reaches the slot.
    StateManager::forceState(a, "walk");
    StateManager::forceIdle(a);
    EXPECT_EQ(VSMMacros::getDownEvent(a), "_customEvent_second");
}

// The outer change to dmg fires InitEvent, whose hook changes to idle before the outer call has
// returned. The idle values still stand at the end, so forceState must finish its own writing
// before it fires; anything written afterwards would overwrite the nested state.
TEST_F(StateManagerTest, AnInitHandlerMayChangeTheStateAgain) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "dmg", "InitEvent", "hurt");
    StateManager::addControlEvent(a, "idle", "InitEvent", "rest");
    hooks()["_customEvent_hurt"] = [a] { StateManager::forceState(a, "idle"); };
    StateManager::forceState(a, "dmg");
    EXPECT_EQ(heard(), events({"hurt", "rest"}));
    EXPECT_EQ(StateManager::getState(a), "idle");
    EXPECT_EQ(VSMMacros::getLastState(a), "dmg");
    EXPECT_EQ(VSMMacros::getInitEvent(a), "_customEvent_rest");
}

// ---- registrations ----

TEST_F(StateManagerTest, OnlyTheSlotNamesAreControls) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    {
        // The recorder lives in its own block so that it is gone before the loop below creates
        // another.
        testsupport::TraceRecorder trace;
        StateManager::addControlEvent(a, "idle", "UpEvent", "go");
        EXPECT_TRUE(trace.lines.empty());
        // A registration is kept as an actor value whose key joins "vsm", the state and the slot:
        // "vsm" + "idle" + "UpEvent". The stored text already carries the event prefix.
        EXPECT_EQ(a->getActorValue("vsmidleUpEvent"), Dynamic("_customEvent_go"));
    }
    // The match is exact: a control's name, a different case, an empty text and a trailing space
    // are each refused.
    for (const char* control : {"up", "upevent", "", "UpEvent "}) {
        SCOPED_TRACE(control);
        testsupport::TraceRecorder trace;
        StateManager::addControlEvent(a, "idle", control, "go");
        EXPECT_EQ(trace.lines, std::vector<std::string>{"Error: \"" + std::string(control) + "\" is not a valid control."});
        // A refusal must not leave a value under the key it would have used; for the empty control
        // that key is "vsmidle".
        EXPECT_TRUE(a->getActorValue(std::string("vsmidle") + control).isNull());
    }
}

// An empty event name is still a registration. Its slot holds "_customEvent_", which is not empty
// and so is shouted, whereas a slot without a registration holds "" and stays silent.
TEST_F(StateManagerTest, AnEmptyEventNameShoutsThePrefixAlone) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "idle", "Action1Event", "");
    StateManager::initControlAction1(a, "action1");
    StateManager::forceState(a, "idle");
    EXPECT_EQ(VSMMacros::getAction1Event(a), "_customEvent_");
    press("action1");
    EXPECT_EQ(heard(), std::vector<std::string>{"_customEvent_"});
}

// ---- the clock and its expiry ----

TEST_F(StateManagerTest, TheClockTicksEveryTenthStepFromTheCall) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "idle", "FrameEvent", "tick");
    StateManager::forceState(a, "idle");
    // No step has passed since the set-up, so nine steps end just short of the first tick and the
    // tenth brings it.
    step(9);
    EXPECT_EQ(VSMMacros::getStateClock(a), 0.0);
    EXPECT_TRUE(heard().empty());
    step();
    EXPECT_EQ(VSMMacros::getStateClock(a), 1.0);
    EXPECT_EQ(heard(), events({"tick"}));
    step(10);
    EXPECT_EQ(VSMMacros::getStateClock(a), 2.0);
    // A state change does not reset it.
    StateManager::forceState(a, "walk");
    EXPECT_EQ(VSMMacros::getStateClock(a), 2.0);
}

// The expiry fires in the first tick that takes the clock above it. From clock 4 with expiry 4 the
// first tick gives 5, which is above 4, so it fires at tick 1. With expiry 5 the first tick only
// equals it, and the second, giving 6, fires. An expiry of zero or less means none is pending.
TEST_F(StateManagerTest, AnExpiryFiresOnceInTheFirstTickPastIt) {
    struct Case {
        double clock;
        double expiry;
        int firesAtTick;  // 0: never
    };
    const std::vector<Case> cases{
        {0, 0, 0},  {0, -3, 0}, {0, 1e-9, 1}, {0, 1, 2}, {4, 4, 1},
        {4, 5, 2},  {4, 7, 4},  {5, 2, 1},    {5, 2.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << ", expiry " << c.expiry);
        ActorPtr a = machine();
        StateManager::initStateManager2(a);
        StateManager::addControlEvent(a, "idle", "ExpiryEvent", "late");
        StateManager::forceState(a, "idle");
        // The clock and expiry are set after forceState, because entering a state clears the
        // expiry.
        VSMMacros::setStateClock(a, c.clock);
        VSMMacros::setExpiry(a, c.expiry);
        heard().clear();
        // The ticks are collected rather than stopping at the first, so a second firing would
        // show. Six ticks reach past the latest expected one, the fourth.
        std::vector<int> ticks;
        for (int tick = 1; tick <= 6; ++tick) {
            step(10);
            if (!heard().empty()) ticks.push_back(tick);
            heard().clear();
        }
        EXPECT_EQ(ticks, c.firesAtTick ? std::vector<int>{c.firesAtTick} : std::vector<int>{});
        // Firing resets the expiry to zero, which keeps it from firing again. One that never fires
        // keeps its value, including the negative one.
        EXPECT_EQ(VSMMacros::getExpiry(a), c.firesAtTick ? 0.0 : c.expiry);
        // The cases share one engine, so each actor's machine is ended before the next case;
        // otherwise its clock would go on ticking beside the new one.
        a->die();
    }
}

// The test returns to walk, whose ExpiryEvent slot is then filled again, so silence can't be
// explained by an empty slot. Had the expiry of 1 survived, the second of the four ticks would
// have fired it.
TEST_F(StateManagerTest, AStateChangeClearsThePendingExpiry) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "walk", "ExpiryEvent", "late");
    StateManager::forceState(a, "walk");
    VSMMacros::setExpiry(a, 1);
    StateManager::forceState(a, "idle");
    StateManager::forceState(a, "walk");
    step(40);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(VSMMacros::getExpiry(a), 0.0);
}

// The tick takes the clock from 3 to 4, past the expiry of 3, so the timeout is shouted first. Its
// hook enters dmg, which rewrites FrameEvent, and the slot is read only after that. Firing the
// frame event first, or reading its slot early, would give idleFrame instead.
TEST_F(StateManagerTest, AnExpiryHandlersNewStateFiresItsFrameEventInTheSameTick) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "idle", "ExpiryEvent", "timeout");
    StateManager::addControlEvent(a, "idle", "FrameEvent", "idleFrame");
    StateManager::addControlEvent(a, "dmg", "FrameEvent", "dmgFrame");
    hooks()["_customEvent_timeout"] = [a] { StateManager::forceState(a, "dmg"); };
    StateManager::forceState(a, "idle");
    VSMMacros::setStateClock(a, 3);
    VSMMacros::setExpiry(a, 3);
    step(10);
    EXPECT_EQ(heard(), events({"timeout", "dmgFrame"}));
}

// ---- per-step events and the order within a step ----

TEST_F(StateManagerTest, TheContinuousEventFiresInEveryStep) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    // The continuous event needs its own task, set up by this call; initStateManager2 alone does
    // not shout it.
    StateManager::initControlContinuous(a);
    StateManager::addControlEvent(a, "idle", "ContinuousEvent", "c");
    StateManager::forceState(a, "idle");
    step(3);
    EXPECT_EQ(heard(), events({"c", "c", "c"}));
}

TEST_F(StateManagerTest, TimedTasksRunBeforeControlListenersInAStep) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::initControlContinuous(a);
    StateManager::initControlAction1(a, "action1");
    StateManager::addControlEvent(a, "idle", "FrameEvent", "frame");
    StateManager::addControlEvent(a, "idle", "ContinuousEvent", "cont");
    StateManager::addControlEvent(a, "idle", "Action1Event", "act");
    StateManager::forceState(a, "idle");
    // Nine steps bring the clock one short of its tick, so the next step holds a tick, a
    // continuous event and a press together. The nine continuous events heard so far are cleared
    // to leave that one step in the log.
    step(9);
    heard().clear();
    Input::simulateKeyPress("action1");
    step();
    // The clock was set up before the continuous task, and its frame event comes first; the
    // control listener follows both.
    EXPECT_EQ(heard(), events({"frame", "cont", "act"}));
}

// ---- repeated set-ups, two actors, death ----

TEST_F(StateManagerTest, EachFurtherSetUpAddsAClockOrAListener) {
    // Set-ups add to what is there instead of replacing it. Two clocks each add one in the tenth
    // step, so the clock reads 2, and two listeners on the same control shout twice for one press.
    // Callers should set up each machine and control once.
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::initStateManager(a, "again", true);
    StateManager::initControlAction1(a, "action1");
    StateManager::initControlAction1(a, "action1");
    StateManager::addControlEvent(a, "idle", "Action1Event", "act");
    StateManager::forceState(a, "idle");
    EXPECT_EQ(VSMMacros::getID(a), "again");
    step(10);
    EXPECT_EQ(VSMMacros::getStateClock(a), 2.0);
    heard().clear();
    press("action1");
    EXPECT_EQ(heard(), events({"act", "act"}));
}

// With false as the last argument the set-up leaves state, direction and clock as they were. The
// values are read before another step, so no further tick can blur the comparison.
TEST_F(StateManagerTest, AnInitialisationWithoutResetKeepsStateAndClock) {
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::forceState(a, "walk");
    StateManager::setDirection(a, "6");
    step(20);
    StateManager::initStateManager(a, "kept", false);
    EXPECT_EQ(StateManager::getState(a), "walk");
    EXPECT_EQ(StateManager::getDirection(a), "6");
    EXPECT_EQ(VSMMacros::getStateClock(a), 2.0);
    EXPECT_EQ(a->getAnimation(), "walk-6");
}

TEST_F(StateManagerTest, TwoActorsHearOnlyTheirOwnEventsAndADeathEndsOnesMachine) {
    ActorPtr a = machine("a:");
    ActorPtr b = machine("b:");
    for (const ActorPtr& x : {a, b}) {
        StateManager::initStateManager2(x);
        StateManager::initControlAction1(x, "action1");
        // The continuous task runs here but idle has no ContinuousEvent, so it adds nothing to the
        // log.
        StateManager::initControlContinuous(x);
        StateManager::addControlEvent(x, "idle", "Action1Event", "act");
        StateManager::forceState(x, "idle");
    }
    press("action1");
    // One press reaches both machines, in the order in which their listeners were added.
    EXPECT_EQ(heard(), (std::vector<std::string>{"a:_customEvent_act", "b:_customEvent_act"}));
    a->die();
    heard().clear();
    press("action1");
    step(20);
    EXPECT_EQ(heard(), (std::vector<std::string>{"b:_customEvent_act"}));
    // The dead actor saw only the two steps of the first press, too few for a tick, and its values
    // can still be read. The other actor has had 2 + 2 + 20 = 24 steps, which make two ticks.
    EXPECT_EQ(VSMMacros::getStateClock(a), 0.0);
    EXPECT_EQ(VSMMacros::getStateClock(b), 2.0);
    // Both actors had a listener on this control; the death must remove the dead one's and leave
    // the other's in place.
    EXPECT_EQ(engine.whenKeyPressedListeners.get("action1").size(), 1u);
}

// ---- statics and bad input by name ----

TEST_F(StateManagerTest, TheStaticsAreReadAtEachUse) {
    EXPECT_EQ(platform::core::ClassRegistry::find("StateManager")->getStatic("timeResolution"), Dynamic(0.1));
    EXPECT_EQ(platform::core::ClassRegistry::find("StateManager")->getStatic("stepSize"), Dynamic(10.0));
    // The returned value refers to the class's own array rather than to a copy, which is why the
    // push below changes what addControlEvent accepts.
    const Dynamic slots = platform::core::ClassRegistry::find("StateManager")->getStatic("ControlBehaviors");
    ASSERT_TRUE(slots.isArray());
    ASSERT_EQ(slots.size(), SLOTS.size());
    for (std::size_t i = 0; i < SLOTS.size(); ++i) EXPECT_EQ(slots.get(i), Dynamic(SLOTS[i])) << i;

    // A slot added to the shared list is accepted and filled; a faster clock applies to later set-ups.
    slots.push(Dynamic("JumpEvent"));
    // The resolution is read when a clock is set up, so it has to change before initStateManager2.
    // Half of 0.1 halves the ten steps of a tick to five.
    platform::core::ClassRegistry::find("StateManager")->setStatic("timeResolution", Dynamic(0.05));
    ActorPtr a = machine();
    StateManager::initStateManager2(a);
    StateManager::addControlEvent(a, "idle", "JumpEvent", "jump");
    StateManager::forceState(a, "idle");
    EXPECT_EQ(a->getActorValue("JumpEvent"), Dynamic("_customEvent_jump"));
    step(5);
    EXPECT_EQ(VSMMacros::getStateClock(a), 1.0);
}

// The first argument is null, a group, a number or absent altogether, and each must be handled
// like a missing actor: null returned, one trace line naming the operation called, and nothing
// else done.
TEST_F(StateManagerTest, NoActorByNameTracesTheOperationAndDoesNothing) {
    struct Case {
        std::string op;
        DynamicArray args;
    };
    const std::vector<Case> cases{
        {"forceState", {Dynamic(), Dynamic("idle")}},
        {"forceIdle", {Dynamic(actorsGroup)}},
        {"getState", {Dynamic(7)}},
        {"getDirection", {}},
        {"setDirection", {Dynamic(), Dynamic("2")}},
        {"addControlEvent", {Dynamic(), Dynamic("idle"), Dynamic("up"), Dynamic("x")}},
        {"initControlUp", {Dynamic(), Dynamic("up")}},
        {"initControlAction3", {Dynamic(), Dynamic("action3")}},
        {"initControlContinuous", {Dynamic()}},
        {"initStateManager2", {Dynamic()}},
        {"initStateManager", {Dynamic(), Dynamic("VSM"), Dynamic(true)}},
        {"clockTick", {Dynamic()}},
        {"fire", {Dynamic(), Dynamic("InitEvent")}},
    };
    // Counted before the calls so that the end of the test can show that no refused set-up left a
    // timed task behind.
    const std::size_t tasks = engine.tasks->items.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        testsupport::TraceRecorder trace;
        EXPECT_TRUE(callStatic("StateManager", c.op, c.args).isNull());
        EXPECT_EQ(trace.lines, std::vector<std::string>{"StateManager." + c.op +
                                                        ": no actor (null, or a value that is no Actor); nothing done"});
    }
    EXPECT_EQ(engine.tasks->items.size(), tasks);
    EXPECT_FALSE(engine.hasKeyPressedListeners);
}

}  // namespace
