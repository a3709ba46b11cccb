#include "isometric/world/VObjectAction.h"

#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/character/Player.h"
#include "isometric/world/Statistic.h"
#include "isometric/actor/VActor.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <array>
#include <string_view>

using platform::core::Dynamic;

namespace {
// Actions on the inventory and the character: their handlers come with the characters work.
constexpr std::array<std::string_view, 9> INVENTORY_ACTIONS = {"disarm", "equip", "open",  "read", "remove",
                                                              "skills", "stats", "take", "use"};
}  // namespace

std::string VObjectAction::objectAction(const std::shared_ptr<VObject>& object, const std::string& action) {
    if (!object) {
        TRACE_CLASS("VObjectAction", "objectAction: null object for \"" + action + "\"");
        return "FAIL";
    }
    if (action == "drink") return drink(object);
    for (auto word : INVENTORY_ACTIONS) {
        if (action == word) {
            isometric_fields::notBuiltYet("VObjectAction." + action);
            // Not done: "OK" would report an action that did not happen.
            return "";
        }
    }
    IsoErrors::report("OA00", "Undefined object action handler " + action);
    return "FAIL";
}

std::string VObjectAction::drink(const std::shared_ptr<VObject>& object) {
    if (!object) return "FAIL";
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
    isometric_fields::notBuiltYet("VObjectAction.drink: the drink's effects on the player");
    return "OK";
}

void VObjectAction::takeAllFrom(const std::shared_ptr<VObject>&, bool) {
    isometric_fields::notBuiltYet("VObjectAction.takeAllFrom");
}

ORVINT_REGISTER_STATICS(VObjectAction, "VObjectAction") {
    c.staticMethod("objectAction", &VObjectAction::objectAction)
        .staticMethod("drink", &VObjectAction::drink)
        .staticMethod("takeAllFrom", &VObjectAction::takeAllFrom, {Dynamic(), true});
}
