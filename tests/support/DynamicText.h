// A value written out for comparison in tests: arrays as [a, b], strings in double quotes, ints
// as they are and floats always with a point or an exponent ("%.15g", then ".0" if neither), so
// that 1 and 1.0 and "1" read differently. Other kinds by their own text form.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string text(const platform::core::Dynamic& v) {
    if (auto a = v.getArray()) {
        std::string out = "[";
        for (std::size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + text((*a)[i]);
        return out + "]";
    }
    if (v.isString()) return "\"" + v.getString() + "\"";
    if (v.isFloat()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", v.getFloat());
        std::string s = buf;
        if (s.find_first_of(".eni") == std::string::npos) s += ".0";
        return s;
    }
    if (v.isNull()) return "null";
    return v.toString();
}

}  // namespace testsupport
