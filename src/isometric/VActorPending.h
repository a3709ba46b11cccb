// TEMPORARY: stand-ins for IsometricUtils and World until their own files land; each forwards to
// what the real class will do for the isometric actor. Removed once they are merged.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Random.h"

#include <cmath>
#include <memory>

class MapNode;
class Mobile;
class Projectile;

namespace vactor_pending {

inline double& last_t() {
    static double t = 0;
    return t;
}

inline bool linesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    last_t() = -1;
    const double d = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
    if (d == 0) return false;
    const double inv = 1 / d;
    const double t = ((y2 - y1) * (x1 - x3) - (x2 - x1) * (y1 - y3)) * inv;
    const double s = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) * (-inv);
    last_t() = t;
    return t >= 0 && t <= 1 && s >= 0 && s <= 1;
}

inline double pnSkewRandomNormal(double mean, double positiveSpread, double negativeSpread, double shift) {
    double u, v, s;
    do {
        u = 2 * platform::core::Random::next() - 1;
        v = 2 * platform::core::Random::next() - 1;
        s = u * u + v * v;
    } while (!(s > 0 && s < 1));
    const double z = u * std::sqrt(-2 * std::log(s) / s);
    return (shift + z) * (z > 0 ? positiveSpread : negativeSpread) + mean;
}

inline void addWhenKilledListener(const std::shared_ptr<com::quorbel::models::Actor>& actor,
                                  const platform::core::Dynamic& listener) {
    if (actor) actor->whenKilledListeners.push(listener);
}

inline bool hasCurrentWorld() { return false; }
inline void unregisterMobile(const std::shared_ptr<Mobile>&) {}
inline void unregisterProjectile(const std::shared_ptr<Projectile>&) {}
inline void changeMap(const std::shared_ptr<MapNode>&, double, double, double) {}

}  // namespace vactor_pending

// TEMPORARY: the state machine's reads and the direction setter until the states work lands.
#include "com/quorbel/models/Actor.h"
#include "isometric/VAState.h"
#include "isometric/VActor.h"

#include <string>

namespace vactor_pending {

inline std::string getStateName(const VActor& va) {
    if (!va.idleState) return "idle";
    const auto& current = va.stateQueue.empty() ? va.idleState : va.stateQueue.front();
    return current ? current->name : std::string("idle");
}

inline void setDirectionToAngle(VActor& va, double degrees) {
    double a = degrees;
    if (a < 22.5) {
        a += 360;
    } else if (a >= 382.5) {
        a -= 360;
    }
    const double i = std::trunc((a - 22.5) / 45);
    const auto& codes = VActor::state().dirLookupCodes;
    const std::int32_t code = i >= 0 && i < 8 && std::size_t(i) < codes.size() ? codes[std::size_t(i)] : 0;
    if (code == va.direction) return;
    va.direction = code;
    if (auto o = va.owner.lock()) o->setAnimation(getStateName(va) + "-" + std::to_string(code));
}

}  // namespace vactor_pending
