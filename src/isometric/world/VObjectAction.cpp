#include "isometric/world/VObjectAction.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

namespace {
const char* const OK = "OK";
const char* const FAIL = "FAIL";

void tellHud(const char* event) {
    Script::sayToScene(Consts::HUD_BEHAVIOR, std::string("_customEvent_") + event, Dynamic());
}

void showMessage(const std::string& name) {
    if (auto game = OrvintIsometric::state().game) game->showMessage(name);
}

std::string typeOf(const VObject& o) { return o.index ? o.index->typename_ : std::string(); }

std::string nameOf(const VObject& o) { return o.displayName(); }

// A statistic read as a whole number; 0 (and no report) when the object lacks it.
std::int32_t whole(const VObject& o, const char* statistic) {
    return o.hasStatistic(statistic) ? Statistic::wholeOf(o.getStatisticValue(statistic)) : 0;
}

// A statistic read as a number; 0 (and no report) when the object lacks it.
double number(const VObject& o, const char* statistic) {
    return o.hasStatistic(statistic) ? Statistic::numberOf(o.getStatisticValue(statistic)) : 0;
}

// Taking the shield in use off leaves the player without one.
void takeOff(const std::shared_ptr<VObject>& o) {
    Player::unequipObject(o);
    if (Player::state().shield == o) Player::state().shield = nullptr;
}

void recount() {
    if (const auto pc = Player::state().charData) {
        pc->reset_mv();
        pc->reset_ac();
    }
}

// Out of the container that holds it, if one does.
void leaveContainer(const std::shared_ptr<VObject>& o) {
    if (auto container = o->contained_in.lock()) {
        auto& in = container->contents;
        in.erase(std::remove(in.begin(), in.end(), o), in.end());
        o->contained_in.reset();
    }
}

// Out of its container into the player's gold or (when `keep`) inventory.
void takeOne(const std::shared_ptr<VObject>& o, bool keep) {
    if (o->index && o->index->typename_ == "gold") {
        Player::addGold(o->index->gold);
    } else if (keep) {
        Player::addInventory(o);
    }
}
}  // namespace

std::string VObjectAction::objectAction(const std::shared_ptr<VObject>& object, const std::string& action) {
    if (!object) {
        TRACE_CLASS("VObjectAction", "objectAction: null object for \"" + action + "\"");
        return FAIL;
    }
    if (action == "drink") return drink(object);
    if (action == "equip") return equip(object);
    if (action == "remove") return remove(object);
    if (action == "disarm") return disarm(object);
    if (action == "use") return use(object);
    if (action == "read") return read(object);
    if (action == "open") return open(object);
    if (action == "take") return takeFrom(object);
    if (action == "skills" || action == "stats") {
        // The inventory manager shows them; without it nothing happens.
        Script::sayToScene("Inventory Manager", "_customEvent_" + action, Dynamic());
        return OK;
    }
    IsoErrors::report("OA00", "Undefined object action handler " + action);
    return FAIL;
}

std::string VObjectAction::drink(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    if (auto sound = object->getStatistic("DrinkSound")) {
        const std::string soundName = sound->value.isNull() ? std::string() : sound->value.toString();
        const Dynamic vsound = Player::state().soundMap.get(soundName);
        if (!vsound.isNull()) {
            double x = 0, y = 0, z = 0;
            if (auto& va = Player::state().vactor) x = va->gx, y = va->gy, z = va->gz;
            // At the player's own point: heard at full loudness.
            VJukebox::playToPlayer(vsound, x, y, z);
        }
    }
    const auto pc = Player::state().charData;
    if (!pc) return FAIL;
    VPrompt::send_to_char(Consts::state().CHAR_NAME + " drinks " + nameOf(*object) + ".");
    // Each effect the drink has a statistic for, and no other: a missing one is no fault here.
    if (object->hasStatistic("Heal")) pc->increase_hp(whole(*object, "Heal"));
    if (object->hasStatistic("Max HP Gain")) pc->increase_max_hp(whole(*object, "Max HP Gain"));
    if (object->hasStatistic("Refresh")) pc->increase_mv(whole(*object, "Refresh"));
    if (object->hasStatistic("Max MV Gain")) pc->increase_max_mv(whole(*object, "Max MV Gain"));
    if (object->hasStatistic("Strength")) {
        Player::strengthBoost(number(*object, "Strength"), number(*object, "Strength Time"),
                              number(*object, "Strength Jump"));
    }
    // Drunk, it is gone: a bottle kept gave its healing again at every drink. The card whose
    // buttons hold it closes with the screen.
    if (object->contained_in.lock()) {
        leaveContainer(object);
    } else {
        consumeObject(object);
    }
    tellHud("CloseCard");
    tellHud("CloseInventory");
    return OK;
}

// Armour, shields and weapons are worn one to a slot and one of a type: what holds the object's
// "Wear Slot" comes off, then the others of its type. The load is checked first, without what
// would come off, so a refused equip leaves everything as it was. Other objects simply go on.
std::string VObjectAction::equip(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    tellHud("CloseCard");
    tellHud("CloseInventory");
    const std::string type = typeOf(*object);
    const auto pc = Player::state().charData;
    if (pc && (type == "armor" || type == "shield" || type == "weapon")) {
        std::shared_ptr<VObject> occupant;
        if (object->hasStatistic("Wear Slot")) {
            occupant = pc->wearing_on_slot(Statistic::textOf(object->getStatisticValue("Wear Slot")));
            if (occupant == object) occupant = nullptr;
        }
        std::int64_t load = std::int64_t(pc->encumbrance()) + whole(*object, "Encumbrance");
        if (occupant) load -= whole(*occupant, "Encumbrance");
        if (object->equipped) load -= whole(*object, "Encumbrance");
        if (load > pc->max_en) {
            VPrompt::send_to_char(Consts::state().CHAR_NAME + " is too weak to carry " + nameOf(*object) + ".", 2);
            showMessage("tooweak");
            return FAIL;
        }
        if (occupant) takeOff(occupant);
        Player::equipObject(object, true);
        if (type == "shield") Player::state().shield = object;
        recount();
    } else {
        Player::equipObject(object);
    }
    VPrompt::send_to_char(Consts::state().CHAR_NAME + " equips " + nameOf(*object) + ".");
    tellHud("UpdateA2Icon");
    return OK;
}

std::string VObjectAction::remove(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    takeOff(object);
    recount();
    VPrompt::send_to_char(Consts::state().CHAR_NAME + " removes " + nameOf(*object) + ".");
    tellHud("UpdateA2Icon");
    return OK;
}

// The weapon comes off and the first other carried weapon goes on in its place.
std::string VObjectAction::disarm(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    takeOff(object);
    VPrompt::send_to_char(Consts::state().CHAR_NAME + " disarms " + nameOf(*object) + ".");
    for (const auto& o : Player::state().inventory) {
        if (o && o != object && typeOf(*o) == "weapon") {
            Player::equipObject(o, true);
            break;
        }
    }
    recount();
    tellHud("UpdateA2Icon");
    return OK;
}

// A light is lit; an object with "Fuel" pours into the first carried light, up to its
// "Max Fuel" ("nolamp" without one, "lampfull" when full, "emptycan" when the can is empty).
std::string VObjectAction::use(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    if (typeOf(*object) == "light") {
        Player::turn_first_light_on();
        return OK;
    }
    if (!object->hasStatistic("Fuel")) return FAIL;
    const auto lamp = Player::firstObjectOfType("light");
    if (!lamp) {
        showMessage("nolamp");
        return FAIL;
    }
    const std::int64_t have = whole(*lamp, "Fuel"), full = whole(*lamp, "Max Fuel");
    const std::int64_t can = whole(*object, "Fuel");
    if (have >= full) {
        showMessage("lampfull");
        return FAIL;
    }
    if (can <= 0) {
        showMessage("emptycan");
        return FAIL;
    }
    const std::int64_t poured = std::min(can, full - have);
    lamp->setStatistic("Fuel", Dynamic(static_cast<std::int32_t>(have + poured)));
    object->setStatistic("Fuel", Dynamic(static_cast<std::int32_t>(can - poured)));
    showMessage("lampfill");
    return OK;
}

// Learning from a text: its "Skill" rises to "SkillLevel" for "Exp Cost" experience, and gives
// "Exp Gain" back; the reader needs the skill at "Prereq Level" ("noprereq") and the experience
// to pay ("lowexp").
std::string VObjectAction::read(const std::shared_ptr<VObject>& object) {
    const auto pc = Player::state().charData;
    if (!object || !pc) return FAIL;
    const std::string skill = object->hasStatistic("Skill") ? Statistic::textOf(object->getStatisticValue("Skill")) : "";
    if (pc->skillLevel(skill) < whole(*object, "Prereq Level")) {
        showMessage("noprereq");
        return FAIL;
    }
    const std::int32_t cost = whole(*object, "Exp Cost");
    if (pc->experience < cost) {
        showMessage("lowexp");
        return FAIL;
    }
    Player::loseExperience(cost);
    Player::gainExperience(whole(*object, "Exp Gain"));
    pc->setSkill(skill, whole(*object, "SkillLevel"), true);
    pc->reset_mv();
    showMessage("learn");
    return OK;
}

// The container's rows go to the HUD's inventory screen.
std::string VObjectAction::open(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    tellHud("CloseCard");
    tellHud("CloseInventory");
    platform::core::DynamicArray rows;
    for (const auto& o : object->contents) {
        if (!o) continue;
        Dynamic row = o->objectAsList();
        if (!row.isNull()) rows.push_back(std::move(row));
    }
    Script::setValueForScene(Consts::HUD_BEHAVIOR, "_Inventory", Dynamic::array(std::move(rows)));
    tellHud("OpenInventory");
    return OK;
}

std::string VObjectAction::takeFrom(const std::shared_ptr<VObject>& object) {
    if (!object) return FAIL;
    tellHud("CloseCard");
    tellHud("CloseInventory");
    leaveContainer(object);
    takeOne(object, true);
    return OK;
}

void VObjectAction::takeAllFrom(const std::shared_ptr<VObject>& container, bool addToInventory) {
    if (!container) {
        TRACE_CLASS("VObjectAction", "takeAllFrom: needs a VObject; nothing taken");
        return;
    }
    // A copy: what is taken leaves the container's list.
    const auto contents = container->contents;
    for (const auto& o : contents) {
        if (!o || (o->index && o->index->psuedo)) continue;
        auto& in = container->contents;
        in.erase(std::remove(in.begin(), in.end(), o), in.end());
        o->contained_in.reset();
        takeOne(o, addToInventory);
    }
}

void VObjectAction::consumeObject(const std::shared_ptr<VObject>& object) { Player::removeInventory(object); }

ORVINT_REGISTER_STATICS(VObjectAction, "VObjectAction") {
    c.staticMethod("objectAction", &VObjectAction::objectAction)
        .staticMethod("drink", &VObjectAction::drink)
        .staticMethod("equip", &VObjectAction::equip)
        .staticMethod("remove", &VObjectAction::remove)
        .staticMethod("disarm", &VObjectAction::disarm)
        .staticMethod("use", &VObjectAction::use)
        .staticMethod("read", &VObjectAction::read)
        .staticMethod("open", &VObjectAction::open)
        .staticMethod("takeFrom", &VObjectAction::takeFrom)
        .staticMethod("takeAllFrom", &VObjectAction::takeAllFrom, {Dynamic(), true})
        .staticMethod("consumeObject", &VObjectAction::consumeObject);
}
