/*
 * Point lengths, distances and the number formatting shared by the geometry text forms.
 */
#include "platform/geom/Point.h"

#include "platform/core/Dynamic.h"

#include <cmath>

namespace platform::geom {

double Point::length() const { return std::hypot(x, y); }

double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Point::toString() const { return "(x=" + formatNumber(x) + ", y=" + formatNumber(y) + ")"; }

// -0.0 compares equal to 0, so it is replaced by positive zero here.
std::string formatNumber(double v) { return core::numberToString(v == 0 ? 0.0 : v); }

}  // namespace platform::geom
