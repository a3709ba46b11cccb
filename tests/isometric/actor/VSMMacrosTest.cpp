// The state machine's storage in an engine actor's value map: neutral reads of absent keys, the
// typed reads of stored values of other kinds, the animation name from state and direction, the
// lists kept as the stored objects, the control listeners shared between actors, and bad
// arguments by name.
#include "IsoActorFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "isometric/actor/VSMMacros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using com::quorbel::ActorPtr;
using com::quorbel::Input;
using isotest::callStatic;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Adds helpers for actors with animations, engine ticks and counting listeners to the shared
// isometric fixture. googletest builds a new fixture object for each test, so actors made here are
// not carried from one test to the next.
struct VSMMacrosTest : isotest::IsoEngine {
    // An actor holding animations of the given names, the first current.
    ActorPtr animated(const std::vector<std::string>& names) {
        ActorPtr a = actorAt(0, 0);
        for (const auto& n : names) {
            // The animations get a null picture because these tests look at which name is current
            // and at nothing drawn.
            a->addAnimation(n, std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
        }
        // The first name becomes the known starting point, so a test can tell a switch from no
        // switch. With an empty list nothing is made current.
        if (!names.empty()) a->setAnimation(names.front());
        return a;
    }
    // Each round ticks the engine first and lets Input move on afterwards, so a key press
    // simulated just before the call is still new when the engine runs.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.update(10);
            Input::update();
        }
    }
    // A listener that counts its calls with pressed true.
    Dynamic counter(int& presses) {
        // The lambda holds the counter by reference, so the int must outlive every call of the
        // listener. A call without arguments, or with false for a release, leaves the count alone.
        return Dynamic::function([&presses](DynamicArray& args) {
            if (!args.empty() && args[0].getBool()) ++presses;
            return Dynamic();
        });
    }
};

// ---- absent and stored values ----

TEST_F(VSMMacrosTest, AbsentKeysReadNeutralAndTheFirstTickStoresOne) {
    ActorPtr a = actorAt(0, 0);
    EXPECT_EQ(VSMMacros::getStateClock(a), 0.0);
    // An absent clock counts as 0, so the first tick stores 0 + 1 = 1. The kind is checked as well
    // as the value, because the clock has to be kept as a float and not as an integer 1.
    VSMMacros::incrementStateClock(a);
    EXPECT_EQ(VSMMacros::getStateClock(a), 1.0);
    EXPECT_TRUE(a->getActorValue("StateClock").isFloat());
    EXPECT_EQ(VSMMacros::getExpiry(a), 0.0);
    EXPECT_FALSE(VSMMacros::getInitBit(a));
    VSMMacros::setInitBit(a);
    EXPECT_TRUE(VSMMacros::getInitBit(a));
    // The typed getters report a missing text as nullopt, while the list getters report a missing
    // list as a null Dynamic.
    EXPECT_EQ(VSMMacros::getState(a), std::nullopt);
    EXPECT_EQ(VSMMacros::getUpEvent(a), std::nullopt);
    EXPECT_TRUE(VSMMacros::getQueue(a).isNull());
    EXPECT_TRUE(VSMMacros::getControlBehaviors(a).isNull());
    // By name, no text is null, which is not the empty text.
    EXPECT_TRUE(callStatic("VSMMacros", "getState", {Dynamic(a)}).isNull());
    VSMMacros::setState(a, "");
    EXPECT_EQ(callStatic("VSMMacros", "getState", {Dynamic(a)}), Dynamic(""));
}

// Three rules of conversion meet in this table. The init bit is set by true or a non-zero number,
// never by text, so "true" reads false. The numbers accept only stored numbers, so both true and
// "7" read 0. The texts take the written form of whatever is stored, so -2.5 reads "-2.5", and
// only null gives no text.
TEST_F(VSMMacrosTest, TypedReadsOfStoredValuesOfOtherKinds) {
    struct Case {
        Dynamic stored;
        bool init;
        double number;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {Dynamic(true), true, 0, "true"},    {Dynamic(false), false, 0, "false"},
        {Dynamic(1), true, 1, "1"},          {Dynamic(-2.5), true, -2.5, "-2.5"},
        {Dynamic(0), false, 0, "0"},         {Dynamic("true"), false, 0, "true"},
        {Dynamic("7"), false, 0, "7"},       {Dynamic(), false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        ActorPtr a = actorAt(0, 0);
        // The same value goes under all five keys, so one row covers the bool, number and text
        // getters together. getDirection reads the key "CurrentDirection", not "Direction".
        for (const char* key : {"Init", "StateClock", "Expiry", "CurrentDirection", "LastState"}) {
            a->setActorValue(key, c.stored);
        }
        EXPECT_EQ(VSMMacros::getInitBit(a), c.init);
        EXPECT_EQ(VSMMacros::getStateClock(a), c.number);
        EXPECT_EQ(VSMMacros::getExpiry(a), c.number);
        EXPECT_EQ(VSMMacros::getDirection(a), c.text);
        EXPECT_EQ(VSMMacros::getLastState(a), c.text);
    }
    // NaN is no non-zero number.
    ActorPtr a = actorAt(0, 0);
    // In C++ NaN != 0 is true, so a plain comparison with zero would take NaN for a set bit.
    a->setActorValue("Init", Dynamic(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(VSMMacros::getInitBit(a));
}

TEST_F(VSMMacrosTest, EachSlotAccessorUsesItsOwnKey) {
    const std::vector<std::string> slots{"ExpiryEvent", "FrameEvent",   "InitEvent",    "UpEvent",
                                         "DownEvent",   "LeftEvent",    "RightEvent",   "Action1Event",
                                         "Action2Event", "Action3Event", "ContinuousEvent"};
    ActorPtr a = actorAt(0, 0);
    // All slots are written before any is read. If two setters shared a key, the later write would
    // replace the earlier value, and the second loop would find the wrong text.
    for (const auto& slot : slots) {
        callStatic("VSMMacros", "set" + slot, {Dynamic(a), Dynamic("_customEvent_" + slot)});
    }
    for (const auto& slot : slots) {
        // The raw key is read next to the getter, because a setter and getter that agreed on the
        // same wrong key would still pass a round trip.
        EXPECT_EQ(a->getActorValue(slot), Dynamic("_customEvent_" + slot)) << slot;
        EXPECT_EQ(callStatic("VSMMacros", "get" + slot, {Dynamic(a)}), Dynamic("_customEvent_" + slot)) << slot;
    }
}

// ---- animation names ----

TEST_F(VSMMacrosTest, TheAnimationIsStateHyphenDirection) {
    // The last field is the animation expected to be current afterwards, or empty when the actor
    // has none of the computed name and must stay on "start".
    struct Case {
        std::optional<std::string> state, direction;
        std::string asked;
    };
    const std::vector<Case> cases{
        {"idle", "2", "idle-2"},
        {"walk", "6", "walk-6"},
        {"", "", "-"},
        {std::nullopt, std::nullopt, "-"},  // no machine: absent texts count as empty
        {"walk", std::nullopt, "walk-"},
        {"jump", "6", ""},  // no such animation: the current one stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // "start" can't come out of joining a state and a direction with a hyphen, so seeing it
        // afterwards means no switch took place. "jump-6" is left out on purpose for the last row.
        ActorPtr a = animated({"start", "idle-2", "walk-6", "-", "walk-"});
        // A nullopt leaves the key unset instead of storing an empty text, which keeps the absent
        // case apart from the row with two empty texts, though both ask for "-".
        if (c.state) VSMMacros::setState(a, *c.state);
        if (c.direction) VSMMacros::setDirection(a, *c.direction);
        VSMMacros::setAnimation(a);
        EXPECT_EQ(a->getAnimation(), c.asked.empty() ? "start" : c.asked);
    }
}

// The name is built from the first actor's stored state and direction, "walk" and "6", and not
// from its current animation, which is still "idle-2". Only the second actor's animation changes;
// its own state stays "idle", so a later setAnimation on it would go by that state again.
TEST_F(VSMMacrosTest, CopyAnimationSetsTheSecondActorFromTheFirst) {
    ActorPtr from = animated({"idle-2", "walk-6"});
    ActorPtr to = animated({"idle-2", "walk-6"});
    VSMMacros::setState(from, "walk");
    VSMMacros::setDirection(from, "6");
    VSMMacros::setState(to, "idle");
    VSMMacros::setDirection(to, "2");
    VSMMacros::copyAnimation(from, to);
    EXPECT_EQ(to->getAnimation(), "walk-6");
    EXPECT_EQ(from->getAnimation(), "idle-2");
    EXPECT_EQ(VSMMacros::getState(to), "idle");
    EXPECT_EQ(VSMMacros::getState(from), "walk");
}

// ---- lists ----

TEST_F(VSMMacrosTest, ListGettersGiveTheStoredListItself) {
    ActorPtr a = actorAt(0, 0);
    VSMMacros::initControlBehaviors(a);
    // The push goes to the value the getter returns. It reaches the actor only because that value
    // is the stored list; with a copy, "Probe" would be lost and the size below would be 1.
    VSMMacros::getControlBehaviors(a).push(Dynamic("Probe"));
    VSMMacros::addControlBehavior(a, "HUD");
    const Dynamic list = VSMMacros::getControlBehaviors(a);
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.get(0), Dynamic("Probe"));
    EXPECT_EQ(list.get(1), Dynamic("HUD"));
    VSMMacros::newQueue(a);
    const Dynamic queue = VSMMacros::getQueue(a);
    // Identity is asked for instead of equality, since two separate empty queues could compare
    // equal while pushes to one were missed by the other.
    EXPECT_TRUE(Dynamic::identical(queue, VSMMacros::getQueue(a)));
    const Dynamic mine = Dynamic::array({"x"});
    // The setter keeps the caller's array itself, so later changes through either handle are seen
    // by both.
    VSMMacros::setControlBehaviors(a, mine);
    EXPECT_TRUE(Dynamic::identical(VSMMacros::getControlBehaviors(a), mine));
}

// A value of the wrong kind counts as no list at all. The append therefore replaces the text
// "Probe" with a new list holding only "HUD"; the old text does not become an element.
TEST_F(VSMMacrosTest, ValuesThatAreNoListReadAsNoList) {
    ActorPtr a = actorAt(0, 0);
    a->setActorValue("VSMStateQueue", Dynamic(5));
    a->setActorValue("ControlBehaviors", Dynamic("Probe"));
    EXPECT_TRUE(VSMMacros::getQueue(a).isNull());
    EXPECT_TRUE(VSMMacros::getControlBehaviors(a).isNull());
    // Without a list an append starts one.
    VSMMacros::addControlBehavior(a, "HUD");
    const Dynamic list = VSMMacros::getControlBehaviors(a);
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.get(0), Dynamic("HUD"));
    // A list replaced by no list is refused.
    testsupport::TraceRecorder trace;
    // The call goes by name so that a number can be passed where a list belongs. The refusal must
    // leave the very list the append made, not an equal one.
    callStatic("VSMMacros", "setControlBehaviors", {Dynamic(a), Dynamic(3)});
    EXPECT_TRUE(Dynamic::identical(VSMMacros::getControlBehaviors(a), list));
    EXPECT_TRUE(trace.has("VSMMacros.setControlBehaviors: 3 is no list; \"ControlBehaviors\" stays as it is"));
}

// ---- control listeners ----

TEST_F(VSMMacrosTest, TwoActorsShareOneControlListAndADeathTakesOnlyItsListener) {
    Input::define("action1", {65});
    ActorPtr a = actorAt(0, 0);
    ActorPtr b = actorAt(40, 0);
    int pa = 0, pb = 0;
    // The listeners are kept in variables because the entries in the engine's list are compared
    // with them below.
    const Dynamic fa = counter(pa);
    const Dynamic fb = counter(pb);
    VSMMacros::addControl(a, "action1", fa);
    VSMMacros::addControl(b, "action1", fb);
    EXPECT_TRUE(engine.hasKeyPressedListeners);
    // This handle is taken before the death and read again after it, so the shrinking size shows
    // that the listener is removed from the shared list in place and not by storing a new list.
    const Dynamic list = engine.whenKeyPressedListeners.get("action1");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.get(0) == fa);
    EXPECT_TRUE(list.get(1) == fb);

    Input::simulateKeyPress("action1");
    step();
    EXPECT_EQ(pa, 1);
    EXPECT_EQ(pb, 1);

    // Only the listener added through this actor goes. The other one moves from index 1 to index 0
    // and keeps working.
    a->die();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.get(0) == fb);
    // The key goes up and down again to make a second press. The release adds nothing to the
    // counters, so pb goes from 1 to 2 while pa stays at 1.
    Input::simulateKeyRelease("action1");
    step();
    Input::simulateKeyPress("action1");
    step();
    EXPECT_EQ(pa, 1);
    EXPECT_EQ(pb, 2);
}

// The checks sit in two places: a missing actor is reported by VSMMacros itself, while a listener
// that is no function and missing scene lists are reported under VAState.addControl.
TEST_F(VSMMacrosTest, AddControlWithBadArgumentsBindsNothing) {
    struct Case {
        const char* what;
        bool noActor;
        Dynamic listener;
        bool dropLists;
        std::string line;
    };
    const Dynamic fn = Dynamic::function([](DynamicArray&) { return Dynamic(); });
    const std::vector<Case> cases{
        {"no actor", true, fn, false, "VSMMacros.addControl: no actor (null, or a value that is no Actor); nothing done"},
        {"no function", false, Dynamic(4), false,
         "VAState.addControl: the listener of control \"up\" is no function; nothing bound"},
        {"no scene lists", false, fn, true,
         "VAState.addControl: no scene's control listeners for control \"up\"; nothing bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh lists for each row keep a binding from an earlier row out of the checks; the last
        // row then drops them again.
        engine.makeListenerLists();
        if (c.dropLists) engine.dropListenerLists();
        ActorPtr a = c.noActor ? nullptr : actorAt(0, 0);
        // The recorder starts after the actor is made, because the whole list of traced lines is
        // compared and must hold the one line of this call.
        testsupport::TraceRecorder trace;
        callStatic("VSMMacros", "addControl", {Dynamic(a), Dynamic("up"), c.listener});
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.line});
        // Neither the flag may be raised nor a list begun for "up", not even an empty one.
        EXPECT_FALSE(engine.hasKeyPressedListeners);
        EXPECT_FALSE(engine.whenKeyPressedListeners.get("up").isArray());
    }
}

// ---- bad input by name ----

TEST_F(VSMMacrosTest, NoActorByNameTracesTheOperationAndReadsNeutral) {
    struct Case {
        std::string op;
        DynamicArray args;
        Dynamic result;
    };
    // A value of another class is no actor either.
    const Dynamic notActor(actorsGroup);
    // The neutral result follows the getter's type: 0.0 for numbers, false for the bit, null for
    // texts, lists and setters. An empty argument list counts as a null actor, as the getExpiry
    // row shows.
    const std::vector<Case> cases{
        {"getStateClock", {notActor}, Dynamic(0.0)},
        {"getExpiry", {}, Dynamic(0.0)},
        {"getInitBit", {Dynamic()}, Dynamic(false)},
        {"getState", {Dynamic(3)}, Dynamic()},
        {"getFrameEvent", {Dynamic()}, Dynamic()},
        {"getQueue", {Dynamic()}, Dynamic()},
        {"setState", {Dynamic(), Dynamic("idle")}, Dynamic()},
        {"incrementStateClock", {notActor}, Dynamic()},
        {"setAnimation", {Dynamic()}, Dynamic()},
        {"addControlBehavior", {Dynamic(), Dynamic("x")}, Dynamic()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        testsupport::TraceRecorder trace;
        const Dynamic got = callStatic("VSMMacros", c.op, c.args);
        // The kind is compared separately, so that a zero of another kind can't pass as 0.0 by
        // equality alone.
        EXPECT_EQ(got.kind(), c.result.kind());
        EXPECT_TRUE(got == c.result);
        EXPECT_EQ(trace.lines,
                  std::vector<std::string>{"VSMMacros." + c.op + ": no actor (null, or a value that is no Actor); nothing done"});
    }
    // copyAnimation with one actor missing changes the other not.
    ActorPtr from = animated({"idle-2"});
    VSMMacros::setState(from, "idle");
    VSMMacros::setDirection(from, "2");
    ActorPtr to = animated({"start", "idle-2"});
    callStatic("VSMMacros", "copyAnimation", {Dynamic(from), Dynamic()});
    callStatic("VSMMacros", "copyAnimation", {Dynamic(), Dynamic(to)});
    EXPECT_EQ(to->getAnimation(), "start");
}

// The values 4 and 9 are stored first because they differ from the neutral 0. A refused write that
// cleared the key would then be noticed.
TEST_F(VSMMacrosTest, ANumberThatIsNotFiniteLeavesTheClockAndExpiry) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        ActorPtr a = actorAt(0, 0);
        VSMMacros::setStateClock(a, 4);
        VSMMacros::setExpiry(a, 9);
        testsupport::TraceRecorder trace;
        callStatic("VSMMacros", "setStateClock", {Dynamic(a), Dynamic(bad)});
        callStatic("VSMMacros", "setExpiry", {Dynamic(a), Dynamic(bad)});
        EXPECT_EQ(VSMMacros::getStateClock(a), 4.0);
        EXPECT_EQ(VSMMacros::getExpiry(a), 9.0);
        // One line is expected for each refused call. The assertion stops the test here if there
        // are fewer, since the next check indexes the list.
        ASSERT_EQ(trace.lines.size(), 2u);
        EXPECT_EQ(trace.lines[0], "VSMMacros.setStateClock: " + Dynamic(bad).toString() +
                                      " is not a finite number; \"StateClock\" keeps 4");
    }
    // Huge finite values are numbers like any other.
    ActorPtr a = actorAt(0, 0);
    // Near 1e300 neighbouring doubles lie far more than 1 apart, so 1e300 + 1 rounds back to
    // 1e300. The unchanged result is correct arithmetic and not a refused tick.
    VSMMacros::setStateClock(a, 1e300);
    VSMMacros::incrementStateClock(a);
    EXPECT_EQ(VSMMacros::getStateClock(a), 1e300);
}

}  // namespace
