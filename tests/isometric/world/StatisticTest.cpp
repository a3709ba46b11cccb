// A statistic: its copy, and the one reading of its value as a number, a whole number and a text
// that the equipment rules use.
#include "isometric/world/Statistic.h"

#include <gtest/gtest.h>

#include <limits>

using platform::core::Dynamic;

namespace {

// Exercises Statistic directly, with no engine or world set up. copy() is compared member by
// member, and the static readers numberOf, wholeOf and textOf run over one table of Dynamic
// values, so each row pins three readings of the same input.
TEST(Statistic, ACopyKeepsNameValueAndHiddenAndSharesTheValue) {
    Statistic s("Fuel", Dynamic());
    s.hidden = true;
    auto c = s.copy();
    EXPECT_EQ(c->name, "Fuel");
    EXPECT_TRUE(c->value.isNull());
    EXPECT_TRUE(c->hidden);
    Statistic t("AC", Dynamic("3"));
    EXPECT_EQ(t.copy()->value.toString(), "3");
    EXPECT_FALSE(t.copy()->hidden);
}

TEST(Statistic, ValuesReadAsNumbersWholeNumbersAndTexts) {
    struct Case {
        Dynamic value;
        double number;
        int whole;
        const char* text;
    };
    // Whole numbers are cut toward zero (2.9 gives 2, -1.5 gives -1), and "  4 kg" reads as 4
    // despite its spaces and unit. "heavy", "nan", empty text and null all read as 0, while 1e20
    // is held at the int32 maximum.
    const Case cases[] = {
        {Dynamic("3"), 3, 3, "3"},
        {Dynamic("2.9"), 2.9, 2, "2.9"},
        {Dynamic("-1.5"), -1.5, -1, "-1.5"},
        {Dynamic("  4 kg"), 4, 4, "  4 kg"},
        {Dynamic("heavy"), 0, 0, "heavy"},
        {Dynamic(""), 0, 0, ""},
        {Dynamic(7), 7, 7, "7"},
        {Dynamic(2.5), 2.5, 2, "2.5"},
        {Dynamic(true), 1, 1, "true"},
        {Dynamic(), 0, 0, "null"},
        {Dynamic(1e20), 1e20, std::numeric_limits<std::int32_t>::max(), "1e+20"},
        {Dynamic("nan"), 0, 0, "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Statistic::numberOf(c.value), c.number) << c.text;
        EXPECT_EQ(Statistic::wholeOf(c.value), c.whole) << c.text;
        EXPECT_EQ(Statistic::textOf(c.value), c.text);
    }
}

}  // namespace
