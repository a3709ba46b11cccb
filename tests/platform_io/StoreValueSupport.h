// Deep equality of Dynamic values for the store tests: the same kinds (an int is not a float),
// the same scalars (NaN equals NaN), containers element by element in the same order.
#pragma once

#include "platform/core/Dynamic.h"

#include <cmath>

namespace testsupport {

inline bool sameValue(const platform::core::Dynamic& a, const platform::core::Dynamic& b) {
    using K = platform::core::Dynamic::Kind;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case K::Float: {
        double x = a.getFloat(), y = b.getFloat();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case K::Array: {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a.get(i), b.get(i))) return false;
        }
        return true;
    }
    case K::Map: {
        if (a.size() != b.size()) return false;
        auto ia = a.getMap()->begin();
        for (auto ib = b.getMap()->begin(); ib != b.getMap()->end(); ++ia, ++ib) {
            if (ia->first != ib->first || !sameValue(ia->second, ib->second)) return false;
        }
        return true;
    }
    case K::IntMap: {
        if (a.size() != b.size()) return false;
        auto ia = a.getIntMap()->begin();
        for (auto ib = b.getIntMap()->begin(); ib != b.getIntMap()->end(); ++ia, ++ib) {
            if (ia->first != ib->first || !sameValue(ia->second, ib->second)) return false;
        }
        return true;
    }
    default: return platform::core::Dynamic::identical(a, b);
    }
}

}  // namespace testsupport
