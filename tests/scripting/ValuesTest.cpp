// The value functions of the scripting API: conversions, the neutral values, equality and text
// order, both called directly and by name (where a missing or wrong-kind argument arrives).
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassRegistry.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Calls a Script function through the class registry, so the arguments pass its conversion and may
// be too few or of the wrong kind, which a direct C++ call does not allow.
Dynamic byName(const char* name, DynamicArray args) {
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    return cls->callStatic(name, args);
}

// This is no test for truthiness. Only true, a number equal to 1 and the exact text true count, so
// 2 gives false, and so do the text 1 and the same word in capitals or with a leading space.
TEST(ValuesTest, AsBoolean) {
    for (const Dynamic& v : {Dynamic(true), Dynamic(1), Dynamic(1.0), Dynamic("true")}) {
        EXPECT_TRUE(Script::asBoolean(v)) << v.toString();
    }
    for (const Dynamic& v : {Dynamic("TRUE"), Dynamic(" true"), Dynamic("1"), Dynamic(2), Dynamic(0), Dynamic(false),
                             Dynamic("false"), Dynamic(), Dynamic::array()}) {
        EXPECT_FALSE(Script::asBoolean(v)) << v.toString();
    }
}

TEST(ValuesTest, AsNumber) {
    const double nan = std::nan("");
    struct Case {
        Dynamic value;
        double number;
    };
    // Text is read as far as it forms a number, so 4.5abc gives 4.5, and leading blanks are
    // skipped. Hex and exponents are understood. Words such as inf and nan are refused although
    // the C library parser accepts them. Null gives 0, but text without a number gives NaN.
    const Case cases[] = {
        {Dynamic(), 0},          {Dynamic(true), 1},       {Dynamic(false), 0},      {Dynamic("42"), 42},
        {Dynamic("4.5abc"), 4.5}, {Dynamic("abc"), nan},   {Dynamic(""), nan},       {Dynamic(7), 7},
        {Dynamic(" 7"), 7},      {Dynamic("0x10"), 16},    {Dynamic("inf"), nan},    {Dynamic("-nan"), nan},
        {Dynamic("Infinity"), nan}, {Dynamic("+x1"), nan}, {Dynamic("-3e2"), -300},  {Dynamic("   "), nan},
        {Dynamic(".5"), 0.5},
    };
    for (const auto& c : cases) {
        const double got = Script::asNumber(c.value);
        // NaN compares unequal even to itself, so an expected NaN needs its own test.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << c.value.toString() << "\" gave " << got;
        } else {
            EXPECT_EQ(got, c.number) << '"' << c.value.toString() << '"';
        }
        // The same value by name must give the same number, so the registry may not turn null or
        // text into something else on the way in.
        const double named = byName("asNumber", {c.value}).asNumber();
        EXPECT_TRUE(std::isnan(got) ? std::isnan(named) : named == got) << c.value.toString();
    }
    // The text form of another kind: a list prints with a bracket first, which is no number.
    EXPECT_TRUE(std::isnan(Script::asNumber(Dynamic::array({Dynamic(1)}))));
}

TEST(ValuesTest, KindsAndDefaults) {
    // Primitive means a bool, an int or a float. Text is not one, even when it reads as a number.
    EXPECT_TRUE(Script::isPrimitive(Dynamic(false)));
    EXPECT_TRUE(Script::isPrimitive(Dynamic(3)));
    EXPECT_TRUE(Script::isPrimitive(Dynamic(2.5)));
    for (const Dynamic& v : {Dynamic(), Dynamic("1"), Dynamic::array()}) EXPECT_FALSE(Script::isPrimitive(v));

    // Zero, false and an empty list are values. hasValue asks whether something is there, not
    // whether it is true.
    for (const Dynamic& v : {Dynamic(0), Dynamic(false), Dynamic("x"), Dynamic::array(), Dynamic(0.0)}) {
        EXPECT_TRUE(Script::hasValue(v)) << v.toString();
    }
    EXPECT_FALSE(Script::hasValue(Dynamic("")));
    EXPECT_FALSE(Script::hasValue(Dynamic()));

    // The neutral value follows the kind of the argument, not its content: 0 for both number
    // kinds, false for a bool, null for lists and null.
    EXPECT_EQ(Script::getDefaultValue(Dynamic(5)), Dynamic(0));
    EXPECT_EQ(Script::getDefaultValue(Dynamic(2.5)), Dynamic(0));
    EXPECT_TRUE(Script::getDefaultValue(Dynamic("abc")).isString());
    EXPECT_EQ(Script::getDefaultValue(Dynamic("abc")).getString(), "");
    // The kind is checked as well as the value, because a bool and a number can compare equal, as
    // the next test shows for true and 1.
    EXPECT_TRUE(Script::getDefaultValue(Dynamic(true)).isBool());
    EXPECT_FALSE(Script::getDefaultValue(Dynamic(true)).getBool());
    EXPECT_TRUE(Script::getDefaultValue(Dynamic::array()).isNull());
    EXPECT_TRUE(Script::getDefaultValue(Dynamic()).isNull());
}

TEST(ValuesTest, Equality) {
    // Two actors made the same way, to show that objects are compared by identity and not by their
    // fields.
    auto a = std::make_shared<com::quorbel::models::Actor>();
    auto b = std::make_shared<com::quorbel::models::Actor>();
    // Numbers and bools are compared by numeric value across their kinds, but text is never
    // converted, so the text 1 differs from the number 1.
    EXPECT_TRUE(Script::sameAs(Dynamic(1), Dynamic(1.0)));
    EXPECT_TRUE(Script::sameAs(Dynamic(true), Dynamic(1)));
    EXPECT_FALSE(Script::sameAs(Dynamic("1"), Dynamic(1)));
    EXPECT_FALSE(Script::sameAs(Dynamic(a), Dynamic(b)));
    EXPECT_TRUE(Script::sameAs(Dynamic(a), Dynamic(a)));
    // Joined at run time, so the two texts do not share storage and only their characters can make
    // them equal.
    EXPECT_TRUE(Script::sameAs(Dynamic(std::string("ab") + "c"), Dynamic("abc")));
    EXPECT_TRUE(Script::sameAs(Dynamic(), Dynamic()));
    // Null equals only null here. The conversion to 0 that asNumber makes plays no part in
    // equality.
    EXPECT_FALSE(Script::sameAs(Dynamic(), Dynamic(0)));

    // The first argument is compared with each of the other two and one match is enough, whichever
    // place it has. Null can match as well.
    EXPECT_TRUE(Script::sameAsAny(Dynamic(3), Dynamic(3), Dynamic("anything")));
    EXPECT_TRUE(Script::sameAsAny(Dynamic(3), Dynamic(4), Dynamic(3)));
    EXPECT_TRUE(Script::sameAsAny(Dynamic(), Dynamic(1), Dynamic()));
    EXPECT_FALSE(Script::sameAsAny(Dynamic(2), Dynamic(4), Dynamic(3)));
}

TEST(ValuesTest, TextOrder) {
    EXPECT_TRUE(Script::strCompareBefore(Dynamic("abc"), Dynamic("abd")));
    // A text that is the beginning of another sorts before it.
    EXPECT_TRUE(Script::strCompareBefore(Dynamic("ab"), Dynamic("abc")));
    // The first differing byte decides before length does: b is greater than a, however long the
    // other text is.
    EXPECT_FALSE(Script::strCompareBefore(Dynamic("b"), Dynamic("abc")));
    EXPECT_TRUE(Script::strCompareAfter(Dynamic("b"), Dynamic("abc")));
    EXPECT_TRUE(Script::strCompareBefore(Dynamic(), Dynamic("")));
    // Null sorts ahead of text, so it is never after it. Two nulls are equal, and neither comes
    // before the other.
    EXPECT_FALSE(Script::strCompareAfter(Dynamic(), Dynamic("a")));
    EXPECT_FALSE(Script::strCompareBefore(Dynamic(), Dynamic()));
    // Bytes are unsigned: a UTF-8 lead byte sorts after every ASCII letter.
    EXPECT_TRUE(Script::strCompareAfter(Dynamic("\xC3\xA9"), Dynamic("z")));
    // Covers smaller first, larger first and equal. For the equal pair both directions are false,
    // so no mode may treat a tie as a match.
    for (auto [x, y] : {std::pair{"a", "b"}, std::pair{"b", "a"}, std::pair{"a", "a"}}) {
        EXPECT_EQ(Script::strCompare(Dynamic(x), Dynamic(y), 0), Script::strCompareAfter(Dynamic(x), Dynamic(y)));
        // Only the sign of the mode counts: 0 and any positive number ask for after, a negative
        // one for before.
        EXPECT_EQ(Script::strCompare(Dynamic(x), Dynamic(y), 5), Script::strCompareAfter(Dynamic(x), Dynamic(y)));
        EXPECT_EQ(Script::strCompare(Dynamic(x), Dynamic(y), -1), Script::strCompareBefore(Dynamic(x), Dynamic(y)));
    }
    // By name a missing mode is 0: "after".
    EXPECT_EQ(byName("strCompare", {Dynamic("b"), Dynamic("a")}), Dynamic(true));
    EXPECT_EQ(byName("strCompare", {Dynamic("a"), Dynamic("b")}), Dynamic(false));
    // A NaN or out-of-range mode is no undefined cast: NaN is 0 ("after"), -1e300 saturates ("before").
    EXPECT_EQ(byName("strCompare", {Dynamic("b"), Dynamic("a"), Dynamic(std::nan(""))}), Dynamic(true));
    // With after, a and b would give false. The expected true shows that the huge negative number
    // kept its sign when it was cut to int range.
    EXPECT_EQ(byName("strCompare", {Dynamic("a"), Dynamic("b"), Dynamic(-1e300)}), Dynamic(true));
    EXPECT_EQ(byName("strCompare", {Dynamic("a"), Dynamic("b"), Dynamic("-1")}), Dynamic(false))
        << "a text is no number argument: 0";
}

// Simple collision: the group of the party the actor is, by the collision record's own groups.
TEST(ValuesTest, InternalGetGroupInSimpleCollision) {
    testsupport::BareEngine bare;
    // A reference to the shared flag, so the assignments below switch the mode for the engine too.
    // The old value is kept to be restored at the end.
    auto& noPhysics = com::quorbel::Engine::state().NO_PHYSICS;
    const bool saved = noPhysics;
    noPhysics = true;
    auto first = std::make_shared<com::quorbel::models::actor::Group>(4, "Four");
    auto second = std::make_shared<com::quorbel::models::actor::Group>(5, "Five");
    // The record carries only group IDs. The group objects are found through the engine's map, so
    // both must be registered there.
    bare.engine->groups->set(4, first);
    bare.engine->groups->set(5, second);
    auto a = std::make_shared<com::quorbel::models::Actor>();
    auto b = std::make_shared<com::quorbel::models::Actor>();
    auto c = std::make_shared<com::quorbel::models::actor::Collision>();
    c->actorA = a;
    c->actorB = b;
    // Neither actor has been given a group ID of its own yet, so a right answer in the first part
    // can only come from these two fields.
    c->groupA = 4;
    c->groupB = 5;
    auto script = std::make_shared<com::quorbel::behavior::SceneScript>();
    // The actor is a, the record's actorA, so groupA with ID 4 is looked up. For b it is groupB
    // with ID 5.
    EXPECT_EQ(script->internalGetGroup(a, nullptr, c), first);
    EXPECT_EQ(script->internalGetGroup(b, nullptr, c), second);
    DynamicArray args{Dynamic(b), Dynamic(), Dynamic(c)};
    // getObject is compared with a pointer to the base class, hence the cast of the group.
    EXPECT_EQ(platform::core::callMember(Dynamic(script), "internalGetGroup", args).getObject(),
              std::static_pointer_cast<platform::core::Object>(second));
    // Without a collision record there is no party to match, so the answer is null.
    EXPECT_EQ(script->internalGetGroup(a, nullptr, nullptr), nullptr);

    // With the physics world a missing shape is traced and the actor's own group answers.
    noPhysics = false;
    a->engine = bare.engine.get();
    // Deliberately 5, while the record says 4 for this actor. The second group as the answer
    // proves that the actor's own ID was used and not the record's.
    a->groupID = 5;
    testsupport::TraceRecorder trace;
    EXPECT_EQ(script->internalGetGroup(a, nullptr, c), second);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"internalGetGroup - Warning - null shape passed in"});
    noPhysics = saved;
}

}  // namespace
