/*
 * Exercises the conversions, text forms, equality, ordering, containers and copying of Dynamic
 * values. Most tests keep a table of inputs and expected results and walk it in one loop, naming
 * the case or printing the value when a check fails. Containers are handled as shared references
 * throughout, so tests that build a cycle clear it by hand before they end. The locale test
 * changes a setting of the whole process and puts it back, because later number checks depend on
 * the C locale.
 */
#include "platform/core/Dynamic.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Serves both as an input and as the marker for "not a number" in the tables. It compares unequal
// to itself, so the loops have to look for it with std::isnan before they compare.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One row of the two number tables. The same shape serves asNumber and scriptNumber, so rows such
// as "0x10" can be set side by side.
struct NumberCase {
    const char* label;
    Dynamic value;
    double expected;  // NaN: the result must be NaN
};

// Text is read by its longest numeric prefix after leading blanks: "  \t-3e2x" skips the blanks,
// takes -3e2 and leaves the x, giving -300. Text without such a prefix gives NaN, yet null gives
// 0. A list goes through its text, "[1]", which starts with a bracket and so is NaN.
TEST(DynamicConversion, AsNumber) {
    const NumberCase cases[] = {
        {"null", Dynamic(), 0},
        {"true", Dynamic(true), 1},
        {"false", Dynamic(false), 0},
        {"int 7", Dynamic(7), 7},
        {"float 2.5", Dynamic(2.5), 2.5},
        {"text 42", Dynamic("42"), 42},
        {"text 4.5 then letters", Dynamic("4.5abc"), 4.5},
        {"leading blanks", Dynamic("  \t-3e2x"), -300},
        {"letters", Dynamic("abc"), NaN},
        {"empty text", Dynamic(""), NaN},
        {"sign only", Dynamic("-"), NaN},
        {"text of false", Dynamic("false"), NaN},
        {"list falls back to its text", Dynamic::array({1}), NaN},
        {"hex as strtod reads it", Dynamic("0x10"), 16},
    };
    for (const auto& c : cases) {
        double got = c.value.asNumber();
        // EXPECT_EQ would fail even for a correct NaN result, so this case needs its own branch.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.label << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.label;
        }
    }
}

// The game scripts' reading: decimal only, so hex and words are not numbers.
TEST(DynamicConversion, ScriptNumber) {
    // The rows that part from asNumber matter most: "0x10" stops at the x and gives 0 instead of
    // 16. An exponent counts only with digits, so "3e+" is 3. The words for infinity are NaN, but
    // a decimal too large for a double, 1e999, does become infinity.
    const NumberCase cases[] = {
        {"null", Dynamic(), 0},
        {"true", Dynamic(true), 1},
        {"int -4", Dynamic(-4), -4},
        {"float 0.25", Dynamic(0.25), 0.25},
        {"20x", Dynamic("20x"), 20},
        {"hex stops at x", Dynamic("0x10"), 0},
        {"inf is a word", Dynamic("inf"), NaN},
        {"nan is a word", Dynamic("nan"), NaN},
        {"-infinity", Dynamic("-infinity"), NaN},
        {"blanks, sign, fraction", Dynamic(" \t-12.5kg"), -12.5},
        {"point first", Dynamic(".5"), 0.5},
        {"trailing point", Dynamic("7."), 7},
        {"exponent", Dynamic("3e2"), 300},
        {"exponent without digits stays out", Dynamic("3e+"), 3},
        {"point alone", Dynamic("."), NaN},
        {"x", Dynamic("x"), NaN},
        {"empty", Dynamic(""), NaN},
        {"huge saturates to infinity", Dynamic("1e999"), std::numeric_limits<double>::infinity()},
        {"list read by its text", Dynamic::array({1}), NaN},
    };
    for (const auto& c : cases) {
        double got = platform::core::scriptNumber(c.value);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.label << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.label;
        }
    }
}

TEST(DynamicConversion, AsNumberIgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change how "4.5" reads or how 4.5 prints.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since the text behind the returned pointer may be overwritten by the next
    // setlocale call.
    std::string saved = old ? old : "C";
    bool switched = false;
    // Locale names differ between systems, so the first one that can be set is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    EXPECT_EQ(Dynamic("4.5").asNumber(), 4.5);
    // The comma has to end the number even where the locale treats it as the decimal sign, so
    // "4,5" reads as 4 and not 4.5.
    EXPECT_EQ(Dynamic("4,5").asNumber(), 4.0);
    EXPECT_EQ(Dynamic(4.5).toString(), "4.5");
    // Restored before the skip below, which returns from the test. NumberToStringIsPercent15g
    // compares with snprintf, whose output would otherwise contain commas.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}

// Only true, a number equal to 1 and the exact text "true" count as true. Other nonzero numbers do
// not, so 2 is false, and neither case nor blanks are forgiven in text.
TEST(DynamicConversion, AsBoolean) {
    const std::pair<Dynamic, bool> cases[] = {
        {Dynamic(true), true},     {Dynamic(1), true},      {Dynamic(1.0), true},     {Dynamic("true"), true},
        {Dynamic("TRUE"), false},  {Dynamic(" true"), false}, {Dynamic("1"), false},   {Dynamic(2), false},
        {Dynamic(0), false},       {Dynamic(false), false}, {Dynamic("false"), false}, {Dynamic(), false},
        {Dynamic(NaN), false},     {Dynamic::array({}), false},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.asBoolean(), expected) << value.toString();
}

// Fractions are cut toward zero, so -2.9 gives -2. Values beyond 32 bits stop at the nearest limit
// instead of wrapping, for text too: "99999999999" gives INT32_MAX. Whatever has no numeric
// reading gives 0.
TEST(DynamicConversion, AsInt) {
    const std::pair<Dynamic, int> cases[] = {
        {Dynamic(), 0},          {Dynamic(true), 1},         {Dynamic(2.9), 2},          {Dynamic(-2.9), -2},
        {Dynamic(NaN), 0},       {Dynamic(1e20), INT32_MAX}, {Dynamic(-1e20), INT32_MIN}, {Dynamic(" -12ab"), -12},
        {Dynamic("x12"), 0},     {Dynamic("+7"), 7},         {Dynamic("99999999999"), INT32_MAX},
        {Dynamic::map(), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.asInt(), expected) << value.toString();
}

// Null and empty text are the values that count as missing; 0, false and an empty list do not.
TEST(DynamicConversion, HasValueAndDefaultValue) {
    EXPECT_TRUE(Dynamic(0).hasValue());
    EXPECT_TRUE(Dynamic(false).hasValue());
    EXPECT_FALSE(Dynamic("").hasValue());
    EXPECT_FALSE(Dynamic().hasValue());
    EXPECT_TRUE(Dynamic::array({}).hasValue());

    // The default follows the kind of the value: integer 0 for ints and floats alike, empty text
    // for text, false for a boolean and null for a list.
    EXPECT_TRUE(Dynamic::identical(Dynamic(5).defaultValue(), Dynamic(0)));
    EXPECT_TRUE(Dynamic::identical(Dynamic(2.5).defaultValue(), Dynamic(0)));
    EXPECT_TRUE(Dynamic::identical(Dynamic("abc").defaultValue(), Dynamic("")));
    EXPECT_TRUE(Dynamic::identical(Dynamic(true).defaultValue(), Dynamic(false)));
    EXPECT_TRUE(Dynamic::array({1}).defaultValue().isNull());

    EXPECT_TRUE(Dynamic(1).isPrimitive());
    EXPECT_TRUE(Dynamic(false).isPrimitive());
    EXPECT_FALSE(Dynamic("1").isPrimitive());
    EXPECT_FALSE(Dynamic().isPrimitive());
}

// Whole floats print without a fraction and others with at most 15 significant digits, so 2.0 /
// 3.0 ends in a rounded 7. Text inside a list is not quoted, and lists have no blank after the
// comma while maps do.
TEST(DynamicText, Forms) {
    const std::pair<Dynamic, const char*> cases[] = {
        {Dynamic(), "null"},
        {Dynamic(true), "true"},
        {Dynamic(false), "false"},
        {Dynamic(-12), "-12"},
        {Dynamic(9.0), "9"},
        {Dynamic(-1.0), "-1"},
        {Dynamic(2.5), "2.5"},
        {Dynamic(1.0 / 3.0), "0.333333333333333"},
        {Dynamic(2.0 / 3.0), "0.666666666666667"},
        {Dynamic(0.00001), "1e-05"},
        {Dynamic(1e20), "1e+20"},
        {Dynamic(1000000.0), "1000000"},
        {Dynamic(NaN), "NaN"},
        {Dynamic(std::numeric_limits<double>::infinity()), "Infinity"},
        {Dynamic("text"), "text"},
        {Dynamic::array({1, "a", Dynamic()}), "[1,a,null]"},
        {Dynamic::map({{"a", 1}, {"b", 2.5}}), "{a: 1, b: 2.5}"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.toString(), expected);
}

// The one number-to-text: what the configuration's change lines and the start-up traces print
// (integers without ".0"), and what a script sees.
TEST(DynamicText, NumberToString) {
    // Fifteen significant digits decide the form. 1e15 needs sixteen, so it changes to an
    // exponent, and 0.1 + 0.2 rounds to 0.3 although the double is slightly larger. Negative zero
    // keeps its sign; a negative NaN does not.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {3.0, "3"},
        {-480.0, "-480"},
        {123456789012345.0, "123456789012345"},  // 15 digits: still plain
        {1e15, "1e+15"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {0.1 + 0.2, "0.3"},
        {1.5e-7, "1.5e-07"},
        {0.0001, "0.0001"},
        {1e308, "1e+308"},
        {5e-324, "4.94065645841247e-324"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {-NaN, "NaN"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(platform::core::numberToString(value), expected);
}

// It is printf's "%.15g" in the C locale (the test process runs in it) for every finite double.
TEST(DynamicText, NumberToStringIsPercent15g) {
    // A fixed start gives the same sequence on each run, so the index in a failure message can be
    // reproduced. It must not be zero, because the shifts and xors below would then yield zero for
    // ever.
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double d;
        // Takes the raw bits as a double, which reaches tiny, huge and non-finite values that
        // arithmetic on ordinary numbers would rarely produce.
        std::memcpy(&d, &bits, sizeof d);
        // Random bit patterns are seldom whole numbers of moderate size, so odd rounds convert an
        // integer instead. The shift varies the magnitude: a shift of 59 leaves only -16 to 15.
        if (i % 2) d = static_cast<double>(static_cast<std::int64_t>(bits) >> (i % 60));  // integers too
        // printf spells these values in its own way, "inf" and "nan", while numberToString gives
        // "Infinity" and "NaN".
        if (!std::isfinite(d)) continue;
        char expected[40];
        std::snprintf(expected, sizeof expected, "%.15g", d);
        // Stops at the first mismatch, which keeps one fault from printing thousands of failures.
        ASSERT_EQ(platform::core::numberToString(d), expected) << i;
    }
}

TEST(DynamicText, ListHoldingItselfStillPrints) {
    Dynamic list = Dynamic::array({1});
    // The list is stored by reference, so it now contains itself. Printing must stop descending at
    // some point; the exact text is left open.
    list.push(list);
    EXPECT_FALSE(list.toString().empty());
    list.getArray()->clear();  // break the cycle so the list is freed
}

// An unsigned 32-bit value keeps its bits and may turn negative: 0xFF000000 is stored as
// -16777216. Wider integers stay ints when they fit in 32 bits, as 5 does, and become floats
// otherwise, as 1 << 40 does.
TEST(DynamicValues, IntegerConstructionKinds) {
    EXPECT_TRUE(Dynamic(std::uint32_t(0xFF000000u)).isInt());
    EXPECT_EQ(Dynamic(std::uint32_t(0xFF000000u)).getInt(), static_cast<std::int32_t>(0xFF000000u));
    EXPECT_TRUE(Dynamic(std::int64_t(5)).isInt());
    EXPECT_TRUE(Dynamic(std::int64_t(1) << 40).isFloat());
    EXPECT_TRUE(Dynamic(std::size_t(3)).isInt());
    EXPECT_TRUE(Dynamic(static_cast<const char*>(nullptr)).isNull());
}

// Booleans, ints and floats compare by numeric value, so true equals 1 but not 2. Text does not
// equal a number or boolean it spells, and null equals only null here. Two separate containers
// differ even when both are empty.
TEST(DynamicEquality, ValueEquality) {
    struct Case {
        Dynamic a, b;
        bool equal;
    };
    const Case cases[] = {
        {Dynamic(), Dynamic(), true},
        {Dynamic(), Dynamic(0), false},
        {Dynamic(), Dynamic(""), false},
        {Dynamic(1), Dynamic(1.0), true},
        {Dynamic(true), Dynamic(1), true},
        {Dynamic(false), Dynamic(0.0), true},
        {Dynamic(true), Dynamic(2), false},
        {Dynamic("1"), Dynamic(1), false},
        {Dynamic("true"), Dynamic(true), false},
        {Dynamic(std::string("ab")), Dynamic(std::string("a") + "b"), true},
        {Dynamic(NaN), Dynamic(NaN), false},
        {Dynamic::array({}), Dynamic::array({}), false},
        {Dynamic::map(), Dynamic::map(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " vs " << c.b.toString();
        // The operands are swapped to check that equality is symmetric across kinds.
        EXPECT_EQ(c.b == c.a, c.equal) << c.b.toString() << " vs " << c.a.toString();
    }
}

// Copying a Dynamic that holds a container copies the reference, so a change made through one copy
// shows in the other. Code that needs independent contents has to use deepCopy.
TEST(DynamicEquality, ContainersAreSharedReferences) {
    Dynamic list = Dynamic::array({1, 2});
    Dynamic sameList = list;
    sameList.push(3);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list == sameList);

    Dynamic map = Dynamic::map();
    Dynamic other = map;
    other.set("k", "v");
    EXPECT_EQ(map.get("k").getString(), "v");
    EXPECT_TRUE(map == other);
}

// Identity comes from the call to Dynamic::function, not from the body: f and g wrap the same
// lambda and still differ, while a copy of f equals f.
TEST(DynamicEquality, FunctionsHaveIdentity) {
    auto body = [](DynamicArray&) { return Dynamic(1); };
    Dynamic f = Dynamic::function(body);
    Dynamic g = Dynamic::function(body);
    Dynamic sameF = f;
    EXPECT_TRUE(f == sameF);
    EXPECT_FALSE(f == g);
    EXPECT_EQ(f().getInt(), 1);
}

// The failure must arrive as a ScriptError carrying text, so a plain return or another exception
// type fails the test.
TEST(DynamicEquality, CallingANonFunctionIsATextError) {
    DynamicArray args;
    try {
        Dynamic(3).call(args);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_TRUE(e.isText());
    }
}

// Only the sign of the result is part of the contract. A text sorts after its own prefix, and null
// sorts before even the empty text. The byte 0xC3 is 195, above the 122 of "z"; read as a signed
// char it would be negative and sort first.
TEST(DynamicOrder, CompareTextIsUnsignedBytewise) {
    EXPECT_LT(Dynamic::compareText(Dynamic("abc"), Dynamic("abd")), 0);
    EXPECT_LT(Dynamic::compareText(Dynamic("ab"), Dynamic("abc")), 0);
    EXPECT_GT(Dynamic::compareText(Dynamic("b"), Dynamic("abc")), 0);
    EXPECT_EQ(Dynamic::compareText(Dynamic("x"), Dynamic("x")), 0);
    // Bytes above 127 sort after ASCII, as unsigned values.
    EXPECT_GT(Dynamic::compareText(Dynamic("\xC3\xA9"), Dynamic("z")), 0);
    EXPECT_LT(Dynamic::compareText(Dynamic(), Dynamic("")), 0);
    EXPECT_GT(Dynamic::compareText(Dynamic("a"), Dynamic()), 0);
    EXPECT_EQ(Dynamic::compareText(Dynamic(), Dynamic()), 0);
}

TEST(DynamicContainers, MapsKeepInsertionOrder) {
    Dynamic map = Dynamic::map();
    for (const char* k : {"zeta", "alpha", "mid", "beta"}) map.set(k, k);
    map.set("alpha", 1);  // replacing keeps the position
    std::vector<std::string> keys;
    for (const auto& [k, v] : *map.getMap()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
    map.getMap()->remove("alpha");
    // Removing from the middle closes the gap without reordering the rest. The lookup of "beta"
    // afterwards shows that its position was updated too.
    EXPECT_EQ(map.getMap()->keys(), (std::vector<std::string>{"zeta", "mid", "beta"}));
    EXPECT_EQ(map.get("beta").getString(), "beta");
    // Removing the last and the first keeps every lookup on the entry that moved.
    map.getMap()->remove("beta");
    map.getMap()->remove("zeta");
    map.set("omega", 2);
    EXPECT_EQ(map.getMap()->keys(), (std::vector<std::string>{"mid", "omega"}));
    EXPECT_EQ(map.get("mid").getString(), "mid");
    EXPECT_EQ(map.get("omega").getInt(), 2);
    // Removing an absent key reports false and is not an error.
    EXPECT_FALSE(map.getMap()->remove("zeta"));

    Dynamic ints = Dynamic::intMap();
    ints.setKey(30, "a");
    ints.setKey(-1, "b");
    ints.setKey(7, "c");
    // Integer keys also come back in insertion order, not sorted, and a negative key is an
    // ordinary key.
    EXPECT_EQ(ints.getIntMap()->keys(), (std::vector<std::int32_t>{30, -1, 7}));
    EXPECT_EQ(ints.getKey(-1).getString(), "b");
    EXPECT_TRUE(ints.getKey(99).isNull());
}

// A bad index, a text key on a list and an index on a number all read as null without an error.
// Writing is different: index 3 on a one-element list extends it to four, with nulls in slots 1
// and 2.
TEST(DynamicContainers, ReadsOutsideGiveNull) {
    Dynamic list = Dynamic::array({1});
    EXPECT_TRUE(list.get(5).isNull());
    EXPECT_TRUE(list.get("k").isNull());
    EXPECT_TRUE(Dynamic(3).get(0).isNull());
    list.set(3, "x");
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[2].isNull());
}

// Writing past the end grows the array with nulls by a bounded amount; a stray huge index is a
// text error that names it and leaves the array as it was.
TEST(DynamicContainers, IndexWritesGrowByABoundedAmount) {
    // The limit counts from the current length, so the highest writable index is length + MAX - 1.
    // For three elements, 3 + MAX - 1 is accepted and 3 + MAX refused.
    constexpr std::size_t MAX = Dynamic::MAX_GROWTH;
    struct Case {
        std::size_t length, index;
        bool grows;
    } cases[] = {
        {0, 0, true},          {0, MAX - 1, true},   {0, MAX, false},
        {3, 1, true},          {3, 3 + MAX - 1, true}, {3, 3 + MAX, false},
        {0, 1000000000, false}, {2, SIZE_MAX, false},  // index + 1 would wrap to 0
    };
    for (const auto& c : cases) {
        Dynamic list = Dynamic::array(DynamicArray(c.length, Dynamic(1)));
        // The result is empty when the write succeeds and holds the error text when it throws.
        auto error = platform::core::catchTextError([&] { list.set(c.index, "x"); });
        if (c.grows) {
            EXPECT_FALSE(error) << c.index << ": " << *error;
            // A write inside the list leaves its length alone: length 3 with index 1 stays 3,
            // while length 0 with index MAX - 1 grows to MAX.
            EXPECT_EQ(list.size(), std::max(c.length, c.index + 1)) << c.index;
            EXPECT_EQ(list.get(c.index).getString(), "x") << c.index;
        } else {
            // An assertion rather than an expectation, because the checks below dereference the
            // error.
            ASSERT_TRUE(error) << c.index;
            EXPECT_NE(error->find("array index " + std::to_string(c.index) + " is outside 0.." +
                                  std::to_string(c.length + MAX - 1)),
                      std::string::npos)
                << *error;
            EXPECT_NE(error->find("int-keyed map"), std::string::npos) << *error;
            EXPECT_EQ(list.size(), c.length);
        }
    }
}

// Lists and maps are duplicated at every level tested here, while objects and functions remain the
// same instances in both trees. A change to a shared object is therefore visible from the original
// and the copy.
TEST(DynamicCopy, DeepCopyCopiesContainersAndSharesObjects) {
    auto object = std::make_shared<platform::core::Object>();
    Dynamic fn = Dynamic::function([](DynamicArray&) { return Dynamic(); });
    Dynamic inner = Dynamic::array({1, 2});
    Dynamic original = Dynamic::map({{"list", inner}, {"obj", Dynamic(object)}, {"fn", fn}, {"n", 5}});
    Dynamic copy = original.deepCopy();

    EXPECT_FALSE(copy == original);
    EXPECT_FALSE(copy.get("list") == inner);
    EXPECT_EQ(copy.get("list").size(), 2u);
    // Growing the copied list to three elements must leave the original at two.
    copy.get("list").push(3);
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_TRUE(copy.get("obj") == original.get("obj"));
    EXPECT_TRUE(copy.get("fn") == fn);
    EXPECT_EQ(copy.get("n").getInt(), 5);
    EXPECT_EQ(copy.getMap()->keys(), original.getMap()->keys());
}

// The copy must repeat the shape of the original: two slots holding one list again hold one list,
// and the self-reference leads to the new outer list, not the old one. Copying each reference
// separately would split the shared list and not end on the cycle.
TEST(DynamicCopy, SharedAndCyclicContainersAreCopiedOnce) {
    Dynamic shared = Dynamic::array({1});
    Dynamic outer = Dynamic::array({shared, shared});
    outer.push(outer);
    Dynamic copy = outer.deepCopy();
    EXPECT_TRUE(copy.get(0) == copy.get(1));
    EXPECT_FALSE(copy.get(0) == shared);
    EXPECT_TRUE(copy.get(2) == copy);
    // The copy has a cycle of its own, so both lists need clearing to be freed.
    outer.getArray()->clear();
    copy.getArray()->clear();
}

}  // namespace
