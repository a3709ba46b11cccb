// `CharacterData`: its combat rules: losing hit points and the answer whether the character lives,
// the damage report, the strike roll with the player's shield block and parry, and stun lengths.
#include "isometric/character/CharacterData.h"

#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

bool CharacterData::decrease_hp(std::int32_t n, bool force) {
    if (n < 0) {
        IsoErrors::report("CD00", "Damage char negative HPs.");
        return true;
    }
    // Leaves before either mode looks at `hp`, so a hit of 0 does not kill a character already at
    // 0.
    if (n == 0) return true;
    bool alive = true;
    if (force) {
        hp = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t(hp) - n, INT32_MIN));
        // Read before the player's `hp` is lifted to 0 on the next line; the other way round the
        // player would survive every forced hit. From 5 points a hit of 5 leaves 0 and life, a hit
        // of 8 leaves -3 and death.
        alive = hp >= 0;
        // The HUD reads the player's points at once: they must never show below 0.
        if (is_player && hp < 0) hp = 0;
        tellHpBar();
    } else if (hp <= 0) {
        // Reached by the hit after the one that held the character at 0: from 5 points a hit of 8
        // leaves 0 and alive, and the next hit of any size kills.
        hp = is_player ? 0 : -1;
        alive = false;
    } else {
        // Cannot overflow, since both values are above 0 here.
        hp -= n;
        if (hp < 0) {
            VPrompt::send_to_char(Consts::state().CHAR_NAME + " feels weak.", 2);
            hp = 0;
        }
        tellHpBar();
    }
    if (!alive && is_player) TRACE_CLASS("CharacterData", "Player killed.");
    return alive;
}

bool CharacterData::damage(std::int32_t n, bool force) {
    const bool alive = decrease_hp(n, force);
    TRACE_CLASS("CharacterData", alive ? identifier() + " takes " + std::to_string(n) : identifier() + " has been KILLED!");
    return alive;
}

std::int32_t CharacterData::damage_to_hit_char(const std::shared_ptr<CharacterData>& target, double mean, double low,
                                               double high, double modifier, double shift) const {
    double a = modifier;
    if (target) {
        a = target->armor + modifier;
        // Armour can only reduce damage: armor -8 with modifier 2 gives -6, a shift of -1.5, while
        // a sum above 0 counts as none. Without a target the modifier is used uncapped.
        if (a > 0) a = 0;
    }
    std::int32_t d = platform::core::truncTo<std::int32_t>(
        IsometricUtils::pnSkewRandomNormal(mean, high, low, shift + 0.25 * a));

    auto attacker = owning_mobile.lock();
    const auto& player = Player::state().vactor;
    const auto attackerActor = attacker ? attacker->vactor : nullptr;
    // Block and parry need an attacker with a mobile and an actor, so the player's own strikes
    // skip this part.
    if (d > 0 && target && target->is_player && attackerActor && player && player->is_facing_h(attackerActor)) {
        const std::string state = player->getStateName();
        if (Player::state().shield && (!player->idleState || state == "idle")) {
            const double k = Player::shieldBlockSkill();
            const double h = Player::shieldBlockStrike();
            // A second roll, pushed down further by the skill, decides the block; 0 or less
            // succeeds. The block takes `h` off, so 7 - 10 gives -3, which the last line turns
            // into 0.
            if (IsometricUtils::pnSkewRandomNormal(mean, high, low, shift + 0.25 * (a - k)) <= 0) {
                d = platform::core::truncTo<std::int32_t>(double(d) - h);
            }
        } else if (player->idleState && state == "attack") {
            // Reached with or without a shield, but only in the "attack" state with `idleState`
            // set; a parry removes the whole hit.
            const double p = Player::parrySkill();
            if (p > 0 && IsometricUtils::pnSkewRandomNormal(mean, high, low, shift + 0.25 * (a - p)) <= 0) d = 0;
        }
    }
    if (en <= 0) d = d / 2;  // cut toward zero, as the division of integers does
    return d < 0 ? 0 : d;
}

std::int32_t CharacterData::stun_damage(const std::shared_ptr<CharacterData>&, std::int32_t n) const {
    const double m = 0.1 * n;
    // For n = 30 the mean is 3 and the spread 1. The draw is not floored, so a rare low one can
    // come out negative.
    return platform::core::truncTo<std::int32_t>(IsometricUtils::randomNormal(m, m / 3));
}
