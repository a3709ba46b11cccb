// The actor behaviour "Fireball Launcher": kept for the game data that attaches it; it does nothing.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_412_412_FireballLauncher : public com::quorbel::behavior::ActorScript {
public:
    Design_412_412_FireballLauncher(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                    com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
};

}  // namespace scripts
