// TEMPORARY: the state machine's reads and the direction setter until the states work lands;
// each does what VActor's own state operations will. Removed once they are merged.
#pragma once

#include <cmath>
#include <cstdint>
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
