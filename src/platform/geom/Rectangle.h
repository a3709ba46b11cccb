// An axis-aligned rectangle of doubles (x, y, width, height), a plain value used by bitmap
// operations, bounds and scroll rectangles. Callers pass shared scratch rectangles; nothing keeps them.
#pragma once

#include "platform/geom/Point.h"

#include <string>

namespace platform::geom {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {right(), bottom()}; }

    void setTo(double nx, double ny, double w, double h) { x = nx; y = ny; width = w; height = h; }
    void setEmpty() { setTo(0, 0, 0, 0); }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    // Empty (0, 0, 0, 0) when they do not overlap.
    Rectangle intersection(const Rectangle& r) const;
    // An empty rectangle adds nothing to the union.
    Rectangle unionWith(const Rectangle& r) const;
    void offset(double dx, double dy) { x += dx; y += dy; }
    void inflate(double dx, double dy) { x -= dx; y -= dy; width += 2 * dx; height += 2 * dy; }
    bool equals(const Rectangle& r) const { return *this == r; }
    bool operator==(const Rectangle& r) const = default;

    // "(x=0, y=0, w=10, h=5)".
    std::string toString() const;
};

}  // namespace platform::geom
