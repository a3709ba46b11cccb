/*
 * Lends out collision records from a last-in, first-out pool and takes them back. getCollisionInfo
 * removes the record it returns, so the pool no longer holds it until recycle; neither call resets
 * it, and a caller that wants the defaults calls reset itself.
 */
#include "com/quorbel/models/collision/CollisionInfo.h"

#include "com/quorbel/models/collision/Mask.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

namespace com::quorbel::models::collision {

void CollisionInfo::reset() {
    max = 0;
    min = 0;
    maskA.reset();
    maskB.reset();
    solidCollision = true;
}

CollisionInfoPtr CollisionInfo::getCollisionInfo() {
    auto& pool = state().infoArray;
    if (pool.empty()) return std::make_shared<CollisionInfo>();
    CollisionInfoPtr info = std::move(pool.back());
    pool.pop_back();
    return info;
}

// The pool does not look for duplicates: recycle a record once and stop using it, or two takers
// share it.
void CollisionInfo::recycle(const CollisionInfoPtr& info) {
    if (info) state().infoArray.push_back(info);
}

CollisionInfo::State& CollisionInfo::state() {
    static State s;
    return s;
}

// Only the pool's own references go; a record still held by a taker stays alive.
void CollisionInfo::resetStatics() { state() = State{}; }

}  // namespace com::quorbel::models::collision

using com::quorbel::models::collision::CollisionInfo;
using com::quorbel::models::collision::Mask;

ORVINT_STATIC_STATE(CollisionInfo, "CollisionInfo");

ORVINT_REGISTER_CLASS(CollisionInfo, "com.quorbel.models.collision.CollisionInfo", platform::core::Object) {
    c.field("max", &CollisionInfo::max)
        .field("min", &CollisionInfo::min)
        .field("maskA", &CollisionInfo::maskA)
        .field("maskB", &CollisionInfo::maskB)
        .field("solidCollision", &CollisionInfo::solidCollision)
        .method("reset", &CollisionInfo::reset)
        .staticMethod("getCollisionInfo", &CollisionInfo::getCollisionInfo)
        .staticMethod("recycle", &CollisionInfo::recycle)
        .staticMethod("resetStatics", &CollisionInfo::resetStatics);
}
