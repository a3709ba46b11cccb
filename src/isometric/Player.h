// The player character (static): its isometric actor, character data and shield, and the
// operations the isometric actors call. This file holds those members; the player's walk, jump,
// attacks, inventory and lantern are game behaviour of the characters work and trace
// "not built yet" until it lands.
#pragma once

#include <memory>

class VActor;
class VObject;
class CharacterData;
class Mobile;

class Player {
public:
    struct State {
        std::shared_ptr<VActor> vactor;
        std::shared_ptr<CharacterData> charData;
        std::shared_ptr<VObject> shield;
        std::shared_ptr<VObject> nearObject_temp;
    };
    static State& state();
    static void resetStatics();

    static void makeStates(const std::shared_ptr<VActor>& vactor);
    static void start_walk();
    static void do_walk();
    static void do_jump1();
    static void start_attack();
    static void start_damage();
    static void clear();
    static void put_light_out();
    static void turn_first_light_on();
    static double shieldBlockSkill();
    static double shieldBlockStrike();
    static double projectileShieldBlockSkill();
    static double shieldBlockProjectile();
    static double parrySkill();
    static void gainExperienceFromMobile(const std::shared_ptr<Mobile>& mobile);
};
