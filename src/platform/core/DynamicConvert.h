// Conversions between Dynamic and the C++ types of registered fields, parameters and results, used
// by ClassBuilder and by any code that takes typed values out of script values. Both directions
// are total: every Dynamic converts to something (a number field given a non-number reads 0, an
// object of another class reads null, a float beyond an int's range saturates).
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::core {

template <class T>
struct IsSharedObject : std::false_type {};
template <class T>
struct IsSharedObject<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Object, T>> {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
T fromDynamic(const Dynamic& d);

// A float as an integer of type I, cut toward zero: NaN gives 0 and values beyond I's range
// saturate (unsigned targets wrap as a 32-bit int does). The one float-to-int conversion of the
// scripting world: never an undefined C++ cast.
template <class I>
I truncTo(double value) {
    double x = std::trunc(value);
    if (std::isnan(x)) return I(0);
    if constexpr (std::is_signed_v<I>) {
        if (x >= 9.2233720368547758e18) return std::numeric_limits<I>::max();
        if (x <= -9.2233720368547758e18) return std::numeric_limits<I>::min();
        auto wide = static_cast<long long>(x);
        if (wide > static_cast<long long>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        if (wide < static_cast<long long>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
        return static_cast<I>(wide);
    } else {
        // Unsigned targets (colours) wrap as a 32-bit int does.
        if (x >= 9.2233720368547758e18 || x <= -9.2233720368547758e18) return I(0);
        return static_cast<I>(static_cast<long long>(x));
    }
}

// The same, floored first (toward minus infinity): grid cells and strips index by floor, so a
// point at x = -0.5 lies in cell -1, not 0.
template <class I>
I floorTo(double value) {
    return truncTo<I>(std::floor(value));
}

namespace detail {
template <class I>
I toIntegral(const Dynamic& d) {
    if (d.isInt()) return static_cast<I>(d.getInt());
    if (d.isBool()) return static_cast<I>(d.getBool() ? 1 : 0);
    if (!d.isFloat()) return I(0);
    return truncTo<I>(d.getFloat());
}
}  // namespace detail

// Dynamic -> T, total: every value converts to something.
template <class T>
T fromDynamic(const Dynamic& d) {
    if constexpr (std::is_same_v<T, Dynamic>) {
        return d;
    } else if constexpr (std::is_same_v<T, bool>) {
        // A truth value from a number: null, 0 and NaN are false; other kinds are false too.
        if (d.isBool()) return d.getBool();
        if (d.isNumber()) {
            double x = d.numberOrZero();
            return x != 0.0 && !std::isnan(x);
        }
        return false;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(detail::toIntegral<std::underlying_type_t<T>>(d));
    } else if constexpr (std::is_integral_v<T>) {
        return detail::toIntegral<T>(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(d.numberOrZero());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return d.isNull() ? std::string() : d.toString();
    } else if constexpr (IsSharedObject<T>::value) {
        return d.template getObjectAs<typename T::element_type>();
    } else if constexpr (std::is_same_v<T, ArrayPtr>) {
        return d.getArray();
    } else if constexpr (std::is_same_v<T, StringMapPtr>) {
        return d.getMap();
    } else if constexpr (std::is_same_v<T, IntMapPtr>) {
        return d.getIntMap();
    } else if constexpr (std::is_same_v<T, FunctionPtr>) {
        return d.getFunction();
    } else if constexpr (IsOptional<T>::value) {
        if (d.isNull()) return std::nullopt;
        return fromDynamic<typename T::value_type>(d);
    } else if constexpr (IsVector<T>::value) {
        T out;
        if (auto a = d.getArray()) {
            out.reserve(a->size());
            for (const auto& e : *a) out.push_back(fromDynamic<typename T::value_type>(e));
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no conversion from Dynamic to this type");
    }
}

// T -> Dynamic.
template <class T>
Dynamic toDynamic(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return Dynamic(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? toDynamic(*value) : Dynamic();
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, DynamicArray>) {
        DynamicArray items;
        items.reserve(value.size());
        for (const auto& e : value) items.push_back(toDynamic(e));
        return Dynamic::array(std::move(items));
    } else if constexpr (std::is_same_v<T, DynamicArray>) {
        return Dynamic::array(value);
    } else {
        return Dynamic(value);
    }
}

}  // namespace platform::core
