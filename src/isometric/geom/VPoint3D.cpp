/*
 * Does for vectors in space what the planar class does in two dimensions: length, normalization,
 * dot product and projection onto a segment, plus flattening to the floor plane. The two
 * projections share one helper that takes the point as plain numbers and the error code to report.
 * The registration at the end wraps the methods that need point arguments, so that a missing point
 * is answered there and never dereferenced.
 */
#include "isometric/geom/VPoint3D.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using isometric_fields::numberArg;
using isometric_fields::objectArg;

namespace {

// Offsets from a in every case, as in two dimensions, so a caller can treat both alike.
VPoint3D::Ptr project3(const VPoint3D& a, const VPoint3D& b, double px, double py, double pz, const char* code) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double vx = px - a.x, vy = py - a.y, vz = pz - a.z;
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Tested before the division by l below, which would otherwise turn coinciding end points into
    // NaN offsets.
    if (l == 0) {
        IsoErrors::report(code, "Zero length projection");
        return std::make_shared<VPoint3D>(0, 0, 0);
    }
    // Dividing by l once makes t a distance in grid units. For a = (1, 1, 1), b = (1, 1, 5) and
    // the point (3, 1, 3), t = 8 / 4 = 2.
    const double t = (vx * dx + vy * dy + vz * dz) / l;
    if (t < 0) return std::make_shared<VPoint3D>(0, 0, 0);
    // The nearest point is b itself, so its full offset from a is returned.
    if (t > l) return std::make_shared<VPoint3D>(dx, dy, dz);
    // Scales the segment's unit vector by t. The example above gives (0, 0, 2), and the caller
    // adds a to reach the point (1, 1, 3).
    return std::make_shared<VPoint3D>(t * dx / l, t * dy / l, t * dz / l);
}

}  // namespace

double VPoint3D::length() const { return std::sqrt(x * x + y * y + z * z); }

void VPoint3D::do_normalize() {
    const double l = length();
    // A zero vector has no direction, so it is left alone; dividing would make all three
    // coordinates NaN.
    if (l == 0) return;
    x /= l;
    y /= l;
    z /= l;
}

double VPoint3D::dot(const VPoint3D& o) const { return x * o.x + y * o.y + z * o.z; }

VPoint3D::Ptr VPoint3D::project_me(const VPoint3D& a, const VPoint3D& b) const {
    return project3(a, b, x, y, z, "3D00");
}

VPoint3D::Ptr VPoint3D::project(const VPoint3D& a, const VPoint3D& b, double px, double py, double pz) {
    return project3(a, b, px, py, pz, "3D01");
}

std::shared_ptr<VPoint2D> VPoint3D::zFlatten(const VPoint3D& p) { return std::make_shared<VPoint2D>(p.x, p.y); }

ORVINT_REGISTER_CLASS(VPoint3D, "VPoint3D", platform::core::Object) {
    c.constructor<double, double, double>()
        .field("x", &VPoint3D::x)
        .field("y", &VPoint3D::y)
        .field("z", &VPoint3D::z)
        .method("length", &VPoint3D::length)
        .method("do_normalize", &VPoint3D::do_normalize)
        .rawMethod("dot",
                   [](VPoint3D& self, DynamicArray& args) -> Dynamic {
                       auto o = objectArg<VPoint3D>(args, 0);
                       return o ? Dynamic(self.dot(*o)) : Dynamic(0.0);
                   })
        .rawMethod("project_me",
                   [](VPoint3D& self, DynamicArray& args) -> Dynamic {
                       auto a = objectArg<VPoint3D>(args, 0);
                       auto b = objectArg<VPoint3D>(args, 1);
                       return a && b ? Dynamic(self.project_me(*a, *b)) : Dynamic();
                   })
        .rawStaticMethod("project",
                         [](DynamicArray& args) -> Dynamic {
                             auto a = objectArg<VPoint3D>(args, 0);
                             auto b = objectArg<VPoint3D>(args, 1);
                             // Without both end points there is no segment, so the answer is an
                             // empty value and not a zero offset, which would mean that a is
                             // nearest.
                             if (!a || !b) return Dynamic();
                                                          return Dynamic(VPoint3D::project(*a, *b, numberArg(args, 2), numberArg(args, 3), numberArg(args, 4)));
                         })
        .rawStaticMethod("zFlatten", [](DynamicArray& args) -> Dynamic {
            auto p = objectArg<VPoint3D>(args, 0);
            return p ? Dynamic(VPoint3D::zFlatten(*p)) : Dynamic();
        });
}

