#include "isometric/character/Player.h"

#include "isometric/character/CharacterData.h"
#include "isometric/core/IsoFields.h"
#include "isometric/character/Mobile.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateLibrary.h"
#include "isometric/actor/VActor.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

using isometric_fields::notBuiltYet;

Player::State& Player::state() {
    static State s;
    return s;
}

void Player::resetStatics() { state() = State{}; }

void Player::makeStates(const std::shared_ptr<VActor>& vactor) {
    if (!vactor) {
        TRACE("Player.makeStates: no actor; no states made");
        return;
    }
    vactor->idleState = VAStateLibrary::make_player_idle(vactor);
    vactor->states.push_back(VAStateLibrary::make_player_walk(vactor));
    vactor->states.push_back(VAStateLibrary::make_player_attack(vactor));
    vactor->states.push_back(VAStateLibrary::make_player_damage(vactor));
}
void Player::start_walk() { notBuiltYet("Player.start_walk"); }
void Player::do_walk() { notBuiltYet("Player.do_walk"); }
void Player::do_jump1() { notBuiltYet("Player.do_jump1"); }
void Player::start_attack() { notBuiltYet("Player.start_attack"); }
void Player::start_damage() { notBuiltYet("Player.start_damage"); }
void Player::clear() { notBuiltYet("Player.clear"); }
void Player::put_light_out() {
    // The lantern object, the HUD icon and the message belong to the inventory.
    notBuiltYet("Player.put_light_out: lantern, HUD and message");
    if (state().vactor) state().vactor->removeLight();
}
void Player::turn_first_light_on() { notBuiltYet("Player.turn_first_light_on"); }
double Player::shieldBlockSkill() {
    notBuiltYet("Player.shieldBlockSkill");
    return 0;
}
double Player::shieldBlockStrike() {
    notBuiltYet("Player.shieldBlockStrike");
    return 0;
}
double Player::projectileShieldBlockSkill() {
    notBuiltYet("Player.projectileShieldBlockSkill");
    return 0;
}
double Player::shieldBlockProjectile() {
    notBuiltYet("Player.shieldBlockProjectile");
    return 0;
}
double Player::parrySkill() {
    notBuiltYet("Player.parrySkill");
    return 0;
}
void Player::gainExperienceFromMobile(const std::shared_ptr<Mobile>&) { notBuiltYet("Player.gainExperienceFromMobile"); }
void Player::initialize() { notBuiltYet("Player.initialize"); }
void Player::update() { notBuiltYet("Player.update"); }
std::shared_ptr<VObject> Player::addInventoryByName(const std::string&) {
    notBuiltYet("Player.addInventoryByName");
    return nullptr;
}
std::int32_t Player::equip(const std::string&) {
    notBuiltYet("Player.equip");
    return 0;
}

ORVINT_STATIC_STATE(Player, "Player");

ORVINT_REGISTER_STATICS(Player, "Player") {
    auto& s = Player::state();
    c.staticField("inventory", &s.inventory)
        .staticField("vactor", &s.vactor)
        .staticField("charData", &s.charData)
        .staticField("shield", &s.shield)
        .staticField("nearObject_temp", &s.nearObject_temp)
        .staticField("save_gx", &s.save_gx)
        .staticField("save_gy", &s.save_gy)
        .staticField("save_gz", &s.save_gz)
        .staticField("save_state", &s.save_state)
        .staticField("save_dir", &s.save_dir)
        .staticField("save_state_transition", &s.save_state_transition)
        .staticField("soundMap", &s.soundMap)
        .staticField("curr_hp", &s.curr_hp)
        .staticField("curr_en", &s.curr_en)
        .staticField("start_hp", &s.start_hp)
        .staticField("start_en", &s.start_en)
        .staticField("curr_exp", &s.curr_exp)
        .staticField("perm_exp", &s.perm_exp)
        .staticField("jump_vz", &s.jump_vz)
        .staticField("WALK_SPEED", &s.WALK_SPEED)
        .staticField("gold", &s.gold)
        .staticField("animdir", &s.animdir)
        .staticField("animations", &s.animations)
        .staticMethod("initialize", &Player::initialize)
        .staticMethod("update", &Player::update)
        .staticMethod("addInventoryByName", &Player::addInventoryByName)
        .staticMethod("equip", &Player::equip)
        .staticMethod("makeStates", &Player::makeStates)
        .staticMethod("start_walk", &Player::start_walk)
        .staticMethod("do_walk", &Player::do_walk)
        .staticMethod("do_jump1", &Player::do_jump1)
        .staticMethod("start_attack", &Player::start_attack)
        .staticMethod("start_damage", &Player::start_damage)
        .staticMethod("clear", &Player::clear)
        .staticMethod("put_light_out", &Player::put_light_out)
        .staticMethod("turn_first_light_on", &Player::turn_first_light_on)
        .staticMethod("shieldBlockSkill", &Player::shieldBlockSkill)
        .staticMethod("shieldBlockStrike", &Player::shieldBlockStrike)
        .staticMethod("projectileShieldBlockSkill", &Player::projectileShieldBlockSkill)
        .staticMethod("shieldBlockProjectile", &Player::shieldBlockProjectile)
        .staticMethod("parrySkill", &Player::parrySkill)
        .staticMethod("gainExperienceFromMobile", &Player::gainExperienceFromMobile);
}
