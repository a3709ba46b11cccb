/*
 * Computes lengths, dot products and clamped projections onto a segment for planar vectors, and
 * registers them for calls by name. Both projections go through one helper and differ only in
 * where the point comes from and which error code they hand over. The raw methods unpack their own
 * arguments, because the C++ methods take references and a missing point has to be caught first.
 */
#include "isometric/geom/VPoint2D.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using isometric_fields::numberArg;
using isometric_fields::objectArg;

double VPoint2D::length() const { return std::sqrt(x * x + y * y); }

void VPoint2D::do_normalize() {
    // The length is taken once, before x changes, since both divisions need the old value.
    const double l = length();
    if (l == 0) return;
    x /= l;
    y /= l;
}

double VPoint2D::dot(const VPoint2D& o) const { return x * o.x + y * o.y; }

namespace {

VPoint2D::Ptr project2(const VPoint2D& a, const VPoint2D& b, double px, double py, const char* code) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double vx = px - a.x, vy = py - a.y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) {
        IsoErrors::report(code, "Zero length projection");
        return std::make_shared<VPoint2D>(0, 0);
    }
    // t is a distance along the segment, not a fraction from 0 to 1. For a = (0, 0), b = (10, 0)
    // and the point (4, 3), t = 40 / 10 = 4 and the offset is (4, 0).
    const double t = (vx * dx + vy * dy) / l;
    if (t < 0) return std::make_shared<VPoint2D>(0, 0);
    // Past b the whole segment is the offset: in the same example a point at x = 15 gives t = 15 >
    // 10 and (10, 0).
    if (t > l) return std::make_shared<VPoint2D>(b.x - a.x, b.y - a.y);
    return std::make_shared<VPoint2D>(t * dx / l, t * dy / l);
}

}  // namespace

VPoint2D::Ptr VPoint2D::project_me(const VPoint2D& a, const VPoint2D& b) const { return project2(a, b, x, y, "2D00"); }

VPoint2D::Ptr VPoint2D::project(const VPoint2D& a, const VPoint2D& b, double px, double py) {
    return project2(a, b, px, py, "2D01");
}

ORVINT_REGISTER_CLASS(VPoint2D, "VPoint2D", platform::core::Object) {
    c.constructor<double, double>()
        .field("x", &VPoint2D::x)
        .field("y", &VPoint2D::y)
        .field("det", &VPoint2D::det)
        .field("endpoint", &VPoint2D::endpoint)
        .field("endpoint_collider", &VPoint2D::endpoint_collider)
        .method("length", &VPoint2D::length)
        .method("do_normalize", &VPoint2D::do_normalize)
        .rawMethod("dot",
                   [](VPoint2D& self, DynamicArray& args) -> Dynamic {
                       auto o = objectArg<VPoint2D>(args, 0);
                       // A missing operand gives the number 0, so the result stays numeric.
                       return o ? Dynamic(self.dot(*o)) : Dynamic(0.0);
                   })
        .rawMethod("project_me",
                   [](VPoint2D& self, DynamicArray& args) -> Dynamic {
                       auto a = objectArg<VPoint2D>(args, 0);
                       auto b = objectArg<VPoint2D>(args, 1);
                       return a && b ? Dynamic(self.project_me(*a, *b)) : Dynamic();
                   })
        .rawStaticMethod("project", [](DynamicArray& args) -> Dynamic {
            auto a = objectArg<VPoint2D>(args, 0);
            auto b = objectArg<VPoint2D>(args, 1);
            if (!a || !b) return Dynamic();
                        return Dynamic(VPoint2D::project(*a, *b, numberArg(args, 2), numberArg(args, 3)));
        });
}

