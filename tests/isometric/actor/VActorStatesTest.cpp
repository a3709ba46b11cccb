// The isometric actor's state machine on a bare engine: switching, queueing and requesting states,
// animation names from state and direction, the direction codes, the two per-step state tasks
// with their firing rule and the engine's pause, the control listeners of a player-controlled
// actor, a character's default state, the construction hook, and `VAState`'s own init event and
// control binding.
#include "../../support/EngineTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Mobile.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::Engine;
using com::quorbel::Input;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// What the handlers ran and what the actor's behaviours heard, in order.
std::vector<std::string>& heard() {
    // A function-local static is built on first use, and handlers, script and tests all write to
    // or read this one log. It outlives a single test, so the fixture clears it.
    static std::vector<std::string> log;
    return log;
}

// A behaviour script without handlers: every shout reaches its forwardMessage.
class ShoutProbe : public platform::core::Object {
public:
    bool scriptInit = false;
    void forwardMessage(const std::string& message) { heard().push_back("shout:" + message); }
};

}  // namespace

// Registration makes the field and `forwardMessage` reachable by name. It stands at global scope,
// which is why the anonymous namespace is closed before it and reopened after.
ORVINT_REGISTER_CLASS(ShoutProbe, "tests.isometric.ShoutProbe", platform::core::Object) {
    c.field("scriptInit", &ShoutProbe::scriptInit).method("forwardMessage", &ShoutProbe::forwardMessage);
}

namespace {

Dynamic logging(const std::string& tag) {
    // The tag is captured by value, because the handler is stored in a state and runs long after
    // this call has returned.
    return Dynamic::function([tag](DynamicArray&) {
        heard().push_back(tag);
        return Dynamic();
    });
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<VAState>>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s ? s->name : "null");
    return out;
}

const std::vector<std::string>& errorCodes() { return IsoErrors::state().errorCodes; }
const std::vector<std::string>& errorTexts() { return IsoErrors::state().errorStrings; }

// Each test gets one engine actor with a probe behaviour, and a `VActor` tied to it. Handlers and
// shouts end up in the same log, so a test can check their order against each other. The tests set
// the queue and the states directly where they need a given starting point.
struct VActorStates : ::testing::Test {
    VActorStates() {
        heard().clear();
        actor->setName("Hero");
        actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        auto b = std::make_shared<com::quorbel::behavior::Behavior>();
        b->name = "Probe";
        b->enabled = true;
        b->script = std::make_shared<ShoutProbe>();
        actor->addBehavior(b);
        // Animations named the way the actor's states and directions name them.
        for (const char* state : {"idle", "walk", "attack", "dmg", "alert"}) {
            // Codes 0 to 9 cover the keypad directions and also 0, which stands for an angle with
            // no direction. States such as "jump" and "fly" get no animation.
            for (int d = 0; d <= 9; ++d) {
                actor->addAnimation(std::string(state) + "-" + std::to_string(d),
                                    std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
            }
        }
        va = makeActor(vat);
    }
    ~VActorStates() override { heard().clear(); }

    std::shared_ptr<VActor> makeActor(const std::shared_ptr<VActorType>& type) {
        auto cylinder = std::make_shared<VCylinder>(std::make_shared<VCircle>(0, 0, 1), 0);
        // The constructor is used directly, so the construction hook that `VActor::create` runs
        // does not take part here. The tests start without states unless they give some.
        auto made = std::make_shared<VActor>(actor, type, cylinder, nullptr);
        // The engine actor points back to the latest `VActor` made for it. Tests that call this
        // again reuse the same engine actor and its animations.
        actor->orvintData = made;
        return made;
    }

    // A state whose handlers log "<name>.<slot>" and whose event names are "<Name><Slot>".
    std::shared_ptr<VAState> state(const std::string& name) {
        // The state is tied to whatever `va` is at this moment, so states have to be made after
        // `va` is replaced, not before.
        auto s = std::make_shared<VAState>(name, va);
        s->func_on_init = logging(name + ".init");
        s->func_on_continuous = logging(name + ".continuous");
        s->func_on_frame = logging(name + ".frame");
        s->event_on_init = name + "Init";
        return s;
    }
    // idle as the idle state, walk and attack among the states.
    void giveStates() {
        // The idle state is kept outside `states` and is current when the queue is empty. Every
        // call makes new state objects, so pointers from an earlier call are stale.
        va->idleState = state("idle");
        va->states = {state("walk"), state("attack")};
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Input is updated after the engine, so a simulated press is still new when the engine
            // looks at it and counts as held in the next step.
            bare.engine->update(10);
            Input::update();
        }
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before the
    // actor is made and outlives it.
    testsupport::BareEngine bare;
    std::shared_ptr<Actor> actor = std::make_shared<Actor>();
    std::shared_ptr<VActorType> vat = std::make_shared<VActorType>("T");
    std::shared_ptr<VActor> va;
};

// ---- switching, queueing, requesting ----

TEST_F(VActorStates, ForcingTheCurrentStateAgainChangesNothing) {
    giveStates();
    va->forceState("walk");
    heard().clear();
    const auto last = va->lastState;
    // A marker: the animation now differs from what the state "walk" would show, so a second
    // switch would be noticed.
    actor->setAnimation("idle-1");
    va->forceState("walk");
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"walk"}));
    EXPECT_EQ(va->lastState, last);
    EXPECT_EQ(actor->getAnimation(), "idle-1");
    EXPECT_TRUE(heard().empty());
}

TEST_F(VActorStates, ForcingAStatePutsItAtTheFrontShowsItAndFiresItsInit) {
    struct Case {
        bool clearQueue;
        std::vector<std::string> queue;
    };
    for (const Case& c : {Case{true, {"walk"}}, Case{false, {"walk", "attack"}}}) {
        giveStates();
        // Setting the queue directly makes "attack" current without running its init, so the log
        // holds just what `forceState` does.
        va->stateQueue = {va->getState("attack")};
        heard().clear();
        // The new state goes to the front in both cases. The flag decides whether "attack" is
        // dropped or waits behind it; `lastState` becomes the old head either way.
        va->forceState("walk", 7, c.clearQueue);
        EXPECT_EQ(namesOf(va->stateQueue), c.queue) << c.clearQueue;
        ASSERT_TRUE(va->lastState);
        EXPECT_EQ(va->lastState->name, "attack");
        EXPECT_EQ(actor->getAnimation(), "walk-1");
        EXPECT_EQ(va->getState("walk")->expiry, 7);
        // The handler runs before the event is shouted.
        EXPECT_EQ(heard(), (std::vector<std::string>{"walk.init", "shout:walkInit"}));
    }
}

TEST_F(VActorStates, ForcingIdleEmptiesTheQueueOrFiresTheIdleInitUnderTheQueuedHead) {
    giveStates();
    va->stateQueue = {va->getState("attack")};
    heard().clear();
    va->forceState("idle");
    // Idle is never put into the queue here: an empty queue is what makes it current.
    EXPECT_TRUE(va->stateQueue.empty());
    EXPECT_EQ(actor->getAnimation(), "idle-1");
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.init", "shout:idleInit"}));

    va->stateQueue = {va->getState("attack")};
    heard().clear();
    // Keeping the queue leaves "attack" at its head, so the animation follows "attack", yet the
    // init that fires is that of idle.
    va->forceState("idle", 0, false);
    EXPECT_EQ(va->getStateName(), "attack") << "the head stays current";
    EXPECT_EQ(actor->getAnimation(), "attack-1");
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.init", "shout:idleInit"}));
}

TEST_F(VActorStates, ForcingAStateTheActorLacksReportsVA11AndChangesNothing) {
    giveStates();
    va->stateQueue = {va->getState("attack")};
    // State, queue and animation are all given values that a switch would overwrite, to show that
    // the name is checked before anything is changed.
    va->lastState = va->getState("walk");
    actor->setAnimation("attack-1");
    DrawStack::resetErrors();
    heard().clear();
    va->forceState("jump");
    ASSERT_EQ(errorCodes(), (std::vector<std::string>{"VA11"}));
    EXPECT_EQ(errorTexts()[0], "VA11: Invalid state jump for [Actor 0,Hero]");
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"attack"}));
    EXPECT_EQ(va->lastState->name, "walk");
    EXPECT_EQ(actor->getAnimation(), "attack-1");
    EXPECT_TRUE(heard().empty());
}

TEST_F(VActorStates, RequestingQueuesAtTheBackWithoutAnimationOrInit) {
    giveStates();
    heard().clear();
    // With an empty queue the back is also the front, so "attack" is current at once, but no
    // animation or init marks the change. `forceState` does both.
    va->requestState("attack", 5);
    EXPECT_EQ(va->getStateName(), "attack");
    EXPECT_EQ(va->getState("attack")->expiry, 5);
    EXPECT_EQ(va->lastState, va->idleState);
    EXPECT_EQ(actor->getAnimation(), "");
    EXPECT_TRUE(heard().empty());

    va->requestState("walk", 0);
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"attack", "walk"}));

    DrawStack::resetErrors();
    // Unlike `forceState`, this call sets `lastState` before it looks the name up, so a failed
    // request still leaves a trace there while the queue stays as it was.
    va->requestState("jump", 0);
    ASSERT_EQ(errorCodes(), (std::vector<std::string>{"VA12"}));
    EXPECT_EQ(errorTexts()[0], "VA12: Invalid state jump");
    EXPECT_EQ(va->lastState->name, "attack") << "recorded before the report";
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"attack", "walk"}));
}

TEST_F(VActorStates, NextStateDropsTheHeadAndFiresTheInitOfTheStateThenCurrent) {
    giveStates();
    // With an empty queue there is nothing to drop, and the idle init is not fired again.
    va->nextState();
    EXPECT_FALSE(va->lastState) << "the idle state alone: nothing";
    EXPECT_TRUE(heard().empty());

    va->forceState("walk");
    heard().clear();
    // Dropping "walk" empties the queue, so idle becomes current and its init fires. The animation
    // stays "walk-1" until something else sets it.
    va->nextState();
    EXPECT_EQ(va->lastState->name, "walk");
    EXPECT_TRUE(va->stateQueue.empty());
    EXPECT_EQ(actor->getAnimation(), "walk-1") << "the animation is not changed";
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.init", "shout:idleInit"}));
}

TEST_F(VActorStates, WithoutAnIdleStateTheNameIsIdleAndTheLastNextStateFiresNothing) {
    va->states = {state("walk")};
    va->stateQueue = {va->getState("walk")};
    // The name falls back to "idle" when there is no idle state, even though "walk" is at the head
    // of the queue.
    EXPECT_EQ(va->getStateName(), "idle");
    EXPECT_EQ(va->stateString(), "idle-1");
    heard().clear();
    va->nextState();
    EXPECT_TRUE(va->stateQueue.empty());
    EXPECT_EQ(va->currentState(), nullptr);
    EXPECT_EQ(va->lastState->name, "walk");
    EXPECT_TRUE(heard().empty());
    va->nextState();  // nothing current, nothing to drop
    EXPECT_EQ(va->getStateName(), "idle");
}

TEST_F(VActorStates, ByNameANullClearFlagTakesTheDefaultAndNullsCountZero) {
    giveStates();
    va->stateQueue = {va->getState("attack")};
    // Called by name, the arguments may be null: a null expiry becomes 0, and a null flag takes
    // the default, which clears the queue. That is why "attack" is gone.
    DynamicArray args{Dynamic("walk"), Dynamic(), Dynamic()};
    platform::core::callMember(Dynamic(va), "forceState", args);
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"walk"}));
    EXPECT_EQ(va->getState("walk")->expiry, 0);
    // NaN also becomes an expiry of 0, and the explicit false keeps "walk" in the queue behind
    // "attack".
    DynamicArray nan{Dynamic("attack"), Dynamic(std::numeric_limits<double>::quiet_NaN()), Dynamic(false)};
    platform::core::callMember(Dynamic(va), "forceState", nan);
    EXPECT_EQ(namesOf(va->stateQueue), (std::vector<std::string>{"attack", "walk"}));
    EXPECT_EQ(va->getState("attack")->expiry, 0);
}

// ---- direction ----

TEST_F(VActorStates, AnglesMapToKeypadCodesAfterOneAdjustment) {
    struct Case {
        double degrees;
        std::int32_t code;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The code takes 22.5 off the angle, corrects the result by 360 at most once and divides by 45
    // to get a sector. 382.5 gives 360, then 0, so code 2. 742.5 gives 720, then 360, which is
    // sector 8, past the eight entries, so 0. 22.4 falls just below zero and wraps to the last
    // sector, code 3.
    const Case cases[] = {{22.5, 2},  {22.4, 3},  {382.5, 2}, {-337.5, 2}, {742.5, 0}, {67.5, 1},
                          {157.4, 4}, {202.5, 8}, {292.4, 9}, {337.4, 6},  {-22.5, 3},
                          {nan, 0},   {inf, 0},   {-inf, 0},  {1e300, 0}};
    for (const Case& c : cases) {
        // 5 is not among the expected codes, so the direction changes in each case. Setting the
        // same direction again would leave the animation untouched.
        va->direction = 5;
        va->setDirectionToAngle(c.degrees);
        EXPECT_EQ(va->direction, c.code) << c.degrees;
        EXPECT_EQ(actor->getAnimation(), "idle-" + std::to_string(c.code)) << c.degrees;
    }
}

TEST_F(VActorStates, AReplacedShorterTableGivesZeroPastItsEnd) {
    VActor::state().dirLookupCodes = {2, 1};
    // 100 - 22.5 = 77.5, and 77.5 / 45 rounds down to 1, the second entry. For 200 below, 177.5 /
    // 45 gives 3, which the two-entry table does not have.
    va->setDirectionToAngle(100);  // sector 1
    EXPECT_EQ(va->direction, 1);
    va->setDirectionToAngle(200);  // sector 3, past the table
    EXPECT_EQ(va->direction, 0);
}

TEST_F(VActorStates, PointsTurnTheActorTowardsThemFromItsGridPosition) {
    struct Case {
        double x, y;
        std::int32_t code;
    };
    va->gx = 100;
    va->gy = 50;
    // The angle is measured from the actor at (100, 50), with y growing downwards on the keypad.
    // (100, 90) is at 90 degrees: 67.5 / 45 gives sector 1, code 1. (130, 80) is at 45 degrees,
    // which gives sector 0, code 2.
    for (const Case& c : {Case{140, 50, 3}, Case{100, 90, 1}, Case{60, 50, 7}, Case{100, 10, 9}, Case{130, 80, 2}}) {
        va->setDirectionToPoint(c.x, c.y);
        EXPECT_EQ(va->getDirection(), c.code) << c.x << "," << c.y;
    }
}

TEST_F(VActorStates, TheSameDirectionLeavesTheAnimationAlone) {
    giveStates();
    va->setDirection(3);
    EXPECT_EQ(actor->getAnimation(), "idle-3");
    // Another marker: "walk-9" fits neither the state nor the direction, so it survives only if
    // the repeated call does nothing.
    actor->setAnimation("walk-9");
    va->setDirection(3);
    EXPECT_EQ(actor->getAnimation(), "walk-9");
    auto other = std::make_shared<Actor>();
    other->addAnimation("idle-3", std::make_shared<com::quorbel::graphics::BitmapAnimation>(nullptr));
    // The copy is worked out from state and direction, so the other actor gets "idle-3" although
    // this one is showing "walk-9".
    va->copyAnimation(other);
    EXPECT_EQ(other->getAnimation(), "idle-3");
    // Recording starts here so that the single line counted below comes from the null call.
    testsupport::TraceRecorder trace;
    va->copyAnimation(nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
}

// ---- the per-step tasks ----

TEST_F(VActorStates, BothTasksFireEveryStepContinuousFirst) {
    giveStates();
    // This sets the animation and starts the two tasks that run on every engine step. The log is
    // cleared afterwards so that it holds the steps alone.
    va->initializeVAState(false);
    EXPECT_EQ(actor->getAnimation(), "idle-1");
    heard().clear();
    step(2);
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.continuous", "idle.frame", "idle.continuous", "idle.frame"}));
}

TEST_F(VActorStates, TheHandlerIsTheStateBeforeTheCallTheEventTheStateAfter) {
    giveStates();
    // This handler switches the state in the middle of its own firing. The handler was picked
    // while idle was current, but the event is looked up after it returns, so "WalkGoes" is
    // shouted and "IdleGoes" is not.
    va->idleState->func_on_continuous = Dynamic::function([this](DynamicArray&) {
        heard().push_back("idle.continuous");
        va->forceState("walk");
        return Dynamic();
    });
    va->idleState->event_on_continuous = "IdleGoes";
    va->getState("walk")->event_on_continuous = "WalkGoes";
    // By the time the frame task runs in the same step "walk" is current, so its frame handler is
    // removed to keep the expected log to the continuous task.
    va->getState("walk")->func_on_frame = Dynamic();
    va->initializeVAState(false);
    heard().clear();
    step();
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"idle.continuous", "walk.init", "shout:walkInit", "shout:WalkGoes"}));
}

TEST_F(VActorStates, APausedEngineFiresNoSlotUntilItResumes) {
    giveStates();
    va->initializeVAState(false);
    bare.engine->pause();
    heard().clear();
    step(3);
    EXPECT_TRUE(heard().empty());
    bare.engine->unpause();
    // One step after three paused ones gives one firing of each slot: the missed steps are not
    // made up for.
    step();
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.continuous", "idle.frame"}));
}

TEST_F(VActorStates, TasksAndControlsEndWhenTheEngineActorDies) {
    giveStates();
    va->idleState->func_on_action1 = logging("idle.action1");
    Input::define("action1", {65});
    va->initializeVAState(true);
    // The death has to end both the per-step tasks and the key listener, or they would go on
    // calling into states of a dead actor.
    actor->die();
    heard().clear();
    Input::simulateKeyPress("action1");
    step(2);
    EXPECT_TRUE(heard().empty());
    const Dynamic list = bare.engine->whenKeyPressedListeners.get("action1");
    ASSERT_TRUE(list.isArray());
    // The listener is removed but its list stays, empty, under the control's name.
    EXPECT_EQ(list.size(), 0u);
}

// ---- controls ----

TEST_F(VActorStates, APlayerControlledActorFiresTheControlSlotOnPressOnly) {
    giveStates();
    const std::vector<std::pair<std::string, int>> controls{{"up", 38},      {"down", 40},     {"left", 37},
                                                            {"right", 39},   {"action1", 65},  {"action2", 66},
                                                            {"action3", 67}};
    for (const auto& [name, key] : controls) Input::define(name, {key});
    va->idleState->func_on_action1 = logging("idle.action1");
    va->idleState->event_on_action1 = "Jumped";
    va->idleState->func_on_left = logging("idle.left");
    // The per-step handlers are taken out so that the log shows control firings alone.
    va->idleState->func_on_continuous = Dynamic();
    va->idleState->func_on_frame = Dynamic();
    testsupport::TraceRecorder trace;
    va->initializeVAState(true);
    EXPECT_TRUE(trace.has(
        "TODO  initializevastate for player carry over state from previous map if applicable else initialize"));
    EXPECT_TRUE(bare.engine->hasKeyPressedListeners);
    for (const auto& [name, key] : controls) {
        // One listener per control: binding a control twice would fire its slot twice for a single
        // press.
        EXPECT_EQ(bare.engine->whenKeyPressedListeners.get(name).size(), 1u) << name;
    }

    heard().clear();
    Input::simulateKeyPress("action1");
    step();
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.action1", "shout:Jumped"}));
    heard().clear();
    step();  // held: no new press
    // The release is stepped as well, to show that letting go of the key fires nothing.
    Input::simulateKeyRelease("action1");
    step();
    EXPECT_TRUE(heard().empty());
    Input::simulateKeyPress("left");
    step();
    // No event name was set for left, so the handler runs and nothing is shouted.
    EXPECT_EQ(heard(), (std::vector<std::string>{"idle.left"}));
}

TEST_F(VActorStates, AnActorNotPlayerControlledBindsNoControls) {
    giveStates();
    va->initializeVAState(false);
    // The listener list is not created at all, which is different from an empty one.
    EXPECT_FALSE(bare.engine->whenKeyPressedListeners.get("up").isArray());
    EXPECT_FALSE(bare.engine->hasKeyPressedListeners);
    // By name the flag is a whole number: 0.5 is not player-controlled.
    DynamicArray half{Dynamic(0.5)};
    platform::core::callMember(Dynamic(va), "initializeVAState", half);
    EXPECT_FALSE(bare.engine->whenKeyPressedListeners.get("up").isArray());
}

// ---- a character's and the player's set-up ----

struct CharacterCase {
    // A missing default state is a case of its own: it is looked up like any name and appears as
    // "null" in the report.
    std::optional<std::string> defaultstate;
    std::int32_t defaultdir;
    std::string animation;
    std::vector<std::string> errors;
};

TEST_F(VActorStates, ACharacterTakesItsTypesDefaultStateAndDirection) {
    // An unknown default state is reported but the direction is still applied, so the actor shows
    // idle in that direction: "idle-6" for the missing state with direction 6.
    const CharacterCase cases[] = {
        {"walk", 3, "walk-3", {}},
        {"idle", 1, "idle-1", {}},
        {"alert", 1, "alert-1", {}},
        {std::nullopt, 6, "idle-6", {"VA11: Invalid state null for [Actor 0,Hero]"}},
        {"fly", 1, "idle-1", {"VA11: Invalid state fly for [Actor 0,Hero]"}},
    };
    for (const auto& c : cases) {
        auto npcType = std::make_shared<VActorType>("N");
        npcType->npc = true;
        va = makeActor(npcType);
        va->isNPC = true;
        auto mob = std::make_shared<Mobile>();
        mob->name = "Rat";
        mob->index = std::make_shared<MobileIndexData>();
        mob->index->defaultstate = c.defaultstate;
        mob->index->defaultdir = c.defaultdir;
        mob->index->states = {"walk", "alert"};
        mob->vactor = va;
        va->mob = mob;
        // Reports are reset for each case because the whole list is compared, including the cases
        // that expect none.
        DrawStack::resetErrors();
        va->initializeVAState(false);
        EXPECT_EQ(actor->getAnimation(), c.animation) << c.animation;
        EXPECT_EQ(errorTexts(), c.errors) << c.animation;
        EXPECT_EQ(va->idleState->name, "idle");
        EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"walk", "alert"}));
        // The character and the actor refer to each other, so the link back is cleared before the
        // next case makes new ones.
        mob->vactor.reset();
    }
}

TEST_F(VActorStates, StatesAreBuiltByTheFirstKindThatApplies) {
    auto object = std::make_shared<VObject>(std::make_shared<VObjectData>("Chest"));
    object->index->states = {"open"};
    object->vactor = va;
    va->vobject = object;
    auto mob = std::make_shared<Mobile>();
    mob->index = std::make_shared<MobileIndexData>();
    mob->index->defaultstate = "idle";
    mob->index->states = {"walk"};
    va->mob = mob;

    va->isObject = true;
    va->initializeVAState(false);
    EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"open"})) << "an object's";

    // The list is emptied so that it shows what the next call builds. `isObject` stays set, which
    // makes the two kinds compete.
    va->states.clear();
    va->isNPC = true;
    va->initializeVAState(false);
    EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"walk"})) << "a character's before an object's";

    va->states.clear();
    // All three flags are set now and the player's wins. Its states are a fixed set and do not
    // come from the character's own list.
    va->isPlayer = true;
    // Being the player chooses the states, while the argument alone decides about the controls;
    // with false none are bound.
    va->initializeVAState(false);
    EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"walk", "attack", "dmg"})) << "the player's first";
    EXPECT_FALSE(bare.engine->whenKeyPressedListeners.get("up").isArray()) << "the player's states, no controls";
    object->vactor.reset();
}

TEST_F(VActorStates, TheConstructionHookBuildsThePlayersStatesForAPlayerTypeWithAStateManager) {
    struct Case {
        bool useStateManager, player;
        bool built;
    };
    // Both flags are needed. The two failing cases turn off one of them each, and then no idle
    // state is made.
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        auto type = std::make_shared<VActorType>("P");
        type->useStateManager = c.useStateManager;
        type->player = c.player;
        // Made the way creation makes it, which runs the hook once the record is shared.
        va = VActor::create(actor, type, nullptr, nullptr);
        EXPECT_EQ(va->idleState != nullptr, c.built);
        if (!c.built) continue;
        EXPECT_TRUE(va->isPlayer);
        EXPECT_EQ(namesOf(va->states), (std::vector<std::string>{"walk", "attack", "dmg"}));
        EXPECT_EQ(va->idleState->name, "idle");
        EXPECT_EQ(actor->getAnimation(), "idle-1");
        // The hook also binds the controls, which `initializeVAState` does when it is called with
        // true.
        EXPECT_TRUE(bare.engine->whenKeyPressedListeners.get("action3").isArray());
    }
}

// ---- VAState's own steps ----

TEST_F(VActorStates, InitEventShoutsTheStatesOwnEventAndNothingWhenEmpty) {
    auto s = std::make_shared<VAState>("walk", va);
    s->initEvent();  // nothing set: nothing visible
    EXPECT_TRUE(heard().empty());
    s->event_on_init = "Started";
    s->initEvent();
    EXPECT_EQ(heard(), (std::vector<std::string>{"shout:Started"}));
    // A handler slot holding no function is no handler.
    s->func_on_init = Dynamic(3);
    heard().clear();
    s->initEvent();
    EXPECT_EQ(heard(), (std::vector<std::string>{"shout:Started"}));
}

TEST_F(VActorStates, AddControlSharesOneListPerControlAndRunsItsListenersInOrder) {
    Input::define("up", {38});
    bare.engine->whenKeyPressedListeners.set("up", Dynamic::array());
    // The list is put there by hand and the flag cleared, so a flag found set later must come from
    // `addControl` and not from making the list.
    bare.engine->hasKeyPressedListeners = false;
    VAState::addControl(actor, "up", logging("first"));
    EXPECT_TRUE(bare.engine->hasKeyPressedListeners) << "set also when the list existed";
    VAState::addControl(actor, "up", logging("second"));
    EXPECT_EQ(bare.engine->whenKeyPressedListeners.get("up").size(), 2u);
    Input::simulateKeyPress("up");
    step();
    EXPECT_EQ(heard(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(VActorStates, AddControlWithoutActorListenerOrSceneBindsNothing) {
    testsupport::TraceRecorder trace;
    VAState::addControl(nullptr, "up", logging("x"));
    VAState::addControl(actor, "up", Dynamic(5));
    // Checked before the next line replaces the whole listener table, after which there would be
    // nothing left to look into.
    EXPECT_FALSE(bare.engine->whenKeyPressedListeners.get("up").isArray());
    // A null table stands for an engine without a scene; `addControl` must then give up before it
    // sets the flag.
    bare.engine->whenKeyPressedListeners = Dynamic();
    VAState::addControl(actor, "up", logging("x"));
    EXPECT_FALSE(bare.engine->hasKeyPressedListeners);
    // Each of the three refused calls leaves one trace line.
    EXPECT_EQ(trace.lines.size(), 3u);
}

}  // namespace
