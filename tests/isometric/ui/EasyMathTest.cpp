// The behaviours' maths by name: lists of any values, point and centre distances and angles to
// the last digit (the degree factor is a little above 180 / pi), 64-bit integer differences, an
// actor's speed and heading, and the error of an actor that cannot answer.
#include "isometric/ui/EasyMath.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/ui/VLabel.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Goes through the class registry by name, so a test that sets it beside the direct call also
// checks that the method is registered and takes its arguments in the same order.
Dynamic call(const char* name, DynamicArray args) {
    return platform::core::ClassRegistry::find("EasyMath")->callStatic(name, args);
}

Dynamic list(std::initializer_list<Dynamic> items) { return Dynamic::array(items); }

// An actor without normal physics: its centre is its real position, its velocity its own speed.
std::shared_ptr<com::quorbel::models::Actor> actorAt(double x, double y, double vx = 0, double vy = 0) {
    auto a = std::make_shared<com::quorbel::models::Actor>();
    a->physicsMode = 1;
    a->realX = x;
    a->realY = y;
    a->xSpeed = vx;
    a->ySpeed = vy;
    return a;
}

TEST(EasyMath, ListsReadEveryElementAsANumber) {
    const double nan = std::nan("");
    struct Case {
        Dynamic list;
        double max, min, avg;
    };
    // An element that is no number reads as 0 but still counts in the length: {1, 2, "none"} has
    // minimum 0 and average 3 / 3 = 1. A NaN in first place stays both maximum and minimum, while
    // one further in is passed over, so {1, NaN, 3} still gives 3 and 1. The average is NaN either
    // way.
    const Case cases[] = {
        {list({-3, -1, -7}), -1, -7, -11.0 / 3},
        {list({4, 9}), 9, 4, 6.5},
        {list({}), 0, 0, 0},
        {list({1, 2, "none"}), 2, 0, 1},
        {list({2, "10"}), 10, 2, 6},
        {list({"a", "b"}), 0, 0, 0},
        {list({true, false, Dynamic()}), 1, 0, 1.0 / 3},
        {list({1, nan, 3}), 3, 1, nan},
        {list({nan, 5}), nan, nan, nan},
        {Dynamic("12"), 0, 0, 0},  // no array: length 0
        {Dynamic::map({{"0", Dynamic(4)}}), 0, 0, 0},
        {Dynamic(), 0, 0, 0},
    };
    // NaN is unequal to itself, so an expected NaN has to be matched with isnan; == would fail
    // those rows.
    auto same = [](double got, double want) { return std::isnan(want) ? std::isnan(got) : got == want; };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(EasyMath::max_list(c.list), c.max)) << c.list.toString();
        EXPECT_TRUE(same(EasyMath::min_list(c.list), c.min)) << c.list.toString();
        EXPECT_TRUE(same(EasyMath::avg_list(c.list), c.avg)) << c.list.toString();
    }
    // A maximum that started from 0 would answer 0 for this all-negative list.
    EXPECT_EQ(call("max_list", {list({-3, -1})}).getFloat(), -1);
}

TEST(EasyMath, PointDistancesAndAnglesToTheLastDigit) {
    struct Case {
        Dynamic unit, x1, y1, x2, y2;
        double distance, angle;
    };
    // The angle is that of the first point minus the second: (0, 0) - (3, 4) = (-3, -4), about
    // -126.87 degrees. Only the exact text "radians" selects radians; a capital, a trailing blank
    // or null gives degrees. The mixed row reads true as 1, null as 0, "0.5e1" as 5 and "x" as 0,
    // so its difference is (-4, 0): distance 4, angle 180.
    const Case cases[] = {
        {"degrees", 0, 0, 3, 4, 5, -126.86989764584777},
        {"degrees", "3", 0, 0, 4, 5, -53.13010235415755},
        {"degrees", 10, 10, 0, 0, std::sqrt(200.0), 45.000000000001336},
        {"radians", 10, 10, 0, 0, std::sqrt(200.0), std::numbers::pi / 4},
        {"Radians", 10, 10, 0, 0, std::sqrt(200.0), 45.000000000001336},
        {"radians ", 10, 10, 0, 0, std::sqrt(200.0), 45.000000000001336},
        {Dynamic(), 10, 10, 0, 0, std::sqrt(200.0), 45.000000000001336},
        {"degrees", 0, -5, 0, 0, 5, -90.00000000000267},
        {"degrees", -5, 0, 0, 0, 5, 180.00000000000534},
        {"degrees", 7, 7, 7, 7, 0, 0},
        {"degrees", true, Dynamic(), "0.5e1", "x", 4, 180.00000000000534},
        // Integers subtract in 64 bits: 2^31 - 1 - (-2^31) overflowed 32.
        {"degrees", INT32_MAX, 0, INT32_MIN, 0, 4294967295.0, 0},
    };
    for (const Case& c : cases) {
        const std::string what = c.x1.toString() + "," + c.y1.toString() + " " + c.x2.toString() + "," + c.y2.toString();
        // Compared exactly on purpose: a tolerance would accept 45 for 45.000000000001336 and hide
        // a changed degree factor.
        EXPECT_EQ(EasyMath::distance_between_points(c.x1, c.y1, c.x2, c.y2), c.distance) << what;
        EXPECT_EQ(EasyMath::angle_between_points(c.unit, c.x1, c.y1, c.x2, c.y2), c.angle) << c.unit.toString() << " " << what;
        EXPECT_EQ(call("angle_between_points", {c.unit, c.x1, c.y1, c.x2, c.y2}).getFloat(), c.angle) << what;
    }
    // One below the 32-bit range, so a 32-bit subtraction could not hold it.
    EXPECT_EQ(EasyMath::difference(Dynamic(INT32_MIN), Dynamic(1)), -2147483649.0);
}

TEST(EasyMath, ActorCentresGiveDistanceAndTheDirectionFromTheSecond) {
    const Dynamic first(actorAt(10, 10));
    const Dynamic second(actorAt(0, 0));
    EXPECT_EQ(EasyMath::distance_to_target(first, second), std::sqrt(200.0));
    EXPECT_EQ(EasyMath::angle_to_target(Dynamic("degrees"), first, second), 45.000000000001336);
    // Swapping the actors turns the difference (10, 10) into (-10, -10), which points the opposite
    // way: -3 pi / 4, not -pi / 4.
    EXPECT_EQ(EasyMath::angle_to_target(Dynamic("radians"), second, first), -3 * std::numbers::pi / 4);
    EXPECT_EQ(call("distance_to_target", {first, second}).getFloat(), std::sqrt(200.0));
}

TEST(EasyMath, VelocityCalcTakesTheKindThenTheActor) {
    const Dynamic actor(actorAt(0, 0, 3, -4));
    // The velocity (3, -4) has length 5 and an angle of about -0.927 radians, or -53.13 degrees.
    // Kinds match exactly; "Magnitude", null and the number 5 all fall through to the angle in
    // degrees.
    const std::pair<Dynamic, double> cases[] = {
        {Dynamic("magnitude"), 5},
        {Dynamic("angle (radians)"), -0.9272952180016122},
        {Dynamic("angle"), -53.13010235415755},
        {Dynamic("Magnitude"), -53.13010235415755},
        {Dynamic(), -53.13010235415755},
        {Dynamic(5), -53.13010235415755},
    };
    for (const auto& [kind, want] : cases) {
        EXPECT_EQ(EasyMath::velocity_calc(kind, actor), want) << kind.toString();
        EXPECT_EQ(call("velocity_calc", {kind, actor}).getFloat(), want) << kind.toString();
    }
}

TEST(EasyMath, AnActorThatCannotAnswerRaisesNullFunctionPointer) {
    const Dynamic actor(actorAt(0, 0));
    const Dynamic cases[] = {Dynamic(), Dynamic("actor"), Dynamic(std::make_shared<VLabel>())};
    for (const Dynamic& bad : cases) {
        // The unary plus turns each captureless lambda into a plain function pointer; without it
        // the three have different types and cannot share one list. The second lambda swaps its
        // arguments, so the bad value is tried as the second actor there and as the first in
        // distance_to_target.
        for (auto f : {+[](const Dynamic& a, const Dynamic& b) { EasyMath::distance_to_target(a, b); },
                       +[](const Dynamic& a, const Dynamic& b) { EasyMath::angle_to_target(Dynamic("degrees"), b, a); },
                       +[](const Dynamic& a, const Dynamic&) { EasyMath::velocity_calc(Dynamic("magnitude"), a); }}) {
            try {
                f(bad, actor);
                ADD_FAILURE() << bad.toString() << " answered";
            } catch (const platform::core::Error& e) {
                EXPECT_STREQ(e.what(), "Null Function Pointer");
            }
        }
    }
}

TEST(EasyMath, NumbersOfAnyValue) {
    // Text gives its leading number after blanks, exponent included: " 40px" is 40 and "1e3x" is
    // 1000, but "px40" is 0. An array is 0 even when it holds a single number.
    const std::pair<Dynamic, double> cases[] = {
        {Dynamic(), 0},       {Dynamic(7), 7},     {Dynamic(-2.5), -2.5},       {Dynamic(true), 1},
        {Dynamic(false), 0},  {Dynamic(" 40px"), 40}, {Dynamic("1e3x"), 1000}, {Dynamic("px40"), 0},
        {Dynamic(""), 0},     {list({5}), 0},      {Dynamic(std::make_shared<VLabel>()), 0},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(EasyMath::numberOf(value), want) << value.toString();
}

}  // namespace
