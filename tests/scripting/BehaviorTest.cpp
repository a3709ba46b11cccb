// Behaviours made from templates, their scripts made by class name, the manager's messages by
// name, and behaviour instances. Script classes here are small probes registered for the tests.
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorInstance.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Attribute;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorInstance;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::BehaviorPtr;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// What the probes saw, in order ("init A", "forward A ping", ...).
std::vector<std::string> journal;
// Raw pointer that lets a probe destroy the manager that is calling it. The fixture clears it in
// TearDown, which runs before the fixture's members are destroyed, so it does not outlast the
// manager it names.
BehaviorManager* managerToDestroy = nullptr;

// How a probe answers "ping".
enum Mode { REPLY = 0, TEXT_ERROR = 1, OTHER_ERROR = 2, DESTROY_OWNER = 3 };

// A script steered through its own fields: mode decides how "ping" ends and initMode how "init"
// ends. Both are plain ints registered by name, so an attribute can set them before init runs.
class Probe : public Script {
public:
    // Gives "?" when no behaviour is bound or it is already gone. A journal line with "?"
    // therefore means the wrapper was not set in time.
    std::string nameOf() const {
        auto w = wrapper.lock();
        return w ? w->name : "?";
    }
    // Held weakly: the behaviour owns its script.
    std::weak_ptr<Behavior> wrapper;
    // Reading the property makes a strong reference on the spot, while the setter stores a weak
    // one, so the behaviour and its script do not keep each other alive.
    Dynamic getWrapper() { return Dynamic(wrapper.lock()); }
    void setWrapper(const Dynamic& v) { wrapper = v.getObjectAs<Behavior>(); }
    // Nothing in the probe writes this flag. Tests read it to learn whether a start was recorded:
    // true after init returns, still false after init was skipped or threw.
    bool scriptInit = false;
    int mode = REPLY;
    int initMode = REPLY;
    Dynamic reply;
    // The start value 0 doubles as the sign that no attribute was written.
    double speed = 0;
    Dynamic items;
    Dynamic bag;
    Dynamic target;
    // Registered as "_BarX", the name that toInternalName gives for "Bar X".
    Dynamic barX;
};

// Its "ping" returns void and is bound as a typed method, so a dispatch that reaches it has no
// value to pass on.
class Silent : public Script {
public:
    void ping() { journal.push_back("silent ping"); }
};

// Has no "ping": it only hears of messages.
class Mute : public Script {};

// Registered like the probes but not derived from Script, so its name can be found and only the
// check of its base class can turn it down.
class NotAScript : public platform::core::Object {};

// The journal line comes before the switch, so a ping that throws is still recorded as having been
// reached.
Dynamic probePing(Probe& p) {
    journal.push_back("ping " + p.nameOf());
    switch (p.mode) {
        case TEXT_ERROR: throw platform::core::ScriptError::text("ping failed");
        case OTHER_ERROR: throw std::runtime_error("not a script error");
        case DESTROY_OWNER:
            if (managerToDestroy) managerToDestroy->destroy();
            break;
        default: break;
    }
    // Also reached after DESTROY_OWNER, when the manager has already been destroyed. The
    // dispatcher must keep the script alive until this returns, because the reply is read from it
    // here.
    return p.reply;
}

}  // namespace

ORVINT_REGISTER_CLASS(Probe, "tests.behavior.Probe", Script) {
    // These names are the ones the tests use as attribute fields. Renaming one turns the matching
    // attribute into a missing field, which gives a trace line instead of a write.
    c.property("wrapper", &Probe::getWrapper, &Probe::setWrapper)
        .field("scriptInit", &Probe::scriptInit)
        .field("mode", &Probe::mode)
        .field("initMode", &Probe::initMode)
        .field("speed", &Probe::speed)
        .field("items", &Probe::items)
        .field("bag", &Probe::bag)
        .field("target", &Probe::target)
        .field("_BarX", &Probe::barX)
        .rawMethod("init",
                   [](Probe& p, DynamicArray&) {
                       // Written before the possible throw, so failed starts count too. The retry
                       // test relies on this when it expects "init F" three times.
                       journal.push_back("init " + p.nameOf());
                       if (p.initMode == TEXT_ERROR) throw platform::core::ScriptError::text("init failed");
                       return Dynamic();
                   })
        .rawMethod("ping", [](Probe& p, DynamicArray&) { return probePing(p); })
        .rawMethod("forwardMessage",
                   [](Probe& p, DynamicArray& args) {
                       // The first argument is the name of the message that is being forwarded, as
                       // in "forward A ping". With no arguments the name is left blank.
                       journal.push_back("forward " + p.nameOf() + " " + (args.empty() ? "" : args[0].toString()));
                       return Dynamic();
                   })
        .rawMethod("propertyChanged",
                   [](Probe& p, DynamicArray& args) {
                       // Takes the field name and then its new value, giving for example "changed
                       // A _BarX=new".
                       journal.push_back("changed " + p.nameOf() + " " + (args.empty() ? "" : args[0].toString()) +
                                         "=" + (args.size() < 2 ? "" : args[1].toString()));
                       return Dynamic();
                   })
        .rawMethod("toInternalName", [](Probe&, DynamicArray& args) {
            // Maps just the one display name. Other names come back unchanged, so a name that is
            // already internal, such as "_BarX", passes through.
            const std::string name = args.empty() ? "" : args[0].toString();
            return Dynamic(name == "Bar X" ? std::string("_BarX") : name);
        });
}

ORVINT_REGISTER_CLASS(Silent, "tests.behavior.Silent", Script) { c.method("ping", &Silent::ping); }

ORVINT_REGISTER_CLASS(Mute, "tests.behavior.Mute", Script) {
    // The line says "mute" in place of a behaviour name, because this class keeps no wrapper to
    // ask.
    c.rawMethod("forwardMessage", [](Mute&, DynamicArray& args) {
        journal.push_back("forward mute " + (args.empty() ? std::string() : args[0].toString()));
        return Dynamic();
    });
}

ORVINT_REGISTER_CLASS(NotAScript, "tests.behavior.NotAScript", platform::core::Object) {}

namespace {

// GoogleTest builds a new fixture for each test, so the engine and the trace start fresh. The
// journal is a global and has to be cleared by hand in SetUp.
class BehaviorTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        managerToDestroy = nullptr;
    }
    void TearDown() override { managerToDestroy = nullptr; }

    // `owner` is each attribute's parent, as the engine's set-up gives it.
    static Behavior::Attributes attrs(std::vector<std::tuple<std::string, std::string, Dynamic>> list,
                                      const Dynamic& owner = Dynamic()) {
        // IDs count from 1 and their text is the key, so a list of speed and bag is stored under
        // "1" and "2". The attributes are shared pointers: copying the result copies the pointers,
        // not the attributes.
        Behavior::Attributes out;
        int id = 1;
        for (auto& [field, type, value] : list) {
            out[std::to_string(id)] =
                std::make_shared<Attribute>(id, field, field, value, type, owner, false);
            ++id;
        }
        return out;
    }

    // An attached scene behaviour owned by the bare engine.
    BehaviorPtr attach(const std::string& name, const std::string& classname = "tests.behavior.Probe",
                       Behavior::Attributes attributes = {}, const std::string& type = "scene") {
        // Parent and engine are the same bare engine, which makes the owner a scene. The ID is 7
        // each time, so tests with several behaviours tell them apart by name. The script is not
        // made here; the caller runs initScript or hands the behaviour to a manager.
        return std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 7, name, classname, true, false,
                                          std::move(attributes), type, false);
    }
    // Null when the script has not been made or is not a Probe, which is how tests recognise that
    // a placeholder took its place.
    static std::shared_ptr<Probe> probeOf(const BehaviorPtr& b) { return std::dynamic_pointer_cast<Probe>(b->script); }

    testsupport::BareEngine bare;
    testsupport::TraceRecorder trace;
};

// --- creation -------------------------------------------------------------------------------

TEST_F(BehaviorTest, TemplateNeverResolvesItsClass) {
    // The class name is a registered one, so the null cls comes from being a template and not from
    // a failed lookup. The attached behaviour below resolves the same name.
    Behavior t(Dynamic(), nullptr, 3, "T", "tests.behavior.Probe", true, true, {}, "scene", false);
    EXPECT_EQ(t.cls, nullptr);
    EXPECT_NE(attach("A")->cls, nullptr);
}

TEST_F(BehaviorTest, MissingOrForeignClassGivesOnePlaceholderLine) {
    // The first name is registered nowhere in these tests, and the second belongs to a class that
    // is not a Script. All three must end in the same single line and a usable placeholder.
    for (std::string classname : {"tests.behavior.Nothing", "tests.behavior.NotAScript", "com.quorbel.Engine"}) {
        SCOPED_TRACE(classname);
        trace.lines.clear();
        journal.clear();
        auto b = attach("Lost", classname);
        b->initScript(false);
        ASSERT_EQ(trace.lines, std::vector<std::string>{"Could not init Behavior: Lost with " + classname});
        ASSERT_TRUE(b->script);
        EXPECT_TRUE(platform::core::isInstanceOf<Script>(Dynamic(b->script)));
        // A message to it reaches nothing and raises nothing.
        BehaviorManager m;
        m.add(b);
        EXPECT_FALSE(m.call("ping", Dynamic::array()).hasValue());
        EXPECT_TRUE(journal.empty());
    }
}

TEST_F(BehaviorTest, ActorBehaviourOnTheSceneGetsThePlaceholder) {
    auto b = attach("Walker", "tests.behavior.Probe", {}, "actor");
    // The class is a valid probe, so the mismatch between type "actor" and a scene parent is the
    // one reason for refusal. The empty journal shows that the probe's init was not run.
    b->initScript(false);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Actor behavior Walker failed to init because parent is scene.  "
                                                    "Open and save the scene to resolve this error."});
    EXPECT_EQ(probeOf(b), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(BehaviorTest, InitScriptBindsWritesAndStarts) {
    auto b = attach("A", "tests.behavior.Probe", attrs({{"speed", "number", Dynamic(2.5)}}));
    b->initScript(false);
    auto p = probeOf(b);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->wrapper.lock(), b);
    EXPECT_EQ(p->speed, 2.5);
    EXPECT_TRUE(p->scriptInit);
    // "init A" rather than "init ?" also proves the order: the wrapper was bound before init ran.
    EXPECT_EQ(journal, std::vector<std::string>{"init A"});
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(BehaviorTest, SkipInitWritesButDoesNotStartAndEnableStartsOnce) {
    auto b = attach("A", "tests.behavior.Probe", attrs({{"speed", "number", Dynamic(4)}}));
    // Disabled before initScripts, so the manager makes the script and writes speed 4 but holds
    // back the start until the behaviour is first enabled.
    b->enabled = false;
    BehaviorManager m;
    m.add(b);
    m.initScripts();
    auto p = probeOf(b);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->speed, 4);
    EXPECT_FALSE(p->scriptInit);
    EXPECT_TRUE(journal.empty());
    m.enableBehavior("A");
    m.disableBehavior("A");
    m.enableBehavior("A");
    // Two enables but one init: the first sets scriptInit, and the second finds it set and does
    // not start the script again.
    EXPECT_EQ(journal, std::vector<std::string>{"init A"});
    EXPECT_TRUE(m.isBehaviorEnabled("A"));
}

TEST_F(BehaviorTest, InitTextErrorAtCreationIsOneLineAndEnableRetries) {
    // The failure is planted as an attribute. It works because attributes are written before init
    // is called.
    auto failing = attach("F", "tests.behavior.Probe", attrs({{"initMode", "number", Dynamic(int(TEXT_ERROR))}}));
    auto next = attach("N");
    BehaviorManager m;
    m.add(failing);
    m.add(next);
    m.initScripts();
    // At creation the heading and the error text share one trace entry, joined by a line break.
    // The later failure in enableBehavior gives the same two texts as separate entries.
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Error in when created for behavior: F\ninit failed"});
    EXPECT_FALSE(probeOf(failing)->scriptInit);
    EXPECT_TRUE(probeOf(next)->scriptInit);
    EXPECT_TRUE(m.isBehaviorEnabled("F"));

    // enableBehavior tries again: a second failure gives two lines and still enables.
    trace.lines.clear();
    m.enableBehavior("F");
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Error in when created for behavior: F", "init failed"}));
    EXPECT_FALSE(probeOf(failing)->scriptInit);
    // Changed on the live script. Enabling does not write the attributes again; if it did,
    // initMode would go back to TEXT_ERROR and the next start would fail too.
    probeOf(failing)->initMode = REPLY;
    m.enableBehavior("F");
    m.enableBehavior("F");
    EXPECT_TRUE(probeOf(failing)->scriptInit);
    // F appears at creation, at the failed retry and at the good retry. The fourth attempt adds
    // nothing because the script has started by then.
    EXPECT_EQ(journal, (std::vector<std::string>{"init F", "init N", "init F", "init F"}));
}

TEST_F(BehaviorTest, AttributeErrorsSkipOnlyThatAttribute) {
    auto b = attach("A", "tests.behavior.Probe",
                    attrs({{"nosuch", "number", Dynamic(1)}, {"speed", "number", Dynamic(3)}}));
    b->initScript(false);
    ASSERT_EQ(trace.lines.size(), 1u);
    // rfind with position 0 tests for a prefix, so the wording after the dash is left open.
    EXPECT_EQ(trace.lines[0].rfind("Could not init attribute: nosuch - ", 0), 0u) << trace.lines[0];
    EXPECT_EQ(probeOf(b)->speed, 3);
    EXPECT_EQ(journal, std::vector<std::string>{"init A"});
}

TEST_F(BehaviorTest, HiddenAttributeIsNotWritten) {
    auto attributes = attrs({{"speed", "number", Dynamic(9)}});
    // Set afterwards because attrs has no parameter for it. The map holds shared pointers, so the
    // behaviour built next sees the change.
    attributes.begin()->second->hidden = true;
    auto b = attach("A", "tests.behavior.Probe", attributes);
    b->initScript(false);
    EXPECT_EQ(probeOf(b)->speed, 0);
}

TEST_F(BehaviorTest, ListAndMapAttributesAreCopiedPerAttachment) {
    Dynamic list = Dynamic::array({Dynamic(1), Dynamic(2)});
    Dynamic map = Dynamic::map({{"k", Dynamic(1)}});
    auto attributes = attrs({{"items", "list", list}, {"bag", "map", map}});
    // Both behaviours get the same Attribute objects and so the same list and map. Unless each
    // script receives its own copy, the push and the set on A below would show up in B and in the
    // originals.
    auto a = attach("A", "tests.behavior.Probe", attributes);
    auto b = attach("B", "tests.behavior.Probe", attributes);
    a->initScript(false);
    b->initScript(false);
    auto pa = probeOf(a), pb = probeOf(b);
    pa->items.push(Dynamic(3));
    pa->bag.set("j", Dynamic(2));
    EXPECT_EQ(pa->items.getArray()->size(), 3u);
    EXPECT_EQ(pb->items.getArray()->size(), 2u);
    EXPECT_EQ(list.getArray()->size(), 2u);
    EXPECT_EQ(pb->bag.getMap()->size(), 1u);
    EXPECT_EQ(map.getMap()->size(), 1u);
}

TEST_F(BehaviorTest, WrongKindOfContainerGivesAnEmptyOneAndALine) {
    auto b = attach("A", "tests.behavior.Probe",
                    attrs({{"items", "list", Dynamic(5)}, {"bag", "map", Dynamic("x")}, {"speed", "list", Dynamic()}}));
    b->initScript(false);
    auto p = probeOf(b);
    ASSERT_TRUE(p->items.isArray());
    EXPECT_EQ(p->items.getArray()->size(), 0u);
    ASSERT_TRUE(p->bag.isMap());
    // Counts single lines instead of comparing the whole trace, because the third attribute, a
    // null list aimed at the numeric speed field, is left unchecked.
    EXPECT_EQ(trace.count("Could not init attribute: items - a list attribute holds 5, not a list"), 1);
    EXPECT_EQ(trace.count("Could not init attribute: bag - a map attribute holds x, not a map"), 1);
}

TEST_F(BehaviorTest, ActorAttributeWithoutSuchActorIsNull) {
    for (Dynamic value : {Dynamic(12), Dynamic("12"), Dynamic(""), Dynamic("x"), Dynamic()}) {
        SCOPED_TRACE(value.toString());
        auto b = attach("A", "tests.behavior.Probe", attrs({{"target", "actor", value}}));
        // Passing true writes the attributes without starting the script, so this looks at the
        // lookup of the actor alone.
        b->initScript(true);
        EXPECT_TRUE(probeOf(b)->target.isNull());
    }
    // "thisactor" stands for the attribute's parent. Here that is the engine and not an actor, so
    // the target stays null and nothing is traced.
    auto b = attach("A", "tests.behavior.Probe", attrs({{"target", "actor", Dynamic("thisactor")}}, Dynamic(bare.engine)));
    b->initScript(true);
    EXPECT_TRUE(probeOf(b)->target.isNull()) << "a scene behaviour has no owning actor";
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(BehaviorTest, ActorOwnedBehaviours) {
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    auto twelve = std::make_shared<com::quorbel::models::Actor>();
    // Number 12 is the one actor this test adds, so a stored value finds something just when it
    // reads as 12.
    bare.engine->allActors->set(12, twelve);
    const Dynamic expected(twelve);
    struct Case {
        Dynamic stored;
        bool found;
    };
    // " 12abc" reads as 12, since leading space is skipped and trailing text ignored. "" and "x"
    // hold no number, while 0 is a number that no actor has. Each failure gives null without a
    // trace line.
    for (const Case& c : {Case{Dynamic(12), true}, Case{Dynamic(12.0), true}, Case{Dynamic("12"), true},
                          Case{Dynamic(" 12abc"), true}, Case{Dynamic(""), false}, Case{Dynamic("x"), false},
                          Case{Dynamic(0), false}}) {
        SCOPED_TRACE(c.stored.toString());
        auto b = std::make_shared<Behavior>(Dynamic(owner), bare.engine.get(), 7, "Walk", "tests.behavior.Probe",
                                            true, false, attrs({{"target", "actor", c.stored}}), "actor", false);
        b->initScript(true);
        ASSERT_TRUE(probeOf(b));
        // Compares object addresses, so finding some other actor would fail as well.
        EXPECT_EQ(probeOf(b)->target.getObject(), c.found ? expected.getObject() : nullptr);
    }
    auto self = std::make_shared<Behavior>(Dynamic(owner), bare.engine.get(), 7, "Walk", "tests.behavior.Probe", true,
                                           false, attrs({{"target", "actor", Dynamic("thisactor")}}, Dynamic(owner)),
                                           "actor", false);
    self->initScript(true);
    EXPECT_EQ(probeOf(self)->target.getObject(), Dynamic(owner).getObject());
    EXPECT_TRUE(trace.lines.empty());

    // A scene behaviour (any type but "actor") on an actor gets the placeholder.
    auto misplaced = std::make_shared<Behavior>(Dynamic(owner), bare.engine.get(), 7, "HUD", "tests.behavior.Probe",
                                                true, false, Behavior::Attributes{}, "Actor", false);
    // The type here is "Actor" with a capital A. The comparison is case-sensitive, so this counts
    // as a scene behaviour and is refused on an actor.
    misplaced->initScript(false);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Scene behavior HUD failed to init because parent is actor.  "
                                                    "Open and save the actor to resolve this error."});
    EXPECT_EQ(probeOf(misplaced), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST(AttributeIdOf, OneRuleForEveryIdValue) {
    struct Case {
        Dynamic value;
        std::optional<std::int32_t> id;
    };
    // Fractions are cut toward zero (12.9 gives 12, -3.7 gives -3), text is read up to the first
    // character that does not fit, and 0x means hexadecimal (0x1F is 16 + 15 = 31). Values too
    // large for 32 bits stop at the nearest limit. No number at all, NaN included, gives no ID,
    // which is different from ID 0.
    const Case cases[] = {
        {Dynamic(12), 12},          {Dynamic(12.9), 12},         {Dynamic(-3.7), -3},
        {Dynamic("12"), 12},        {Dynamic("  -4x"), -4},      {Dynamic("+7"), 7},
        {Dynamic("0x1F"), 31},      {Dynamic("0X10"), 16},       {Dynamic(""), std::nullopt},
        {Dynamic("x"), std::nullopt}, {Dynamic(), std::nullopt}, {Dynamic(1e12), 2147483647},
        {Dynamic(-1e12), -2147483647 - 1}, {Dynamic("99999999999999999999"), 2147483647},
        {Dynamic(std::nan("")), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Attribute::idOf(c.value), c.id) << c.value.toString();
    }
}

TEST_F(BehaviorTest, FieldsAndOperationsByName) {
    auto b = attach("A");
    const Dynamic self(b);
    for (const char* f : {"parent", "engine", "enabled", "drawable", "isEvent", "ID", "name", "type", "classname",
                          "cls", "script", "attributes"}) {
        EXPECT_TRUE(platform::core::classOf(self)->hasField(f)) << f;
    }
    EXPECT_EQ(platform::core::getMember(self, "name").toString(), "A");
    EXPECT_TRUE(platform::core::getMember(self, "cls").hasValue());
    DynamicArray none;
    // Called by name without arguments, initScript starts the script, the same as passing false.
    platform::core::callMember(self, "initScript", none);
    EXPECT_EQ(journal, std::vector<std::string>{"init A"});
    DynamicArray skip{Dynamic(true)};
    platform::core::callMember(self, "initScript", skip);
    // With true the start is skipped, so the journal stays at one line.
    EXPECT_EQ(journal.size(), 1u);
}

// --- dispatch --------------------------------------------------------------------------------

class BehaviorDispatchTest : public BehaviorTest {
protected:
    // initScript(true) makes the script without running init, so a dispatch journal begins with
    // the message itself. Reply and mode are set only after that, straight on the probe.
    std::shared_ptr<Probe> add(const std::string& name, Dynamic reply, int mode = REPLY) {
        auto b = attach(name);
        m.add(b);
        b->initScript(true);
        auto p = probeOf(b);
        p->reply = std::move(reply);
        p->mode = mode;
        return p;
    }
    // A member of the derived fixture, so it is destroyed before the bare engine that its
    // behaviours point to.
    BehaviorManager m;
};

TEST_F(BehaviorDispatchTest, ShoutGivesTheLastMethodsValue) {
    add("A", Dynamic(1));
    add("B", Dynamic(2));
    auto mute = attach("M", "tests.behavior.Mute");
    m.add(mute);
    mute->initScript(false);
    // M comes last but has no "ping". It is told through forwardMessage, and that does not replace
    // B's 2 as the result.
    EXPECT_EQ(m.call("ping", Dynamic::array()), Dynamic(2));
    EXPECT_EQ(journal, (std::vector<std::string>{"ping A", "ping B", "forward mute ping"}));
    journal.clear();
    EXPECT_FALSE(m.call("nothing", Dynamic::array()).hasValue());
    EXPECT_EQ(journal, (std::vector<std::string>{"forward A nothing", "forward B nothing", "forward mute nothing"}));
}

TEST_F(BehaviorDispatchTest, VoidMethodCountsAsNull) {
    add("A", Dynamic(1));
    auto s = attach("S", "tests.behavior.Silent");
    m.add(s);
    s->initScript(false);
    // The void method does run, so its missing value replaces A's 1. A behaviour without the
    // method leaves the earlier result alone.
    EXPECT_FALSE(m.call("ping", Dynamic::array()).hasValue());
    EXPECT_EQ(journal, (std::vector<std::string>{"ping A", "silent ping"}));
}

TEST_F(BehaviorDispatchTest, TextErrorForwardsOnceAndTheShoutGoesOn) {
    add("A", Dynamic(1), TEXT_ERROR);
    add("B", Dynamic(2));
    // A's reply of 1 is lost because ping throws before returning it. The message is then
    // forwarded to A, and the shout goes on to B, whose 2 is the result.
    EXPECT_EQ(m.call("ping", Dynamic::array()), Dynamic(2));
    EXPECT_EQ(journal, (std::vector<std::string>{"ping A", "forward A ping", "ping B"}));
    journal.clear();
    EXPECT_FALSE(m.call2("A", "ping", Dynamic::array()).hasValue());
    EXPECT_EQ(journal, (std::vector<std::string>{"ping A", "forward A ping"}));
}

TEST_F(BehaviorDispatchTest, OtherErrorsEndTheShout) {
    add("A", Dynamic(1), OTHER_ERROR);
    add("B", Dynamic(2));
    // An error that is not a ScriptError passes straight out of call: nothing is forwarded to A,
    // and B is not reached.
    EXPECT_THROW(m.call("ping", Dynamic::array()), std::runtime_error);
    EXPECT_EQ(journal, std::vector<std::string>{"ping A"});
}

TEST_F(BehaviorDispatchTest, ArgumentsPassInOrder) {
    auto b = attach("A", "tests.behavior.Probe");
    m.add(b);
    b->initScript(true);
    // The array is spread into separate arguments. The handler sees "Bar X" as its first one; an
    // array passed as a single argument would not match that name.
    EXPECT_EQ(m.call2("A", "toInternalName", Dynamic::array({Dynamic("Bar X")})), Dynamic("_BarX"));
}

TEST_F(BehaviorDispatchTest, SayToDisabledOrMissingIsSilent) {
    auto p = add("A", Dynamic(1));
    m.disableBehavior("A");
    EXPECT_FALSE(m.call2("A", "ping", Dynamic::array()).hasValue());
    EXPECT_FALSE(m.call2("Nobody", "ping", Dynamic::array()).hasValue());
    EXPECT_FALSE(m.call("ping", Dynamic::array()).hasValue());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(trace.lines.empty());
    // Attributes still reach a disabled behaviour.
    m.setAttribute("A", "speed", Dynamic(6));
    EXPECT_EQ(m.getAttribute("A", "speed"), Dynamic(6));
    // Reading an attribute of an unknown behaviour gives null and a warning, whereas call2 to the
    // same name above was silent.
    EXPECT_FALSE(m.getAttribute("Nobody", "speed").hasValue());
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Warning: Behavior does not exist - Nobody"});
}

TEST_F(BehaviorDispatchTest, DuplicateNamesShoutToBothSayToTheLast) {
    auto first = add("Twin", Dynamic(1));
    auto last = add("Twin", Dynamic(2));
    EXPECT_EQ(m.call("ping", Dynamic::array()), Dynamic(2));
    EXPECT_EQ(journal.size(), 2u);
    // The name leads to the behaviour added last, so just that one answers, with 2.
    EXPECT_EQ(m.call2("Twin", "ping", Dynamic::array()), Dynamic(2));
    m.setAttribute("Twin", "speed", Dynamic(5));
    EXPECT_EQ(last->speed, 5);
    EXPECT_EQ(first->speed, 0);
    // Disabling goes by name too and reaches only the last twin. The first stays enabled and
    // answers the next shout with 1.
    m.disableBehavior("Twin");
    journal.clear();
    EXPECT_EQ(m.call("ping", Dynamic::array()), Dynamic(1));
    EXPECT_EQ(journal, std::vector<std::string>{"ping Twin"});
}

TEST_F(BehaviorDispatchTest, DisplayNameGoesThroughTheNameMap) {
    auto p = add("A", Dynamic());
    p->barX = Dynamic("bar");
    // "Bar X" is no field, so the read is translated by toInternalName to "_BarX". The internal
    // name on the next line gives the same value.
    EXPECT_EQ(m.getAttribute("A", "Bar X"), Dynamic("bar"));
    EXPECT_EQ(m.getAttribute("A", "_BarX"), Dynamic("bar"));
    // Writes take the field name as given: a display name is no field, and nothing is told.
    EXPECT_THROW(m.setAttribute("A", "Bar X", Dynamic("new")), platform::core::ScriptError);
    EXPECT_EQ(p->barX, Dynamic("bar"));
    EXPECT_TRUE(journal.empty());
    m.setAttribute("A", "_BarX", Dynamic("new"));
    EXPECT_EQ(p->barX, Dynamic("new"));
    // A successful write is followed by propertyChanged with the field name and the new value. The
    // refused writes before and after this one add no such line.
    EXPECT_EQ(journal, std::vector<std::string>{"changed A _BarX=new"});
    EXPECT_THROW(m.setAttribute("A", "Nothing", Dynamic(1)), platform::core::ScriptError);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(BehaviorDispatchTest, OwnerDestroyedMidShoutStopsBeforeTheNext) {
    managerToDestroy = &m;
    add("A", Dynamic(1), DESTROY_OWNER);
    add("B", Dynamic(2));
    // The reply of the script that destroyed the manager still counts, but the loop ends before B.
    EXPECT_EQ(m.call("ping", Dynamic::array()), Dynamic(1));
    EXPECT_EQ(journal, std::vector<std::string>{"ping A"});
    EXPECT_FALSE(m.hasBehavior("A"));
    EXPECT_FALSE(m.call("ping", Dynamic::array()).hasValue());
    EXPECT_FALSE(m.call2("B", "ping", Dynamic::array()).hasValue());
    // After destroy the name is unknown, and enabling it does nothing instead of raising an error.
    m.enableBehavior("A");
    EXPECT_FALSE(m.isBehaviorEnabled("A"));
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(BehaviorDispatchTest, OperationsByName) {
    // Made on its own through a shared pointer, because a Dynamic shares ownership of its object
    // and the fixture's manager is a plain member.
    const Dynamic self(std::make_shared<BehaviorManager>());
    for (const char* op : {"add", "destroy", "hasBehavior", "enableBehavior", "disableBehavior", "isBehaviorEnabled",
                           "initScripts", "getAttribute", "setAttribute", "call", "call2"}) {
        EXPECT_TRUE(platform::core::classOf(self)->hasMethod(op)) << op;
    }
    DynamicArray add{Dynamic(attach("A"))};
    platform::core::callMember(self, "add", add);
    DynamicArray none;
    platform::core::callMember(self, "initScripts", none);
    EXPECT_EQ(journal, std::vector<std::string>{"init A"});
    // The message name comes first, then one array that holds the message's own arguments.
    DynamicArray shout{Dynamic("ping"), Dynamic::array()};
    platform::core::callMember(self, "call", shout);
    EXPECT_EQ(journal.back(), "ping A");
}

// --- instances -------------------------------------------------------------------------------

TEST(BehaviorInstanceTest, KeepsItsMapAndStartsEnabled) {
    auto values = std::make_shared<platform::core::StringMap>();
    BehaviorInstance i(5, values);
    // Compares pointers: the instance keeps the caller's map itself and not a copy, so both sides
    // see later changes.
    EXPECT_EQ(i.values, values);
    EXPECT_TRUE(i.enabled);
    BehaviorInstance sheet(6, nullptr);
    // A null map is replaced by an empty one, so values can be used without a null check.
    ASSERT_TRUE(sheet.values);
    EXPECT_EQ(sheet.values->size(), 0u);
    const Dynamic self(std::make_shared<BehaviorInstance>(7, values));
    EXPECT_EQ(platform::core::getMember(self, "behaviorID"), Dynamic(7));
    EXPECT_EQ(platform::core::getMember(self, "enabled"), Dynamic(true));
    EXPECT_EQ(platform::core::getMember(self, "values").getMap(), values);
}

}  // namespace
