#include "isometric/actor/VPhysics.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/actor/VActor.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VPoint2D.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

void VPhysics::addVActor(const std::shared_ptr<VActor>& va) {
    if (!va) return;
    vactors.push_back(va);
    va->physics = std::static_pointer_cast<VPhysics>(shared_from_this());
}

void VPhysics::removeVActor(const std::shared_ptr<VActor>& va) {
    if (!va || !va->physics) return;
    auto it = std::find_if(vactors.begin(), vactors.end(), [&va](const std::weak_ptr<VActor>& w) {
        return !w.owner_before(va) && !va.owner_before(w);
    });
    if (it != vactors.end()) vactors.erase(it);
    va->physics.reset();
}

namespace {

// The nearest point of segment ab to (px, py), as closestPoint builds it: a plus the projection's
// offset, the offset clamped to the segment. A zero-length segment is reported as the projection
// reports it and gives a itself.
struct Nearest {
    double x;
    double y;
};

Nearest nearestOnSegment(const VPoint2D& a, const VPoint2D& b, double px, double py) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) {
        IsoErrors::report("2D01", "Zero length projection");
        return {a.x, a.y};
    }
    const double t = ((px - a.x) * dx + (py - a.y) * dy) / l;
    if (t < 0) return {a.x, a.y};
    if (t > l) return {b.x, b.y};
    return {a.x + t * dx / l, a.y + t * dy / l};
}

}  // namespace

VPhysics::PointPtr VPhysics::closestPoint(const PointPtr& a, const PointPtr& b, double x, double y) {
    if (!a || !b) return nullptr;
    auto o = VPoint2D::project(*a, *b, x, y);
    auto p = std::make_shared<VPoint2D>(a->x + o->x, a->y + o->y);
    p->endpoint_collider = o->endpoint;
    return p;
}

bool VPhysics::segmentCircleCollide(const PointPtr& a, const PointPtr& b, const CirclePtr& c) {
    if (!a || !b) {
        IsoErrors::report("VP00", "Null VPoint2D");
        return false;
    }
    if (!c) {
        IsoErrors::report("VP01", "Null body");
        return false;
    }
    return segmentTouchesCircle(*a, *b, c->x, c->y, c->radius);
}

bool VPhysics::segmentTouchesCircle(const VPoint2D& a, const VPoint2D& b, double cx, double cy, double radius) {
    const Nearest q = nearestOnSegment(a, b, cx, cy);
    const double dist = std::hypot(cx - q.x, cy - q.y);
    return dist > 0 && dist <= radius;
}

std::optional<VPhysics::Offset> VPhysics::offsetSegment(const VPoint2D& a, const VPoint2D& b, double cx, double cy,
                                                        double radius, double dx, double dy, const VPoint2D* solid) {
    const double mx = cx + dx, my = cy + dy;
    const Nearest q = nearestOnSegment(a, b, mx, my);
    const double vx = mx - q.x, vy = my - q.y;
    const double dist = std::sqrt(vx * vx + vy * vy);
    // Also refuses NaN.
    if (!(dist <= radius)) return std::nullopt;
    // The projection's offsets never carry the end-point mark, so neither does the push-out.
    if (dist > 0) {
        const double k = (radius - dist) / dist;
        return Offset{k * vx, k * vy, false};
    }
    // The moved centre lies on the segment: there is no direction away from it, so the push goes
    // along the segment's normal, back to the side the centre came from, until the centre is
    // `radius` off the line. A centre that came along the line itself goes away from `solid`
    // (a wall's face: out of the wall, not into it), else to the left side.
    const double sx = b.x - a.x, sy = b.y - a.y;
    const double len = std::sqrt(sx * sx + sy * sy);
    if (!(len > 0)) return std::nullopt;
    double nx = -sy / len, ny = sx / len;
    double side = (cx - a.x) * nx + (cy - a.y) * ny;
    if (side == 0 && solid) side = -((solid->x - a.x) * nx + (solid->y - a.y) * ny);
    if (side < 0) {
        nx = -nx;
        ny = -ny;
    }
    return Offset{nx * radius, ny * radius, false};
}

VPhysics::PointPtr VPhysics::collisionOffsetSC(const PointPtr& a, const PointPtr& b, const CirclePtr& c, double dx,
                                               double dy) {
    if (!a || !b) {
        IsoErrors::report("VP02", "Null VPoint2D");
        return nullptr;
    }
    if (!c) {
        IsoErrors::report("VP03", "Null body");
        return nullptr;
    }
    auto off = offsetSegment(*a, *b, c->x, c->y, c->radius, dx, dy);
    if (!off) return nullptr;
    auto p = std::make_shared<VPoint2D>(off->x, off->y);
    p->endpoint_collider = off->endpoint_collider;
    return p;
}

std::optional<VPhysics::Offset> VPhysics::offsetCircles(double x1, double y1, double x2, double y2, double radiusSum,
                                                        double dx, double dy) {
    const double ex = x1 - x2 + dx, ey = y1 - y2 + dy;
    const double d = std::sqrt(ex * ex + ey * ey);
    // Coincident centres after the move give no direction: no push (d = 0), as for NaN.
    if (!(radiusSum > d) || !(d > 0)) return std::nullopt;
    const double k = (radiusSum - d) / d;
    return Offset{(x1 - x2) * k, (y1 - y2) * k, false};
}

VPhysics::PointPtr VPhysics::collisionOffsetCC(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy) {
    return collisionOffsetCCFrac(c1, c2, dx, dy, 1.0);
}

VPhysics::PointPtr VPhysics::collisionOffsetCCFrac(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy,
                                                   double frac) {
    if (!c1 || !c2) return nullptr;
    auto off = offsetCircles(c1->x, c1->y, c2->x, c2->y, (c1->radius + c2->radius) * frac, dx, dy);
    return off ? std::make_shared<VPoint2D>(off->x, off->y) : nullptr;
}

bool VPhysics::collisionOffsetCCFracTest(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy,
                                         double frac) {
    if (!c1 || !c2) return false;
    const double ex = c1->x - c2->x + dx, ey = c1->y - c2->y + dy;
    return std::sqrt(ex * ex + ey * ey) < (c1->radius + c2->radius) * frac;
}

ORVINT_REGISTER_CLASS(VPhysics, "VPhysics", platform::core::Object) {
    static const double zeroSpeed = VPhysics::ZERO_SPEED;
    c.constructor<std::shared_ptr<MapNode>>();
    isometric_fields::weakField(c, "owner", &VPhysics::owner);
    c.field("gravityZ", &VPhysics::gravityZ);
    isometric_fields::weakListField(c, "vactors", &VPhysics::vactors);
    c.staticReadOnly("ZERO_SPEED", &zeroSpeed)
        .method("addVActor", &VPhysics::addVActor)
        .method("removeVActor", &VPhysics::removeVActor)
        .staticMethod("closestPoint", &VPhysics::closestPoint)
        .staticMethod("segmentCircleCollide", &VPhysics::segmentCircleCollide)
        .staticMethod("collisionOffsetSC", &VPhysics::collisionOffsetSC)
        .staticMethod("collisionOffsetCC", &VPhysics::collisionOffsetCC)
        .staticMethod("collisionOffsetCCFrac", &VPhysics::collisionOffsetCCFrac)
        .staticMethod("collisionOffsetCCFracTest", &VPhysics::collisionOffsetCCFracTest);
}
