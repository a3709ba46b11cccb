// `OrvintEngine`: its player, inventory and object calls: the player's points and skills, the
// healing of objects and the switch in reach (the inventory's forwarders are registered by name
// only, straight onto `Player`).
#include "isometric/OrvintEngine.h"

#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/world/VObject.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>

void OrvintEngine::nearObjectSwitch() {
    if (const auto& near = Player::state().nearObject) near->useSwitch();
}

std::int32_t OrvintEngine::player_hp() {
    const auto& pc = Player::state().charData;
    return pc ? pc->hp : 0;
}

std::int32_t OrvintEngine::player_mv() {
    const auto& pc = Player::state().charData;
    return pc ? pc->en : 0;
}

std::int32_t OrvintEngine::playerSkillLevel(const std::string& name) {
    const auto& pc = Player::state().charData;
    return pc ? pc->skillLevel(name) : 0;
}

std::string OrvintEngine::object_heal(std::int32_t n, double fraction) {
    const auto& pc = Player::state().charData;
    if (!Player::state().vactor || !pc) return {};
    const std::int32_t before = pc->hp;
    const std::int64_t amount = std::int64_t(n) + platform::core::truncTo<std::int32_t>(pc->max_hp * fraction);
    pc->increase_hp(static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, INT32_MIN, INT32_MAX)));
    return Consts::state().CHAR_NAME + (pc->hp > before ? " feels warm inside." : " doesn't feel any different.");
}
