// Whole numbers with "," between groups of three digits, the lowest int included.
#include "isometric/ui/VStringUtils.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(VStringUtils, NumbersGetACommaBetweenGroupsOfThree) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},         {999, "999"},         {-999, "-999"},         {1000, "1,000"},
        {-1000, "-1,000"}, {100000, "100,000"}, {1234567, "1,234,567"}, {2147483647, "2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(VStringUtils::numberComma(n), text);
}

}  // namespace
