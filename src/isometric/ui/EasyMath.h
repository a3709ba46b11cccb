// Small geometric and list computations for behaviour scripts: list extremes and mean, distances
// and angles between points or actor centres, an actor's speed and heading. Every value may be of
// any type and is read as a number by one rule (`numberOf`); actors are reached by method name.
// Called by the enemy manager, the movement and trap behaviours, and by name.
#pragma once

#include "platform/core/Dynamic.h"

#include <optional>
#include <string>

class EasyMath {
public:
    // Radians to degrees. 180 / 3.1415926535897, a little above 180 / pi, so a right angle is
    // 90.00000000000267: behaviours compare against values made with it.
    static constexpr double DEGREES = 57.29577951308402;

    // The largest, smallest and mean element of an array, each read by `numberOf`; 0 for an
    // empty list or a value that is no array. A NaN element after the first never wins, a NaN
    // first one stays; the mean of a list holding NaN is NaN.
    static double max_list(const platform::core::Dynamic& list);
    static double min_list(const platform::core::Dynamic& list);
    static double avg_list(const platform::core::Dynamic& list);

    static double distance_between_points(const platform::core::Dynamic& x1, const platform::core::Dynamic& y1,
                                          const platform::core::Dynamic& x2, const platform::core::Dynamic& y2);
    // The direction from point 2 towards point 1, atan2 of the differences: 0 right, 90 down the
    // screen. Radians for the unit "radians" exactly, degrees for any other.
    static double angle_between_points(const platform::core::Dynamic& unit, const platform::core::Dynamic& x1,
                                       const platform::core::Dynamic& y1, const platform::core::Dynamic& x2,
                                       const platform::core::Dynamic& y2);
    // Between the centres (getXCenter, getYCenter by name) of two actors; an actor that lacks the
    // method (or is none) raises the text error "Null Function Pointer".
    static double distance_to_target(const platform::core::Dynamic& first, const platform::core::Dynamic& second);
    // The direction from the second actor's centre towards the first's.
    static double angle_to_target(const platform::core::Dynamic& unit, const platform::core::Dynamic& first,
                                  const platform::core::Dynamic& second);
    // "magnitude": the speed from getXVelocity and getYVelocity; "angle (radians)": the heading in
    // radians; any other kind, none included: the heading in degrees.
    static double velocity_calc(const platform::core::Dynamic& kind, const platform::core::Dynamic& actor);

    // A value of any type as a double: null 0, a number its value, true 1 and false 0, a text the
    // number written at its start (0 when none), anything else 0. The one rule of the toolkit's
    // by-name arguments.
    static double numberOf(const platform::core::Dynamic& value);
    // x1 - x2 for two coordinates: two integers subtract in 64 bits (their 32-bit difference can
    // overflow), anything else as doubles.
    static double difference(const platform::core::Dynamic& a, const platform::core::Dynamic& b);
    // A unit or kind as text: a text itself, null none (it matches no key), anything else its text
    // form.
    static std::optional<std::string> keyOf(const platform::core::Dynamic& value);
};
