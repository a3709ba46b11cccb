// The steps the prop set-up behaviours share once their actor is isometric: drawing offsets and
// draw-stack offset as integers (cut toward zero), the origin and the top of the z extent as they
// are. A step a behaviour does not declare is passed as nullopt and skipped.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/DynamicConvert.h"

#include <optional>

namespace scripts::isoprop {

struct Placement {
    double xOffset = 0;
    double yOffset = 0;
    std::optional<double> drawStackOffset;
    double xOrigin = 0;
    double yOrigin = 0;
    std::optional<double> maxZBound;
};

inline void place(const com::quorbel::ActorPtr& actor, const Placement& p) {
    using platform::core::truncTo;
    OrvintEngine::setOffset(1, truncTo<std::int32_t>(p.xOffset), actor);
    OrvintEngine::setOffset(2, truncTo<std::int32_t>(p.yOffset), actor);
    if (p.drawStackOffset) OrvintEngine::setDrawStackOffset(actor, truncTo<std::int32_t>(*p.drawStackOffset));
    OrvintEngine::setOriginX(actor, p.xOrigin);
    OrvintEngine::setOriginY(actor, p.yOrigin);
    if (p.maxZBound) OrvintEngine::setZMaxBound(actor, *p.maxZBound);
}

inline void ready(const com::quorbel::ActorPtr& actor) { actor->shout("_customEvent_Ready", platform::core::Dynamic()); }

}  // namespace scripts::isoprop
