// The player character (static): its isometric actor bound to its character data, the inventory
// and equipment (PlayerInventory.cpp), the lantern (PlayerLantern.cpp), gold, experience, a
// strength boost for a while, and the values that carry it across a change of map. The world step
// calls update; the facade, the object actions and the actor code call the rest. The blow and the
// shot trace "not built yet" until they land.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VActor;
class VObject;
class VObjectData;
class CharacterData;
class Mobile;
class MapNode;
class Sector;

class Player {
public:
    struct State {
        // The carried objects, in the order they were added.
        std::vector<std::shared_ptr<VObject>> inventory;
        std::shared_ptr<VActor> vactor;
        std::shared_ptr<CharacterData> charData;
        // The walking handler moved the player since the step before (set from the _temp value).
        bool in_moving_state = false;
        bool in_moving_state_temp = false;
        std::int32_t ticks = 0;  // world steps with an actor
        std::string animdir;
        // State name -> VAStateAnimation.
        platform::core::Dynamic animations = platform::core::Dynamic::map();
        // The object within reach during the last step; the actor update writes the _temp value.
        std::shared_ptr<VObject> nearObject;
        std::shared_ptr<VObject> nearObject_temp;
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
        std::shared_ptr<VObject> lightObjectEquipped;
        bool burnRateReported = false;  // since the lantern was lit
        std::shared_ptr<VObject> shield;
        // Carried across a change of map (World.changeMap) to the new map's player actor.
        double save_gx = 0;
        double save_gy = 0;
        double save_gz = 0;
        std::optional<std::string> save_state;
        std::int32_t save_dir = 0;
        bool save_state_transition = false;
        double strength_boost_mult = 0;
        std::int32_t strength_boost_time = 0;  // world steps left
        double strength_boost_zmod = 0;
        // Sound name -> sound, from the player asset.
        platform::core::Dynamic soundMap = platform::core::Dynamic::map();
    };
    static State& state();
    static void resetStatics();

    // ---- life ----
    // A new game's player: no actor, an empty inventory, new character data of the start values.
    static void initialize();
    // One world step: move-point refresh, braking, the lantern, the boost, the actor's update,
    // the object in reach. Nothing without an actor.
    static void update();
    static std::shared_ptr<MapNode> in_map();
    static std::shared_ptr<Sector> in_sector();
    // The player's actor is gone: the map forgets it and every brain its "targetVA".
    static void clear();

    // ---- experience and gold ----
    static void gainExperience(std::int32_t amount);
    // The table's points for the mobile's level, times its type's difficulty multiplier.
    static void gainExperienceFromMobile(const std::shared_ptr<Mobile>& mobile);
    static void loseExperience(std::int32_t amount);
    static void addGold(std::int32_t amount);
    // Each part of an active boost only grows; duration counts hundreds of world steps.
    static void strengthBoost(double mult, double duration, double zmod);

    // ---- states and actions (PlayerStates.cpp) ----
    // The actor's idle state, then "walk", "attack" and "dmg".
    static void makeStates(const std::shared_ptr<VActor>& vactor);
    // "idle"'s step: a held direction starts the walk at once.
    static void start_walk();
    // "walk"'s step: speeds up toward the held direction, turns, steps audibly; with no direction
    // held the player stops once slower than Consts::STOP_SPEED.
    static void do_walk();
    static void stop_walk();
    // Without the "Jump" skill the game's "nojump" message; airborne nothing.
    static void do_jump1();
    // By the equipped weapon's subtype: a strike, a shot, PL09 ("generic") or PL10; no weapon:
    // "idle". A reported weapon leaves the state as it was.
    static void start_attack();
    // "attack", then the blow (shot) after the weapon's "Attack Warmup" seconds.
    static void start_strike(const std::shared_ptr<VObject>& weapon);
    static void start_shoot(const std::shared_ptr<VObject>& weapon);
    static void end_strike();
    static void end_shoot();
    // Stops the player, shows "dmg" and is "idle" again 650 ms later.
    static void start_damage();
    static void end_damage();
    // Not built yet: each ends the attack at once.
    static void do_strike();
    static void do_shoot();

    // ---- lantern (PlayerLantern.cpp) ----
    // The player's actor carries its own light.
    static bool light_equipped();
    // The burning lantern's "Max Fuel" ("Fuel"); -1 when no lantern burns: no actor, no own
    // light, or no lantern object behind it.
    static std::int32_t max_light();
    static std::int32_t current_light();
    // Burns amount of fuel, or the lantern's "Burn Rate" when amount is negative (0 without one,
    // reported once per lighting); true while fuel is left, false when no lantern burns.
    static bool light_burn_fuel(std::int32_t amount = -1);
    // Without fuel "nofuel" and false. Else it becomes the lantern that burns and the actor gets
    // its light; an actor already lit keeps its light as it is.
    static bool turn_light_on(const std::shared_ptr<VObject>& lantern);
    // The first carried "light", equipped or not; false without one.
    static bool turn_first_light_on();
    static void put_light_out();

    // ---- inventory and equipment (PlayerInventory.cpp) ----
    // Appends obj unequipped.
    static void addInventory(const std::shared_ptr<VObject>& obj);
    // A new object of the named definition, appended unequipped; PL02 and null without one.
    static std::shared_ptr<VObject> addInventoryByName(const std::string& name);
    static std::shared_ptr<VObject> addInventoryByData(const std::shared_ptr<VObjectData>& data);
    // Removes that very object (its first occurrence).
    static void removeInventory(const std::shared_ptr<VObject>& obj);
    // Removes the first carried object of that name.
    static void removeInventoryByName(const std::string& name);
    static void zapInventory();
    // Whether a carried object has obj's name (not necessarily obj itself).
    static bool hasInventory(const std::shared_ptr<VObject>& obj);
    static bool hasInventoryByName(const std::string& name);
    static std::int32_t countInventory(const std::shared_ptr<VObject>& obj);
    static std::int32_t countInventoryByName(const std::string& name);
    static std::shared_ptr<VObject> getObjectFromInventory(const std::string& name);
    static bool typeIsEquipped(const std::string& type);
    // The name of the first equipped object of that type; "" when there is none.
    static std::string firstTypeEquipped(const std::string& type);
    static std::shared_ptr<VObject> firstObjectOfType(const std::string& type);
    static std::shared_ptr<VObject> firstObjectOfTypeEquipped(const std::string& type);
    // Equips the first carried object of that name, unequipping every equipped one of its type:
    // 0 none carried, 2 when something was unequipped (itself included), else 1.
    static std::int32_t equip(const std::string& name);
    // Unequips the first equipped object of that name: 2; 1 when none of them is equipped; 0
    // when none is carried.
    static std::int32_t unequip(const std::string& name);
    // Equips obj (exclusive: after unequipping the equipped ones of its type): 0 for null, 2 when
    // something was unequipped, else 1.
    static std::int32_t equipObject(const std::shared_ptr<VObject>& obj, bool exclusive = false);
    // 0 for null, 1 when obj was not equipped, else 2 and obj unequipped.
    static std::int32_t unequipObject(const std::shared_ptr<VObject>& obj);
    // On the last carried object of that name: every statistic of that name gets value.
    static void setStatFromInventory(const std::string& objectName, const std::string& statName,
                                     const platform::core::Dynamic& value);
    // The first statistic of that name of the last carried object of that name; null without.
    static platform::core::Dynamic getStatFromInventory(const std::string& objectName, const std::string& statName);
    // The shield's and the weapon's values against blows and projectiles, each a made-whole
    // statistic times the player's skill level where a skill counts; 0 without shield (weapon).
    static std::int32_t shieldBlockStrike();
    static std::int32_t shieldBlockProjectile();
    static std::int32_t shieldBlockSkill();
    static std::int32_t projectileShieldBlockSkill();
    static std::int32_t parrySkill();
    // Display rows (VObject.objectAsList) of the carried objects of that display type (null: all),
    // a stacking definition's copies counted in its first row; PL03 and an empty list when a row
    // cannot be made.
    static platform::core::Dynamic getInventoryDisplayList(const platform::core::Dynamic& displayType = {});
    static platform::core::Dynamic getInventoryDisplayListFilteredByType(const std::string& type);
    // The saved form: one [name, "true" or "false"] per carried object (savable ones only).
    static platform::core::Dynamic inventoryAsList();
    static platform::core::Dynamic savableInventoryAsList();
    // Rebuilds the inventory from the saved form. An entry naming no definition is PL01 and
    // skipped, the rest restored; a value that is no list is traced and changes nothing.
    static void setInventoryFromList(const platform::core::Dynamic& list);
    // After the start inventory and equipment or a restore: the first equipped shield becomes
    // the one in use, then armour and load are counted again.
    static void takeUpEquipment();
};
