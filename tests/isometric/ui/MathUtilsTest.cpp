// Range tests: bounds included or excluded, never reordered, NaN outside every range; by name
// the arguments are any values.
#include "isometric/ui/MathUtils.h"

#include "platform/core/ClassRegistry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Runs both range tests over one table, so that each value shows where they differ: 5 in 5 to 10
// is between but not strictly between. Swapped bounds such as 10 to 5 hold nothing, not even 7. A
// NaN in any of the three places gives false, since comparisons with NaN are false.
TEST(MathUtils, BetweenIncludesItsBoundsAndStrictlyBetweenExcludesThem) {
    const double nan = std::nan("");
    struct Case {
        double value, low, high;
        bool between, strictly;
    };
    const Case cases[] = {
        {5, 5, 10, true, false},  {10, 10, 10, true, false}, {7, 10, 5, false, false}, {7, 5, 10, true, true},
        {10, 5, 10, true, false}, {4.999, 5, 10, false, false}, {nan, 0, 1, false, false}, {0.5, nan, 1, false, false},
        {0.5, 0, nan, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtils::between(c.value, c.low, c.high), c.between) << c.value << " " << c.low << " " << c.high;
        EXPECT_EQ(MathUtils::strictlyBetween(c.value, c.low, c.high), c.strictly) << c.value << " " << c.low << " " << c.high;
    }
}

TEST(MathUtils, ByNameEachArgumentIsReadAsANumber) {
    using platform::core::Dynamic;
    const auto* cls = platform::core::ClassRegistry::find("MathUtils");
    ASSERT_TRUE(cls);
    // "5 apples" reads as 5 and true as 1, so this asks for 5 between 1 and 5: true with the
    // bounds included, false without them.
    platform::core::DynamicArray args{Dynamic("5 apples"), Dynamic(true), Dynamic(5)};
    EXPECT_TRUE(cls->callStatic("between", args).getBool());
    EXPECT_FALSE(cls->callStatic("strictlyBetween", args).getBool());
    platform::core::DynamicArray absent{Dynamic(0)};  // 0 between 0 and 0
    EXPECT_TRUE(cls->callStatic("between", absent).getBool());
}

}  // namespace
