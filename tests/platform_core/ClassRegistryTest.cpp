// The class registry by name, through registered test classes.
//   [classes]       regtest:: Base, Derived, Stranger, Dispatcher, Gauge, Counters (statics only)
//   [registration]  the ORVINT_REGISTER_CLASS / ORVINT_REGISTER_STATICS blocks
//   [cases]         look-up, creation, fields, methods, statics, static-only classes, accessors
//   [problems]      duplicates and missing parents reported
//   [description]   members described when a class is first asked about, once
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistration.h"
#include "platform/core/ScriptError.h"
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::ScriptError;

namespace regtest {

// Supplies one field of each kind whose conversion the tests check, and methods with plain,
// optional and defaulted parameters.
class Base : public platform::core::Object {
public:
    int count = 0;
    double speed = 1.5;
    std::string label = "base";
    std::shared_ptr<Base> partner;
    Dynamic anything;
    std::uint32_t colour = 0;

    // Returns the new count, so a test can see the converted argument without a second look-up.
    int bump(int by) { return count += by; }
    // An optional parameter keeps a missing argument apart from a given 0: without one the text
    // ends in -1.
    std::string describe(const std::string& prefix, std::optional<int> times) const {
        return prefix + ":" + std::to_string(times.value_or(-1));
    }
    void reset() { count = 0; }

    // Counted by the constructor of Derived and not by Base itself. It outlives a test, so tests
    // set it or compare it with an earlier value.
    static int created;
    static int twice(int x) { return 2 * x; }
    static std::string join(int a, int b, int c) { return std::to_string(a) + std::to_string(b) + std::to_string(c); }
    // Writes its arguments side by side, so the text shows which positions were filled from the
    // defaults: 5, 7, 8 gives "578".
    std::string three(int a, int b, int c) const { return join(a, b, c); }
};
int Base::created = 0;

// Has no default constructor, so creating it by name depends on the constructor named in its
// registration.
class Derived : public Base {
public:
    Derived(int start, std::shared_ptr<Base> other) : flag(start > 0) {
        // These fields belong to Base, so they are set in the body; a member initializer list
        // cannot name inherited fields.
        count = start;
        partner = std::move(other);
        ++created;
    }
    bool flag;
    double scaled(double f) { return f * count; }
};

// Not registered: an unrelated class for the wrong-class conversions.
class Stranger : public platform::core::Object {};

// Derives from EventDispatcher in C++ but is registered below with Object as its parent.
class Dispatcher : public platform::events::EventDispatcher {
public:
    int hits = 0;
    void hit() { ++hits; }
};

// Members made of accessors, raw methods, a custom factory and list conversions.
class Gauge : public platform::core::Object {
public:
    // Stores the value as given; the lower limit of 0 is applied by setLevel alone.
    explicit Gauge(int start) : level(start) {}
    int getLevel() const { return level; }
    // The clamp makes it visible whether a write by name went through the setter: -3 is stored as
    // 0.
    void setLevel(int v) { level = v < 0 ? 0 : v; }
    int total(const std::vector<int>& parts) const {
        int sum = 0;
        for (int p : parts) sum += p;
        return sum;
    }
    std::vector<std::string> names() const { return {"a", "b"}; }

    static int limit;
    static int getLimit() { return limit; }
    static void setLimit(int v) { limit = v; }
    static const int VERSION;

private:
    int level;
};
int Gauge::limit = 10;
const int Gauge::VERSION = 3;

// A holder of statics only, as the engine's managers are: no Object base, no instances.
struct Counters {
    // Inline, so it needs no definition outside the struct, unlike the statics of Base and Gauge.
    static inline int hits = 0;
    static int add(int n) { return hits += n; }
};

}  // namespace regtest

// The block describes the class on the builder c. The list after a method holds defaults by
// position, and the null in front of 7 and 8 leaves the first parameter of "three" without one.
ORVINT_REGISTER_CLASS(regtest::Base, "tests.core.Base", platform::core::Object) {
    c.field("count", &regtest::Base::count)
        .field("speed", &regtest::Base::speed)
        .field("label", &regtest::Base::label)
        .field("partner", &regtest::Base::partner)
        .field("anything", &regtest::Base::anything)
        .field("colour", &regtest::Base::colour)
        .method("bump", &regtest::Base::bump)
        .method("describe", &regtest::Base::describe)
        .method("reset", &regtest::Base::reset)
        .staticField("created", &regtest::Base::created)
        .method("three", &regtest::Base::three, {Dynamic(), 7, 8})
        .staticMethod("twice", &regtest::Base::twice)
        .staticMethod("join", &regtest::Base::join, {1, 2, 3});
}

// The constructor's parameter types are spelled out so that the arguments of a creation by name
// can be converted to them. Fields and methods of Base are not repeated, since they are reached
// through the parent.
ORVINT_REGISTER_CLASS(regtest::Derived, "tests.core.Derived", regtest::Base) {
    c.constructor<int, std::shared_ptr<regtest::Base>>()
        .readOnly("flag", &regtest::Derived::flag)
        .method("scaled", &regtest::Derived::scaled);
}

// The inherited EventDispatcher is not named here, yet the object can still be fetched as one,
// which a test below checks.
ORVINT_REGISTER_CLASS(regtest::Dispatcher, "tests.core.Dispatcher", platform::core::Object) {
    c.field("hits", &regtest::Dispatcher::hits).method("hit", &regtest::Dispatcher::hit);
}

// The factory receives the unconverted argument list and doubles the first value, with 5 when
// there is none. That sets it apart from a plain constructor call: "4" makes a level of 8. A null
// setter makes "shown" a read-only view of the level.
ORVINT_REGISTER_CLASS(regtest::Gauge, "tests.core.Gauge", platform::core::Object) {
    c.factory([](DynamicArray& args) {
         return std::make_shared<regtest::Gauge>(args.empty() ? 5 : args[0].asInt() * 2);
     })
        .property("level", &regtest::Gauge::getLevel, &regtest::Gauge::setLevel)
        .property("shown", &regtest::Gauge::getLevel, nullptr)
        .method("total", &regtest::Gauge::total)
        .method("names", &regtest::Gauge::names)
        .rawMethod("count", [](regtest::Gauge&, DynamicArray& args) { return Dynamic(args.size()); })
        .staticProperty("limit", &regtest::Gauge::getLimit, &regtest::Gauge::setLimit)
        .staticReadOnly("VERSION", &regtest::Gauge::VERSION)
        .rawStaticMethod("echo", [](DynamicArray& args) { return args.empty() ? Dynamic() : args[0]; });
}

// Takes no parent, since the struct is not an Object.
ORVINT_REGISTER_STATICS(regtest::Counters, "tests.core.Counters") {
    c.staticField("hits", &regtest::Counters::hits).staticMethod("add", &regtest::Counters::add);
}

namespace {

// Creates by full class name. An unknown name comes back as a null value and not as an error.
Dynamic make(const char* name, DynamicArray args = {}) { return Dynamic(ClassRegistry::create(name, args)); }

// Runs fn and returns the text it raised. When nothing is raised the test is marked as failed and
// the text is empty, so callers that ignore the result still check that an error came. Exceptions
// of other types pass through.
std::string textErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.isText());
        return e.value().getString();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

TEST(ClassRegistry, TheGlobalRegistryHasNoProblems) {
    // The blocks above register into the same global registry that find and create search, so a
    // clash among them would surface here.
    EXPECT_NO_THROW(ClassRegistry::check());
}

TEST(ClassRegistry, LooksClassesUpByFullName) {
    const auto* base = ClassRegistry::find("tests.core.Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->name(), "tests.core.Base");
    EXPECT_EQ(base->shortName(), "Base");
    EXPECT_EQ(ClassRegistry::find("tests.core.Nothing"), nullptr);
    // The short name is for display; the look-up takes the full name.
    EXPECT_EQ(ClassRegistry::find("Base"), nullptr);
    EXPECT_TRUE(make("tests.core.Nothing").isNull());
    // Comparing addresses shows that look-up by type and by name reach the same class record.
    EXPECT_EQ(&ClassRegistry::of<regtest::Derived>(), ClassRegistry::find("tests.core.Derived"));
}

TEST(ClassRegistry, CreatesWithConvertedArguments) {
    Dynamic partner = make("tests.core.Base");
    // Other tests change this counter, so the difference is checked and not the total.
    int before = regtest::Base::created;
    // 4.9 is cut to 4 for the int parameter, and 4 > 0 then sets the flag.
    Dynamic d = make("tests.core.Derived", {Dynamic(4.9), partner});
    ASSERT_TRUE(d.isObject());
    EXPECT_EQ(regtest::Base::created, before + 1);
    EXPECT_EQ(getMember(d, "count").getInt(), 4);
    EXPECT_TRUE(getMember(d, "flag").getBool());
    EXPECT_TRUE(getMember(d, "partner") == partner);

    // Missing arguments are null: 0 for the number, null for the object.
    Dynamic bare = make("tests.core.Derived");
    EXPECT_EQ(getMember(bare, "count").getInt(), 0);
    EXPECT_TRUE(getMember(bare, "partner").isNull());
}

TEST(ClassRegistry, ExactClassNameAndInstanceOf) {
    Dynamic d = make("tests.core.Derived", {1, Dynamic()});
    Dynamic b = make("tests.core.Base");
    const auto* base = ClassRegistry::find("tests.core.Base");
    const auto* derived = ClassRegistry::find("tests.core.Derived");
    // classOf gives the exact class of the object, while isInstanceOf also accepts its parents.
    EXPECT_EQ(classOf(d), derived);
    EXPECT_EQ(classNameOf(d), "tests.core.Derived");
    EXPECT_TRUE(isInstanceOf(d, base));
    EXPECT_TRUE(isInstanceOf(d, derived));
    EXPECT_FALSE(isInstanceOf(b, derived));
    EXPECT_TRUE(isInstanceOf<regtest::Base>(d));
    // Null and objects of an unregistered class are instances of nothing and have an empty class
    // name; neither raises an error.
    EXPECT_FALSE(isInstanceOf(Dynamic(), base));
    EXPECT_FALSE(isInstanceOf(Dynamic(std::make_shared<regtest::Stranger>()), base));
    EXPECT_EQ(classNameOf(Dynamic(std::make_shared<regtest::Stranger>())), "");
    EXPECT_EQ(classNameOf(Dynamic(3)), "");
    EXPECT_EQ(d.toString(), "tests.core.Derived");
}

TEST(ClassRegistry, FieldWritesConvert) {
    Dynamic b = make("tests.core.Base");
    struct Case {
        const char* field;
        Dynamic given;
        Dynamic stored;
    };
    auto stranger = std::make_shared<regtest::Stranger>();
    Dynamic other = make("tests.core.Derived", {2, Dynamic()});
    // The cases write to one object in turn, so a refused value shows up as a replacement and not
    // as the old value kept: "12" turns the -7 before it into 0, and "x" clears the partner set
    // just before.
    const Case cases[] = {
        {"count", Dynamic(7), Dynamic(7)},
        {"count", Dynamic(7.8), Dynamic(7)},
        {"count", Dynamic(-7.8), Dynamic(-7)},
        {"count", Dynamic("12"), Dynamic(0)},  // a number field given a non-number stores 0
        {"count", Dynamic(), Dynamic(0)},
        {"count", Dynamic(true), Dynamic(1)},
        {"speed", Dynamic("fast"), Dynamic(0)},
        {"speed", Dynamic(3), Dynamic(3.0)},
        {"label", Dynamic(2.5), Dynamic("2.5")},
        {"label", Dynamic(), Dynamic("")},
        {"partner", Dynamic(stranger), Dynamic()},  // wrong class gives null
        {"partner", other, other},                  // a derived class is accepted
        {"partner", Dynamic("x"), Dynamic()},
        {"anything", Dynamic::array({1}), Dynamic()},  // checked below: stored unchanged
        {"colour", Dynamic(std::int32_t(0xFF102030u)), Dynamic(std::uint32_t(0xFF102030u))},
    };
    for (const auto& c : cases) {
        // Conversion happens on the write; the read below returns what the field really holds.
        setMember(b, c.field, c.given);
        Dynamic got = getMember(b, c.field);
        // This field is a Dynamic and takes the array unchanged, so it is compared with the given
        // value and not with the placeholder in the stored column.
        if (std::string(c.field) == "anything") {
            EXPECT_TRUE(got == c.given);
        } else {
            EXPECT_TRUE(Dynamic::identical(got, c.stored) || got == c.stored)
                << c.field << " given " << c.given.toString() << " holds " << got.toString();
        }
    }
}

TEST(ClassRegistry, UnknownMembers) {
    Dynamic b = make("tests.core.Base");
    // Reading an unknown member quietly gives null, while writing or calling one raises a text
    // error that names it.
    EXPECT_TRUE(getMember(b, "nope").isNull());
    EXPECT_NE(textErrorOf([&] { setMember(b, "_BarX", 1); }).find("\"_BarX\""), std::string::npos);
    DynamicArray args;
    EXPECT_NE(textErrorOf([&] { callMember(b, "fly", args); }).find("\"fly\""), std::string::npos);
    // Calling on null raises an error too, and the text still carries the member's name.
    EXPECT_NE(textErrorOf([&] { callMember(Dynamic(), "fly", args); }).find("fly"), std::string::npos);
    Dynamic d = make("tests.core.Derived", {1, Dynamic()});
    EXPECT_NE(textErrorOf([&] { setMember(d, "flag", false); }).find("read-only"), std::string::npos);
    // An object of an unregistered class has no members.
    Dynamic s(std::make_shared<regtest::Stranger>());
    EXPECT_TRUE(getMember(s, "count").isNull());
    textErrorOf([&] { setMember(s, "count", 1); });
}

TEST(ClassRegistry, MethodsByNameIncludingInherited) {
    // The count starts at 3, and the calls below build on one another: 3 + 2 = 5, then + 0, then
    // 2.0 * 5 = 10.
    Dynamic d = make("tests.core.Derived", {3, Dynamic()});
    DynamicArray args{Dynamic(2)};
    EXPECT_EQ(callMember(d, "bump", args).getInt(), 5);
    DynamicArray none;
    EXPECT_EQ(callMember(d, "bump", none).getInt(), 5);  // a missing number counts as 0
    DynamicArray two{Dynamic(2.0)};
    EXPECT_EQ(callMember(d, "scaled", two).getFloat(), 10.0);
    DynamicArray described{Dynamic("p")};
    EXPECT_EQ(callMember(d, "describe", described).getString(), "p:-1");  // optional missing
    DynamicArray described2{Dynamic("p"), Dynamic(4)};
    EXPECT_EQ(callMember(d, "describe", described2).getString(), "p:4");
    // A method that returns nothing answers null.
    EXPECT_TRUE(callMember(d, "reset", none).isNull());
    EXPECT_EQ(getMember(d, "count").getInt(), 0);
}

TEST(ClassRegistry, DefaultsByPosition) {
    Dynamic b = make("tests.core.Base");
    DynamicArray none, one{Dynamic(5)}, all{5, 6, 9}, nullFirst{Dynamic()};
    // The first position has no default, so the missing int becomes 0, and 7 and 8 follow.
    EXPECT_EQ(callMember(b, "three", none).getString(), "078");  // no default for the first: 0
    EXPECT_EQ(callMember(b, "three", one).getString(), "578");
    EXPECT_EQ(callMember(b, "three", all).getString(), "569");
    // A null in first place is treated like a missing argument here and also gives 0.
    EXPECT_EQ(callMember(b, "three", nullFirst).getString(), "078");
    // The handle makes the class itself a value, on which static members are called like methods.
    Dynamic cls(ClassRegistry::find("tests.core.Base")->handle());
    EXPECT_EQ(callMember(cls, "join", none).getString(), "123");
    EXPECT_EQ(callMember(cls, "join", one).getString(), "523");
}

TEST(ClassRegistry, BoundMethodsCompareBySelfAndMethod) {
    Dynamic a = make("tests.core.Base");
    Dynamic b = make("tests.core.Base");
    // Each look-up asks for the method anew, so equality has to come from the object and the
    // method.
    Dynamic first = getMember(a, "bump");
    Dynamic second = getMember(a, "bump");
    ASSERT_TRUE(first.isFunction());
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == getMember(b, "bump"));
    EXPECT_FALSE(first == getMember(a, "reset"));
    // The bound method works on the object it was read from, so the count of a becomes 4.
    EXPECT_EQ(first(4).getInt(), 4);
    EXPECT_EQ(getMember(a, "count").getInt(), 4);

    // The bound method does not keep its object alive; calling it afterwards is a text error.
    Dynamic orphan = getMember(make("tests.core.Base"), "bump");
    textErrorOf([&] { orphan(1); });
}

TEST(ClassRegistry, StaticsByName) {
    const auto* base = ClassRegistry::find("tests.core.Base");
    Dynamic cls(base->handle());
    // Set from C++ and read by name, then the other way round, to show that both reach the same
    // variable. 9.7 is cut to 9 for the int.
    regtest::Base::created = 3;
    EXPECT_EQ(getMember(cls, "created").getInt(), 3);
    setMember(cls, "created", Dynamic(9.7));
    EXPECT_EQ(regtest::Base::created, 9);
    DynamicArray args{Dynamic(21)};
    EXPECT_EQ(callMember(cls, "twice", args).getInt(), 42);
    EXPECT_TRUE(getMember(cls, "twice") == getMember(cls, "twice"));
    EXPECT_TRUE(getMember(cls, "count").isNull());  // instance fields are not statics
    // A static method cannot be replaced by assignment, and unknown statics raise errors on
    // writing and calling.
    textErrorOf([&] { setMember(cls, "twice", 1); });
    textErrorOf([&] { setMember(cls, "unknown", 1); });
    textErrorOf([&] { callMember(cls, "unknown", args); });
    EXPECT_EQ(cls.toString(), "tests.core.Base");
}

TEST(ClassRegistry, StaticOnlyClassesReachTheirStaticsAndMakeNoInstances) {
    const auto* counters = ClassRegistry::find("tests.core.Counters");
    ASSERT_NE(counters, nullptr);
    // A class without an Object base gets a record like the others; what it lacks is a parent and
    // a way to create instances.
    EXPECT_EQ(&ClassRegistry::of<regtest::Counters>(), counters);
    EXPECT_FALSE(counters->canCreate());
    EXPECT_EQ(counters->parent(), nullptr);
    Dynamic cls(counters->handle());
    // The counter is static and keeps its value between runs in one process, so it is reset before
    // use.
    regtest::Counters::hits = 0;
    setMember(cls, "hits", Dynamic(4));
    DynamicArray args{Dynamic(3)};
    EXPECT_EQ(callMember(cls, "add", args).getInt(), 7);
    EXPECT_EQ(getMember(cls, "hits").getInt(), 7);
    // A known class that cannot be created raises an error, unlike an unknown name, which gives
    // null.
    textErrorOf([] {
        DynamicArray none;
        ClassRegistry::create("tests.core.Counters", none);
    });
}

TEST(ClassRegistry, AccessorsRawMethodsAndLists) {
    Dynamic g = make("tests.core.Gauge", {Dynamic("4")});
    EXPECT_EQ(getMember(g, "level").getInt(), 8);  // the factory reads its own arguments
    EXPECT_EQ(getMember(make("tests.core.Gauge"), "level").getInt(), 5);
    // The property goes through setLevel, so -3 is stored as 0, and "shown" reads the same level.
    setMember(g, "level", -3);
    EXPECT_EQ(getMember(g, "shown").getInt(), 0);  // the setter's rule applies
    textErrorOf([&] { setMember(g, "shown", 1); });

    // The list is converted element by element by the int rules: 2.7 is cut to 2, "x" counts as 0
    // and true as 1.
    DynamicArray parts{Dynamic::array({1, 2.7, "x", true})};
    EXPECT_EQ(callMember(g, "total", parts).getInt(), 4);  // 1 + 2 + 0 + 1
    DynamicArray none;
    Dynamic names = callMember(g, "names", none);
    ASSERT_TRUE(names.isArray());
    EXPECT_EQ(names.toString(), "[a,b]");
    DynamicArray three{1, 2, 3};
    // A raw method gets the argument list itself, so it can count arguments that no parameter
    // declares.
    EXPECT_EQ(callMember(g, "count", three).getInt(), 3);

    Dynamic cls(ClassRegistry::find("tests.core.Gauge")->handle());
    setMember(cls, "limit", 4.5);
    EXPECT_EQ(regtest::Gauge::limit, 4);
    EXPECT_EQ(getMember(cls, "VERSION").getInt(), 3);
    textErrorOf([&] { setMember(cls, "VERSION", 4); });
    DynamicArray echo{Dynamic("hi")};
    EXPECT_EQ(callMember(cls, "echo", echo).getString(), "hi");
    const auto* info = ClassRegistry::find("tests.core.Gauge");
    // Names come in order of registration. Properties count as fields, while the methods are left
    // out.
    EXPECT_EQ(info->fieldNames(), (std::vector<std::string>{"level", "shown"}));
    // The static list is wider: it holds the property, the constant and the raw static method
    // together.
    EXPECT_EQ(info->staticNames(), (std::vector<std::string>{"limit", "VERSION", "echo"}));
}

TEST(ClassRegistry, ClassWithoutFactoryRefusesCreationByName) {
    // A registry of its own keeps this registration of Gauge away from the global one, where the
    // class already has a factory.
    ClassRegistry local;
    // With no description there is no factory, and Gauge cannot be built without an argument, so
    // create must refuse.
    platform::core::ClassRegistration<regtest::Gauge, platform::core::Object> g("local.Gauge", nullptr, local);
    DynamicArray none;
    textErrorOf([&] { local.byName("local.Gauge")->create(none); });
}

TEST(ClassRegistry, WorksForEventDispatchers) {
    Dynamic d = make("tests.core.Dispatcher");
    ASSERT_TRUE(d.isObject());
    DynamicArray none;
    callMember(d, "hit", none);
    EXPECT_EQ(getMember(d, "hits").getInt(), 1);
    // The object is still the C++ dispatcher, although its registered parent is Object.
    EXPECT_NE(d.getObjectAs<platform::events::EventDispatcher>(), nullptr);
}

TEST(ClassRegistry, MapsAnswerByKey) {
    // For a map the keys are the members: reading, writing and calling go to its entries.
    Dynamic m = Dynamic::map({{"x", 1}});
    EXPECT_EQ(getMember(m, "x").getInt(), 1);
    setMember(m, "y", 2);
    EXPECT_EQ(m.get("y").getInt(), 2);
    // A function stored under a key is called with the given arguments; here it answers how many
    // there were.
    m.set("f", Dynamic::function([](DynamicArray& a) { return Dynamic(static_cast<int>(a.size())); }));
    DynamicArray args{1, 2};
    EXPECT_EQ(callMember(m, "f", args).getInt(), 2);
}

// Small classes for registries local to a test. LocalChild derives from LocalA so that its parent
// can be present or missing.
class LocalA : public platform::core::Object {};
class LocalB : public platform::core::Object {};
class LocalChild : public LocalA {};

TEST(ClassRegistry, DuplicatesAndMissingParentsAreReported) {
    ClassRegistry local;
    using platform::core::ClassRegistration;
    // The first registration is the good one; the next two clash with its name and with its type.
    ClassRegistration<LocalA, platform::core::Object> a("local.A", nullptr, local);
    ClassRegistration<LocalB, platform::core::Object> b("local.A", nullptr, local);  // same name
    ClassRegistration<LocalA, platform::core::Object> again("local.A2", nullptr, local);  // same type
    ClassRegistration<LocalChild, LocalA> child("local.Child", [](platform::core::ClassBuilder<LocalChild>& c) {
        // The second "m" is a duplicate name inside one class, which is reported as well.
        c.rawMethod("m", [](LocalChild&, DynamicArray&) { return Dynamic(); }).rawMethod("m", nullptr);
    }, local);
    auto problems = local.problems();
    // The two class clashes come first and the member clash last. An assertion, because the lines
    // below index the list.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("\"local.A\""), std::string::npos);
    EXPECT_NE(problems[1].find("registered twice"), std::string::npos);
    EXPECT_NE(problems[2].find("\"m\""), std::string::npos);
    // After a clash the first registration stays in force, for the name as well as for the parent
    // link.
    EXPECT_EQ(local.byName("local.A")->type(), typeid(LocalA));
    EXPECT_EQ(local.byName("local.Child")->parent(), local.byName("local.A"));

    ClassRegistry orphans;
    // The parent is looked for in the same registry. LocalA is not in this one, so the link fails
    // even though other registries know the class.
    ClassRegistration<LocalChild, LocalA> lost("local.Lost", nullptr, orphans);
    ASSERT_EQ(orphans.problems().size(), 1u);
    EXPECT_NE(orphans.problems()[0].find("not registered"), std::string::npos);
}

TEST(ClassRegistry, MemberNotesAreInheritedAndOnlyForMembers) {
    ClassRegistry local;
    using platform::core::ClassRegistration;
    ClassRegistration<LocalA, platform::core::Object> a("local.A", [](platform::core::ClassBuilder<LocalA>& c) {
        c.rawMethod("old", [](LocalA&, DynamicArray&) { return Dynamic(); })
            .rawMethod("plain", [](LocalA&, DynamicArray&) { return Dynamic(); })
            .deprecated("old", "Use plain")
            .note("plain", "Kept");
    }, local);
    ClassRegistration<LocalChild, LocalA> child("local.Child", [](platform::core::ClassBuilder<LocalChild>& c) {
        c.deprecated("missing", "Typo");
    }, local);
    const auto* parent = local.byName("local.A");
    const auto* derived = local.byName("local.Child");
    ASSERT_NE(parent->note("old"), nullptr);
    EXPECT_EQ(parent->note("old")->text, "Use plain");
    EXPECT_TRUE(parent->isDeprecated("old"));
    EXPECT_FALSE(parent->isDeprecated("plain"));
    EXPECT_EQ(parent->note("plain")->text, "Kept");
    EXPECT_EQ(parent->note("other"), nullptr);
    // The child has no note on "old", so the answer comes from its parent.
    EXPECT_TRUE(derived->isDeprecated("old"));
    // A note on a name that is no member is dropped and reported as a problem, which catches
    // misspelled names.
    EXPECT_EQ(derived->note("missing"), nullptr);
    auto problems = local.problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"missing\""), std::string::npos);
}

// Counts its runs; the member is registered twice, which only the description can tell.
std::atomic<int> describedRuns{0};
// Gives a class with one duplicated method, one static and one note, so each question in the test
// below has something to find. The counter is atomic because several threads may ask at once.
void describeLocalA(platform::core::ClassBuilder<LocalA>& c) {
    ++describedRuns;
    c.rawMethod("m", [](LocalA&, DynamicArray&) { return Dynamic(1); })
        .rawMethod("m", [](LocalA&, DynamicArray&) { return Dynamic(2); })
        .rawStaticMethod("s", [](DynamicArray&) { return Dynamic(3); })
        .note("m", "kept");
}

TEST(ClassRegistry, AClassIsDescribedWhenFirstAskedAboutAndOnlyOnce) {
    using platform::core::ClassInfo;
    using platform::core::ClassRegistration;
    // Each entry is one way of asking a class about its members. The test demands that any of
    // them, used first, sets off the description.
    const struct {
        const char* ask;
        std::function<void(const ClassInfo&)> call;
    } asks[] = {
        {"hasMethod", [](const ClassInfo& c) { EXPECT_TRUE(c.hasMethod("m")); }},
        {"hasField", [](const ClassInfo& c) { EXPECT_FALSE(c.hasField("m")); }},
        {"methodNames", [](const ClassInfo& c) { EXPECT_EQ(c.methodNames(), std::vector<std::string>{"m"}); }},
        {"fieldNames", [](const ClassInfo& c) { EXPECT_TRUE(c.fieldNames().empty()); }},
        {"staticNames", [](const ClassInfo& c) { EXPECT_EQ(c.staticNames(), std::vector<std::string>{"s"}); }},
        {"hasStatic", [](const ClassInfo& c) { EXPECT_TRUE(c.hasStatic("s")); }},
        {"getStatic", [](const ClassInfo& c) { EXPECT_TRUE(c.getStatic("s").isFunction()); }},
        {"callStatic", [](const ClassInfo& c) {
             DynamicArray none;
             EXPECT_EQ(c.callStatic("s", none).asNumber(), 3);
         }},
        {"note", [](const ClassInfo& c) { ASSERT_NE(c.note("m"), nullptr); }},
        {"problems", [](const ClassInfo& c) { EXPECT_EQ(c.problems().size(), 1u); }},
        {"canCreate", [](const ClassInfo& c) { EXPECT_TRUE(c.canCreate()); }},
        {"create", [](const ClassInfo& c) { EXPECT_NE(c.create(), nullptr); }},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.ask);
        // A new registry for each question, so that no earlier question has described the class
        // already.
        ClassRegistry local;
        describedRuns = 0;
        ClassRegistration<LocalA, platform::core::Object> reg("local.A", &describeLocalA, local);
        const ClassInfo* info = local.byName("local.A");
        ASSERT_NE(info, nullptr);
        // Checks names and parents without looking at members. Were this to run the description,
        // the count of 0 below would fail.
        EXPECT_EQ(local.classProblems(), std::vector<std::string>{}) << "the start-up check describes nothing";
        EXPECT_EQ(describedRuns, 0);
        a.call(*info);
        EXPECT_EQ(describedRuns, 1);
        // Asked again, the class answers from the description it has: the count stays at 1, even
        // after problems has looked at the members.
        a.call(*info);
        EXPECT_EQ(local.problems().size(), 1u) << "the member registered twice";
        EXPECT_EQ(describedRuns, 1);
    }
    // Threads asking at once see it described, and it runs once.
    ClassRegistry local;
    describedRuns = 0;
    ClassRegistration<LocalA, platform::core::Object> reg("local.A", &describeLocalA, local);
    // Counts the threads that saw the static. It is atomic because they add to it at the same
    // time.
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // Whichever thread comes first sets off the description; the others must not see a class
        // without its members meanwhile.
        threads.emplace_back([&] { found += local.byName("local.A")->hasStatic("s") ? 1 : 0; });
    }
    // Joined before the counters are read, and before the locals that the threads use by reference
    // go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(found, 4);
    EXPECT_EQ(describedRuns, 1);
}

TEST(ScriptErrors, TextErrorsAreToldFromOthers) {
    using platform::core::catchTextError;
    using platform::core::textOfError;
    // Two kinds of error count as text: a ScriptError holding a string and the platform's own
    // Error. A ScriptError with another value and a standard exception give no text.
    EXPECT_EQ(textOfError(ScriptError::text("boom")), std::optional<std::string>("boom"));
    EXPECT_EQ(textOfError(ScriptError(Dynamic(5))), std::nullopt);
    EXPECT_EQ(textOfError(platform::core::Error("low")), std::optional<std::string>("low"));
    EXPECT_EQ(textOfError(std::runtime_error("outside")), std::nullopt);

    EXPECT_EQ(catchTextError([] { throw ScriptError::text("t"); }), std::optional<std::string>("t"));
    // No exception gives an empty optional, which differs from an error whose text is empty.
    EXPECT_EQ(catchTextError([] {}), std::nullopt);
    // What is not a text error is passed on to the caller with its type kept, so real faults are
    // not swallowed.
    EXPECT_THROW(catchTextError([] { throw ScriptError(Dynamic::array({})); }), ScriptError);
    EXPECT_THROW(catchTextError([] { throw std::logic_error("x"); }), std::logic_error);
}

}  // namespace
