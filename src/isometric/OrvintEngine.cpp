#include "isometric/OrvintEngine.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Process.h"

#include <algorithm>

double OrvintEngine::rammb() { return double(platform::core::Process::memoryFigure() / 1024 / 1024); }

void OrvintEngine::nearObjectSwitch() {
    if (const auto& near = Player::state().nearObject) near->useSwitch();
}

void OrvintEngine::updateBar_hp() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::HP_BAR_EVENT,
                                               platform::core::Dynamic());
}

void OrvintEngine::updateBar_mv() {
    com::quorbel::behavior::Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + Consts::MV_BAR_EVENT,
                                               platform::core::Dynamic());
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

ORVINT_REGISTER_STATICS(OrvintEngine, "OrvintEngine") {
    c.staticMethod("rammb", &OrvintEngine::rammb)
        .staticMethod("nearObjectSwitch", &OrvintEngine::nearObjectSwitch)
        .staticMethod("updateBar_hp", &OrvintEngine::updateBar_hp)
        .staticMethod("updateBar_mv", &OrvintEngine::updateBar_mv)
        .staticMethod("player_hp", &OrvintEngine::player_hp)
        .staticMethod("player_mv", &OrvintEngine::player_mv)
        .staticMethod("playerSkillLevel", &OrvintEngine::playerSkillLevel)
        .staticMethod("object_heal", &OrvintEngine::object_heal)
        .staticMethod("initializePlayer", &Player::initialize);
    // The player's blow; it lands only while the player is in "attack".
    c.staticMethod("do_strike", &Player::do_strike);
    // The inventory's forwarders for the scripts: the player's operations of the same names.
    c.staticMethod("equip", &Player::equip)
        .staticMethod("unequip", &Player::unequip)
        .staticMethod("typeIsEquipped", &Player::typeIsEquipped)
        .staticMethod("firstTypeEquipped", &Player::firstTypeEquipped)
        .staticMethod("addInventory", &Player::addInventory)
        .staticMethod("addInventoryByName", &Player::addInventoryByName)
        .staticMethod("removeInventory", &Player::removeInventory)
        .staticMethod("removeInventoryByName", &Player::removeInventoryByName)
        .staticMethod("hasInventory", &Player::hasInventory)
        .staticMethod("hasInventoryByName", &Player::hasInventoryByName)
        .staticMethod("countInventory", &Player::countInventory)
        .staticMethod("countInventoryByName", &Player::countInventoryByName)
        .staticMethod("getInventoryDisplayList", &Player::getInventoryDisplayList, {platform::core::Dynamic()})
        .staticMethod("getInventoryDisplayListFilteredByType", &Player::getInventoryDisplayListFilteredByType)
        .staticMethod("inventoryAsList", &Player::inventoryAsList)
        .staticMethod("savableInventoryAsList", &Player::savableInventoryAsList)
        .staticMethod("setInventoryFromList", &Player::setInventoryFromList)
        .staticMethod("zapInventory", &Player::zapInventory)
        .staticMethod("getStatFromInventory", &Player::getStatFromInventory)
        .staticMethod("setStatFromInventory", &Player::setStatFromInventory);
    // The lantern, as the HUD reads it.
    c.staticMethod("player_light_equipped", &Player::light_equipped)
        .staticMethod("player_max_light", &Player::max_light)
        .staticMethod("player_light", &Player::current_light);
    // The prompt and the labels, as the HUD's message handler steps and reads them; the facade's
    // senders always send type 0.
    c.rawStaticMethod("send_to_char_gb",
                      [](platform::core::DynamicArray& args) {
                          VPrompt::send_to_char_gb(args.empty() || args[0].isNull() ? "" : args[0].toString());
                          return platform::core::Dynamic();
                      })
        .rawStaticMethod("send_to_char", [](platform::core::DynamicArray&) { return platform::core::Dynamic(); })
        .staticMethod("getPrompt", &VPrompt::get_prompt)
        .staticMethod("updatePrompt", &VPrompt::update_prompt)
        .staticMethod("clearPrompt", &VPrompt::clear_prompt)
        .staticMethod("getMessages", &VLabel::get_messages)
        .staticMethod("updateMessages", &VLabel::update_messages)
        .staticMethod("clearMessages", &VLabel::clear_messages);
}
