// The sector-bound behaviours' question to the scene's "General Game Manager": the sector of an
// actor as a number; no answer (no manager in the scene) counts as 0.
#pragma once

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/Dynamic.h"

namespace scripts::sectorquery {

inline double sectorOf(const com::quorbel::ActorPtr& actor) {
    using platform::core::Dynamic;
    const Dynamic answer = com::quorbel::behavior::Script::sayToScene(
        "General Game Manager", "_customBlock_GMM_Sector", Dynamic::array({Dynamic(actor)}));
    return platform::core::scriptNumber(answer);
}

}  // namespace scripts::sectorquery
