/*
 * Keeps the player's one set of static values and moves it forward a step at a time. initialize
 * makes the character data from start values that must already be in the state, makeStates gives
 * an actor its states, and update does the timed work and then hands over to the actor. The
 * walking mark and the near object are collected under a _temp name and taken over by update. Gold
 * and experience can change while the actor is off the map; just their lines on the screen are
 * then left out.
 */
#include "isometric/character/Player.h"

#include "com/quorbel/utils/Utils.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VAStateLibrary.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/Consts.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/render/VCamera.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/ui/VStringUtils.h"
#include "isometric/world/VObject.h"
#include "isometric/world/World.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>


// The inventory's and the states' members by name, from their own part files.
void registerInventory(platform::core::ClassBuilder<Player>& c);
void registerStates(platform::core::ClassBuilder<Player>& c);
void registerLantern(platform::core::ClassBuilder<Player>& c);
using com::quorbel::utils::Utils;
using platform::core::Dynamic;
using platform::core::truncTo;

Player::State& Player::state() {
    static State s;
    return s;
}

void Player::resetStatics() { state() = State{}; }

namespace {

// The experience and gold lines need the player's actor on the map.
bool onMap() {
    // owner is a weak link, so lock also fails once the owning object is destroyed. An actor
    // without a living owner counts as off the map.
    const auto& va = Player::state().vactor;
    return va && va->owner.lock();
}

}  // namespace

// --- life ---

void Player::initialize() {
    TRACE_CLASS("Player", "Initializing player data.");
    auto& s = state();
    s.vactor.reset();
    s.save_state_transition = false;
    s.inventory.clear();
    auto pc = std::make_shared<CharacterData>();
    pc->is_player = true;
    // These are copies of plain numbers: a start value written after this point does not reach the
    // character data already made.
    pc->hp = s.curr_hp;
    pc->en = s.curr_en;
    pc->max_hp = s.start_hp;
    pc->max_en = s.start_en;
    pc->experience = s.curr_exp;
    pc->earned_exp = s.perm_exp;
    s.charData = pc;
}

void Player::update() {
    auto& s = state();
    // Held by value, so the actor lives to the end of the step even if its own update leads to
    // clear, which resets s.vactor.
    const auto va = s.vactor;
    if (!va) return;
    ++s.ticks;
    if (const auto pc = s.charData) {
        // A refresh interval below 1 would divide by zero: no refresh then.
        std::int32_t interval = pc->en_refresh;
        // A boost shortens the wait between refreshes: an en_refresh of 300 with a multiplier of 2
        // gives 150 steps. The lower limit of 1 keeps a large multiplier from cutting the interval
        // to 0.
        if (s.strength_boost_time > 0 && s.strength_boost_mult > 1) {
            interval = truncTo<std::int32_t>(std::max(1.0, pc->en_refresh / s.strength_boost_mult));
        }
        if (interval > 0 && s.ticks % interval == 0 && pc->en < pc->max_en) {
            // One fifteenth of the maximum is given back, cut to a whole number but at least 1: a
            // max_en of 60 gives 4, and 20 gives 1.33, so 1.
            pc->increase_mv(truncTo<std::int32_t>(std::max(1.0, pc->max_en / 15.0)));
        }
    }
    // Taken and cleared here in each step, so a walk has to set the mark anew every time or the
    // player is braked.
    s.in_moving_state = s.in_moving_state_temp;
    s.in_moving_state_temp = false;
    // Only the walk of the player's own states marks it moving, so only an actor those states drive
    // is braked here: one walked by a script controller (which brakes it itself) would otherwise be
    // slowed in every step, its walk held to a fraction of its speed.
    if (!s.in_moving_state && va->idleState) {
        va->XYDecelerate(va->velocity() < Consts::STOP_SPEED ? 0 : Consts::SLOWING_FACTOR);
    }
    // Only a lantern burns; a light the actor was given without one stays as it is.
    if (light_equipped() && s.lightObjectEquipped && !light_burn_fuel()) put_light_out();
    // Counted down after the refresh and before the actor's update. In the step that goes from 1
    // to 0 the refresh still had the boost, while the actor already sees none.
    if (s.strength_boost_time > 0 && --s.strength_boost_time == 0) {
        VPrompt::send_to_char_gb("You feel normal");
        s.strength_boost_mult = 0;
        s.strength_boost_zmod = 0;
    }
    va->update();
    // What was found since the last takeover becomes current now. If nothing was written,
    // nearObject turns null, so an object left behind does not linger.
    s.nearObject = std::move(s.nearObject_temp);
    s.nearObject_temp = nullptr;
}

std::shared_ptr<MapNode> Player::in_map() { return MapNode::state().currentMap; }

// The sector is the one the camera holds, not one worked out from the actor's position.
std::shared_ptr<Sector> Player::in_sector() { return VCamera::state().currentSector; }

void Player::clear() {
    state().vactor.reset();
    if (const auto& map = MapNode::state().currentMap) map->player.reset();
    auto world = World::currentWorld();
    if (!world) return;
    // A copy: a brain's forgetting may change nothing here, but the list is the world's.
    const auto mobiles = world->mob_registry;
    for (const auto& m : mobiles) {
        if (m && m->brain) m->brain->forget("targetVA");
    }
}

// --- experience and gold ---

void Player::gainExperience(std::int32_t amount) {
    const auto& pc = state().charData;
    if (!pc) return;
    // The sum is made in 64 bits, so two large values cannot wrap before saturate brings the
    // result back to 32 bits.
    pc->experience = Utils::saturate(std::int64_t(pc->experience) + amount);
    pc->earned_exp = Utils::saturate(std::int64_t(pc->earned_exp) + amount);
    if (!onMap()) return;
    VLabel::exp_message(state().vactor->owner.lock(), amount);
    VPrompt::send_to_char_gb("[ " + VStringUtils::numberComma(pc->experience) + " EXP ]");
}

void Player::gainExperienceFromMobile(const std::shared_ptr<Mobile>& mobile) {
    if (!mobile) {
        TRACE_CLASS("Player", "gainExperienceFromMobile: needs a Mobile; no experience");
        return;
    }
    // A mobile without character data counts as level 0. One without a type gets difficulty -1,
    // which lies outside the multiplier table and so earns nothing. The clamped level is still
    // checked against the table's size, because NPC_MAX_LEVEL and the table are separate limits.
    const std::int32_t level = mobile->charData ? mobile->charData->level : 0;
    const std::int32_t index = std::clamp(level, 0, Consts::NPC_MAX_LEVEL);
    const std::int32_t difficulty = mobile->index ? mobile->index->difficulty : -1;
    const double base = index < std::int32_t(Consts::npcExpTable.size()) ? Consts::npcExpTable[std::size_t(index)] : 0;
    const double mult = difficulty >= 0 && difficulty < std::int32_t(Consts::npcExpMultiplier.size())
                            ? Consts::npcExpMultiplier[std::size_t(difficulty)]
                            : 0;
    // Fractions are dropped: a base of 25 times 1.5 is 37.5, which gives 37. A negative product
    // gives 0.
    const std::int32_t exp = std::max(0, truncTo<std::int32_t>(base * mult));
    const std::string& name = Consts::state().CHAR_NAME;
    VPrompt::send_to_char(exp == 0   ? name + " doesn't gain any experience points."
                          : exp == 1 ? name + " gains one experience point."
                                     : name + " gains " + std::to_string(exp) + " experience points.");
    gainExperience(exp);
}

void Player::loseExperience(std::int32_t amount) {
    const auto& pc = state().charData;
    if (!pc) return;
    // earned_exp is not lowered, so it keeps what was once gained.
    pc->experience = Utils::saturate(std::int64_t(pc->experience) - amount);
    if (onMap()) VPrompt::send_to_char_gb("[ " + VStringUtils::numberComma(pc->experience) + " EXP ]");
}

void Player::addGold(std::int32_t amount) {
    auto& s = state();
    // Gold is kept in the static state, not in the character data, so it counts without any.
    s.gold = Utils::saturate(std::int64_t(s.gold) + amount);
    if (onMap()) VPrompt::send_to_char_gb("[ " + VStringUtils::numberComma(s.gold) + " Au ]");
}

void Player::strengthBoost(double mult, double duration, double zmod) {
    auto& s = state();
    // Multiplier, time and modifier are compared separately, so two boosts can mix: with a
    // multiplier of 2 and 1000 steps left, a new boost of 3 for a duration of 5 (500 steps) gives
    // 3 for the remaining 1000.
    s.strength_boost_mult = std::max(s.strength_boost_mult, mult);
    // NaN, infinite and huge durations saturate instead of wrapping.
    s.strength_boost_time = truncTo<std::int32_t>(std::max(duration * 100, double(s.strength_boost_time)));
    s.strength_boost_zmod = std::max(s.strength_boost_zmod, zmod);
    VPrompt::send_to_char_gb("You feel strong!");
}

// --- states and actions ---

void Player::makeStates(const std::shared_ptr<VActor>& vactor) {
    if (!vactor) {
        TRACE("Player.makeStates: no actor; no states made");
        return;
    }
    // idleState stands apart from the list, and having one also switches on the braking in update.
    // The other three are appended without a look at what is there, so a second call on the same
    // actor adds them again.
    vactor->idleState = VAStateLibrary::make_player_idle(vactor);
    vactor->states.push_back(VAStateLibrary::make_player_walk(vactor));
    vactor->states.push_back(VAStateLibrary::make_player_attack(vactor));
    vactor->states.push_back(VAStateLibrary::make_player_damage(vactor));
}
// The walk, jump, attack and damage states are in PlayerStates.cpp; the blow in PlayerStrike.cpp,
// the shot in PlayerShot.cpp.

ORVINT_STATIC_STATE(Player, "Player");

ORVINT_REGISTER_STATICS(Player, "Player") {
    auto& s = Player::state();
    // The builder gets the addresses of the members, so the State object must stay where it is;
    // resetStatics keeps to this by assigning into it. The -1 for light_burn_fuel repeats the
    // header's default, since a function pointer carries no default arguments.
    c.staticField("inventory", &s.inventory)
        .staticField("vactor", &s.vactor)
        .staticField("charData", &s.charData)
        .staticField("in_moving_state", &s.in_moving_state)
        .staticField("in_moving_state_temp", &s.in_moving_state_temp)
        .staticField("ticks", &s.ticks)
        .staticField("animdir", &s.animdir)
        .staticField("animations", &s.animations)
        .staticField("nearObject", &s.nearObject)
        .staticField("nearObject_temp", &s.nearObject_temp)
        .staticField("curr_hp", &s.curr_hp)
        .staticField("curr_en", &s.curr_en)
        .staticField("start_hp", &s.start_hp)
        .staticField("start_en", &s.start_en)
        .staticField("curr_exp", &s.curr_exp)
        .staticField("perm_exp", &s.perm_exp)
        .staticField("jump_vz", &s.jump_vz)
        .staticField("WALK_SPEED", &s.WALK_SPEED)
        .staticField("gold", &s.gold)
        .staticField("lightObjectEquipped", &s.lightObjectEquipped)
        .staticField("shield", &s.shield)
        .staticField("save_gx", &s.save_gx)
        .staticField("save_gy", &s.save_gy)
        .staticField("save_gz", &s.save_gz)
        .staticField("save_state", &s.save_state)
        .staticField("save_dir", &s.save_dir)
        .staticField("save_state_transition", &s.save_state_transition)
        .staticField("strength_boost_mult", &s.strength_boost_mult)
        .staticField("strength_boost_time", &s.strength_boost_time)
        .staticField("strength_boost_zmod", &s.strength_boost_zmod)
        .staticField("soundMap", &s.soundMap)
        .staticMethod("initialize", &Player::initialize)
        .staticMethod("update", &Player::update)
        .staticMethod("in_map", &Player::in_map)
        .staticMethod("in_sector", &Player::in_sector)
        .staticMethod("clear", &Player::clear)
        .staticMethod("gainExperience", &Player::gainExperience)
        .staticMethod("gainExperienceFromMobile", &Player::gainExperienceFromMobile)
        .staticMethod("loseExperience", &Player::loseExperience)
        .staticMethod("addGold", &Player::addGold)
        .staticMethod("strengthBoost", &Player::strengthBoost)
        .staticMethod("makeStates", &Player::makeStates)
        .staticMethod("do_strike", &Player::do_strike)
        .staticMethod("do_shoot", &Player::do_shoot)
        .staticMethod("light_equipped", &Player::light_equipped)
        .staticMethod("light_burn_fuel", &Player::light_burn_fuel, {-1})
        .staticMethod("put_light_out", &Player::put_light_out)
        .staticMethod("turn_first_light_on", &Player::turn_first_light_on);
    registerInventory(c);
    registerLantern(c);
    registerStates(c);
}
