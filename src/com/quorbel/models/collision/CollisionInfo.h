// A pooled record of a projection interval and a pair of masks, for scripts that project masks on
// an axis. The pool is dropped whole by a game reload.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace com::quorbel::models::collision {

class Mask;
class CollisionInfo;
using CollisionInfoPtr = std::shared_ptr<CollisionInfo>;

class CollisionInfo : public platform::core::Object {
public:
    CollisionInfo() { reset(); }

    void reset();

    double max = 0;
    double min = 0;
    std::shared_ptr<Mask> maskA;
    std::shared_ptr<Mask> maskB;
    bool solidCollision = true;

    // The last pooled record as it was recycled, or a new one.
    static CollisionInfoPtr getCollisionInfo();
    // Back into the pool, unchanged; null is ignored.
    static void recycle(const CollisionInfoPtr& info);

    struct State {
        std::vector<CollisionInfoPtr> infoArray;
    };
    static State& state();
    static void resetStatics();
};

}  // namespace com::quorbel::models::collision
