// The numbers of one character, the player or one mobile: hit and move points, armour, strike
// values, stun resistance, experience and skills, with the small rules that change them. The
// player's data (`is_player`) alone tells the HUD bars of each change and reads the player's
// equipment for armour, load and worn slots. Its combat rules (losing hit points, the strike roll,
// stun) are in CharacterDataCombat.cpp. Main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Mobile;
class VObject;
class CharacterSkill;

class CharacterData : public platform::core::Object {
public:
    CharacterData() = default;

    // ---- fields, in declaration order ----
    std::weak_ptr<Mobile> owning_mobile;  // the mobile owns its data
    bool is_player = false;
    std::int32_t hp = 20;
    std::int32_t en = 20;  // may go down to MIN_EN
    std::int32_t max_hp = 20;
    std::int32_t max_en = 20;
    std::int32_t shd_en = 0;  // the part of max_en the player's load withholds (reset_mv)
    std::int32_t stunTimer = 0;
    std::int32_t en_refresh = 25;  // steps per move point regained
    std::int32_t stat_str = 0;
    std::int32_t stat_int = 0;
    std::int32_t stat_wis = 0;
    std::int32_t stat_dex = 0;
    std::int32_t stat_con = 0;
    std::int32_t level = 1;
    std::int32_t armor = 0;  // lower is better
    std::int32_t strikeMean = 0;
    std::int32_t strikeCriticalStd = 0;
    std::int32_t strikeMissStd = 0;
    std::int32_t strikeDmgVsArmor = 0;
    double strikeTime = 0;  // seconds
    double strikeAnimationTime = 0;
    double strikeDelay = 0;
    double strikeWarmup = 0;
    std::int32_t strikeMoves = 0;
    double stunResist = 3.0;
    std::int32_t experience = 0;
    std::int32_t earned_exp = 0;
    std::vector<std::shared_ptr<CharacterSkill>> skills;

    // A character may act on credit down to this many move points.
    static constexpr std::int32_t MIN_EN = -20;

    bool is_npc() const;
    // "PLAYER", or the owning mobile's name.
    std::string identifier() const;

    // ---- points ----
    // hp + n capped at max_hp (no lower bound); the player's HP bar is told, changed or not.
    void increase_hp(std::int32_t n);
    // max_hp and hp both + n; the player's prompt shows "[ hp/max_hp HP ]" while it has an actor.
    void increase_max_hp(std::int32_t n);
    // max_en and en both + n; for the player the prompt line, then reset_mv.
    void increase_max_mv(std::int32_t n);
    // en + n capped at max_en - shd_en.
    void increase_mv(std::int32_t n);
    // en - n, never below MIN_EN.
    void decrease_mv(std::int32_t n);

    // ---- equipment (the player's data only; others do nothing or give 0, false, null) ----
    // The "Encumbrance" of the equipped items, each cut toward zero.
    std::int32_t encumbrance() const;
    // shd_en = encumbrance(), en lowered to max_en - shd_en when above it; the MV bar is told.
    void reset_mv();
    // armor = the sum of the equipped items' "AC", each cut toward zero.
    void reset_ac();
    bool is_wearing_slot(const std::string& slot) const;
    // The first equipped item whose "Wear Slot" reads exactly slot.
    std::shared_ptr<VObject> wearing_on_slot(const std::string& slot) const;

    // ---- skills (first of that name) ----
    // Adds the skill at that level, or sets its level (raiseOnly: only ever up).
    void setSkill(const std::string& name, double level = 0, bool raiseOnly = false);
    bool hasSkill(const std::string& name) const;
    std::shared_ptr<CharacterSkill> getSkill(const std::string& name) const;
    // 0 when the character lacks it.
    std::int32_t skillLevel(const std::string& name) const;

    // ---- combat (CharacterDataCombat.cpp) ----
    // Takes n hit points; true while the character lives. n < 0 is CD00 and true, 0 is true.
    // Forced, a character lives while hp >= 0; not forced, one already at 0 or below dies, one
    // above takes the hit and is held at 0 (" feels weak."). The player's hp then reads 0, never
    // below, before its bar is told; its death is traced "Player killed.".
    bool decrease_hp(std::int32_t n, bool force = false);
    // decrease_hp with a trace line: " takes " n, or " has been KILLED!".
    bool damage(std::int32_t n, bool force = false);
    // The damage this character's strike does to target (null: no armour): a skewed normal roll
    // shifted by a quarter of the armour sum, the player's shield block or parry when this is a
    // mobile striking the player from the front, halved when this character has no move points.
    // Never below 0.
    std::int32_t damage_to_hit_char(const std::shared_ptr<CharacterData>& target, double mean, double low,
                                    double high, double modifier = 0, double shift = 0) const;
    // World steps a hit of stun value n stuns for: a normal draw of mean n / 10, spread a third
    // of that, cut toward zero. target is not read.
    std::int32_t stun_damage(const std::shared_ptr<CharacterData>& target, std::int32_t n) const;

private:
    void tellHpBar() const;
    void tellMvBar() const;
};
