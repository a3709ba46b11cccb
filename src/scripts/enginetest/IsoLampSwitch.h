// The behaviour of scene 61's player: the player's state machine shouts "_customEvent_lamp" when
// "action1" is pressed and "_customEvent_tick" on every clock tick; the first switches the
// lantern on or off, the second is counted and every tenth traced.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>

namespace scripts::enginetest {

class IsoLampSwitch : public com::quorbel::behavior::ActorScript {
public:
    IsoLampSwitch(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void _customEvent_lamp();
    void _customEvent_tick();

    std::int32_t ticks = 0;
    std::int32_t switches = 0;
};

}  // namespace scripts::enginetest
