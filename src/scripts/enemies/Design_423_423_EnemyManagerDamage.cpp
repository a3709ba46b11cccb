// Damage to the monster: a hit with its brief pause and the stun it may bring, the stun state's
// entry and count-down, and death.
#include "scripts/enemies/Design_423_423_EnemyManager.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;
using EM = Design_423_423_EnemyManager;

// Takes the hit in a fixed order: a blow under 1 only reports a miss, a deadly one ends the
// monster, and one it survives sets the hit flag and may stun.
void Design_423_423_EnemyManager::_customBlock_em_damage(const Dyn& value) {
    auto actor = getActor();
    // Absent and NaN count 0: a NaN "HP" would never fall below 1.
    double amount = value.isNull() ? 0 : platform::core::scriptNumber(value);
    if (std::isnan(amount)) amount = 0;
    if (amount < 1) {
        hudMessage("You fail to damage the " + _MonsterName + ".");
        return;
    }
    _HP -= amount;
    // Death comes below 1, not at 0: 10 less a hit of 9.5 leaves 0.5 and kills. The shout goes out
    // before the actor is recycled.
    if (_HP < 1) {
        if (actor) actor->shout("_customEvent_explode", Dynamic());
        hudMessage("You killed the " + _MonsterName + ".");
        playSfx(_DieSFX);
        if (actor) Script::recycleActor(actor);
        return;
    }
    _JustHit = true;
    if (actor) {
        std::weak_ptr<EM> weak = std::static_pointer_cast<EM>(shared_from_this());
        runLater(JUST_HIT_MS, Dynamic::function([weak](DynamicArray&) {
                     if (auto me = weak.lock()) me->_JustHit = false;
                     return Dynamic();
                 }),
                 actor);
    }
    hudMessage("You hit the " + _MonsterName + " for " + platform::core::numberToString(amount) + ".");
    // "Stun Boost" lowers the bottom of the roll and _StunResistance raises its top; the hit must
    // beat the roll to stun.
    const std::int32_t r =
        Script::randomInt(truncTo<std::int32_t>(-gameNumber("Stun Boost")), truncTo<std::int32_t>(_StunResistance));
    if (amount > r) {
        // Set before the state is forced, as its entry traces the count. A hit of 20 gives min(14,
        // 3) = 3; at 600 the root term is the smaller, min(71, 76) = 71.
        _StunTimer = std::min(std::ceil(2.846 * std::sqrt(amount)) + 1, std::floor(amount / 8) + 1);
        force("dmg");
        hudMessage(_MonsterName + " is stunned!");
    }
    playSfx(_HurtSFX);
}

void Design_423_423_EnemyManager::_customEvent_initdmg() {
    TRACE(_MonsterName + " is stunned for " + platform::core::numberToString(_StunTimer) + " frame updates.");
    setWalkVelocity(getActor(), 0, 0);
}

// A count of 3 falls to 2, 1 and 0, so the third run returns to "idle".
void Design_423_423_EnemyManager::_customEvent_dodmg() {
    _StunTimer -= 1;
    if (_StunTimer < 1) force("idle");
}

}  // namespace scripts
