// VActor: its combat. Facing, proximity and the contact damage handlers of an isometric actor.
#include "isometric/actor/VActor.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/core/Consts.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <numbers>

using platform::core::truncTo;

namespace {

constexpr double DEGREES = 180 / std::numbers::pi;

// True means the caller must give up at once; each caller then returns its own neutral value (0,
// false or nothing).
bool nullArgument(const VActor::VActorPtr& va, const char* op) {
    if (va) return false;
    TRACE(std::string("VActor.") + op + ": null actor");
    return true;
}

// The turn from the facing of `from` to the bearing of `to`, 0 to 180 degrees.
double turnTo(const VActor& from, const VActor::VActorPtr& to) {
    // Both angles lie in 0 to 360, so their plain difference can go the long way round; the whole
    // turns are taken out. Facing 315 and bearing 10 give d = 305, k = floor(485 / 360) = 1 and a
    // turn of 55.
    const double d = from.facing_angle() - from.angle_to(to);
    const double k = std::floor((d + 180) / 360);
    return std::abs(d - 360 * k);
}

// Planar only, so callers that care about height test gz themselves. The 0.6 matches the reach at
// which xy_move_by pushes actors apart; overlapping footprints give 0, not a negative gap.
double gap(const VActor& a, const VActor& b) {
    const double p = std::hypot(a.gx - b.gx, a.gy - b.gy);
    return std::max(0.0, p - (0.6 * vactor_detail::baseRadius(a) + 0.6 * vactor_detail::baseRadius(b)));
}

const std::string& charName() { return Consts::state().CHAR_NAME; }

std::string playerState() {
    const auto& p = Player::state().vactor;
    return p ? p->getStateName() : std::string("idle");
}

// The player's guard against the spikes of `source`: a shield block while standing idle, a parry
// while attacking. A block may leave the damage below 0; the caller clamps it after halving.
std::int32_t guard(std::int32_t damage, const VActor::VActorPtr& source, double mean, double above, double below,
                   double shift) {
    // The source must lie within 60 degrees to either side of the player's facing; a hit from
    // behind keeps its full damage.
    const auto& player = Player::state().vactor;
    if (!player || !source || turnTo(*player, source) > 60) return damage;
    const std::string st = playerState();
    if (Player::state().shield && st == "idle") {
        const double s = Player::shieldBlockSkill();
        const double blk = Player::shieldBlockStrike();
        // The roll takes the same figures as the hit, with the skill taken off the shift: shift -4
        // and skill 8 pass 0.25 * -12 = -3 where the hit passed -1. A result of 0 or less is a
        // block.
        if (IsometricUtils::pnSkewRandomNormal(mean, above, below, 0.25 * (shift - s)) <= 0) {
            damage = truncTo<std::int32_t>(double(damage) - blk);
        }
    } else if (st == "attack") {
        const double s = Player::parrySkill();
        // Unlike a block, which takes off a fixed strike, a parry cancels the whole damage.
        // Without parry skill there is no roll.
        if (s > 0 && IsometricUtils::pnSkewRandomNormal(mean, above, below, 0.25 * (shift - s)) <= 0) damage = 0;
    }
    return damage;
}

// The player's reaction to spikes: hurt, or killed and removed.
void spikesAftermath(bool alive) {
    if (alive) {
        Player::start_damage();
        return;
    }
    VPrompt::send_to_char(charName() + " has been KILLED by spikes!", 2);
    // The pointer is copied, so the actor's record lives until killMe returns even if the player's
    // own reference is dropped meanwhile.
    if (auto p = Player::state().vactor) p->killMe();
}

}  // namespace

double VActor::facing_angle() const {
    const auto& table = state().rev_dirLookupCodes;
    // The size is tested as well as the 0 to 9 range because the table can be replaced by a
    // shorter one. With the default table code 2 gives 45 and code 6 gives 315.
    return direction >= 0 && std::size_t(direction) < table.size() && direction <= 9 ? table[std::size_t(direction)] : 0;
}

double VActor::turn_to(const VActorPtr& va) const {
    if (nullArgument(va, "turn_to")) return 0;
    return turnTo(*this, va);
}

// The turn starts from the table angle of the current code, and the sum is handed on unwrapped:
// 315 + 90 goes on as 405.
void VActor::turn_by(double degrees) { setDirectionToAngle(degrees + facing_angle()); }

double VActor::angle_to(const VActorPtr& va) const {
    if (nullArgument(va, "angle_to")) return 0;
    // atan2 gives -180 to 180, so an actor straight along -y comes out at -90 and becomes 270.
    double b = std::atan2(va->gy - gy, va->gx - gx) * DEGREES;
    if (b < 0) b += 360;
    // A tiny negative angle plus 360 can round to exactly 360; this brings it back to 0.
    if (b >= 360) b -= 360;
    return b;
}

bool VActor::is_facing_h(const VActorPtr& va, double hfov) const {
    if (nullArgument(va, "is_facing_h")) return false;
    const double h = hfov < 1 ? 60 : hfov;
    return h >= turnTo(*this, va);
}

bool VActor::is_facing_v(const VActorPtr& va, double vfov) const {
    if (nullArgument(va, "is_facing_v")) return false;
    const double td = map ? map->tileDepth : 0;
    // Without a map the tile depth is 0 and the aim is at va's gz itself.
    const double dz = td * 0.5 + va->gz - gz;
    const double dx = va->gx - gx, dy = va->gy - gy;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The sign of dz is dropped, so above and below count alike. With dz 16 and a planar distance
    // of 16 the elevation is 45 degrees.
    const double e = std::asin(std::abs(dz) / distance) * DEGREES;
    const double v = vfov < 1 ? 60 : vfov;
    return v >= e;
}

bool VActor::is_facing(const VActorPtr& va, double hfov, double vfov) const {
    // A null actor already fails the horizontal test, so it is traced once, under that name.
    return is_facing_h(va, hfov) && is_facing_v(va, vfov);
}

double VActor::proximity_to(const VActorPtr& va) const {
    if (nullArgument(va, "proximity_to")) return 0;
    return gap(*this, *va);
}

double VActor::z_proximity_to(const VActorPtr& va) const {
    if (nullArgument(va, "z_proximity_to")) return 0;
    return std::abs(gz - va->gz);
}

bool VActor::is_close_to(const VActorPtr& va, double range) const {
    if (nullArgument(va, "is_close_to")) return false;
    const auto& m = MapNode::state().currentMap;
    if (!m) return false;
    // The range is in tiles of the current map: 0.375 on tiles of 64 means a gap under 24. The gap
    // must be strictly smaller, so a range of 0 accepts nothing, even on contact.
    return range * m->tileSize > gap(*this, *va) && std::abs(gz - va->gz) <= m->tileDepth * 0.375;
}

bool VActor::is_close_to_object(const VActorPtr& va) const {
    if (nullArgument(va, "is_close_to_object")) return false;
    const auto& m = MapNode::state().currentMap;
    if (!m) return false;
    // Tighter than is_close_to in the plane, looser in height.
    return m->tileSize * 0.063 > gap(*this, *va) && std::abs(gz - va->gz) <= m->tileDepth * 0.5;
}

void VActor::spikesInstaKill(const VActorPtr& va) {
    if (nullArgument(va, "spikesInstaKill")) return;
    // The state is the trap's own: an idle trap does no harm, nor does one without an idle state,
    // since getStateName then says "idle".
    if (!va->isPlayer || getStateName() == "idle") return;
    VPrompt::send_to_char(charName() + " FALLS into the spikes. Whoops!", 2);
    auto pc = Player::state().charData;
    if (!pc) return;
    // The kill goes through the hit points, and the result of decrease_hp chooses between hurt and
    // killed.
    spikesAftermath(pc->decrease_hp(32768, true));
}

void VActor::spikeDamage(const VActorPtr& va) {
    if (nullArgument(va, "spikeDamage")) return;
    if (!va->isPlayer || getStateName() == "idle") return;
    // A trap without character data has no damage values: it does nothing.
    auto c = getCharData();
    auto pc = Player::state().charData;
    if (!c || !pc) return;
    const double mean = c->strikeMean, above = c->strikeCriticalStd, below = c->strikeMissStd;
    // Only a negative sum shifts the roll: armor 2 with -6 gives -4, while armor 8 with -6 gives 2
    // and is cut to 0.
    double shift = double(pc->armor) + c->strikeDmgVsArmor;
    if (shift > 0) shift = 0;
    std::int32_t damage = truncTo<std::int32_t>(IsometricUtils::pnSkewRandomNormal(mean, above, below, 0.25 * shift));
    // The guard needs the trap's actor for its bearing, so a trap whose character data has no
    // mobile cannot be blocked or parried.
    if (damage > 0 && pc->is_player) {
        if (auto m = c->owning_mobile.lock()) {
            damage = guard(damage, m->vactor, mean, above, below, shift);
        }
    }
    // A trap with no en left does half damage, so 7 becomes 3.
    if (c->en <= 0) damage = truncTo<std::int32_t>(damage * 0.5);
    // The clamp comes last because a block can leave a negative number. A hit of 0 still runs the
    // message, the label and the reaction.
    damage = std::max(0, damage);
    VPrompt::send_to_char(charName() + " slides into the spikes and takes " + std::to_string(damage) + ".", 2);
    if (const auto& p = Player::state().vactor) VLabel::damage_message(p->owner.lock(), damage);
    spikesAftermath(pc->decrease_hp(damage, true));
}

void VActor::projectileDamage(const VActorPtr& va) {
    if (nullArgument(va, "projectileDamage")) return;
    auto p = projectile.lock();
    if (!p) return;
    auto mob = va->mob.lock();
    // A mobile's data comes first, the player's second; any other actor has none, and the
    // projectile is left as it was.
    std::shared_ptr<CharacterData> c = mob ? mob->charData : va->isPlayer ? Player::state().charData : nullptr;
    if (!c) return;
    const std::int32_t damage = p->damage_to_hit_char(c, p->mean, p->missStd, p->criticalStd, p->dmgVsArmor);
    const bool toPlayer = !mob && va->isPlayer;
    if (toPlayer) {
        VPrompt::send_to_char(charName() + " is struck by " + p->displayName + " and takes " + std::to_string(damage) + ".", 2);
        if (const auto& pv = Player::state().vactor) VLabel::damage_message(pv->owner.lock(), damage);
    } else {
        VLabel::damage_message(va->owner.lock(), damage);
    }
    // True means the target survived.
    if (c->decrease_hp(damage, true)) {
        if (toPlayer) {
            Player::start_damage();
        } else if (mob) {
            mob->start_damage();
        }
    } else {
        if (toPlayer) {
            VPrompt::send_to_char(charName() + " has been KILLED by " + p->displayName + "!", 2);
        } else if (mob) {
            VPrompt::send_to_char(mob->name + " is DEAD!", 0);
            // Sound and experience come before killMe, while the actor still has its place in the
            // world.
            VJukebox::playToPlayer(mob->soundMap.get("die"), va->gx, va->gy, va->gz, 50, 1);
            Player::gainExperienceFromMobile(mob);
        }
        va->killMe();
    }
    // The projectile is spent whether or not the target survived; xy_move_by checks after this
    // handler whether its actor is still held before going on.
    p->kill();
}
