// A piece of the title graphic that bursts into debris (actor type 1004) a moment after it starts,
// about 10 ms per pixel of its x, so a row of them bursts from left to right; then it is recycled.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::models::actor {
class ActorType;
}

namespace scripts {

class Design_547_547_TitleDebrisExplosion : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t PARTICLE_TYPE = 1004;

    Design_547_547_TitleDebrisExplosion(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                        com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_explode();

    // The burst's delay for a left edge at x: (x - 1) / 99 seconds.
    static double delayFor(double x);

    std::shared_ptr<com::quorbel::models::actor::ActorType> _Particle;
    double _ExpiryTime = 0;
    double _ParticleCount = 12;
};

}  // namespace scripts
