/*
 * Gives the four corner points a text form and exposes them by name, with each point crossing that
 * boundary as a map of x and y. Field writes and constructor arguments both go through readPoint,
 * so they treat malformed values alike.
 */
#include "com/quorbel/models/scene/Corners.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models::scene {

std::string Corners::toString() const {
    return "TL: " + tl.toString() + ", TR: " + tr.toString() + ", BL: " + bl.toString() + ", BR: " + br.toString();
}

}  // namespace com::quorbel::models::scene

namespace {

using com::quorbel::models::scene::Corners;
using platform::core::Dynamic;
using platform::geom::Point;

Dynamic pointValue(const Point& p) { return Dynamic::map({{"x", p.x}, {"y", p.y}}); }

// A point from a map with x and y (other kinds keep the point).
void readPoint(Point& p, const Dynamic& v) {
    const auto m = v.getMap();
    if (!m) return;
    const Dynamic* x = m->find("x");
    const Dynamic* y = m->find("y");
    // Both coordinates are replaced together: a map holding only x = 5 sets the point to (5, 0),
    // dropping the old y.
    p.setTo(x ? x->numberOrZero() : 0.0, y ? y->numberOrZero() : 0.0);
}

// The getter builds a new map on each read, so changing that map does not move the corner; the
// field has to be assigned.
void pointField(platform::core::ClassBuilder<Corners>& c, const char* name, Point Corners::*member) {
    c.classInfo().addField(
        name, [member](platform::core::Object& self) { return pointValue(static_cast<Corners&>(self).*member); },
        [member](platform::core::Object& self, const Dynamic& v) { readPoint(static_cast<Corners&>(self).*member, v); });
}

// A missing or non-map argument leaves the point as default-constructed.
Point pointArg(platform::core::DynamicArray& args, std::size_t i) {
    Point p;
    if (i < args.size()) readPoint(p, args[i]);
    return p;
}

}  // namespace

ORVINT_REGISTER_CLASS(Corners, "com.quorbel.models.scene.Corners", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<Corners>(pointArg(args, 0), pointArg(args, 1), pointArg(args, 2), pointArg(args, 3));
    });
    pointField(c, "tl", &Corners::tl);
    pointField(c, "tr", &Corners::tr);
    pointField(c, "bl", &Corners::bl);
    pointField(c, "br", &Corners::br);
    c.method("toString", &Corners::toString);
}
