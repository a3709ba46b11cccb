// The actor behaviour "Enemy Handler": on "killMe" the monster's picture spins four turns over two
// seconds, the death whirl sounds, the monster is thrown upwards, and a second later it goes back
// to its type's pool.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_36_36_EnemyHandler : public com::quorbel::behavior::ActorScript {
public:
    static constexpr double SPIN_DEGREES = 1440;
    static constexpr double SPIN_SECONDS = 2;
    static constexpr std::int32_t WHIRL = 59;
    static constexpr double THROW = 12;
    static constexpr double RECYCLE_MS = 1000;

    Design_36_36_EnemyHandler(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_killMe();

    bool _Dying = false;
};

}  // namespace scripts
