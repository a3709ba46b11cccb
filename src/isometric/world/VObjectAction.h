// The actions the player runs on game objects ("drink", "equip", "take", ...), by action word.
// Static; main thread. Called by the scripting facade and the inventory screen.
#pragma once

#include <memory>
#include <string>

class VObject;

class VObjectAction {
public:
    // Runs the named action on the object and gives its outcome text ("OK" for most). A word with
    // no handler is OA00 and gives "FAIL"; a null object gives "FAIL" too.
    static std::string objectAction(const std::shared_ptr<VObject>& object, const std::string& action);
    // Plays the sound of Player.soundMap named by the object's "DrinkSound" statistic, when it has
    // one, and applies the drink to the player.
    static std::string drink(const std::shared_ptr<VObject>& object);
    // Takes every object the container holds except pseudo objects, into the player's gold or
    // inventory.
    static void takeAllFrom(const std::shared_ptr<VObject>& container, bool addToInventory = true);
};
