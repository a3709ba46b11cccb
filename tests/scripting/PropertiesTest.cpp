// A script's property-change listeners and attribute tweens: the walk when callables leave it,
// two-name registrations, tweens stepped by the tween manager, pause and abort, a missing field,
// and what dropping a script lets go of.
#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace proptest {

// A script whose hp is a property with a setter, so a test can tell a write made through the
// setter, which bumps writes, from a plain assignment to the field, which does not.
class Holder : public com::quorbel::behavior::SceneScript {
public:
    double hp = 10;
    platform::core::Dynamic label;
    int writes = 0;
    void setHp(double v) {
        hp = v;
        ++writes;
    }
    double getHp() const { return hp; }
};

// Takes the base constructors over, because an actor script is made with its actor.
class ActorHolder : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
};

}  // namespace proptest

// The registered name is what the Behavior objects further down use to create a Holder. Going
// through getHp and setHp makes a tween of "hp" by name show up in the writes count.
ORVINT_REGISTER_CLASS(proptest::Holder, "tests.props.Holder", com::quorbel::behavior::SceneScript) {
    c.property("hp", &proptest::Holder::getHp, &proptest::Holder::setHp).field("label", &proptest::Holder::label);
}

ORVINT_REGISTER_CLASS(proptest::ActorHolder, "tests.props.ActorHolder", com::quorbel::behavior::ActorScript) {}

namespace {

using com::quorbel::behavior::Script;
using com::quorbel::utils::motion::TweenManager;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using proptest::Holder;

class PropertiesTest : public ::testing::Test {
protected:
    // A callable that notes its name and the value, then runs `then` (given the list it got).
    Dynamic recorder(const std::string& name, std::function<void(const Dynamic& list)> then = nullptr) {
        // The callable captures the fixture by pointer, so it must not be called after the test
        // has ended. The listener protocol is the value in args[0] and the listener list in
        // args[1]; a missing value is noted as empty text and a missing list is passed on as null.
        return Dynamic::function([this, name, then](DynamicArray& args) {
            seen.push_back(name + "=" + (args.empty() ? "" : args[0].toString()));
            if (then) then(args.size() > 1 ? args[1] : Dynamic());
            return Dynamic();
        });
    }
    static void remove(const Dynamic& list, const Dynamic& fn) {
        // getArray gives access to the list's own storage, so the erase changes the very list that
        // is being walked. One match is taken out: a callable registered twice would stay in once,
        // and one that is not in the list changes nothing.
        auto items = list.getArray();
        auto it = std::find(items->begin(), items->end(), fn);
        if (it != items->end()) items->erase(it);
    }
    static void steps(int n) {
        // One update stands for 10 ms, so steps(5) is 50 ms, half of a 0.1 second tween.
        for (int i = 0; i < n; ++i) TweenManager::update(10);
    }

    std::shared_ptr<Holder> script = std::make_shared<Holder>();
    std::vector<std::string> seen;
};

TEST_F(PropertiesTest, NothingIsCalledBeforeTheFirstRegistrationOrForAnotherName) {
    script->propertyChanged("hp", Dynamic(1));
    // Putting a list straight into the map skips addPropertyChangeListener, the call that turns
    // checkProperties on. The next propertyChanged therefore has a list to walk and still calls
    // nobody.
    script->propertyChangeListeners["hp"] = Dynamic::array({recorder("a")});
    script->propertyChanged("hp", Dynamic(1));
    EXPECT_TRUE(seen.empty()) << "checkProperties is still false";
    // Registering appends to the list already there, which is why "a" is called before "b" below.
    script->addPropertyChangeListener("hp", Dynamic(), recorder("b"));
    EXPECT_TRUE(script->checkProperties);
    script->propertyChanged("mp", Dynamic(1));
    EXPECT_TRUE(seen.empty());
    // The same value again still calls every listener; each gets (value, its list).
    script->propertyChanged("hp", Dynamic(1));
    script->propertyChanged("hp", Dynamic(1));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "b=1", "a=1", "b=1"}));
}

TEST_F(PropertiesTest, ACallableThatLeavesTheWalkSkipsNoOther) {
    Dynamic first;
    // The callable needs a handle to itself, so it captures the variable by reference. A capture
    // by value would copy the still empty Dynamic, and remove would find nothing to take out.
    first = recorder("first", [&](const Dynamic& list) { remove(list, first); });
    script->addPropertyChangeListener("hp", Dynamic(), first);
    script->addPropertyChangeListener("hp", Dynamic(), recorder("second"));
    script->addPropertyChangeListener("hp", Dynamic(), recorder("third"));
    script->propertyChanged("hp", Dynamic(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"first=2", "second=2", "third=2"}));

    // A later callable that takes an earlier one out does not make the walk skip the next.
    seen.clear();
    // Without this the callables of the first part would still be in the list and add their names
    // to seen.
    script->clearListeners();
    Dynamic a = recorder("a");
    // When b runs at index 1 it takes a out of index 0, so the list becomes b, c and c moves down
    // to index 1. A walk that simply went on to index 2 would miss c.
    Dynamic b = recorder("b", [&](const Dynamic& list) { remove(list, a); });
    script->addPropertyChangeListener("hp", Dynamic(), a);
    script->addPropertyChangeListener("hp", Dynamic(), b);
    script->addPropertyChangeListener("hp", Dynamic(), recorder("c"));
    script->propertyChanged("hp", Dynamic(3));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=3", "b=3", "c=3"}));

    // Registered twice: called twice.
    seen.clear();
    script->clearListeners();
    Dynamic twice = recorder("twice");
    script->addPropertyChangeListener("hp", Dynamic(), twice);
    script->addPropertyChangeListener("hp", Dynamic(), twice);
    script->propertyChanged("hp", Dynamic(4));
    EXPECT_EQ(seen, (std::vector<std::string>{"twice=4", "twice=4"}));
}

TEST_F(PropertiesTest, ATwoNameCallableThatRemovesItselfIsGoneFromBoth) {
    Dynamic both;
    both = recorder("both", [&](const Dynamic& list) { remove(list, both); });
    // One call puts the same callable in the lists of both names and records one equality pair
    // that ties them together.
    script->addPropertyChangeListener("hp", Dynamic("mp"), both);
    script->addPropertyChangeListener("mp", Dynamic(), recorder("mpOnly"));
    ASSERT_EQ(script->equalityPairs.size(), 1u);
    // The callable takes itself out of the hp list alone, as that is the list it was handed. The
    // mp list falling from two entries to one, and the pair going away, are the work of
    // propertyChanged.
    script->propertyChanged("hp", Dynamic(5));
    EXPECT_EQ(script->propertyChangeListeners["hp"].size(), 0u);
    EXPECT_EQ(script->propertyChangeListeners["mp"].size(), 1u);
    EXPECT_TRUE(script->equalityPairs.empty());
    script->propertyChanged("mp", Dynamic(6));
    EXPECT_EQ(seen, (std::vector<std::string>{"both=5", "mpOnly=6"}));
}

TEST_F(PropertiesTest, AnErrorOfACallableReachesTheCaller) {
    // The exception ends the walk at the first callable, so "after", registered behind it, is not
    // reached and seen stays empty.
    script->addPropertyChangeListener("hp", Dynamic(), Dynamic::function([](DynamicArray&) -> Dynamic {
                                          throw platform::core::ScriptError::text("listener failed");
                                      }));
    script->addPropertyChangeListener("hp", Dynamic(), recorder("after"));
    EXPECT_THROW(script->propertyChanged("hp", Dynamic(1)), platform::core::ScriptError);
    EXPECT_TRUE(seen.empty());
}

TEST_F(PropertiesTest, AnActorScriptRecordsItsRegistrationsWithItsActor) {
    testsupport::BareEngine bare;
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    auto holder = std::make_shared<proptest::ActorHolder>(actor);
    Dynamic fn = recorder("fn");
    holder->addPropertyChangeListener("x", Dynamic("y"), fn);
    // The removal is asked of the actor, not of the script. It can empty both lists just because
    // the registration was also noted with the actor, under x as well as y.
    actor->removeAllListeners();
    EXPECT_EQ(holder->propertyChangeListeners["x"].size(), 0u);
    EXPECT_EQ(holder->propertyChangeListeners["y"].size(), 0u);
}

TEST_F(PropertiesTest, ATweenWritesEachStepWithoutTellingListeners) {
    script->addPropertyChangeListener("hp", Dynamic(), recorder("told"));
    // From 10 to 20 in 100 ms is 1 per update: 15 after five updates and 20 after ten.
    script->tweenNumber("hp", 20, Dynamic(0.1));
    steps(5);
    EXPECT_DOUBLE_EQ(script->hp, 15);
    steps(5);
    EXPECT_DOUBLE_EQ(script->hp, 20);
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    steps(3);
    // Ten updates made ten setter calls; the three updates after the end added none.
    EXPECT_EQ(script->writes, 10);
    EXPECT_TRUE(seen.empty());
    // A finished tween leaves the manager's active list, but its entry under the attribute name
    // stays with the script.
    ASSERT_EQ(script->attributeTweens.size(), 1u);
}

TEST_F(PropertiesTest, ADurationUnderAMillisecondEndsBeforeTheCallReturns) {
    // Half a millisecond counts as no time at all: the end value is there with no update run.
    script->tweenNumber("hp", 42, Dynamic(0.0005));
    EXPECT_DOUBLE_EQ(script->hp, 42);
    EXPECT_FALSE(script->attributeTweens["hp"]->active);
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    // A negative duration is no duration: it ends at once too.
    script->tweenNumber("hp", 7, Dynamic(-3));
    EXPECT_DOUBLE_EQ(script->hp, 7);
}

TEST_F(PropertiesTest, ASecondTweenInTheSameStepReplacesTheFirstsCourse) {
    script->tweenNumber("hp", 100, Dynamic(1.0));
    // Plain assignment, so the second tween finds 50 as its starting value. It goes from 50 to 0
    // in 100 ms and is at 25 after five updates; had it kept the first tween's start of 10, it
    // would be at 5.
    script->hp = 50;
    script->tweenNumber("hp", 0, Dynamic(0.1));
    EXPECT_EQ(TweenManager::activeTweens().size(), 1u);
    steps(5);
    EXPECT_DOUBLE_EQ(script->hp, 25);
    steps(5);
    EXPECT_DOUBLE_EQ(script->hp, 0);
}

TEST_F(PropertiesTest, PauseKeepsTheRemainingTimeAndAbortKeepsTheValue) {
    script->tweenNumber("hp", 20, Dynamic(0.1));
    steps(3);
    EXPECT_DOUBLE_EQ(script->hp, 13);
    script->pauseTweens();
    // These 200 ms are longer than the whole tween. If paused time counted, the value would jump
    // to 20 on resuming; instead two more updates take it from 13 to 15.
    steps(20);
    EXPECT_DOUBLE_EQ(script->hp, 13);
    script->unpauseTweens();
    steps(2);
    EXPECT_DOUBLE_EQ(script->hp, 15);
    script->abortTweenNumber("hp");
    // Comparing the count as well as the value catches a tween that goes on writing 15 after the
    // abort.
    const int writes = script->writes;
    steps(10);
    EXPECT_DOUBLE_EQ(script->hp, 15);
    EXPECT_EQ(script->writes, writes);
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    // Names and scripts without tweens: nothing happens.
    script->abortTweenNumber("nothing");
    std::make_shared<Holder>()->pauseTweens();
}

TEST_F(PropertiesTest, ATweenOfAMissingFieldIsTracedOnceAndEnds) {
    testsupport::TraceRecorder trace;
    script->tweenNumber("_Missing", 10, Dynamic(0.5));
    // Ten updates are 100 ms of a 500 ms tween, so the empty active list below shows that the
    // missing field ended it, not the clock. The single trace line shows that the failure is not
    // repeated at each update.
    EXPECT_NO_THROW(steps(10));
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("_Missing"), std::string::npos) << trace.lines[0];
    EXPECT_TRUE(TweenManager::activeTweens().empty());
}

TEST_F(PropertiesTest, ByNameADurationDefaultsToOneSecondAndAWrongEasingIsLinear) {
    // Only the name and the target are given. From 10 to 110 in one second, 50 updates cover half
    // the way and give 60.
    DynamicArray args{Dynamic("hp"), Dynamic(110)};
    platform::core::callMember(Dynamic(script), "tweenNumber", args);
    steps(50);
    EXPECT_DOUBLE_EQ(script->hp, 60);
    // This tween takes over at 60 and heads for 0, so half a second later the value is 30.
    DynamicArray again{Dynamic("hp"), Dynamic(0), Dynamic(), Dynamic("quadratic")};
    platform::core::callMember(Dynamic(script), "tweenNumber", again);
    steps(50);
    EXPECT_DOUBLE_EQ(script->hp, 30) << "a null duration is one second, the easing linear";
}

TEST_F(PropertiesTest, DroppingAScriptCancelsItsTweensAndLetsItGo) {
    testsupport::BareEngine bare;
    auto manager = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto b = std::make_shared<com::quorbel::behavior::Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, "Hold",
                                                                 "tests.props.Holder", true, false,
                                                                 com::quorbel::behavior::Behavior::Attributes{},
                                                                 "scene", false);
    manager->add(b);
    manager->initScripts();
    auto made = std::dynamic_pointer_cast<Holder>(b->script);
    ASSERT_TRUE(made);
    // A weak pointer lets the test see the script's end without keeping it alive.
    std::weak_ptr<Holder> weak = made;
    // A listener that holds its script, as the runtime's callables do, and a running tween.
    made->addPropertyChangeListener("hp", Dynamic(), Dynamic::function([made](DynamicArray&) { return Dynamic(); }));
    made->tweenNumber("hp", 0, Dynamic(10));
    // The test gives up its own handles first, or the script would outlive the manager for that
    // reason alone. The listener still holds its copy of the pointer, a cycle through the script's
    // own listener map that destroy has to break.
    made.reset();
    b.reset();
    manager->destroy();
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    EXPECT_TRUE(weak.expired()) << "nothing holds the dropped script";
}

TEST_F(PropertiesTest, AReplacedScriptIsDropped) {
    testsupport::BareEngine bare;
    auto b = std::make_shared<com::quorbel::behavior::Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, "Hold",
                                                                 "tests.props.Holder", true, false,
                                                                 com::quorbel::behavior::Behavior::Attributes{},
                                                                 "scene", false);
    b->initScript(false);
    auto first = std::dynamic_pointer_cast<Holder>(b->script);
    first->tweenNumber("hp", 0, Dynamic(10));
    first->addPropertyChangeListener("hp", Dynamic(), recorder("old"));
    // A second initScript makes a new script object. The test's pointer keeps the old one alive,
    // so its state can be looked at after the drop.
    b->initScript(false);
    EXPECT_NE(b->script, first);
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    EXPECT_TRUE(first->propertyChangeListeners.empty());
    steps(5);
    // Still the starting value: the ten second tween was cancelled before an update ran, and the
    // five updates afterwards do not move it.
    EXPECT_DOUBLE_EQ(first->hp, 10);
}

TEST_F(PropertiesTest, ATweenNeitherKeepsItsScriptAliveNorOutlivesIt) {
    std::weak_ptr<Holder> weak = script;
    // This tween is over after five of the ten updates, which covers a finished tween; the next
    // one is still running when the script goes.
    script->tweenNumber("hp", 0, Dynamic(0.05));
    steps(10);
    script->tweenNumber("hp", 5, Dynamic(10));
    // The fixture held the one shared pointer, so the script must end here. A tween that kept a
    // strong reference would leave the weak pointer valid.
    script.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(TweenManager::activeTweens().empty()) << "its end cancelled the running tween";
    // Updating after the script's end would write to freed memory if a tween had been left behind.
    steps(3);
    // A script that no shared_ptr holds is written by address while it lives.
    {
        // The block ends after 50 of 100 ms, so the script is destroyed with its tween still
        // running, and its destructor has to cancel it.
        Holder plain;
        plain.tweenNumber("hp", 20, Dynamic(0.1));
        steps(5);
        EXPECT_DOUBLE_EQ(plain.hp, 15);
    }
    EXPECT_TRUE(TweenManager::activeTweens().empty());
    steps(3);
}

}  // namespace
