#include "isometric/character/Projectile.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using platform::core::Dynamic;
using platform::core::truncTo;

Projectile::Projectile(const std::shared_ptr<ProjectileType>& type) : index(type) {
    if (!type) return;
    name = type->name;
    displayName = type->displayName;
    mean = type->mean;
    criticalStd = type->criticalStd;
    missStd = type->missStd;
    dmgVsArmor = type->dmgVsArmor;
    explodeSound = type->explodeSound;
    life_ticks = type->max_life_ticks;
    const auto& m = MapNode::state().currentMap;
    velocity = (m ? double(m->tileSize) : 0.0) * type->velocity;
}

std::shared_ptr<VActor> Projectile::makeProjectile(const std::shared_ptr<ProjectileType>& type, double gx, double gy,
                                                   double gz) {
    using Script = com::quorbel::behavior::Script;
    if (!type) {
        TRACE("Projectile.makeProjectile: null type");
        return nullptr;
    }
    const auto map = MapNode::state().currentMap;
    if (!map) {
        TRACE("Projectile.makeProjectile: no current map");
        return nullptr;
    }
    // The type is looked up before its size is read: without it there is no footprint to centre.
    auto vat = type->vatname ? ResourceHandler::getVActorTypeByName(*type->vatname) : nullptr;
    if (!vat) {
        IsoErrors::report("PR00", "Could not makeVActor (null," + type->vatname.value_or("null") + ") vat not found.");
        return nullptr;
    }
    const double x0 = gx - 0.5 * vat->gridWidth();
    const double y0 = gy - 0.5 * vat->gridHeight();
    const auto cell = map->nodeAtGridXYZ(x0, y0, gz);
    if (!cell || !VGraphNode::isOccupiableType(cell->nodeType)) return nullptr;
    if (!type->template_) {
        TRACE("Projectile.makeProjectile: no template for " + type->name);
        return nullptr;
    }
    auto* engine = com::quorbel::Engine::get();
    if (!engine) return nullptr;

    // The engine actor sits in the strip of its level; makeVActor reads the level back from it,
    // so the start is on the floor of that level whatever part of gz lies above it.
    const double level = map->tileDepth > 0 ? std::floor(gz / map->tileDepth) : 0;
    const double x = truncTo<std::int32_t>(level * map->gridWidth() + x0);
    const double y = truncTo<std::int32_t>(y0);
    auto made = Script::createRecycledActorOnLayer(type->template_, x, y,
                                                   engine->getLayerById(MapDrawStack::state().renderingLayerID, true));
    if (!made) return nullptr;
    // A new actor of a type without sprite is not placed by its creation, and makeVActor reads
    // the start from where the engine actor stands.
    if (made->getX(true) != x || made->getY(true) != y) made->setXY(x, y, false, true);
    auto va = VActor::makeVActor(made, x0, y0, gz, vat);
    if (!va) {
        Script::recycleActor(made);
        return nullptr;
    }
    auto p = std::make_shared<Projectile>(type);
    va->projectile = p;
    p->vactor = va;
    p->actor = made;
    // It keeps the velocity its shooter gives it and is never pulled down.
    va->gravity = false;
    va->movable = true;
    if (auto world = World::currentWorld()) world->registerProjectile(p);
    va->positionUpdate();
    return va;
}

void Projectile::kill() {
    if (!vactor) return;
    // Ended already: its engine actor may fly again for another projectile by now.
    const auto owner = vactor->owner.lock();
    if (!owner || owner->orvintData.get() != vactor.get()) return;
    if (explodeSound) VJukebox::playToPlayer(Dynamic(explodeSound), vactor->gx, vactor->gy, vactor->gz, 50, 2);
    vactor->killMe();
}

void Projectile::update() {
    if (!vactor) {
        IsoErrors::report("PR01", "Projectile " + name + " null vactor");
        return;
    }
    vactor->update();
}

std::int32_t Projectile::damage_to_hit_char(const std::shared_ptr<CharacterData>& target, double mean, double low,
                                            double high, double modifier) const {
    // The whole armour sum shifts the roll, and only downward: good armour gives no bonus.
    const double s = target ? std::min(0.0, double(target->armor) + modifier) : modifier;
    const std::int32_t d = truncTo<std::int32_t>(IsometricUtils::pnSkewRandomNormal(mean, high, low, s));
    if (d <= 0) return 0;
    if (!target || !target->is_player) return d;

    // The cone is measured from where the projectile is, not from who shot it.
    const auto& player = Player::state().vactor;
    if (!player || !vactor) return d;
    const double delta = player->facing_angle() - player->angle_to(vactor);
    if (std::abs(delta - 360 * std::floor((delta + 180) / 360)) > 60) return d;

    const std::string state = player->getStateName();
    if (Player::state().shield && state == "idle") {
        const double k = Player::projectileShieldBlockSkill();
        const double h = Player::shieldBlockProjectile();
        if (IsometricUtils::pnSkewRandomNormal(mean, high, low, 0.25 * (s - k)) > 0) return d;
        return std::max(0, truncTo<std::int32_t>(double(d) - h));
    }
    if (state == "attack") {
        const double p = Player::parrySkill();
        if (p > 0 && IsometricUtils::pnSkewRandomNormal(mean, high, low, 0.25 * (s - p)) <= 0) return 0;
    }
    return d;
}

ORVINT_REGISTER_CLASS(Projectile, "Projectile", platform::core::Object) {
    c.constructor<std::shared_ptr<ProjectileType>>()
        .field("index", &Projectile::index)
        .field("name", &Projectile::name)
        .field("displayName", &Projectile::displayName)
        .field("mean", &Projectile::mean)
        .field("criticalStd", &Projectile::criticalStd)
        .field("missStd", &Projectile::missStd)
        .field("dmgVsArmor", &Projectile::dmgVsArmor)
        .field("explodeSound", &Projectile::explodeSound)
        .field("life_ticks", &Projectile::life_ticks)
        .field("velocity", &Projectile::velocity)
        .field("actor", &Projectile::actor)
        .field("vactor", &Projectile::vactor)
        .staticMethod("makeProjectile", &Projectile::makeProjectile)
        .method("kill", &Projectile::kill)
        .method("update", &Projectile::update)
        .method("damage_to_hit_char", &Projectile::damage_to_hit_char, {Dynamic(), 0, 0, 0, 0});
}
