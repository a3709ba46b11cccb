// The actor behaviour "Explode Debris": its debris are switched off; "explode" only says so in the
// trace. Its two attributes are kept for the game data and read by nothing.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_408_408_ExplodeDebris : public com::quorbel::behavior::ActorScript {
public:
    Design_408_408_ExplodeDebris(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                 com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_explode();

    platform::core::Dynamic _DebrisType;
    platform::core::Dynamic _ExplosionSound;
};

}  // namespace scripts
