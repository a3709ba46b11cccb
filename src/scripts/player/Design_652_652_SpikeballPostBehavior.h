// The actor behaviour of a spikeball trap's post: on "CheckPlayerSector", while the camera shows
// the post's sector, it finds its spikeball (the nearest live actor of "Spikeball Type"), hands it
// the orbit's centre, speeds and trap settings and starts the orbit; while another sector is shown
// it stops the orbit. A spikeball that died or went back to its pool is forgotten and searched
// for again, so a pooled actor revived for another trap is not dragged to this post.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_652_652_SpikeballPostBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t SPIKEBALL_TYPE = 734;

    Design_652_652_SpikeballPostBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                         com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_CheckPlayerSector();

    bool _PlayerinSector = false;
    platform::core::Dynamic _Spikeball;
    double _Distance = 0;
    platform::core::Dynamic _SpikeballType;
    double Speed = 0;
    double Speed1 = 0;
    double Speed2 = 0;
    double TrapDistance = 0;
    double TrapProbability = 0.5;

private:
    // The nearest live actor of the type, the first listed of equally near ones; sets "Distance".
    com::quorbel::ActorPtr search();
};

}  // namespace scripts
