/*
 * Hands out contact points from a free list and allocates only when that list is empty. `free`
 * appends a point as it is, and `get` takes the newest one and overwrites its four numbers, so
 * nothing of the earlier contact is left.
 */
#include "com/quorbel/models/actor/CollisionPoint.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

namespace com::quorbel::models::actor {

CollisionPoint::State& CollisionPoint::state() {
    static State s;
    return s;
}

void CollisionPoint::resetStatics() { state() = State{}; }

CollisionPointPtr CollisionPoint::get(double x, double y, double normalX, double normalY) {
    auto& pool = state().freedCollisionPoints;
    if (pool.empty()) return std::make_shared<CollisionPoint>(x, y, normalX, normalY);
    CollisionPointPtr p = std::move(pool.back());
    pool.pop_back();
    // These must cover every field of the point: `free` resets nothing, so a field missed here
    // would carry over from the last contact.
    p->x = x;
    p->y = y;
    p->normalX = normalX;
    p->normalY = normalY;
    return p;
}

void CollisionPoint::free(const CollisionPointPtr& point) {
    // The caller's reference stays valid, but the next `get` may rewrite the point under it.
    if (point) state().freedCollisionPoints.push_back(point);
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::actor::CollisionPoint;

ORVINT_STATIC_STATE(CollisionPoint, "CollisionPoint");

ORVINT_REGISTER_CLASS(CollisionPoint, "com.quorbel.models.actor.CollisionPoint", platform::core::Object) {
    c.constructor<double, double, double, double>()
        .field("x", &CollisionPoint::x)
        .field("y", &CollisionPoint::y)
        .field("normalX", &CollisionPoint::normalX)
        .field("normalY", &CollisionPoint::normalY)
        .staticMethod("get", &CollisionPoint::get)
        .staticMethod("free", &CollisionPoint::free)
        .staticMethod("resetStatics", &CollisionPoint::resetStatics);
}
