// The actor behaviour "Collision Handler": only carries the flag "Dying" for the game data.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_35_35_CollisionHandler : public com::quorbel::behavior::ActorScript {
public:
    Design_35_35_CollisionHandler(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                  com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    bool _Dying = false;
};

}  // namespace scripts
