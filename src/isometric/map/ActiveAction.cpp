#include "isometric/map/ActiveAction.h"

#include "isometric/core/IsoFields.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/ClassBuilder.h"

namespace {

void tellSector(const std::shared_ptr<VActor>& va, const std::string& message) {
    if (!va || !va->map || !va->sector) return;
    // Copies: a hearing action may change what the map or a cell lists.
    const auto cells = va->map->activeTiles;
    for (const auto& cell : cells) {
        if (!cell || cell->sector.lock() != va->sector) continue;
        const auto actions = cell->activeActions;
        for (const auto& a : actions) {
            if (a) a->hearMessage(message);
        }
    }
}

}  // namespace

void ActiveAction::playerEnteringSector(const std::shared_ptr<VActor>& va) { tellSector(va, "enter-sector"); }
void ActiveAction::playerLeavingSector(const std::shared_ptr<VActor>& va) { tellSector(va, "exit-sector"); }

void ActiveAction::hearMessage(const std::string& message) {
    if (activateMessage && *activateMessage == message) {
        active = true;
        checkWaitDelay = true;
        life = max_life;
    } else if (deactivateMessage && *deactivateMessage == message) {
        active = false;
        checkWaitDelay = false;
    }
}

void ActiveAction::do_action() {
    if (!active) return;
    if (!action.getFunction()) {
        auto cell = owner.lock();
        IsoErrors::report("AA00", "null action in ActiveAction at " +
                                                 (cell ? std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) +
                                                             "," + std::to_string(cell->gridl)
                                                       : std::string("?,?,?")));
        return;
    }
    platform::core::DynamicArray none;
    action.call(none);
}

void ActiveAction::fbwall() { isometric_fields::notBuiltYet("ActiveAction.fbwall"); }

void ActiveAction::useFireWall() {
    std::weak_ptr<ActiveAction> self = std::static_pointer_cast<ActiveAction>(shared_from_this());
    action = platform::core::Dynamic::function([self](platform::core::DynamicArray&) {
        if (auto a = self.lock()) a->fbwall();
        return platform::core::Dynamic();
    });
}

ORVINT_REGISTER_CLASS(ActiveAction, "ActiveAction", platform::core::Object) {
    c.constructor<std::shared_ptr<VGraphNode>, std::shared_ptr<MapSpecial>>()
        .field("data", &ActiveAction::data)
        .field("action", &ActiveAction::action)
        .field("delay", &ActiveAction::delay)
        .field("waitDelay", &ActiveAction::waitDelay)
        .field("life", &ActiveAction::life)
        .field("max_life", &ActiveAction::max_life)
        .field("active", &ActiveAction::active)
        .field("checkWaitDelay", &ActiveAction::checkWaitDelay)
        .field("activateMessage", &ActiveAction::activateMessage)
        .field("deactivateMessage", &ActiveAction::deactivateMessage)
        .method("do_action", &ActiveAction::do_action)
        .method("hearMessage", &ActiveAction::hearMessage)
        .method("fbwall", &ActiveAction::fbwall)
        .method("useFireWall", &ActiveAction::useFireWall);
    isometric_fields::weakField(c, "owner", &ActiveAction::owner);
    c.staticMethod("playerEnteringSector", &ActiveAction::playerEnteringSector)
        .staticMethod("playerLeavingSector", &ActiveAction::playerLeavingSector);
}
