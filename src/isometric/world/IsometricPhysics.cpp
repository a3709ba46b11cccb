// Sections: state and gravity · the floor probe · the two passes · height overlap · registration.
#include "isometric/world/IsometricPhysics.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::floorTo;
using Script = com::quorbel::behavior::Script;

// ---- state and gravity ----

IsometricPhysics::State& IsometricPhysics::state() {
    static State s;
    return s;
}

void IsometricPhysics::resetStatics() { state() = State{}; }

double IsometricPhysics::getGravityX() { return Script::getGravity().x; }

double IsometricPhysics::getGravityY() { return Script::getGravity().y; }

double IsometricPhysics::getGravityZ() { return state().gravityZ; }

void IsometricPhysics::setIsometricGravity(double gx, double gy, double gz) {
    Script::setGravity(gx, gy);
    state().gravityZ = gz;
}

// ---- the floor probe ----

bool IsometricPhysics::zzGetFloor(double x, double y, double z, double d) {
    return IsometricFloor::getGridFloor(x, y, z) || IsometricFloor::getGridFloor(x + d, y, z) ||
           IsometricFloor::getGridFloor(x - d, y, z) || IsometricFloor::getGridFloor(x, y + d, z) ||
           IsometricFloor::getGridFloor(x, y - d, z);
}

// ---- the two passes ----

void IsometricPhysics::gravityIteration() {
    const std::int64_t step = Script::getStepSize();
    // A step size of 0 set by name would make every velocity infinite: no pull then.
    if (step == 0) return;
    const double pull = getGravityZ() / double(step * step);
    auto& registry = IsometricActor::state().isometricRegistry;
    // By index, the length read again each time: a callee may add or remove actors.
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (Actor* actor = registry[i].get(); actor && actor->zGravityEnabled) actor->gridVelocityZ -= pull;
    }
}

namespace {

// One actor's turn of the velocity pass.
void moveVertically(const IsometricActor::ActorPtr& actor, std::int32_t stepSize) {
    const auto& iso = OrvintIsometric::state();
    const double depth = iso.tileDepth;
    const double gx = IsometricActor::gridActorX(actor);
    const double gy = IsometricActor::gridActorY(actor);
    const double z = actor->gridZ;
    const std::int32_t level = floorTo<std::int32_t>(z / depth);
    const double top = actor->zBoundMax;
    const double v = actor->gridVelocityZ;
    const double nz = stepSize > 0 ? z + v / stepSize : z;
    actor->onFloorTemp = false;

    if (actor->isZFloor) {
        // The levels a step crosses are tested in the order the actor meets them, so a fast fall
        // lands on the first floor crossed rather than passing through it. Levels outside the
        // grid hold no floor and bound the walk.
        const std::int32_t topLevel = std::max(iso.nLevels - 1, -1);
        if (v < 0) {
            const std::int32_t lowest = std::max(floorTo<std::int32_t>(nz / depth), 0);
            for (std::int32_t k = std::min(level, topLevel); k >= lowest; --k) {
                const double probeZ = k == level ? z : double(k) * depth;
                const double surface = k + IsometricFloor::getStairs(gx, gy, k);
                if (IsometricPhysics::zzGetFloor(gx, gy, probeZ, IsometricPhysics::FLOOR_PROBE) && surface > nz / depth) {
                    IsometricActor::setGridActorZ(actor, surface * depth);
                    actor->gridVelocityZ = std::max(0.0, actor->gridVelocityZ);
                    actor->onFloorTemp = true;
                    actor->onFloorBit = true;
                    return;
                }
            }
        } else if (v > 0) {
            const std::int32_t reach = std::min(floorTo<std::int32_t>((top + nz) / depth), topLevel);
            for (std::int64_t k = std::max<std::int64_t>(std::int64_t(level) + 1, 0); k <= reach; ++k) {
                if (!IsometricPhysics::zzGetFloor(gx, gy, double(k) * depth, IsometricPhysics::FLOOR_PROBE)) continue;
                // The top rests just under that floor, but the base never goes below its own
                // level: a tall actor does not drop through the floor it jumped from.
                const double under = double(k) * depth - (IsometricPhysics::CEILING_GAP + top);
                IsometricActor::setGridActorZ(actor, std::max(under, double(level) * depth));
                actor->gridVelocityZ = std::min(0.0, actor->gridVelocityZ);
                actor->onFloorBit = actor->onFloorTemp;
                return;
            }
        }
    }
    IsometricActor::setGridActorZ(actor, nz);
    actor->onFloorBit = actor->onFloorTemp;
}

}  // namespace

void IsometricPhysics::velocityIteration() {
    const std::int32_t stepSize = Script::getStepSize();
    auto& registry = IsometricActor::state().isometricRegistry;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        // Only a moving actor is held for its turn (its moves may reach listeners that change the
        // registry); the many others are passed over without touching their reference counts.
        if (!registry[i] || !registry[i]->zGravityEnabled) continue;
        const IsometricActor::ActorPtr actor = registry[i];
        moveVertically(actor, stepSize);
    }
}

// ---- height overlap ----

bool IsometricPhysics::zzCollision(const ActorPtr& a, const ActorPtr& b) {
    if (!a || !b) {
        TRACE_CLASS("IsometricPhysics", "zzCollision: no actor; false");
        return false;
    }
    return a->gridZ + a->zBoundMax >= b->gridZ + b->zBoundMin && b->gridZ + b->zBoundMax >= a->gridZ + a->zBoundMin;
}

// ---- registration ----

ORVINT_STATIC_STATE_PROCESS(IsometricPhysics, "IsometricPhysics");

ORVINT_REGISTER_STATICS(IsometricPhysics, "IsometricPhysics") {
    using P = IsometricPhysics;
    static const double probe = P::FLOOR_PROBE, gap = P::CEILING_GAP;
    c.staticField("gravityZ", &P::state().gravityZ)
        .staticReadOnly("FLOOR_PROBE", &probe)
        .staticReadOnly("CEILING_GAP", &gap)
        .staticMethod("getGravityX", &P::getGravityX)
        .staticMethod("getGravityY", &P::getGravityY)
        .staticMethod("getGravityZ", &P::getGravityZ)
        .staticMethod("setIsometricGravity", &P::setIsometricGravity)
        .staticMethod("gravityIteration", &P::gravityIteration)
        .staticMethod("velocityIteration", &P::velocityIteration)
        .staticMethod("zzGetFloor", &P::zzGetFloor)
        .staticMethod("zzCollision", &P::zzCollision);
}
