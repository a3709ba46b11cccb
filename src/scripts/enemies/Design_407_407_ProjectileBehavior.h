// The actor behaviour "Projectile Behavior" of a shot in flight: on touching the player it hurts
// them through the HUD (unless the shield blocks) with the knock-back of its flight, on touching a
// monster it hurts it through "Enemy Manager", and on every hit that counts it bursts: "explode"
// to its own behaviours, then back to its type's pool.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_407_407_ProjectileBehavior : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t PLAYER_GROUP = 0, MONSTER_GROUP = 9, BURST_GROUP = 6;

    Design_407_407_ProjectileBehavior(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                      com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // The listeners' bodies.
    void rememberVelocity();
    void playerRule(const platform::core::Dynamic& record);
    void monsterRule(const platform::core::Dynamic& record);
    void burstRule(const platform::core::Dynamic& record);

    double _DamagePoints = 3;
    bool _DamagePlayer = false;
    bool _DamageEnemy = false;
    bool _PlayerArrow = false;
    double _xVel = 0;
    double _yVel = 0;
    double _xVeltemp = 0;
    double _yVeltemp = 0;

private:
    // The other actor of a contact when it belongs to the group and the shot is still in play.
    com::quorbel::ActorPtr otherIn(const platform::core::Dynamic& record, std::int32_t group) const;
    void burst();
};

}  // namespace scripts
