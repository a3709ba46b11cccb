/*
 * Containment, overlap and union, all computed on edges and turned back into a position and size.
 */
#include "platform/geom/Rectangle.h"

#include <algorithm>

namespace platform::geom {

bool Rectangle::containsRect(const Rectangle& r) const {
    if (r.isEmpty()) return false;
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

Rectangle Rectangle::intersection(const Rectangle& r) const {
    double l = std::max(x, r.x), t = std::max(y, r.y);
    double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
    // Rectangles that only touch do not overlap: spans 0..10 and 10..20 give l = rr = 10.
    if (rr <= l || b <= t) return {};
    return {l, t, rr - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    // Without these checks an empty rectangle at 0, 0 would stretch the union to the origin.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double l = std::min(x, r.x), t = std::min(y, r.y);
    double rr = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
    return {l, t, rr - l, b - t};
}

std::string Rectangle::toString() const {
    return "(x=" + formatNumber(x) + ", y=" + formatNumber(y) + ", w=" + formatNumber(width) +
           ", h=" + formatNumber(height) + ")";
}

}  // namespace platform::geom
