// The player character (static): its isometric actor, character data and shield, and the
// operations the isometric actors call. This file holds those members; the player's walk, jump,
// attacks, inventory and lantern are game behaviour of the characters work and trace
// "not built yet" until it lands.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VActor;
class VObject;
class CharacterData;
class Mobile;

class Player {
public:
    struct State {
        // The carried objects, in the order they were added.
        std::vector<std::shared_ptr<VObject>> inventory;
        std::shared_ptr<VActor> vactor;
        std::shared_ptr<CharacterData> charData;
        std::shared_ptr<VObject> shield;
        std::shared_ptr<VObject> nearObject_temp;
        // Carried across a change of map (World.changeMap) to the new map's player actor.
        double save_gx = 0;
        double save_gy = 0;
        double save_gz = 0;
        std::optional<std::string> save_state;
        std::int32_t save_dir = 0;
        bool save_state_transition = false;
        // Sound name -> sound, from the player asset.
        platform::core::Dynamic soundMap = platform::core::Dynamic::map();
        // Start values of a new character data, written by the player asset.
        std::int32_t curr_hp = 20;
        std::int32_t curr_en = 20;
        std::int32_t start_hp = 20;
        std::int32_t start_en = 20;
        std::int32_t curr_exp = 0;
        std::int32_t perm_exp = 0;
        double jump_vz = 0;
        double WALK_SPEED = 0.375;  // tile sizes per step
        std::int32_t gold = 0;
        std::string animdir;
        // State name -> VAStateAnimation.
        platform::core::Dynamic animations = platform::core::Dynamic::map();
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
    // The player's start of a new game: no actor, new character data, an empty inventory.
    static void initialize();
    // One world step of the player (points, lantern, boost, the actor's update).
    static void update();
    // A new object of the named definition in the inventory; null when there is none.
    static std::shared_ptr<VObject> addInventoryByName(const std::string& name);
    // Equips the first carried object of that name: 0, 1 or 2.
    static std::int32_t equip(const std::string& name);
};
