/*
 * Changes a character's points, totals its equipment and keeps its skills. Sums are made in 64
 * bits and brought back to 32 at the end, so a huge bonus cannot wrap round. Equipment is read
 * from the global `Player` inventory and not from this object, which is why those methods first
 * check `is_player`. `armor` and `shd_en` are stored totals, so `reset_ac` and `reset_mv` have to
 * run after the worn items change; `increase_mv` relies on the stored load.
 */
#include "isometric/character/CharacterData.h"

#include "com/quorbel/utils/Utils.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterSkill.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/core/ByNameCall.h"
#include "isometric/core/IsoFields.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>

using com::quorbel::utils::Utils;
using platform::core::Dynamic;

namespace {

// The player's prompt lines about its points need its actor on the map.
bool playerOnMap() {
    const auto& va = Player::state().vactor;
    return va && va->owner.lock();
}

// The equipped items of the player, in inventory order.
template <class F>
void forEachEquipped(F f) {
    for (const auto& obj : Player::state().inventory) {
        // The callback returns true to end the walk early; the sums return false to see every
        // equipped item.
        if (obj && obj->equipped && f(obj)) return;
    }
}
}  // namespace

// The facade's bar calls sit above this area; they are reached by name.
void CharacterData::tellHpBar() const {
    if (is_player) isometric_fields::callStaticByName("OrvintEngine", "updateBar_hp", {});
}

void CharacterData::tellMvBar() const {
    if (is_player) isometric_fields::callStaticByName("OrvintEngine", "updateBar_mv", {});
}

// Decided by the link to a living mobile, not by `is_player`; data whose mobile is gone no longer
// counts as an NPC.
bool CharacterData::is_npc() const { return !owning_mobile.expired(); }

std::string CharacterData::identifier() const {
    auto m = owning_mobile.lock();
    // Follows the same link, so any data without a living mobile is named "PLAYER".
    return m ? m->name : "PLAYER";
}

// --- points ---

void CharacterData::increase_hp(std::int32_t n) {
    hp = Utils::saturate(std::int64_t(hp) + n);
    // With 18 of 20 points a gain of 5 stops at 20. A negative n passes through without a floor
    // and without a death check; `decrease_hp` is the way to deal damage.
    if (max_hp < hp) hp = max_hp;
    tellHpBar();
}

void CharacterData::increase_max_hp(std::int32_t n) {
    max_hp = Utils::saturate(std::int64_t(max_hp) + n);
    // Both values move by the same amount, so the missing points stay the same: 15/20 raised by 5
    // becomes 20/25.
    hp = Utils::saturate(std::int64_t(hp) + n);
    if (!is_player) return;
    if (playerOnMap()) VPrompt::send_to_char_gb("[ " + std::to_string(hp) + "/" + std::to_string(max_hp) + " HP ]");
    tellHpBar();
}

void CharacterData::increase_max_mv(std::int32_t n) {
    max_en = Utils::saturate(std::int64_t(max_en) + n);
    en = Utils::saturate(std::int64_t(en) + n);
    if (!is_player) return;
    // The line is sent before `reset_mv`, so it shows `en` before any cut for the load.
    if (playerOnMap()) VPrompt::send_to_char_gb("[ " + std::to_string(en) + "/" + std::to_string(max_en) + " EN ]");
    // `en` was raised without looking at the load; this recomputes the load, cuts `en` to what it
    // allows and tells the bar.
    if (auto pc = Player::state().charData) pc->reset_mv();
}

void CharacterData::increase_mv(std::int32_t n) {
    // The load lowers the ceiling, not `max_en` itself. With max_en 20 and shd_en 6 the cap is 14,
    // so 12 + 5 ends at 14. The difference is taken in 64 bits because either field may be
    // extreme.
    const std::int64_t cap = std::int64_t(max_en) - shd_en;
    en = Utils::saturate(std::min<std::int64_t>(std::int64_t(en) + n, cap));
    tellMvBar();
}

void CharacterData::decrease_mv(std::int32_t n) {
    // From 5 points a cost of 30 would give -25 and is held at -20. Only the lower end is checked,
    // so a negative n would raise `en` past the cap that `increase_mv` keeps.
    en = Utils::saturate(std::max<std::int64_t>(std::int64_t(en) - n, MIN_EN));
    tellMvBar();
}

// --- equipment ---

std::int32_t CharacterData::encumbrance() const {
    if (!is_player) return 0;
    std::int64_t sum = 0;
    forEachEquipped([&](const std::shared_ptr<VObject>& obj) {
        // Each item is cut before it is added, so two items of 1.9 weigh 2 together, not 3. Items
        // without the statistic add nothing.
        if (obj->hasStatistic("Encumbrance")) sum += Statistic::wholeOf(obj->getStatisticValue("Encumbrance"));
        return false;
    });
    return Utils::saturate(sum);
}

void CharacterData::reset_mv() {
    if (!is_player) return;
    // Stored first, because the cap on the next line is worked out from it.
    shd_en = encumbrance();
    const std::int64_t cap = std::int64_t(max_en) - shd_en;
    // Only ever lowers. Taking off a heavy item raises the cap but gives no points back; those
    // return through `increase_mv`.
    if (cap < en) en = Utils::saturate(cap);
    tellMvBar();
}

// The total is built afresh and replaces `armor`, so repeated calls are harmless and any value set
// by hand for the player is lost. Less is better here, so protective items carry negative values.
void CharacterData::reset_ac() {
    if (!is_player) return;
    std::int64_t sum = 0;
    forEachEquipped([&](const std::shared_ptr<VObject>& obj) {
        if (obj->hasStatistic("AC")) sum += Statistic::wholeOf(obj->getStatisticValue("AC"));
        return false;
    });
    armor = Utils::saturate(sum);
}

bool CharacterData::is_wearing_slot(const std::string& slot) const { return wearing_on_slot(slot) != nullptr; }

std::shared_ptr<VObject> CharacterData::wearing_on_slot(const std::string& slot) const {
    if (!is_player) return nullptr;
    std::shared_ptr<VObject> found;
    forEachEquipped([&](const std::shared_ptr<VObject>& obj) {
        // An item without a "Wear Slot" is passed over before its value is read.
        if (obj->hasStatistic("Wear Slot") && Statistic::textOf(obj->getStatisticValue("Wear Slot")) == slot) {
            found = obj;
        }
        // Stops at the first match, so inventory order decides when two equipped items name the
        // same slot.
        return found != nullptr;
    });
    return found;
}

// --- skills ---

void CharacterData::setSkill(const std::string& name, double level, bool raiseOnly) {
    if (auto skill = getSkill(name)) {
        // Compared as doubles and cut afterwards: at level 3 a raise to 3.9 stays at 3 and a raise
        // to 2 changes nothing. Without raiseOnly the level may also fall.
        skill->level = raiseOnly ? platform::core::truncTo<std::int32_t>(std::max<double>(skill->level, level))
                                 : platform::core::truncTo<std::int32_t>(level);
        return;
    }
    // `raiseOnly` plays no part for a new skill. `weak_from_this().lock()` gives null when no
    // shared pointer holds this object, where `shared_from_this` would throw.
    skills.push_back(std::make_shared<CharacterSkill>(
        name, std::static_pointer_cast<CharacterData>(weak_from_this().lock()), level));
}

bool CharacterData::hasSkill(const std::string& name) const { return getSkill(name) != nullptr; }

// A plain search in the order of adding; null entries are skipped. `setSkill` looks here first,
// which keeps it from adding a second skill of the same name.
std::shared_ptr<CharacterSkill> CharacterData::getSkill(const std::string& name) const {
    for (const auto& s : skills) {
        if (s && s->name == name) return s;
    }
    return nullptr;
}

std::int32_t CharacterData::skillLevel(const std::string& name) const {
    auto s = getSkill(name);
    // A missing skill and one at level 0 look the same here; `hasSkill` tells them apart.
    return s ? s->level : 0;
}

ORVINT_REGISTER_CLASS(CharacterData, "CharacterData", platform::core::Object) {
    c.constructor<>()
        .field("is_player", &CharacterData::is_player)
        .field("hp", &CharacterData::hp)
        .field("en", &CharacterData::en)
        .field("max_hp", &CharacterData::max_hp)
        .field("max_en", &CharacterData::max_en)
        .field("shd_en", &CharacterData::shd_en)
        .field("stunTimer", &CharacterData::stunTimer)
        .field("en_refresh", &CharacterData::en_refresh)
        .field("stat_str", &CharacterData::stat_str)
        .field("stat_int", &CharacterData::stat_int)
        .field("stat_wis", &CharacterData::stat_wis)
        .field("stat_dex", &CharacterData::stat_dex)
        .field("stat_con", &CharacterData::stat_con)
        .field("level", &CharacterData::level)
        .field("armor", &CharacterData::armor)
        .field("strikeMean", &CharacterData::strikeMean)
        .field("strikeCriticalStd", &CharacterData::strikeCriticalStd)
        .field("strikeMissStd", &CharacterData::strikeMissStd)
        .field("strikeDmgVsArmor", &CharacterData::strikeDmgVsArmor)
        .field("strikeTime", &CharacterData::strikeTime)
        .field("strikeAnimationTime", &CharacterData::strikeAnimationTime)
        .field("strikeDelay", &CharacterData::strikeDelay)
        .field("strikeWarmup", &CharacterData::strikeWarmup)
        .field("strikeMoves", &CharacterData::strikeMoves)
        .field("stunResist", &CharacterData::stunResist)
        .field("experience", &CharacterData::experience)
        .field("earned_exp", &CharacterData::earned_exp)
        .field("skills", &CharacterData::skills)
        .method("is_npc", &CharacterData::is_npc)
        .method("identifier", &CharacterData::identifier)
        .method("increase_hp", &CharacterData::increase_hp)
        .method("increase_max_hp", &CharacterData::increase_max_hp)
        .method("increase_max_mv", &CharacterData::increase_max_mv)
        .method("increase_mv", &CharacterData::increase_mv)
        .method("decrease_mv", &CharacterData::decrease_mv)
        .method("encumbrance", &CharacterData::encumbrance)
        .method("reset_mv", &CharacterData::reset_mv)
        .method("reset_ac", &CharacterData::reset_ac)
        .method("is_wearing_slot", &CharacterData::is_wearing_slot)
        .method("wearing_on_slot", &CharacterData::wearing_on_slot)
        .method("setSkill", &CharacterData::setSkill, {"", 0, false})
        .method("hasSkill", &CharacterData::hasSkill)
        .method("getSkill", &CharacterData::getSkill)
        .method("skillLevel", &CharacterData::skillLevel)
        .method("decrease_hp", &CharacterData::decrease_hp, {0, false})
        .method("damage", &CharacterData::damage, {0, false})
        .method("damage_to_hit_char", &CharacterData::damage_to_hit_char, {Dynamic(), 0, 0, 0, 0, 0})
        .method("stun_damage", &CharacterData::stun_damage);
    // Kept weak because the mobile owns this data; a strong link back would keep both alive for
    // ever.
    isometric_fields::weakField(c, "owning_mobile", &CharacterData::owning_mobile);
}
