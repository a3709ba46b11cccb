// A 2D point of doubles, a plain value. Display objects, bitmap operations and the engine's
// scratch points use it; the display layer never keeps a reference to one it is given.
#pragma once

#include <string>

namespace platform::geom {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x, double y) : x(x), y(y) {}

    void setTo(double nx, double ny) { x = nx; y = ny; }
    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    double length() const;
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    bool operator==(const Point& p) const = default;

    // The text form: "(x=1, y=2.5)".
    std::string toString() const;

    static double distance(const Point& a, const Point& b);
};

// core::numberToString, except that -0 prints as "0": a coordinate that rounded to -0 is 0.
std::string formatNumber(double v);

}  // namespace platform::geom
