// One contact point of a collision record (the Box2D road fills them), pooled: points are taken
// with `get` and given back with `free` by their last user, so contacts that last allocate nothing.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string_view>
#include <vector>

namespace com::quorbel::models::actor {

class CollisionPoint;
using CollisionPointPtr = std::shared_ptr<CollisionPoint>;

class CollisionPoint : public platform::core::Object {
public:
    static constexpr std::string_view CLASS_NAME = "com.quorbel.models.actor.CollisionPoint";

    CollisionPoint(double x = 0, double y = 0, double normalX = 0, double normalY = 0)
        : x(x), y(y), normalX(normalX), normalY(normalY) {}

    double x;
    double y;
    double normalX;
    double normalY;

    // The last freed point with its four fields overwritten, or a new one.
    static CollisionPointPtr get(double x, double y, double normalX, double normalY);
    // Not reset and not checked for duplicates: each point is freed once, by its last user. Null
    // is ignored.
    static void free(const CollisionPointPtr& point);

    struct State {
        std::vector<CollisionPointPtr> freedCollisionPoints;
    };
    static State& state();
    static void resetStatics();
};

}  // namespace com::quorbel::models::actor
