#include "platform/geom/Point.h"

#include <charconv>
#include <cmath>

namespace platform::geom {

double Point::length() const { return std::hypot(x, y); }

double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Point::toString() const { return "(x=" + formatNumber(x) + ", y=" + formatNumber(y) + ")"; }

std::string formatNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also for -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace platform::geom
