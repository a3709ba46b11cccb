// `Player`: its ranged shot.
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/render/VCamera.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <numbers>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;

namespace {

// A mobile this far off the facing, in degrees, or nearer, can be aimed at.
constexpr double AIM_CONE = 23;

void refuse(VActor& va, const char* prompt) {
    va.forceState("idle", 0, true);
    VPrompt::send_to_char_gb(prompt);
}

// The mobile of the shown sector nearest the facing within the aiming cone (the first of a tie):
// the offset to it, or nothing. Hit points do not count.
bool aimAtMobile(const std::shared_ptr<VActor>& pva, double& dx, double& dy) {
    const auto sector = VCamera::state().currentSector;
    if (!sector) return false;
    double best = 360;
    bool found = false;
    for (const auto& m : sector->mobiles) {
        if (!m || !m->vactor) continue;
        const double a = pva->turn_to(m->vactor);
        if (a <= AIM_CONE && a < best) {
            best = a;
            found = true;
            dx = m->vactor->gx - pva->gx;
            dy = m->vactor->gy - pva->gy;
        }
    }
    return found;
}

}  // namespace

void Player::do_shoot() {
    TRACE("1000");
    auto& s = state();
    const auto pva = s.vactor;
    if (!pva) {
        IsoErrors::report("PL11", "Player no VActor.");
        return;
    }
    const auto weapon = firstObjectOfTypeEquipped("weapon");
    if (!weapon) {
        pva->forceState("idle", 0, true);
        return;
    }
    TRACE("1001");
    if (!weapon->index || weapon->index->subtypename != "shoot") {
        refuse(*pva, "Can't shoot with this!");
        return;
    }
    // Hit or turned away during the warm-up: the shot is void.
    if (!pva->idleState || pva->getStateName() != "attack") return;
    const auto& pc = s.charData;
    const std::string skill = Statistic::textOf(weapon->getStatisticValue("Skill"));
    const std::int32_t skillLevel = Statistic::wholeOf(weapon->getStatisticValue("SkillLevel"));
    TRACE("1002");
    if ((pc ? pc->skillLevel(skill) : 0) < skillLevel) {
        refuse(*pva, "Don't know how");
        return;
    }
    // The refusals come in this order: a player without ammunition who is also tired is told
    // about the ammunition.
    const std::string ammo = Statistic::textOf(weapon->getStatisticValue("Ammo"));
    if (!hasInventoryByName(ammo)) {
        refuse(*pva, "No ammunition");
        return;
    }
    const std::int32_t moves = Statistic::wholeOf(weapon->getStatisticValue("Move Points"));
    if ((pc ? pc->en : 0) < moves) {
        refuse(*pva, "You are too tired");
        return;
    }
    TRACE("1003");
    const double facing = pva->facing_angle();
    TRACE("1004");
    double dx = 0, dy = 0;
    const bool found = aimAtMobile(pva, dx, dy);
    TRACE("1005");
    const std::string typeName = Statistic::textOf(weapon->getStatisticValue("ProjectileType"));
    const auto type = ResourceHandler::getProjectileTypeByName(typeName);
    if (!type) {
        IsoErrors::report("PL12", "No projectile with name " + typeName);
        // Left in "attack", the player could never act again.
        pva->forceState("idle", 0, true);
        return;
    }
    const auto vat = type->vatname ? ResourceHandler::getVActorTypeByName(*type->vatname) : nullptr;
    TRACE("1006");
    // Without its actor type the projectile has no size to start clear of the player: no shot,
    // as for a start in no cell.
    if (!vat) {
        TRACE("Player.do_shoot: projectile type " + typeName + " names no actor type; no shot");
        pva->forceState("idle", 0, true);
        return;
    }
    double ux, uy;
    const double uz = 0;
    // A target on the player's own point has no direction: the facing gives one.
    if (const double len = std::hypot(dx, dy); found && len > 0) {
        ux = dx / len;
        uy = dy / len;
    } else {
        ux = std::cos(facing * std::numbers::pi / 180);
        uy = std::sin(facing * std::numbers::pi / 180);
    }
    const auto map = MapNode::state().currentMap;
    const double width = vat->gridWidth(), height = vat->gridHeight();
    const double x = pva->gx + width * ux;
    const double y = pva->gy + height * uy;
    const double z = (map ? map->tileDepth : 0) * 0.5 + (vat->gridDepth() * uz + pva->gz);
    TRACE("1007 " + numberToString(x - width * 0.5) + "," + numberToString(y - height * 0.5) + "," +
          numberToString(z));
    TRACE("STILL GETTING INTO AN UNOCCUPIABLE NODE??");
    const auto cell = map ? map->nodeAtGridXYZ(std::trunc(x), std::trunc(y), std::trunc(z)) : nullptr;
    if (!cell || !VGraphNode::isOccupiableType(cell->nodeType)) {
        pva->forceState("idle", 0, true);
        return;
    }
    const auto shot = Projectile::makeProjectile(type, x, y, z);
    if (!shot) {
        pva->forceState("idle", 0, true);
        return;
    }
    removeInventoryByName(ammo);
    pva->doLater(weaponMs(*weapon, "Attack Time"), Dynamic::function([](DynamicArray&) {
                     end_shoot();
                     return Dynamic();
                 }));
    TRACE("1008");
    const auto p = shot->projectile.lock();
    const double v = p ? p->velocity : 0;
    shot->vx = ux * v;
    shot->vy = uy * v;
    shot->vz = uz * v;
    VJukebox::playToPlayer(weapon->getStatisticValue("FiringSound"), pva->gx, pva->gy, pva->gz, 50, 1);
    if (pc) pc->decrease_mv(moves);
}
