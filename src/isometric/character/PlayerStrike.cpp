// `Player`: its melee strike.
#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <memory>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Horizontal reach between the two cylinders' edges, in tile sizes.
constexpr double STRIKE_REACH = 0.5178571428571428;
// Half-width of the cone in front, and the steepest elevation of a target, in degrees.
constexpr double STRIKE_CONE = 60;
constexpr double STRIKE_ELEVATION = 60;

// The weapon's numbers, read once per blow in this order (each missing one is OB82).
struct StrikeWeapon {
    std::int32_t mean, low, high, vsArmor;
    double attackMs;
    std::int32_t moves;
    double stunZ;
    std::int32_t stunDamage;

    explicit StrikeWeapon(const VObject& w)
        : mean(whole(w, "Damage Mean")),
          low(whole(w, "Damage Low STD")),
          high(whole(w, "Damage High STD")),
          vsArmor(whole(w, "Damage vs Armor")),
          attackMs(Player::weaponMs(w, "Attack Time")),
          moves(whole(w, "Move Points")),
          stunZ(Statistic::numberOf(w.getStatisticValue("Stunning Z"))),
          stunDamage(whole(w, "Stunning Damage")) {}

    static std::int32_t whole(const VObject& w, const char* name) { return Statistic::wholeOf(w.getStatisticValue(name)); }
};

// A tired player hits softer: a quarter of the mean without move points, half below a quarter.
double meanFactor(const CharacterData& pc) {
    if (pc.en <= 0) return 0.25;
    return pc.en < pc.max_en * 0.25 ? 0.5 : 1;
}

void playAtPlayer(const Mobile& m, const char* sound, const VActor& player) {
    VJukebox::playToPlayer(m.soundMap.get(sound), player.gx, player.gy, player.gz, 50, 1);
}

void showHitPoints(const Mobile& m, const std::shared_ptr<VActor>& mva) {
    mva->hpmsg = VLabel::mob_hp_message(m.charData->hp, m.actor, mva, mva->hpmsg);
}

// One reachable mobile takes its own roll: a hit stuns and knocks back, or kills; a roll of 0
// only shows.
void strikeMobile(const std::shared_ptr<Mobile>& m, const std::shared_ptr<VActor>& mva, const VActor& pva,
                  const CharacterData& pc, const StrikeWeapon& w, double zmod) {
    const auto& md = m->charData;
    const std::int32_t damage = pc.damage_to_hit_char(md, w.mean * meanFactor(pc), w.low, w.high, w.vsArmor, zmod);
    // The roll's own draw, before any other normal draw replaces it.
    const double z = IsometricUtils::state().last_z;
    if (damage <= 0) {
        VLabel::damage_message(m->actor, 0);
        showHitPoints(*m, mva);
        VPrompt::send_to_char(Consts::state().CHAR_NAME + " fails to damage " + m->name + ".");
        playAtPlayer(*m, "struck_zero", pva);
        return;
    }
    VPrompt::send_to_char(m->name + " takes " + std::to_string(damage) + ".");
    playAtPlayer(*m, damage > md->max_hp * 0.5 ? "struck_crit" : "struck_norm", pva);
    VLabel::damage_message(m->actor, damage);
    if (md->decrease_hp(damage, true)) {
        std::int32_t stun = 0;
        if (z >= w.stunZ) {
            const double r = double(damage) / md->max_hp;
            const double n = IsometricUtils::randomNormal(0, 1);
            if (std::abs(n) * r > md->stunResist) stun = pc.stun_damage(md, w.stunDamage);
        }
        m->start_damage(stun);
        showHitPoints(*m, mva);
        // After start_damage, which stops the mobile: the push is what moves it.
        const double dx = mva->gx - pva.gx, dy = mva->gy - pva.gy;
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            const double k = 3 * std::sqrt(double(damage)) + 10;
            mva->vx += dx / len * k;
            mva->vy += dy / len * k;
        }
        return;
    }
    VPrompt::send_to_char(m->name + " is DEAD!");
    playAtPlayer(*m, "die", pva);
    Player::gainExperienceFromMobile(m);
    mva->killMe();
}

}  // namespace

void Player::do_strike() {
    auto& s = state();
    const auto pva = s.vactor;
    if (!pva) {
        IsoErrors::report("PL04", "Player no VActor.");
        return;
    }
    const auto weapon = firstObjectOfTypeEquipped("weapon");
    if (!weapon) {
        pva->forceState("idle", 0, true);
        return;
    }
    if (!weapon->index || weapon->index->subtypename != "strike") {
        pva->forceState("idle", 0, true);
        VPrompt::send_to_char_gb("Can't strike with this!");
        return;
    }
    // Hit or turned away during the warm-up: the blow is void.
    if (!pva->idleState || pva->getStateName() != "attack") return;
    const StrikeWeapon w(*weapon);
    const double zmod = s.strength_boost_time >= 1 ? s.strength_boost_zmod : 0;
    pva->doLater(w.attackMs, Dynamic::function([](DynamicArray&) {
                     end_strike();
                     return Dynamic();
                 }));
    const auto pc = s.charData;
    if (!pc) {
        TRACE("Player.do_strike: no character data; no blow");
        return;
    }
    if (const auto map = MapNode::state().currentMap) {
        // The targets first, then the blows: a death pulls its mobile from the map's list, so the
        // blows walk a copy, and only of the few in reach (copying every mobile's pointer cost a
        // third of the blow). The tests only read, so the rolls come in the list's order either way.
        std::vector<std::shared_ptr<Mobile>> targets;
        for (const auto& m : map->mobiles) {
            if (!m || !m->vactor || !m->charData || m->charData->hp < 0) continue;
            // Cheapest first: most mobiles stop at the distance.
            const auto& mva = m->vactor;
            if (!pva->is_close_to(mva, STRIKE_REACH)) continue;
            if (!pva->is_facing_h(mva, STRIKE_CONE) || !pva->is_facing_v(mva, STRIKE_ELEVATION)) continue;
            targets.push_back(m);
        }
        for (const auto& m : targets) {
            // Killed or pulled from this map meanwhile by an earlier kill's listeners.
            if (!m->vactor || !m->charData || m->charData->hp < 0 || m->map.lock() != map) continue;
            // Held: the kill lets the mobile drop its actor.
            const auto mva = m->vactor;
            strikeMobile(m, mva, *pva, *pc, w, zmod);
        }
    }
    pc->decrease_mv(w.moves);
}
