// `Player`: its inventory and equipment: carried objects added, removed, found and counted by
// name, equipped and unequipped, their statistics, the shield and parry values the combat rules
// read, the inventory screen's rows, and the saved form of the inventory and its restore.
#include "isometric/character/Player.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {
using ObjectList = std::vector<std::shared_ptr<VObject>>;

// The live list, not a copy: adding or erasing while a loop runs over it would invalidate the
// loop's iterators.
ObjectList& carried() { return Player::state().inventory; }

// Returns a reference, so the fallback has to be a static string that outlives the call. An object
// without a definition thus has an empty name.
const std::string& nameOf(const VObject& o) {
    static const std::string none;
    return o.index ? o.index->name : none;
}

const std::string& typeOf(const VObject& o) {
    static const std::string none;
    return o.index ? o.index->typename_ : none;
}

// Objects are tried in the order of the list and null entries are skipped. The pointer is returned
// by value, so it stays valid if the list changes afterwards.
std::shared_ptr<VObject> firstWhere(auto pred) {
    for (const auto& o : carried()) {
        if (o && pred(*o)) return o;
    }
    return nullptr;
}

// Searches from the end, unlike firstWhere. With torch A, a sword and torch B carried, the name
// "torch" gives B here, while getObjectFromInventory gives A.
std::shared_ptr<VObject> lastNamed(const std::string& name) {
    const auto& list = carried();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it && nameOf(**it) == name) return *it;
    }
    return nullptr;
}

// Unequips every equipped carried object of that type; whether any was.
bool unequipType(const std::string& type) {
    // The loop does not stop at the first hit, since equipObject without exclusive can leave
    // several objects of one type equipped.
    bool any = false;
    for (const auto& o : carried()) {
        if (o && o->equipped && typeOf(*o) == type) {
            o->equipped = false;
            any = true;
        }
    }
    return any;
}

// A shield value: the statistic read as a number, cut toward zero (OB82 and 0 when missing).
std::int32_t shieldValue(const char* statistic) {
    const auto& shield = Player::state().shield;
    return shield ? Statistic::wholeOf(shield->getStatisticValue(statistic)) : 0;
}

std::int32_t skillOfPlayer(const char* skill) {
    const auto& pc = Player::state().charData;
    return pc ? pc->skillLevel(skill) : 0;
}

std::int32_t product(std::int32_t a, std::int32_t b) {
    // Multiplied in 64 bits and then clamped: 100000 times 100000 is 10000000000, which becomes
    // 2147483647 instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(a) * b, INT32_MIN, INT32_MAX));
}

// A null object where one is needed: one line naming the operation; the caller gives its neutral
// result.
bool nullObject(const std::shared_ptr<VObject>& obj, const char* operation) {
    if (obj) return false;
    TRACE_CLASS("Player", std::string(operation) + ": needs a VObject; nothing done");
    return true;
}

Dynamic savedForm(bool savableOnly) {
    DynamicArray out;
    for (const auto& o : carried()) {
        // The savable form leaves out an object without a definition, as there is no canSave to
        // ask. The full form keeps it, with an empty name.
        if (!o || (savableOnly && !(o->index && o->index->canSave))) continue;
        // The flag is written as text, which setInventoryFromList reads back. Statistic values
        // changed on an object are not part of this form.
        out.push_back(Dynamic::array({Dynamic(nameOf(*o)), Dynamic(std::string(o->equipped ? "true" : "false"))}));
    }
    return Dynamic::array(std::move(out));
}
}  // namespace

// --- carrying ---

void Player::addInventory(const std::shared_ptr<VObject>& obj) {
    if (nullObject(obj, "addInventory")) return;
    // Clears a flag left from before, so an object taken up again does not come back equipped.
    obj->equipped = false;
    carried().push_back(obj);
}

std::shared_ptr<VObject> Player::addInventoryByName(const std::string& name) {
    auto data = ResourceHandler::getObject(name);
    if (!data) {
        IsoErrors::report("PL02", "addInventoryByName: No object \"" + name + "\" defined.");
        return nullptr;
    }
    return addInventoryByData(data);
}

std::shared_ptr<VObject> Player::addInventoryByData(const std::shared_ptr<VObjectData>& data) {
    if (!data) {
        TRACE_CLASS("Player", "addInventoryByData: needs a VObjectData; nothing added");
        return nullptr;
    }
    // Each call makes its own object, so two additions of one definition have separate equipped
    // flags and are removed one at a time.
    auto obj = std::make_shared<VObject>(data);
    addInventory(obj);
    return obj;
}

void Player::removeInventory(const std::shared_ptr<VObject>& obj) {
    if (nullObject(obj, "removeInventory")) return;
    auto& list = carried();
    // Compares pointers, not names, so another object of the same name is left alone. An object
    // that is not carried changes nothing.
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

void Player::removeInventoryByName(const std::string& name) {
    auto& list = carried();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o && nameOf(*o) == name; });
    if (it != list.end()) list.erase(it);
}

void Player::zapInventory() { carried() = {}; }

bool Player::hasInventory(const std::shared_ptr<VObject>& obj) {
    // The && stops at a null object, so nameOf is not given one.
    return !nullObject(obj, "hasInventory") && hasInventoryByName(nameOf(*obj));
}

bool Player::hasInventoryByName(const std::string& name) { return getObjectFromInventory(name) != nullptr; }

std::int32_t Player::countInventory(const std::shared_ptr<VObject>& obj) {
    return nullObject(obj, "countInventory") ? 0 : countInventoryByName(nameOf(*obj));
}

std::int32_t Player::countInventoryByName(const std::string& name) {
    // Each carried object counts as one, equipped or not, and also when its definition stacks.
    return static_cast<std::int32_t>(
        std::count_if(carried().begin(), carried().end(), [&](const auto& o) { return o && nameOf(*o) == name; }));
}

std::shared_ptr<VObject> Player::getObjectFromInventory(const std::string& name) {
    return firstWhere([&](const VObject& o) { return nameOf(o) == name; });
}

// --- equipment ---

bool Player::typeIsEquipped(const std::string& type) { return firstObjectOfTypeEquipped(type) != nullptr; }

std::string Player::firstTypeEquipped(const std::string& type) {
    auto o = firstObjectOfTypeEquipped(type);
    return o ? nameOf(*o) : std::string();
}

std::shared_ptr<VObject> Player::firstObjectOfType(const std::string& type) {
    return firstWhere([&](const VObject& o) { return typeOf(o) == type; });
}

std::shared_ptr<VObject> Player::firstObjectOfTypeEquipped(const std::string& type) {
    return firstWhere([&](const VObject& o) { return o.equipped && typeOf(o) == type; });
}

std::int32_t Player::equip(const std::string& name) {
    auto found = getObjectFromInventory(name);
    if (!found) return 0;
    // Must come before the flag is set: the found object has the type being cleared, so the other
    // order would take it off again. With a sword equipped, equipping an axe of the same type
    // clears the sword, sets the axe and gives 2.
    const bool unequipped = unequipType(typeOf(*found));
    found->equipped = true;
    return unequipped ? 2 : 1;
}

std::int32_t Player::unequip(const std::string& name) {
    bool any = false;
    for (const auto& o : carried()) {
        // Copies that are not equipped are passed over: with one torch off and a second one on,
        // the second is taken off. any remembers that the name was seen, which tells 1 from 0.
        if (!o || nameOf(*o) != name) continue;
        any = true;
        if (o->equipped) {
            o->equipped = false;
            return 2;
        }
    }
    return any ? 1 : 0;
}

std::int32_t Player::equipObject(const std::shared_ptr<VObject>& obj, bool exclusive) {
    if (nullObject(obj, "equipObject")) return 0;
    bool unequipped = false;
    // Without exclusive, other objects of the type keep their flags and the result is 1. obj
    // itself need not be carried, but the clearing covers carried objects only.
    if (exclusive) {
        unequipped = unequipType(typeOf(*obj));
    }
    obj->equipped = true;
    return unequipped ? 2 : 1;
}

std::int32_t Player::unequipObject(const std::shared_ptr<VObject>& obj) {
    if (nullObject(obj, "unequipObject")) return 0;
    if (!obj->equipped) return 1;
    obj->equipped = false;
    return 2;
}

void Player::setStatFromInventory(const std::string& objectName, const std::string& statName, const Dynamic& value) {
    auto obj = lastNamed(objectName);
    if (!obj) return;
    // The loop goes on after a match, so several statistics of one name all end up with the same
    // value.
    for (const auto& s : obj->statistics) {
        if (s && s->name == statName) s->value = value;
    }
}

Dynamic Player::getStatFromInventory(const std::string& objectName, const std::string& statName) {
    auto obj = lastNamed(objectName);
    // A null result can mean a missing object, a missing statistic or a statistic whose value is
    // null; the caller cannot tell them apart.
    auto stat = obj ? obj->getStatistic(statName) : nullptr;
    return stat ? stat->value : Dynamic();
}

std::int32_t Player::shieldBlockStrike() { return shieldValue("Shield Block Strike HP"); }

std::int32_t Player::shieldBlockProjectile() { return shieldValue("Shield Block Projectile HP"); }

std::int32_t Player::shieldBlockSkill() {
    if (!state().shield) return 0;
    // A modifier of 3 and a skill level of 4 give 12. Without character data the level is 0, and
    // so is the result.
    return product(shieldValue("Shield Block Strike Z Modifier"), skillOfPlayer("Shield Block"));
}

std::int32_t Player::projectileShieldBlockSkill() {
    if (!state().shield) return 0;
    return product(shieldValue("Shield Block Projectile Z Modifier"), skillOfPlayer("Projectile Shield Block"));
}

std::int32_t Player::parrySkill() {
    // A weapon that is carried but not equipped does not count. The statistic is cut to a whole
    // number before the multiplication: 2.9 at skill level 3 gives 2 times 3, so 6 and not 8.
    const std::string weapon = firstTypeEquipped("weapon");
    if (weapon.empty()) return 0;
    return product(Statistic::wholeOf(getStatFromInventory(weapon, "Parry Z")), skillOfPlayer("Parry"));
}

void Player::takeUpEquipment() {
    // The shield is picked by its equipped flag, so this has to run after the flags are set. With
    // no shield equipped the field becomes null and the shield values are 0.
    state().shield = firstObjectOfTypeEquipped("shield");
    if (const auto pc = state().charData) {
        pc->reset_ac();
        pc->reset_mv();
    }
}

// --- the inventory screen ---

Dynamic Player::getInventoryDisplayList(const Dynamic& displayType) {
    DynamicArray rows;
    std::vector<std::string> seen;
    // A copy: making a row reaches the object by name, which must not change the list under us.
    const ObjectList objects = carried();
    for (const auto& o : objects) {
        if (!o) continue;
        // With a display type given, objects without a definition drop out, as they have none to
        // compare. A null displayType lets them through.
        if (!displayType.isNull() && !(o->index && o->index->displayType == displayType.toString())) continue;
        const std::string& name = nameOf(*o);
        // Later copies of a stacking definition add to the row the first one made. Cell 0 is
        // compared as the name and cell 3 is raised by one: from a count of 1, three copies end at
        // 3.
        if (o->index && o->index->stacks && std::find(seen.begin(), seen.end(), name) != seen.end()) {
            for (auto& row : rows) {
                // The cells belong to the row itself, so the new count shows in rows without
                // storing the row again.
                auto cells = row.getArray();
                if (cells && cells->size() > 3 && (*cells)[0].toString() == name) {
                    (*cells)[3] = Dynamic((*cells)[3].numberOrZero() + 1);
                }
            }
            continue;
        }
        seen.push_back(name);
        Dynamic row = o->objectAsList();
        // One failed row gives up the whole list, so a partial one is not returned.
        if (row.isNull()) {
            IsoErrors::report("PL03", "getInventoryDisplayList: No object data for \"" + name + "\" defined.");
            return Dynamic::array();
        }
        rows.push_back(std::move(row));
    }
    return Dynamic::array(std::move(rows));
}

Dynamic Player::getInventoryDisplayListFilteredByType(const std::string& type) {
    // Filters the finished rows on cell 6, after the copies were counted, so the counts stay
    // whole. If the full list could not be made, the result is empty too.
    const Dynamic all = getInventoryDisplayList();
    DynamicArray rows;
    if (auto list = all.getArray()) {
        for (const auto& row : *list) {
            if (row.get(6).toString() == type) rows.push_back(row);
        }
    }
    return Dynamic::array(std::move(rows));
}

// --- the saved form ---

Dynamic Player::inventoryAsList() { return savedForm(false); }

Dynamic Player::savableInventoryAsList() { return savedForm(true); }

void Player::setInventoryFromList(const Dynamic& list) {
    auto entries = list.getArray();
    if (!entries) {
        TRACE_CLASS("Player", "setInventoryFromList: needs a list of [name, equipped] entries, got " + list.toString() +
                                  "; the inventory stays as it is");
        return;
    }
    // Emptied only after the argument has proved to be a list, so a wrong value does not cost the
    // player the inventory.
    carried() = {};
    // A copy of the entries: a list given by a script may be the one it changes meanwhile.
    const DynamicArray items = *entries;
    for (const auto& entry : items) {
        // An entry that is not an array gets a null first cell and then goes through the same
        // lookup as the others.
        const Dynamic first = entry.isArray() ? entry.get(0) : Dynamic();
        const std::string name = first.toString();
        auto data = ResourceHandler::getObject(name);
        // One renamed item costs only itself: the rest of a saved inventory still comes back.
        if (!data) {
            IsoErrors::report("PL01", "setInventoryFromList: No object \"" + name + "\" defined.");
            continue;
        }
        auto obj = addInventoryByData(data);
        const Dynamic flag = entry.get(1);
        // Set after addInventoryByData, which adds the object unequipped. Both the text from
        // savedForm and a real bool are accepted; a number 1 or "True" leaves the object
        // unequipped. Other objects of the type keep their flags here, so several equipped ones
        // come back as saved.
        obj->equipped = (flag.isBool() && flag.getBool()) || (flag.isString() && flag.getString() == "true");
    }
    // Runs once, after the last entry, because it looks for the shield among the restored flags.
    takeUpEquipment();
}

void registerInventory(platform::core::ClassBuilder<Player>& c) {
    // Player.cpp calls this with its own builder, so these names join the ones listed there.
    // Default arguments are repeated because a function pointer carries none; for equipObject, the
    // Dynamic() fills the place of obj so that false lands on exclusive.
    c.staticMethod("addInventory", &Player::addInventory)
        .staticMethod("addInventoryByName", &Player::addInventoryByName)
        .staticMethod("addInventoryByData", &Player::addInventoryByData)
        .staticMethod("removeInventory", &Player::removeInventory)
        .staticMethod("removeInventoryByName", &Player::removeInventoryByName)
        .staticMethod("zapInventory", &Player::zapInventory)
        .staticMethod("hasInventory", &Player::hasInventory)
        .staticMethod("hasInventoryByName", &Player::hasInventoryByName)
        .staticMethod("countInventory", &Player::countInventory)
        .staticMethod("countInventoryByName", &Player::countInventoryByName)
        .staticMethod("getObjectFromInventory", &Player::getObjectFromInventory)
        .staticMethod("typeIsEquipped", &Player::typeIsEquipped)
        .staticMethod("firstTypeEquipped", &Player::firstTypeEquipped)
        .staticMethod("firstObjectOfType", &Player::firstObjectOfType)
        .staticMethod("firstObjectOfTypeEquipped", &Player::firstObjectOfTypeEquipped)
        .staticMethod("equip", &Player::equip)
        .staticMethod("unequip", &Player::unequip)
        .staticMethod("equipObject", &Player::equipObject, {Dynamic(), false})
        .staticMethod("unequipObject", &Player::unequipObject)
        .staticMethod("setStatFromInventory", &Player::setStatFromInventory)
        .staticMethod("getStatFromInventory", &Player::getStatFromInventory)
        .staticMethod("shieldBlockStrike", &Player::shieldBlockStrike)
        .staticMethod("shieldBlockProjectile", &Player::shieldBlockProjectile)
        .staticMethod("shieldBlockSkill", &Player::shieldBlockSkill)
        .staticMethod("projectileShieldBlockSkill", &Player::projectileShieldBlockSkill)
        .staticMethod("parrySkill", &Player::parrySkill)
        .staticMethod("getInventoryDisplayList", &Player::getInventoryDisplayList, {Dynamic()})
        .staticMethod("getInventoryDisplayListFilteredByType", &Player::getInventoryDisplayListFilteredByType)
        .staticMethod("inventoryAsList", &Player::inventoryAsList)
        .staticMethod("savableInventoryAsList", &Player::savableInventoryAsList)
        .staticMethod("setInventoryFromList", &Player::setInventoryFromList)
        .staticMethod("takeUpEquipment", &Player::takeUpEquipment);
}
