/*
 * Checks the lookup from key names to codes, the readable names of codes, and the parsing of
 * joystick identifiers into number lists. The functions are called directly and also by name
 * through ClassRegistry, where arguments may be missing, null or of the wrong type. Unusable input
 * is expected to give a default, such as code 0 or an empty identifier, and not an exception.
 */
#include "com/quorbel/JoystickButton.h"
#include "com/quorbel/Key.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using com::quorbel::JoystickButton;
using com::quorbel::Key;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The lookup is exact: "a", " UP" and "CAPS LOCK" are unknown and give 0. The table's names also
// differ from the constants: it has NUMBER_0 and LEFTBRACKET where the class has DIGIT_0 and
// LEFT_SQUARE_BRACKET.
TEST(Key, NamesOfTheConfigurationGiveTheirCodes) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"A", 65}, {"Z", 90}, {"a", 0}, {"NUMPAD", 21}, {"LEFTBRACKET", 219}, {"CAPS LOCK", 0}, {"CAPS_LOCK", 20},
        {"NUMBER_0", 48}, {"NUMBER_9", 57}, {"DIGIT_0", 0}, {"NUMPAD_0", 96}, {"NUMPAD_9", 105},
        {"NUMPAD_DIVIDE", 111}, {"F1", 112}, {"F15", 126}, {"F16", 0}, {"COMMAND", 15}, {"QUOTE", 222},
        {"LEFT_SQUARE_BRACKET", 0}, {"", 0}, {" UP", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Key::keyFromName(c.name), c.code) << '"' << c.name << '"';
    EXPECT_EQ(Key::keyboardNameMap().size(), 101u);
}

// Readable names have spaces where the table has underscores, so they cannot be fed back to
// keyFromName: "CAPS LOCK" comes from 20 but looks up as 0. A code without a name of its own
// becomes the character with that code: 107 gives "k", and 219 gives U+00DB, two bytes in UTF-8.
TEST(Key, ReadableNamesOfCodes) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {65, "A"},        {90, "Z"},          {112, "F1"},   {126, "F15"},    {96, "NUMPAD 0"}, {105, "NUMPAD 9"},
        {20, "CAPS LOCK"}, {34, "PAGE DOWN"}, {33, "PAGE UP"}, {53, "5"},      {107, "k"},       {106, "j"},
        {8, "BACKSPACE"}, {46, "DELETE"},     {16, "SHIFT"}, {32, "SPACE"},   {219, "\xC3\x9B"},
    };
    for (const auto& c : cases) EXPECT_EQ(Key::nameOfKey(c.code), c.name) << c.code;
    // Every code has a name, codes that are no character included.
    for (int code : {-1, 0, 7001, 0xD800, 0x110000}) EXPECT_FALSE(Key::nameOfKey(code).empty()) << code;
}

TEST(Key, ConstantsFollowTheirRules) {
    EXPECT_EQ(Key::A, 65);
    EXPECT_EQ(Key::Z, 90);
    EXPECT_EQ(Key::DIGIT_9, 57);
    EXPECT_EQ(Key::NUMPAD_9, 105);
    EXPECT_EQ(Key::F15, 126);
    EXPECT_EQ(Key::LEFT_SQUARE_BRACKET, 219);
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.Key");
    // find() gives null for an unregistered class, so the test has to stop here before `info` is
    // used.
    ASSERT_NE(info, nullptr);
    const struct {
        const char* name;
        int code;
    } named[] = {{"A", 65}, {"M", 77}, {"DIGIT_0", 48}, {"NUMPAD_5", 101}, {"F12", 123}, {"ANY", -1},
                 {"RIGHT_SQUARE_BRACKET", 221}, {"PAGE_DOWN", 34}};
    for (const auto& c : named) EXPECT_EQ(info->getStatic(c.name).asInt(), c.code) << c.name;
    EXPECT_EQ(info->getStatic("keyboardNameMap").get("NUMPAD").asInt(), 21);
}

TEST(Key, ByNameWithNullsAndMissingArguments) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.Key");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"keyFromName", "nameOfKey"}) {
        // The lists stand for a missing argument, a null, a number far beyond the int range, and a
        // map followed by a surplus argument.
        for (DynamicArray args : {DynamicArray{}, DynamicArray{Dynamic()}, DynamicArray{Dynamic(1e300)},
                                  DynamicArray{Dynamic::map(), Dynamic("x")}}) {
            EXPECT_NO_THROW(info->callStatic(name, args)) << name;
        }
    }
    DynamicArray none;
    // A missing name behaves like an unknown one.
    EXPECT_EQ(info->callStatic("keyFromName", none).asInt(), 0);
    DynamicArray shift{Dynamic(16)};
    EXPECT_EQ(info->callStatic("nameOfKey", shift).toString(), "SHIFT");
}

// The list `a` holds the device, the kind (0 axis, 1 hat, 2 button), the index and, for axes and
// hats, a direction. For a hat, index 0 is horizontal and 1 vertical, with -1 for left or up: "0,
// down hat" gives {0, 1, 1, 1}. An unknown hat word gives direction 0, and an axis without a sign
// gives -1. Numbers may be hexadecimal, text that is no number counts as 0, and values too large
// are capped at 2147483647.
TEST(JoystickButton, IdentifiersParseIntoDeviceKindIndexAndDirection) {
    const struct {
        const char* id;
        std::vector<int> a;
    } cases[] = {
        {"0, 3", {0, 2, 3}},
        {"1, -axis 2", {1, 0, 2, -1}},
        {"1, +axis 2", {1, 0, 2, 1}},
        {"0, up hat", {0, 1, 1, -1}},
        {"0, down hat", {0, 1, 1, 1}},
        {"0, left hat", {0, 1, 0, -1}},
        {"0, right hat", {0, 1, 0, 1}},
        {"12, 0x1F", {12, 2, 31}},
        {"2, sideways hat", {2, 1, 0, 0}},
        {"hat", {0, 1, 0, 0}},
        {"3, axis hat 4", {3, 0, 4, -1}},  // "axis" is tested first
        {"", {0, 2, 0}},
        {"x, y", {0, 2, 0}},
        {"99999999999999, 99999999999999", {2147483647, 2, 2147483647}},
    };
    for (const auto& c : cases) {
        auto b = JoystickButton::fromID(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->id, c.id);
        EXPECT_EQ(b->a, c.a) << '"' << c.id << '"';
    }
}

// Objects are cached by the exact text. A second space makes another object, and equals() calls
// the two different although their numbers agree.
TEST(JoystickButton, OneObjectPerText) {
    auto a = JoystickButton::fromID("0, 3");
    EXPECT_EQ(JoystickButton::fromID("0, 3"), a);
    auto spaced = JoystickButton::fromID("0,  3");
    EXPECT_NE(spaced, a);
    EXPECT_EQ(spaced->a, a->a) << "the numbers agree";
    EXPECT_FALSE(a->equals(spaced));
    EXPECT_TRUE(a->equals(JoystickButton::fromID("0, 3")));
    EXPECT_FALSE(a->equals(nullptr));
    JoystickButton plain;
    EXPECT_EQ(plain.id, "");
    EXPECT_TRUE(plain.a.empty());
}

TEST(JoystickButton, ByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.JoystickButton");
    ASSERT_NE(info, nullptr);
    DynamicArray args{Dynamic("1, +axis 0")};
    Dynamic b = info->callStatic("fromID", args);
    auto object = b.getObjectAs<JoystickButton>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, JoystickButton::fromID("1, +axis 0"));
    // The cache can be read by name too, and holds the very object that fromID returned.
    EXPECT_EQ(info->getStatic("cacheFromID").get("1, +axis 0").getObjectAs<JoystickButton>(), object);
    for (DynamicArray none : {DynamicArray{}, DynamicArray{Dynamic()}}) {
        EXPECT_EQ(info->callStatic("fromID", none).getObjectAs<JoystickButton>()->id, "") << "a missing text is empty";
    }
    EXPECT_EQ(info->getStatic("BUTTON").asInt(), 2);
    DynamicArray noArgs;
    // An object made by name without arguments must still answer equals(null) with false.
    auto made = info->create(noArgs);
    DynamicArray other{Dynamic()};
    EXPECT_FALSE(info->callMethod(*made, "equals", other).asBoolean());
}

}  // namespace
