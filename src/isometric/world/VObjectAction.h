// The actions the player runs on game objects ("drink", "equip", "take", ...), by action word,
// on the player's inventory and character data. Static; main thread. Called by the scripting
// facade and the inventory screen. The rules of each action are written at its definition; the
// HUD hears "CloseCard", "CloseInventory", "OpenInventory" and "UpdateA2Icon" where an action
// changes what it shows.
#pragma once

#include <memory>
#include <string>

class VObject;

class VObjectAction {
public:
    // Runs the named action on the object and gives its outcome: "OK", or "FAIL" when the action
    // could not be done (its message says why). A word with no handler is OA00 and "FAIL"; a null
    // object gives "FAIL" too.
    static std::string objectAction(const std::shared_ptr<VObject>& object, const std::string& action);
    // Plays the sound of Player.soundMap named by the object's "DrinkSound" statistic, when it has
    // one, then gives the player what the drink's statistics say, each only when present: "Heal"
    // hit points, "Max HP Gain" to the maximum and the points, "Refresh" move points, "Max MV
    // Gain" likewise, and "Strength" a strength boost of that multiplier for "Strength Time"
    // hundred steps, jumping "Strength Jump" higher. The drink is used up: it leaves its
    // container or the inventory, and the HUD closes the card and the screen. "FAIL" without the
    // player's data, and the drink stays.
    static std::string drink(const std::shared_ptr<VObject>& object);
    static std::string equip(const std::shared_ptr<VObject>& object);
    static std::string remove(const std::shared_ptr<VObject>& object);
    static std::string disarm(const std::shared_ptr<VObject>& object);
    static std::string use(const std::shared_ptr<VObject>& object);
    static std::string read(const std::shared_ptr<VObject>& object);
    static std::string open(const std::shared_ptr<VObject>& object);
    // Takes the object out of its container into the player's gold or inventory.
    static std::string takeFrom(const std::shared_ptr<VObject>& object);
    // Takes every object the container holds except pseudo objects, into the player's gold or
    // (when addToInventory) inventory.
    static void takeAllFrom(const std::shared_ptr<VObject>& container, bool addToInventory = true);
    // The object is used up: it leaves the inventory.
    static void consumeObject(const std::shared_ptr<VObject>& object);
};
