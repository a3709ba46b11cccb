// An actor's listener records and their removal, initScripts, actor values, and the behaviour
// manager's messages, attributes and enabling, with scripts of small classes registered here.
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// What the scripts and behaviours below saw, in order.
std::vector<std::string>& events() {
    // A local static, so the log exists from its first use and outlives the single tests; the
    // fixture below clears it at both ends so that one test does not read another's events.
    static std::vector<std::string> log;
    return log;
}

// A script with the members the manager reaches by name, and a message "ping".
class ProbeScript : public platform::core::Object {
public:
    explicit ProbeScript(std::string tag = "") : tag(std::move(tag)) {}
    std::string tag;
    // init does not set this itself. The tests expect enabling to set it once init has returned
    // without an error, and a script with it set is not started again.
    bool scriptInit = false;
    bool failInit = false;
    // A plain double beside the Dynamic speed: an int 4 written by name is converted and comes
    // back as 4.0, while speed keeps the value as it was given.
    double _BarX = 0;
    Dynamic speed;

    void init() {
        events().push_back("init:" + tag);
        if (failInit) throw platform::core::ScriptError::text("init failed");
    }
    // A message sent without arguments reaches suffix as null, and the answer is then the bare
    // tag.
    Dynamic ping(const Dynamic& suffix) {
        events().push_back("ping:" + tag);
        return Dynamic(tag + (suffix.isNull() ? "" : suffix.toString()));
    }
    void fail() {
        events().push_back("fail:" + tag);
        throw platform::core::ScriptError::text("ping failed");
    }
    void drop();  // destroys the manager it is told of
    void forwardMessage(const std::string& message) { events().push_back("forward:" + tag + ":" + message); }
    std::string toInternalName(const std::string& name) { return name == "Bar X" ? "_BarX" : name; }
    void propertyChanged(const std::string& name, const Dynamic& value) {
        events().push_back("changed:" + name + "=" + value.toString());
    }

    BehaviorManager* owner = nullptr;
};

void ProbeScript::drop() {
    events().push_back("drop:" + tag);
    // Called while that manager's own shout is still going through its behaviours, so the manager
    // has to cope with being destroyed in mid-loop.
    if (owner) owner->destroy();
}

// A script without "ping": such a message reaches its forwardMessage.
class QuietScript : public platform::core::Object {
public:
    explicit QuietScript(std::string tag = "") : tag(std::move(tag)) {}
    std::string tag;
    bool scriptInit = false;
    void init() {}
    void forwardMessage(const std::string& message) { events().push_back("forward:" + tag + ":" + message); }
};

// A behaviour whose script creation is only recorded.
class ProbeBehavior : public Behavior {
public:
    // Puts the argument into the log, which lets a test tell a started script from one that is
    // made but not started.
    void initScript(bool skipInit) { events().push_back("initScript:" + name + (skipInit ? ":skip" : "")); }
};

}  // namespace

// The strings here are the names that shout, say, getValue and setValue look up, so they must
// match those the tests send. tag, failInit and owner are left out, as the tests use them from C++
// only.
ORVINT_REGISTER_CLASS(ProbeScript, "tests.actors.ProbeScript", platform::core::Object) {
    c.field("scriptInit", &ProbeScript::scriptInit)
        .field("_BarX", &ProbeScript::_BarX)
        .field("speed", &ProbeScript::speed)
        .method("init", &ProbeScript::init)
        .method("ping", &ProbeScript::ping)
        .method("fail", &ProbeScript::fail)
        .method("drop", &ProbeScript::drop)
        .method("forwardMessage", &ProbeScript::forwardMessage)
        .method("toInternalName", &ProbeScript::toInternalName)
        .method("propertyChanged", &ProbeScript::propertyChanged);
}

ORVINT_REGISTER_CLASS(QuietScript, "tests.actors.QuietScript", platform::core::Object) {
    c.field("scriptInit", &QuietScript::scriptInit)
        .method("init", &QuietScript::init)
        .method("forwardMessage", &QuietScript::forwardMessage);
}

ORVINT_REGISTER_CLASS(ProbeBehavior, "tests.actors.ProbeBehavior", platform::core::Object) {
    c.method("initScript", &ProbeBehavior::initScript);
}

namespace {

// The tag is captured by value, so the callable may outlive its argument. Tests that check
// identity keep the Dynamic they pushed and registered instead of calling this again with the same
// tag.
Dynamic callable(const std::string& tag) {
    return Dynamic::function([tag](DynamicArray&) {
        events().push_back(tag);
        return Dynamic();
    });
}

struct ActorScripts : ::testing::Test {
    ActorScripts() { events().clear(); }
    ~ActorScripts() override { events().clear(); }

    // Built without an engine. The default is simple physics because initScripts starts nothing in
    // mode 2, and the manager is set by hand since a plain Actor has none.
    std::shared_ptr<Actor> actor(std::int32_t physicsMode = 1) {
        auto a = std::make_shared<Actor>();
        a->physicsMode = physicsMode;
        a->behaviors = std::make_shared<BehaviorManager>();
        return a;
    }
};

// ---- listener records ----

TEST_F(ActorScripts, DeathTakesOutWhatTheActorsScriptsAddedToAnyList) {
    auto a = actor();
    auto b = actor();
    Dynamic mine = callable("a's");
    Dynamic theirs = callable("b's");
    b->collisionListeners.push(theirs);
    b->collisionListeners.push(mine);
    b->collisionListenerCount = 2;
    // The record is kept by a, though the list belongs to b. So a's death can take the callable
    // out of b's list, while theirs, never registered with a, stays.
    a->registerListener(b->collisionListeners, mine);

    a->removeAllListeners();
    ASSERT_EQ(b->collisionListeners.size(), 1u);
    EXPECT_TRUE(Dynamic::identical(b->collisionListeners[0], theirs));
    EXPECT_EQ(b->collisionListenerCount, 2) << "the count is not touched";
    EXPECT_EQ(a->allListenerReferences.size(), 0u);
}

TEST_F(ActorScripts, ACallableRegisteredTwiceIsRecordedTwiceAndEveryCopyGoes) {
    auto a = actor();
    Dynamic list = Dynamic::array();
    Dynamic other = Dynamic::array();
    Dynamic f = callable("f");
    Dynamic scene = callable("scene");
    for (const Dynamic& item : {f, scene, f, f}) list.push(item);
    a->registerListener(list, f);
    a->registerListener(list, f);
    // f is recorded for other without having been pushed there, so removal must also cope with a
    // list that lacks it. References go by list, not by call: three registrations make two, with
    // two callables under key 0 and one under key 1.
    a->registerListener(other, f);
    ASSERT_EQ(a->allListenerReferences.size(), 2u);
    EXPECT_EQ(a->allListeners.getKey(0).size(), 2u);
    EXPECT_EQ(a->allListeners.getKey(1).size(), 1u);

    a->removeAllListeners();
    // Removal takes each copy, not one for each record: of f, scene, f, f three go, although f was
    // registered twice.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(Dynamic::identical(list[0], scene));

    // A second call finds no references and removes nothing.
    list.push(f);
    a->removeAllListeners();
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ActorScripts, ResetListenersEmptiesAllButTheWhenCreatedListenersAndRecordsStartAgain) {
    auto a = actor();
    Dynamic created = callable("created");
    a->whenCreatedListeners.push(created);
    // The array holds Dynamics that share the actor's lists, so what is pushed through it lands in
    // the actor, and the sizes checked later are the actor's own.
    const Dynamic lists[] = {a->whenUpdatedListeners, a->whenDrawingListeners, a->whenKilledListeners,
                             a->mouseOverListeners,   a->positionListeners,    a->collisionListeners};
    for (const Dynamic& l : lists) {
        l.push(callable("x"));
        a->registerListener(l, l[0]);
    }
    a->positionListenerCount = 3;
    a->collisionListenerCount = 4;

    a->resetListeners();
    for (const Dynamic& l : lists) EXPECT_EQ(l.size(), 0u);
    // Emptied in place: other actors' records still name the same lists.
    EXPECT_TRUE(Dynamic::identical(a->collisionListeners, lists[5]));
    EXPECT_EQ(a->whenCreatedListeners.size(), 1u);
    EXPECT_EQ(a->positionListenerCount, 0);
    EXPECT_EQ(a->collisionListenerCount, 0);
    EXPECT_EQ(a->allListeners.size(), 0u);

    Dynamic later = Dynamic::array();
    a->registerListener(later, created);
    ASSERT_EQ(a->allListenerReferences.size(), 1u);
    EXPECT_EQ(a->allListeners.getKey(0).size(), 1u);
}

TEST_F(ActorScripts, AStaleRecordUnderAReusedIndexIsReplaced) {
    auto a = actor();
    Dynamic first = Dynamic::array();
    Dynamic f = callable("f");
    a->registerListener(first, f);
    a->removeAllListeners();  // references emptied, the record under 0 stays
    Dynamic second = Dynamic::array();
    Dynamic g = callable("g");
    second.push(g);
    first.push(f);
    // With the references emptied, second takes index 0, where the record for f still lies. That
    // record must be replaced and not added to; the removal then clears g from second and does not
    // touch first, which is no longer referenced.
    a->registerListener(second, g);
    a->removeAllListeners();
    EXPECT_EQ(second.size(), 0u);
    EXPECT_EQ(first.size(), 1u) << "f was recorded for the earlier list only";
}

// ---- initScripts ----

TEST_F(ActorScripts, InitScriptsInMinimalPhysicsStartsNothing) {
    auto a = actor(2);
    auto b = std::make_shared<ProbeBehavior>();
    b->name = "B";
    a->addBehavior(b);
    a->whenCreatedListeners.push(callable("created"));
    // Both a behaviour and a listener are in place, so the empty log shows that mode 2 skips the
    // two of them, and collision handling ends up off.
    a->initScripts();
    EXPECT_FALSE(a->handlesCollisions);
    EXPECT_TRUE(events().empty());
}

TEST_F(ActorScripts, InitScriptsStartsTheBehavioursThenRunsTheWhenCreatedListeners) {
    auto a = actor();
    a->handlesCollisions = false;
    auto b = std::make_shared<ProbeBehavior>();
    b->name = "B";
    b->enabled = true;
    a->addBehavior(b);
    testsupport::TraceRecorder trace;
    Dynamic list = a->whenCreatedListeners;
    // One that removes itself, one that throws a text error, one that only records.
    Dynamic self;
    self = Dynamic::function([&list, &self](DynamicArray& args) {
        events().push_back("self-removing");
        EXPECT_TRUE(Dynamic::identical(args.at(0), list));
        // Erasing itself while the list is being run shifts the later entries down by one. The
        // expected log shows that the next listener is still not passed over.
        list.getArray()->erase(list.getArray()->begin());
        return Dynamic();
    });
    list.push(self);
    list.push(Dynamic::function([](DynamicArray&) -> Dynamic {
        events().push_back("throwing");
        throw platform::core::ScriptError::text("created failed");
    }));
    list.push(callable("last"));

    a->initScripts();
    EXPECT_TRUE(a->handlesCollisions);
    EXPECT_EQ(events(), (std::vector<std::string>{"initScript:B", "self-removing", "throwing", "last"}));
    EXPECT_TRUE(trace.has("created failed"));
    self = nullptr;
}

TEST_F(ActorScripts, AnErrorThatIsNoTextLeavesInitScripts) {
    auto a = actor();
    a->whenCreatedListeners.push(
        Dynamic::function([](DynamicArray&) -> Dynamic { throw std::logic_error("not a script error"); }));
    a->whenCreatedListeners.push(callable("never"));
    // Script errors with text are traced and passed over, but this logic_error leaves initScripts,
    // and the listener after it does not run.
    EXPECT_THROW(a->initScripts(), std::logic_error);
    EXPECT_TRUE(events().empty());
}

// ---- actor values ----

TEST_F(ActorScripts, ActorValuesAndTheirPresence) {
    auto a = actor();
    a->setActorValue("hp", 3);
    a->setActorValue("none", nullptr);
    EXPECT_EQ(a->getActorValue("hp"), Dynamic(3));
    EXPECT_EQ(a->hasActorValue("hp"), Dynamic(true));
    EXPECT_EQ(a->hasActorValue("none"), Dynamic(false)) << "a stored null counts as absent";
    EXPECT_EQ(a->hasActorValue("missing"), Dynamic(false));
    EXPECT_TRUE(a->getActorValue("missing").isNull());
    // By name, as scripts call them.
    DynamicArray args{Dynamic("speed"), Dynamic(2.5)};
    platform::core::callMember(Dynamic(a), "setActorValue", args);
    DynamicArray name{Dynamic("speed")};
    EXPECT_EQ(platform::core::callMember(Dynamic(a), "getActorValue", name), Dynamic(2.5));
}

// ---- the behaviour manager ----

struct ActorScriptsBehaviors : ActorScripts {
    std::shared_ptr<Actor> a = actor();

    // A behaviour named `name` with a ProbeScript (or a QuietScript) tagged `tag`.
    std::shared_ptr<ProbeScript> attach(const std::string& name, const std::string& tag, bool enabled = true) {
        auto b = std::make_shared<Behavior>();
        b->name = name;
        b->enabled = enabled;
        auto script = std::make_shared<ProbeScript>(tag);
        // The script gets a raw pointer to the manager; the fixture's actor keeps that object
        // alive even after destroy, which the drop test relies on.
        script->owner = a->behaviors.get();
        b->script = script;
        a->addBehavior(b);
        return script;
    }
    void attachQuiet(const std::string& name, const std::string& tag) {
        auto b = std::make_shared<Behavior>();
        b->name = name;
        b->enabled = true;
        b->script = std::make_shared<QuietScript>(tag);
        a->addBehavior(b);
    }
};

TEST_F(ActorScriptsBehaviors, TwoBehavioursOfOneNameBothHearShoutsWhileTheRestReachesTheLaterOne) {
    auto first = attach("Mover", "first");
    auto second = attach("Mover", "second");
    // A shout goes to both in the order they were added and keeps the last answer. say, setValue,
    // getValue and disableBehavior go by name and reach the later one alone, which is why the
    // final shout is answered by first.
    EXPECT_EQ(a->shout("ping", Dynamic::array({Dynamic("!")})), Dynamic("second!"));
    EXPECT_EQ(events(), (std::vector<std::string>{"ping:first", "ping:second"}));
    events().clear();
    EXPECT_EQ(a->say("Mover", "ping", Dynamic::array()), Dynamic("second"));
    a->setValue("Mover", "_BarX", 4);
    EXPECT_EQ(second->_BarX, 4);
    EXPECT_EQ(first->_BarX, 0);
    EXPECT_EQ(a->getValue("Mover", "_BarX"), Dynamic(4.0));
    a->disableBehavior("Mover");
    EXPECT_FALSE(a->isBehaviorEnabled("Mover"));
    EXPECT_EQ(a->shout("ping", Dynamic::array()), Dynamic("first")) << "the earlier one is still enabled";
}

TEST_F(ActorScriptsBehaviors, ADisabledBehaviourHearsNoMessagesButItsAttributesStillWork) {
    auto off = attach("Off", "off", false);
    // Not even forwardMessage is called on a disabled behaviour, or the log would hold a forward
    // line.
    EXPECT_TRUE(a->shout("ping", Dynamic::array()).isNull());
    EXPECT_TRUE(a->say("Off", "ping", Dynamic::array()).isNull());
    EXPECT_TRUE(events().empty());
    a->setValue("Off", "speed", 7);
    EXPECT_EQ(a->getValue("Off", "speed"), Dynamic(7));
    EXPECT_EQ(events(), (std::vector<std::string>{"changed:speed=7"}));
}

TEST_F(ActorScriptsBehaviors, AShoutReturnsTheLastMethodsValueAndForwardsWhereNoMethodIs) {
    attach("A", "a");
    attach("B", "b");
    attachQuiet("C", "c");
    // c hears the message last, but forwarding gives no value, so the answer stays b's and does
    // not turn null.
    EXPECT_EQ(a->shout("ping", Dynamic::array()), Dynamic("b"));
    EXPECT_EQ(events(), (std::vector<std::string>{"ping:a", "ping:b", "forward:c:ping"}));
}

TEST_F(ActorScriptsBehaviors, ATextErrorInOneHandlerForwardsAndTheShoutGoesOn) {
    attach("A", "a");
    attach("B", "b");
    // The error is caught for each script in turn: a's failure is forwarded under the message's
    // name and b still gets its call. With no handler finishing, the answer is null.
    EXPECT_TRUE(a->shout("fail", Dynamic::array()).isNull());
    EXPECT_EQ(events(), (std::vector<std::string>{"fail:a", "forward:a:fail", "fail:b", "forward:b:fail"}));
    events().clear();
    EXPECT_TRUE(a->say("A", "fail", Dynamic::array()).isNull());
    EXPECT_EQ(events(), (std::vector<std::string>{"fail:a", "forward:a:fail"}));
}

TEST_F(ActorScriptsBehaviors, NoAnswerFromMissingOrSilentBehaviours) {
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(a->shout("ping", Dynamic::array()).isNull());
    attach("Off", "off", false);
    EXPECT_TRUE(a->shout("ping", Dynamic::array()).isNull());
    EXPECT_TRUE(a->say("Nobody", "ping", Dynamic::array()).isNull());
    EXPECT_TRUE(trace.lines.empty()) << "a say to a missing behaviour traces nothing";
    EXPECT_TRUE(a->getValue("Nobody", "speed").isNull());
    a->setValue("Nobody", "speed", 1);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Warning: Behavior does not exist - Nobody",
                                                     "Warning: Behavior does not exist - Nobody"}));
}

TEST_F(ActorScriptsBehaviors, AttributeDisplayNamesGoThroughTheScriptsNameMap) {
    auto s = attach("Bar", "bar");
    s->_BarX = 12;
    EXPECT_EQ(a->getValue("Bar", "Bar X"), Dynamic(12.0));
    EXPECT_EQ(a->getValue("Bar", "_BarX"), Dynamic(12.0));
    // Writes take the field name as given: a display name is the registry's invalid-field error.
    EXPECT_THROW(a->setValue("Bar", "Bar X", 5), platform::core::ScriptError);
    EXPECT_EQ(s->_BarX, 12);
    a->setValue("Bar", "_BarX", 5);
    EXPECT_EQ(s->_BarX, 5);
    // One entry only: the refused write to Bar X did not reach propertyChanged.
    EXPECT_EQ(events(), (std::vector<std::string>{"changed:_BarX=5"}));
    // A field the class does not have is the registry's text error.
    EXPECT_THROW(a->setValue("Bar", "nothing", 1), platform::core::ScriptError);
}

TEST_F(ActorScriptsBehaviors, EnablingStartsANeverStartedScriptOnce) {
    auto s = attach("Late", "late", false);
    // Three enables, one init: once scriptInit is set, neither a repeated enable nor a disable in
    // between starts the script again.
    a->enableBehavior("Late");
    a->enableBehavior("Late");
    a->disableBehavior("Late");
    a->enableBehavior("Late");
    EXPECT_EQ(events(), (std::vector<std::string>{"init:late"}));
    EXPECT_TRUE(s->scriptInit);
    EXPECT_TRUE(a->isBehaviorEnabled("Late"));
    a->enableBehavior("Nobody");
    EXPECT_FALSE(a->hasBehavior("Nobody"));
}

TEST_F(ActorScriptsBehaviors, AnInitThatFailsWithTextIsTracedEnabledAndTriedAgainNextTime) {
    auto s = attach("Shaky", "shaky", false);
    s->failInit = true;
    testsupport::TraceRecorder trace;
    a->enableBehavior("Shaky");
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Error in when created for behavior: Shaky", "init failed"}));
    EXPECT_TRUE(a->isBehaviorEnabled("Shaky"));
    EXPECT_FALSE(s->scriptInit);
    s->failInit = false;
    // The behaviour is already enabled, but scriptInit is still false after the failure, so
    // enabling it again runs init a second time.
    a->enableBehavior("Shaky");
    EXPECT_TRUE(s->scriptInit);
    EXPECT_EQ(events(), (std::vector<std::string>{"init:shaky", "init:shaky"}));
}

TEST_F(ActorScriptsBehaviors, EnableAllBehaviorsTurnsThemOnWithoutStartingScripts) {
    attach("A", "a", false);
    attach("B", "b", false);
    // Unlike enableBehavior this only switches the flags: both scripts have scriptInit false, yet
    // no init is logged.
    a->enableAllBehaviors();
    EXPECT_TRUE(a->isBehaviorEnabled("A"));
    EXPECT_TRUE(a->isBehaviorEnabled("B"));
    EXPECT_TRUE(events().empty());
}

TEST_F(ActorScriptsBehaviors, InitScriptsMakesEveryScriptAndStartsOnlyEnabledOnes) {
    for (auto [name, enabled] : {std::pair{"One", true}, std::pair{"Two", false}, std::pair{"Three", true}}) {
        auto b = std::make_shared<ProbeBehavior>();
        b->name = name;
        b->enabled = enabled;
        a->addBehavior(b);
    }
    // Called on the manager, so the actor's physics mode and when-created listeners play no part.
    // The disabled Two still gets its initScript call, with skipInit true.
    a->behaviors->initScripts();
    EXPECT_EQ(events(), (std::vector<std::string>{"initScript:One", "initScript:Two:skip", "initScript:Three"}));
}

TEST_F(ActorScriptsBehaviors, ADestroyedManagerAnswersAsAnEmptyOne) {
    attach("A", "a");
    // The manager object stays with the actor and keeps taking calls; messages and lookups then
    // find nothing and return null or false, with no error.
    a->behaviors->destroy();
    EXPECT_FALSE(a->hasBehavior("A"));
    EXPECT_FALSE(a->isBehaviorEnabled("A"));
    EXPECT_TRUE(a->shout("ping", Dynamic::array()).isNull());
    EXPECT_TRUE(a->say("A", "ping", Dynamic::array()).isNull());
    attach("B", "b");
    EXPECT_FALSE(a->hasBehavior("B")) << "nothing is added to a destroyed manager";
    a->behaviors->initScripts();
    EXPECT_TRUE(events().empty());
}

TEST_F(ActorScriptsBehaviors, AHandlerThatDestroysTheManagerEndsTheShout) {
    attach("A", "a");
    attach("B", "b");
    // b would log drop:b if the loop went on. The manager must notice after a's handler that it
    // has been destroyed and stop there.
    a->shout("drop", Dynamic::array());
    EXPECT_EQ(events(), (std::vector<std::string>{"drop:a"}));
    EXPECT_TRUE(a->behaviors->destroyed);
}

// Calls that the actor passes to its manager must allow for there being none. initScripts does the
// rest of its work all the same and leaves collision handling on.
TEST_F(ActorScriptsBehaviors, TheActorWithoutAManagerAnswersFalseAndNull) {
    Actor bare;
    EXPECT_FALSE(bare.hasBehavior("A"));
    EXPECT_TRUE(bare.shout("ping", Dynamic::array()).isNull());
    EXPECT_TRUE(bare.getValue("A", "b").isNull());
    bare.enableAllBehaviors();
    bare.initScripts();
    EXPECT_TRUE(bare.handlesCollisions);
}

}  // namespace
