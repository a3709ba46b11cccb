// The devices test game's "Enemy Manager", standing in for the monsters' behaviour: it logs what it
// is told ("awaken", "em_damage", "CheckPlayerSector"), keeps an armour the player's damage roll
// reads, and wakes and sleeps with the camera's sector as the monsters do, so that a spawn point's
// or a sector change's effect on its monsters shows in the log.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::enginetest {

class EnemyProbe : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Enemy Manager";

    EnemyProbe(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override {}
    void forwardMessage(const std::string& message) override;

    void _customEvent_awaken();
    void _customBlock_em_damage(const Dyn& damage);
    void _customEvent_CheckPlayerSector();

    double _Armor = 0;
    bool _Awake = false;
    double _Sector = -1;
    double _Damage = 0;

private:
    void log(const std::string& message, const platform::core::DynamicArray& args);
};

}  // namespace scripts::enginetest
