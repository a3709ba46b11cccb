// The script object and its first family of statics: the name map, the scene's behaviours by
// name, messages, game attributes, timers and the statics' reset; with no engine every call gives
// its neutral result. Also the sweep over the registered names of these families.
#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace coretest {

std::vector<std::string> journal;

// Stands in for a generated scene behaviour: attribute fields, a name map, members by name.
class Room : public com::quorbel::behavior::SceneScript {
public:
    // The keys are display names and the values are registered field names. The two entries differ
    // in form, one with a leading underscore and one without, so the internal name cannot be
    // derived from the display name and has to come from the map.
    Room() {
        nameMap["Inventory Showing"] = "_InventoryShowing";
        nameMap["Room Name"] = "RoomName";
    }
    platform::core::Dynamic _InventoryShowing = false;
    std::string RoomName = "hall";
    // What the ping method below returns. Giving each room its own value lets a test tell whose
    // answer came back from a broadcast.
    platform::core::Dynamic reply;
    // One entry per run, so the journal shows whether a behaviour was started and how often.
    void init() override { journal.push_back("init " + wrapperName()); }
    // Records the name of a message this script has no method for; a message that finds its method
    // leaves no entry here.
    void forwardMessage(const std::string& message) override { journal.push_back("forward " + wrapperName() + " " + message); }
};

// The actor-side counterpart of Room. It inherits the base constructors so that the factory below
// can pass it the owning actor.
class Mover : public com::quorbel::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    double speed = 1;
};

}  // namespace coretest

// Registration makes the class reachable by its string name, which is how room() asks for it. The
// string here and the one given to Behavior must stay equal, or the behaviour gets a placeholder
// script instead.
ORVINT_REGISTER_CLASS(coretest::Room, "tests.core.Room", com::quorbel::behavior::SceneScript) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<coretest::Room>(); })
        .field("_InventoryShowing", &coretest::Room::_InventoryShowing)
        .field("RoomName", &coretest::Room::RoomName)
        .field("reply", &coretest::Room::reply)
        .rawMethod("_customEvent_ping", [](coretest::Room& r, platform::core::DynamicArray& args) {
            // A raw method receives the argument array as it is, so the logged size is the number
            // of arguments that arrived: a one-element array gives "ping First 1".
            coretest::journal.push_back("ping " + r.wrapperName() + " " + std::to_string(args.size()));
            return r.reply;
        })
        .rawMethod("_customBlock_quiet", [](coretest::Room& r, platform::core::DynamicArray&) {
            // Returns null whatever reply holds, which lets a test tell a method that ran and gave
            // nothing from one that did not run.
            coretest::journal.push_back("quiet " + r.wrapperName());
            return platform::core::Dynamic();
        });
}

ORVINT_REGISTER_CLASS(coretest::Mover, "tests.core.Mover", com::quorbel::behavior::ActorScript) {
    // The actor is taken from the second argument. A shorter list gives a null actor instead of
    // reading past the end.
    c.factory([](platform::core::DynamicArray& args) {
         return std::make_shared<coretest::Mover>(
             platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()));
     }).field("speed", &coretest::Mover::speed);
}

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorPtr;
using com::quorbel::behavior::Script;
using coretest::journal;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Finds the class by its registered name, so that tests can use its statics through the registry
// as well as through the C++ members.
const platform::core::ClassInfo& scriptClass() {
    return *platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
}

// Gives each test its own engine, an empty behaviour manager, a trace recorder and a step counter.
// Tests add scene behaviours with room() and move time on with steps().
class ScriptCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Lookups by scene behaviour name go through this manager, so it must be in place before
        // room() adds to it.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    }
    void TearDown() override { journal.clear(); }

    // A scene behaviour of class Room under `name`, started unless disabled.
    std::shared_ptr<coretest::Room> room(const std::string& name, Dynamic reply = Dynamic(), bool enabled = true) {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, name, "tests.core.Room",
                                            enabled, false, Behavior::Attributes{}, "scene", false);
        bare.engine->behaviors->add(b);
        // The flag is the opposite of enabled. A disabled behaviour still gets its script object,
        // but init does not run until it is first enabled.
        b->initScript(!enabled);
        auto r = std::dynamic_pointer_cast<coretest::Room>(b->script);
        // Set after initScript, so the reply is not yet there while init runs. The cast gives null
        // when the script is not a Room, and the caller then gets null too.
        if (r) r->reply = reply;
        return r;
    }
    // Runs n engine updates of 10 each. The counter goes up before the update, so a callback fired
    // during the third update sees step 3.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            bare.engine->update(10);
        }
    }

    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
    int step = 0;
};

TEST_F(ScriptCoreTest, ToInternalNameMapsOnlyWhatTheMapHolds) {
    coretest::Room r;
    EXPECT_EQ(r.toInternalName("Room Name"), "RoomName");
    // The lookup is case-sensitive, and a name the map lacks comes back unchanged instead of as an
    // error or an empty string.
    EXPECT_EQ(r.toInternalName("room name"), "room name");
    // A field name is a value of the map, not a key, so it passes through untouched. That is why a
    // read can accept either name.
    EXPECT_EQ(r.toInternalName("_InventoryShowing"), "_InventoryShowing");
    Script plain;
    EXPECT_EQ(plain.toInternalName("Anything At All"), "Anything At All");
}

TEST_F(ScriptCoreTest, SceneValuesReadByEitherNameAndWriteByFieldNameOnly) {
    auto r = room("Inventory");
    r->_InventoryShowing = true;
    EXPECT_EQ(Script::getValueForScene("Inventory", "Inventory Showing"), Dynamic(true));
    EXPECT_EQ(Script::getValueForScene("Inventory", "_InventoryShowing"), Dynamic(true));
    // Reading an unknown member of an existing behaviour gives null without a warning, whereas the
    // write further down throws.
    EXPECT_TRUE(Script::getValueForScene("Inventory", "Nothing").isNull());

    Dynamic heard;
    // The listener gets the new value as its first argument. Starting from null, heard shows
    // whether it was called at all.
    r->addPropertyChangeListener("_InventoryShowing", Dynamic(), Dynamic::function([&](DynamicArray& args) {
                                     heard = args[0];
                                     return Dynamic();
                                 }));
    // Writes do not go through the name map, so the display name is refused. The refusal comes
    // before the field changes and before listeners are told, as the next two checks show.
    EXPECT_THROW(Script::setValueForScene("Inventory", "Inventory Showing", Dynamic(false)), platform::core::ScriptError);
    EXPECT_EQ(r->_InventoryShowing, Dynamic(true));
    EXPECT_TRUE(heard.isNull()) << "a refused write tells nobody";
    Script::setValueForScene("Inventory", "_InventoryShowing", Dynamic(false));
    EXPECT_EQ(r->_InventoryShowing, Dynamic(false));
    EXPECT_EQ(heard, Dynamic(false));

    // Checked before the calls on a missing behaviour, so that both warnings below are known to
    // come from those calls and not from the refused write.
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_TRUE(Script::getValueForScene("Nobody", "x").isNull());
    Script::setValueForScene("Nobody", "x", Dynamic(1));
    // One warning for the read and one for the write. Neither throws, and the read gives null.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Warning: Behavior does not exist - Nobody",
                                                     "Warning: Behavior does not exist - Nobody"}));
}

TEST_F(ScriptCoreTest, SayAndShoutToTheScene) {
    // The rooms reply 1 and 2 in the order they are added, so a result of 2 shows that the last
    // answer wins.
    room("First", Dynamic(1));
    room("Second", Dynamic(2));
    // A third without the method: its forwardMessage hears of it and the second's value stands.
    auto third = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 3, "Third",
                                            "com.quorbel.behavior.SceneScript", true, false, Behavior::Attributes{},
                                            "scene", false);
    bare.engine->behaviors->add(third);
    third->initScript(false);
    // Added last with reply 9: if a shout reached disabled behaviours, the result would be 9
    // instead of 2.
    room("Off", Dynamic(9), false);
    // Drops the init entries of First and Second, so the journal holds only what the messages
    // cause.
    journal.clear();
    EXPECT_EQ(Script::shoutToScene("_customEvent_ping", Dynamic::array({Dynamic("a")})), Dynamic(2));
    EXPECT_EQ(journal, (std::vector<std::string>{"ping First 1", "ping Second 1"}));

    // A method returning nothing is the last value: null.
    journal.clear();
    // The null from the last method replaces earlier values. This differs from the third behaviour
    // above, which lacked the method and so left the 2 standing.
    EXPECT_TRUE(Script::shoutToScene("_customBlock_quiet", Dynamic::array()).isNull());
    EXPECT_EQ(journal, (std::vector<std::string>{"quiet First", "quiet Second"}));

    journal.clear();
    // A disabled behaviour and an unknown one are treated alike: null, no call and no warning. The
    // empty trace at the end of the test covers this, in contrast to getValueForScene, which warns
    // about an unknown name.
    EXPECT_TRUE(Script::sayToScene("Off", "_customEvent_ping", Dynamic::array()).isNull());
    EXPECT_TRUE(Script::sayToScene("Nobody", "_customEvent_ping", Dynamic::array()).isNull());
    EXPECT_TRUE(journal.empty()) << "not even forwardMessage";
    // First is enabled but has no such method, so the message name goes to its forwardMessage and
    // the result is null.
    EXPECT_TRUE(Script::sayToScene("First", "_customEvent_missing", Dynamic::array()).isNull());
    EXPECT_EQ(journal, std::vector<std::string>{"forward First _customEvent_missing"});
    // Null in place of the argument array is accepted, and the method still runs.
    EXPECT_EQ(Script::sayToScene("Second", "_customEvent_ping", Dynamic()), Dynamic(2));
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(ScriptCoreTest, EnablingAndDisablingSceneBehaviours) {
    room("Late", Dynamic(), false);
    EXPECT_TRUE(Script::sceneHasBehavior("Late"));
    EXPECT_FALSE(Script::sceneHasBehavior("Nobody"));
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Late"));
    EXPECT_TRUE(journal.empty());
    // The first enable runs the init that was held back at creation. Disabling and enabling again
    // does not repeat it, hence the single journal entry.
    Script::enableBehaviorForScene("Late");
    Script::disableBehaviorForScene("Late");
    Script::enableBehaviorForScene("Late");
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Late"));
    EXPECT_EQ(journal, std::vector<std::string>{"init Late"});
    Script::enableBehaviorForScene("Nobody");
    Script::disableBehaviorForScene("Nobody");
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Nobody"));
}

// Three behaviours share the name Walk: one on the scene and one on each of two actors. A lookup
// that ignored the owner would hit the wrong one.
TEST_F(ScriptCoreTest, DisableThisBehaviorReachesOnlyItsOwnOwner) {
    auto sceneWalk = room("Walk");
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    auto other = std::make_shared<com::quorbel::models::Actor>();
    other->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    std::vector<BehaviorPtr> walks;
    for (const auto& a : {actor, other}) {
        // The first argument is the owner. Here it is the actor, where room() passes the engine.
        auto b = std::make_shared<Behavior>(Dynamic(a), bare.engine.get(), 2, "Walk", "tests.core.Mover", true, false,
                                            Behavior::Attributes{}, "actor", false);
        a->behaviors->add(b);
        b->initScript(false);
        walks.push_back(b);
    }
    auto mover = std::dynamic_pointer_cast<coretest::Mover>(walks[0]->script);
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->getActor(), actor);
    // The actor script's own calls address its actor's behaviours, never the scene's.
    mover->setValue("Walk", "speed", Dynamic(4));
    EXPECT_EQ(mover->getValue("Walk", "speed"), Dynamic(4));
    // The second actor's script keeps its starting speed of 1, so the write of 4 went to the first
    // actor only.
    EXPECT_EQ(std::dynamic_pointer_cast<coretest::Mover>(walks[1]->script)->speed, 1);
    mover->disableThisBehavior();
    EXPECT_FALSE(actor->isBehaviorEnabled("Walk"));
    EXPECT_TRUE(other->isBehaviorEnabled("Walk"));
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Walk"));

    sceneWalk->disableThisBehavior();
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Walk"));
    EXPECT_TRUE(other->isBehaviorEnabled("Walk"));
    // By name too.
    DynamicArray none;
    // The same call through the registered method name, with an empty argument list, must find the
    // same owner.
    platform::core::callMember(Dynamic(walks[1]->script), "disableThisBehavior", none);
    EXPECT_FALSE(other->isBehaviorEnabled("Walk"));
}

// What a script's listeners ask before they act: its behaviour is there and enabled.
TEST_F(ScriptCoreTest, TheWrapperIsEnabledOnlyWhileItsBehaviourIsThereAndOn) {
    // Made directly and not through a Behavior, so it has no wrapper to ask.
    coretest::Room loose;
    EXPECT_FALSE(loose.wrapperEnabled()) << "no behaviour";
    auto r = room("Lamp");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->wrapperEnabled());
    Script::disableBehaviorForScene("Lamp");
    EXPECT_FALSE(r->wrapperEnabled());
    DynamicArray none;
    EXPECT_EQ(platform::core::callMember(Dynamic(r), "wrapperEnabled", none), Dynamic(false)) << "by name too";
    Script::enableBehaviorForScene("Lamp");
    EXPECT_TRUE(r->wrapperEnabled());
    auto off = room("Shade", Dynamic(), false);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->wrapperEnabled()) << "made disabled";
    // Swapping the manager drops the old one and the behaviours it held, while r still holds the
    // script. A script can therefore outlive its behaviour, and must then answer false.
    bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    EXPECT_FALSE(r->wrapperEnabled()) << "its behaviour is gone";
}

TEST_F(ScriptCoreTest, GameAttributes) {
    EXPECT_TRUE(Script::getGameAttribute("Never").isNull());
    Script::setGameAttribute("Coins", Dynamic(3));
    Script::setGameAttribute("Coins", Dynamic(4));
    EXPECT_EQ(Script::getGameAttribute("Coins"), Dynamic(4));
}

// Covers how a delay becomes a whole interval, and at which update a task then fires.
TEST_F(ScriptCoreTest, TimersTruncateTheirTimeAndRunFromTheEnginesWalk) {
    std::vector<int> calls;
    auto at = [&](DynamicArray&) {
        calls.push_back(step);
        return Dynamic();
    };
    // The delay passed in, the interval expected on the task, and the update at which it fires; a
    // step of -1 means not within the three updates run.
    struct Case {
        double delay;
        std::int32_t interval;
        int step;
    };
    // Fractions are cut towards zero: 0.5 and -0.5 both give 0 and fire at the first update. 15.9
    // gives 15, which 10 does not reach and 20 does, so step 2. NaN counts as 0, and 1e12 is held
    // at the largest 32-bit value instead of wrapping.
    for (const Case& c : {Case{0.5, 0, 1}, Case{15.9, 15, 2}, Case{-0.5, 0, 1}, Case{std::nan(""), 0, 1},
                          Case{1e12, INT32_MAX, -1}}) {
        calls.clear();
        step = 0;
        auto task = Script::runLater(c.delay, Dynamic::function(at));
        EXPECT_EQ(task->interval, c.interval) << c.delay;
        EXPECT_FALSE(task->repeats);
        steps(3);
        EXPECT_EQ(calls, c.step < 0 ? std::vector<int>{} : std::vector<int>{c.step}) << c.delay;
        // The 1e12 task is still waiting at this point, so each case takes its task out before the
        // next one starts.
        bare.engine->removeTask(task);
    }
    calls.clear();
    step = 0;
    auto task = Script::runPeriodically(25, Dynamic::function(at));
    EXPECT_TRUE(task->repeats);
    steps(15);
    // Due times stay at multiples of 25 and do not restart from the late firing: 25 is met at 30,
    // 50 at 50, 75 at 80, 100 at 100, and so on. Restarting from each firing would give steps 3,
    // 6, 9, 12 and 15.
    EXPECT_EQ(calls, (std::vector<int>{3, 5, 8, 10, 13, 15}));
    EXPECT_EQ(Script::getStepSize(), 10);
}

TEST_F(ScriptCoreTest, ATaskOfAnActorThatDiesNeverRuns) {
    int called = 0;
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    Script::runLater(30, Dynamic::function([&](DynamicArray&) {
                         ++called;
                         return Dynamic();
                     }),
                     actor);
    // Lets go of the test's own pointer, so the actor dies only if the waiting task does not hold
    // it. The task would have been due at step 3, and five steps are run to pass that point.
    actor.reset();
    steps(5);
    EXPECT_EQ(called, 0);
}

TEST_F(ScriptCoreTest, ResetStaticsLeavesTheScratchValues) {
    auto& s = Script::state();
    // The address is kept to show that the reset works on the same object, so pointers and
    // references to the scratch rectangle stay valid.
    const auto* rect = &s.dummyRect;
    s.dummyRect.width = 7;  // scratch written by an earlier call stays as it is
    s.mpx = 4, s.mry = 5;
    s.imageApiAutoscale = false;
    s.lastCreatedActor = std::make_shared<com::quorbel::models::Actor>();
    Script::resetStatics();
    // The reset also detaches the engine, so static calls made after it behave as they do with no
    // engine.
    EXPECT_EQ(Script::engine(), nullptr);
    EXPECT_EQ(s.mpx, 0);
    EXPECT_EQ(s.mry, 0);
    // The neutral value of this flag is true, unlike the zeros and nulls around it.
    EXPECT_TRUE(s.imageApiAutoscale);
    EXPECT_EQ(s.lastCreatedActor, nullptr);
    EXPECT_EQ(&Script::state().dummyRect, rect);
    EXPECT_EQ(s.dummyRect.width, 7);
}

TEST_F(ScriptCoreTest, WithoutAnEngineEveryCallIsNeutral) {
    // Made while the engine is still attached, so that the calls below have a real behaviour they
    // could wrongly reach.
    room("A", Dynamic(1));
    // Only the static pointer is cleared. The fixture still owns the engine, so it can be
    // inspected and attached again below.
    Script::state().engine = nullptr;
    EXPECT_FALSE(Script::sceneHasBehavior("A"));
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("A"));
    Script::enableBehaviorForScene("A");
    Script::disableBehaviorForScene("A");
    EXPECT_TRUE(Script::getValueForScene("A", "RoomName").isNull());
    Script::setValueForScene("A", "RoomName", Dynamic("x"));
    EXPECT_TRUE(Script::shoutToScene("_customEvent_ping", Dynamic::array()).isNull());
    EXPECT_TRUE(Script::sayToScene("A", "_customEvent_ping", Dynamic::array()).isNull());
    Script::setGameAttribute("k", Dynamic(1));
    EXPECT_TRUE(Script::getGameAttribute("k").isNull());
    // The caller still gets a task object, so code that keeps the result need not check for null,
    // but the task is not queued on any engine.
    auto task = Script::runLater(10, Dynamic());
    ASSERT_TRUE(task);
    EXPECT_TRUE(bare.engine->tasks->items.empty());
    coretest::Room loose;
    loose.disableThisBehavior();
    EXPECT_TRUE(journal.size() == 1u) << "only the first init ran";
    Script::state().engine = bare.engine.get();
    // The behaviour is still enabled after the engine returns, so the disable call made without
    // one changed nothing.
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("A"));
}

TEST_F(ScriptCoreTest, APlaceholderAnswersEveryMessageWithNothing) {
    // The class name is not registered. The failure is traced, not thrown, and the behaviour gets
    // a plain scene script in place of the wanted one.
    auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 4, "Gone", "tests.core.NoSuchClass",
                                        true, false, Behavior::Attributes{}, "scene", false);
    bare.engine->behaviors->add(b);
    b->initScript(false);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Could not init Behavior: Gone with tests.core.NoSuchClass"});
    ASSERT_TRUE(std::dynamic_pointer_cast<com::quorbel::behavior::SceneScript>(b->script));
    EXPECT_TRUE(Script::sayToScene("Gone", "_customEvent_ping", Dynamic::array()).isNull());
    Script::enableBehaviorForScene("Gone");
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Gone"));
}

TEST_F(ScriptCoreTest, ABoundMethodDoesNotKeepItsScriptAlive) {
    auto r = std::make_shared<coretest::Room>();
    // The function value refers to the script without owning it, so storing one as a callback does
    // not extend the script's life.
    const Dynamic method = platform::core::getMember(Dynamic(r), "toInternalName");
    ASSERT_TRUE(method.isFunction());
    EXPECT_EQ(method(Dynamic("Room Name")), Dynamic("RoomName"));
    r.reset();
    try {
        // With the script gone the call must throw, and the error must be one that textOfError can
        // turn into text.
        method(Dynamic("Room Name"));
        FAIL() << "a gone script's method ran";
    } catch (const std::exception& e) {
        EXPECT_TRUE(platform::core::textOfError(e).has_value()) << e.what();
    }
}

TEST_F(ScriptCoreTest, FieldsAndStaticsByName) {
    auto r = room("Named");
    const Dynamic self(r);
    // Compares object identity: the wrapper is the very behaviour the manager holds under this
    // name, not a copy.
    EXPECT_EQ(platform::core::getMember(self, "wrapper").getObject(), bare.engine->behaviors->cache["Named"]);
    EXPECT_EQ(platform::core::getMember(self, "scriptInit"), Dynamic(true));
    EXPECT_EQ(platform::core::getMember(self, "nameMap").get("Room Name"), Dynamic("RoomName"));
    // Assigning the field replaces the whole map, so Hall now resolves and Room Name falls back to
    // being returned unchanged.
    platform::core::setMember(self, "nameMap", Dynamic::map({{"Hall", Dynamic("RoomName")}}));
    EXPECT_EQ(r->toInternalName("Hall"), "RoomName");
    EXPECT_EQ(r->toInternalName("Room Name"), "Room Name");
    const auto& cls = scriptClass();
    EXPECT_EQ(cls.getStatic("FRONT"), Dynamic(0));
    EXPECT_EQ(cls.getStatic("MIDDLE"), Dynamic(1));
    EXPECT_EQ(cls.getStatic("BACK"), Dynamic(2));
    EXPECT_EQ(cls.getStatic("CHANNELS"), Dynamic(32));
    EXPECT_EQ(cls.getStatic("BASE_64_PADDING"), Dynamic("="));
    EXPECT_EQ(cls.getStatic("BASE_64_ENCODINGS").getString().size(), 64u);
    // The cast brings both sides to the same base pointer type, so the comparison is about
    // identity.
    EXPECT_EQ(cls.getStatic("engine").objectPointer(), static_cast<platform::core::Object*>(bare.engine.get()));
    cls.setStatic("mpx", Dynamic(7));
    EXPECT_EQ(Script::state().mpx, 7);
    // Through the registry the delay is truncated just as in a direct call, 15.9 to 15, and the
    // actor left out of the list arrives as null.
    DynamicArray args{Dynamic(15.9), Dynamic()};
    auto task = cls.callStatic("runLater", args).getObjectAs<com::quorbel::behavior::TimedTask>();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->interval, 15);
    EXPECT_EQ(task->getActor(), nullptr);
}

// Every name of the object, its messages and timers, property changes and value functions is
// registered; called with nothing and with wrong kinds each returns or raises a text error.
TEST_F(ScriptCoreTest, SweepOfTheCoreFamilies) {
    const std::vector<std::string> instanceNames = {
        "forwardMessage", "init", "disableThisBehavior", "wrapperEnabled", "toInternalName", "clearListeners",
        "addPropertyChangeListener", "propertyChanged", "tweenNumber", "abortTweenNumber", "pauseTweens",
        "unpauseTweens", "internalGetGroup"};
    const std::vector<std::string> staticNames = {
        "resetStatics", "sceneHasBehavior", "enableBehaviorForScene", "disableBehaviorForScene",
        "isBehaviorEnabledForScene", "getValueForScene", "setValueForScene", "shoutToScene", "sayToScene",
        "setGameAttribute", "getGameAttribute", "runLater", "runPeriodically", "getStepSize", "asBoolean",
        "asNumber", "isPrimitive", "hasValue", "getDefaultValue", "strCompare", "strCompareBefore",
        "strCompareAfter", "sameAs", "sameAsAny"};
    const std::vector<std::string> staticFields = {"FRONT", "MIDDLE", "BACK", "CHANNELS", "lastCreatedActor",
                                                   "lastCreatedRegion", "lastCreatedTerrainRegion", "mpx", "mpy",
                                                   "mrx", "mry", "imageApiAutoscale", "BASE_64_ENCODINGS",
                                                   "BASE_64_PADDING", "engine"};
    const auto& cls = scriptClass();
    // Names are checked for presence first, so a missing registration is reported as such and not
    // hidden among the errors the calls below may raise.
    for (const auto& n : instanceNames) EXPECT_TRUE(cls.hasMethod(n)) << n;
    for (const auto& n : {"wrapper", "scriptInit", "checkProperties", "nameMap", "propertyChangeListeners"}) {
        EXPECT_TRUE(cls.hasField(n)) << n;
    }
    for (const auto& n : staticNames) EXPECT_TRUE(cls.hasStatic(n)) << n;
    for (const auto& n : staticFields) EXPECT_TRUE(cls.hasStatic(n)) << n;
    EXPECT_TRUE(platform::core::ClassRegistry::find("com.quorbel.behavior.ActorScript")->hasMethod("shout"));

    room("A");
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    // No arguments, objects where other kinds are expected, extreme numbers, and strings that name
    // the real behaviour A and its ping method, so that some calls get past the lookup.
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic(actor), Dynamic(actor), Dynamic(actor), Dynamic(actor)},
        {Dynamic(std::nan("")), Dynamic(-1e300), Dynamic(true), Dynamic::array()},
        {Dynamic("A"), Dynamic("_customEvent_ping"), Dynamic("x"), Dynamic::map()},
    };
    for (bool withEngine : {true, false}) {
        // Each list is tried with the engine attached and then without it, since the two take
        // different paths.
        Script::state().engine = withEngine ? bare.engine.get() : nullptr;
        for (const auto& args : argLists) {
            // A new script for each argument list, so that listeners or fields changed by one
            // round do not carry over into the next.
            auto script = std::make_shared<com::quorbel::behavior::SceneScript>();
            for (const auto& n : instanceNames) {
                // The callee receives the list by mutable reference, so each call gets its own
                // copy and the next name still sees the intended arguments.
                DynamicArray copy = args;
                try {
                    platform::core::callMember(Dynamic(script), n, copy);
                } catch (const std::exception& e) {
                    EXPECT_TRUE(platform::core::textOfError(e).has_value()) << n << ": " << e.what();
                }
            }
            for (const auto& n : staticNames) {
                // Left out because it would detach the engine and turn the rest of the round into
                // the one without an engine. It is called once at the end instead.
                if (n == "resetStatics") continue;
                DynamicArray copy = args;
                try {
                    cls.callStatic(n, copy);
                } catch (const std::exception& e) {
                    EXPECT_TRUE(platform::core::textOfError(e).has_value()) << n << ": " << e.what();
                }
            }
        }
    }
    // The last round left the pointer null, so it is attached again to let the final null check
    // prove that resetStatics did the detaching.
    Script::state().engine = bare.engine.get();
    // The timer calls in the sweep may have queued tasks with meaningless callbacks, so each is
    // marked done. Entries can be null, hence the test.
    for (const auto& t : bare.engine->tasks->items) {
        if (t) t->done = true;
    }
    DynamicArray none;
    cls.callStatic("resetStatics", none);
    EXPECT_EQ(Script::engine(), nullptr);
}

}  // namespace
