/*
 * Computes list extremes and means, distances and directions for scripts. Values of any type
 * become doubles through numberOf, either directly, through difference for coordinates, or through
 * ask, which calls an actor's getter by name. Directions are worked out in radians with atan2 and
 * turned into degrees only at the end. The registration wraps each operation in byName, which
 * fills absent arguments with null; no state is kept.
 */
#include "isometric/ui/EasyMath.h"

#include "isometric/core/ByNameCall.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"

#include <cmath>
#include <cstdint>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// An actor's number by method name; what cannot answer raises the scripts' own error text.
double ask(const Dynamic& actor, const char* method) {
    // A value that is no object and an object without the method end in the same error. An answer
    // of another type is no error: numberOf reads it, so a getter returning null counts 0.
    Dynamic result;
    platform::core::Object* self = actor.objectPointer();
    if (!self || !isometric_fields::callMethodByName(*self, method, {}, &result))
        platform::core::fail("Null Function Pointer");
    return EasyMath::numberOf(result);
}

double inUnit(const Dynamic& unit, double radians) {
    // A null unit has no key, compares unequal to the text and so gives degrees.
    return EasyMath::keyOf(unit) == "radians" ? radians : radians * EasyMath::DEGREES;
}

// Length 0 for anything that is no array: a map has no elements by index.
std::size_t lengthOf(const Dynamic& list) { return list.isArray() ? list.size() : 0; }

template <class Better>
double extreme(const Dynamic& list, Better better) {
    const std::size_t n = lengthOf(list);
    if (n == 0) return 0;
    // The first element seeds the result, so a list of negative numbers is not measured against 0.
    // For [3, true, null] the values are 3, 1 and 0: the largest is 3, the smallest 0.
    double result = EasyMath::numberOf(list.get(0));
    for (std::size_t i = 1; i < n; ++i) {
        const double v = EasyMath::numberOf(list.get(i));
        if (better(v, result)) result = v;
    }
    return result;
}

}  // namespace

double EasyMath::numberOf(const Dynamic& value) {
    if (value.isInt()) return value.getInt();
    if (value.isFloat()) return value.getFloat();
    if (value.isBool()) return value.getBool() ? 1 : 0;
    if (value.isString()) {
        const double d = platform::core::parseNumberPrefix(value.getString());
        // Only a text without a number is turned from NaN into 0; a float NaN returned above goes
        // on to the caller unchanged.
        return std::isnan(d) ? 0 : d;
    }
    return 0;
}

double EasyMath::difference(const Dynamic& a, const Dynamic& b) {
    // For 2147483647 and −1 this gives 2147483648, which a double holds exactly.
    if (a.isInt() && b.isInt()) return static_cast<double>(std::int64_t{a.getInt()} - std::int64_t{b.getInt()});
    return numberOf(a) - numberOf(b);
}

std::optional<std::string> EasyMath::keyOf(const Dynamic& value) {
    // The empty optional keeps a null apart from a text that happens to read "null".
    if (value.isNull()) return std::nullopt;
    if (value.isString()) return value.getString();
    return value.toString();
}

double EasyMath::max_list(const Dynamic& list) {
    return extreme(list, [](double v, double best) { return v > best; });
}

double EasyMath::min_list(const Dynamic& list) {
    return extreme(list, [](double v, double best) { return v < best; });
}

double EasyMath::avg_list(const Dynamic& list) {
    const std::size_t n = lengthOf(list);
    if (n == 0) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += numberOf(list.get(i));
    // Elements that are no numbers add 0 but still count in n: [4, null] has the mean 2.
    return sum / static_cast<double>(n);
}

double EasyMath::distance_between_points(const Dynamic& x1, const Dynamic& y1, const Dynamic& x2, const Dynamic& y2) {
    const double dx = difference(x1, x2);
    const double dy = difference(y1, y2);
    return std::sqrt(dx * dx + dy * dy);
}

double EasyMath::angle_between_points(const Dynamic& unit, const Dynamic& x1, const Dynamic& y1, const Dynamic& x2,
                                      const Dynamic& y2) {
    // The result lies between −180 and 180 degrees; swapping the points turns it by half a turn,
    // and two equal points give 0.
    return inUnit(unit, std::atan2(difference(y1, y2), difference(x1, x2)));
}

double EasyMath::distance_to_target(const Dynamic& first, const Dynamic& second) {
    // The calls in this order: a script's getter may count them.
    const double dx = ask(first, "getXCenter") - ask(second, "getXCenter");
    const double dy = ask(first, "getYCenter") - ask(second, "getYCenter");
    return std::sqrt(dx * dx + dy * dy);
}

double EasyMath::angle_to_target(const Dynamic& unit, const Dynamic& first, const Dynamic& second) {
    // The vertical centres are asked for before the horizontal ones, the reverse of
    // distance_to_target; separate statements keep that order for getters with side effects.
    const double dy = ask(first, "getYCenter") - ask(second, "getYCenter");
    const double dx = ask(first, "getXCenter") - ask(second, "getXCenter");
    return inUnit(unit, std::atan2(dy, dx));
}

double EasyMath::velocity_calc(const Dynamic& kind, const Dynamic& actor) {
    const auto key = keyOf(kind);
    // The kinds are not the units of inUnit: "radians" alone matches neither text here and gives
    // the heading in degrees.
    if (key == "magnitude") {
        const double vx = ask(actor, "getXVelocity");
        const double vy = ask(actor, "getYVelocity");
        return std::sqrt(vx * vx + vy * vy);
    }
    // The heading asks for the vertical speed first, the magnitude for the horizontal one. An
    // actor at rest has the heading 0.
    const double vy = ask(actor, "getYVelocity");
    const double vx = ask(actor, "getXVelocity");
    const double radians = std::atan2(vy, vx);
    return key == "angle (radians)" ? radians : radians * DEGREES;
}

namespace {

// By name every operation takes any values (absent ones null) and answers a double.
template <std::size_t N, class F>
platform::core::NativeFunction byName(F f) {
    // N picks one call at compile time, so an operation with more than five parameters needs a
    // branch of its own. Surplus arguments are ignored.
    return [f](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        if constexpr (N == 1) return Dynamic(f(arg(0)));
        if constexpr (N == 2) return Dynamic(f(arg(0), arg(1)));
        if constexpr (N == 3) return Dynamic(f(arg(0), arg(1), arg(2)));
        if constexpr (N == 4) return Dynamic(f(arg(0), arg(1), arg(2), arg(3)));
        if constexpr (N == 5) return Dynamic(f(arg(0), arg(1), arg(2), arg(3), arg(4)));
    };
}

}  // namespace

ORVINT_REGISTER_STATICS(EasyMath, "EasyMath") {
    // Each number must equal the operation's parameter count, or the call inside byName does not
    // compile. numberOf, difference and keyOf are left out, so they serve C++ callers.
    c.rawStaticMethod("max_list", byName<1>(&EasyMath::max_list))
        .rawStaticMethod("min_list", byName<1>(&EasyMath::min_list))
        .rawStaticMethod("avg_list", byName<1>(&EasyMath::avg_list))
        .rawStaticMethod("distance_between_points", byName<4>(&EasyMath::distance_between_points))
        .rawStaticMethod("angle_between_points", byName<5>(&EasyMath::angle_between_points))
        .rawStaticMethod("distance_to_target", byName<2>(&EasyMath::distance_to_target))
        .rawStaticMethod("angle_to_target", byName<3>(&EasyMath::angle_to_target))
        .rawStaticMethod("velocity_calc", byName<2>(&EasyMath::velocity_calc))
        .staticReadOnly("DEGREES", &EasyMath::DEGREES);
}
