// The refusals the physics wrappers share (PhysicsWorld.cpp, PhysicsBody.cpp): who a body is in a
// trace line, the finite test, and the two refusal lines, traced at the caller's position.
// Physics use only.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "platform/core/SourceLocation.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace com::quorbel::models::physics::detail {

inline std::string nameOf(const b2Body* body) {
    const BodyData* data = bodyData(body);
    if (data && data->actor) return "actor " + std::to_string(data->actor->ID);
    return "a body without an actor";
}

inline std::string nameOf(const Actor* actor) {
    return actor ? "actor " + std::to_string(actor->ID) : std::string("a body without an actor");
}

inline bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

inline void traceLocked(const std::string& operation, const std::string& who,
                        platform::core::SourceLocation where = platform::core::SourceLocation::current()) {
    TRACE("Physics: " + operation + " of " + who +
              " refused: the world is in its step (make the change from a step listener instead)",
          where);
}

inline void traceNonFinite(const std::string& operation, const std::string& who,
                           platform::core::SourceLocation where = platform::core::SourceLocation::current()) {
    TRACE("Physics: " + operation + " of " + who + " refused: a value is not a finite number", where);
}

}  // namespace com::quorbel::models::physics::detail
