/*
 * Calls the stored action once per do_action while the active flag is set, and reports an active
 * action that has no callable. Registration makes the fields, the step and the two empty sector
 * hooks reachable by name.
 */
#include "isometric/ActiveAction.h"

#include "isometric/IsoFields.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/VGraphNode.h"
#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

// No map carries active actions until the characters work builds them, so there is nobody to hear.
void ActiveAction::playerEnteringSector(const std::shared_ptr<VActor>&) {}
void ActiveAction::playerLeavingSector(const std::shared_ptr<VActor>&) {}

void ActiveAction::do_action() {
    if (!active) return;
    if (!action.getFunction()) {
        // The cell is held weakly and may be gone by now: a cell with gridr 3, gridc 4 and gridl 0
        // is reported as 3,4,0, a lost one as ?,?,?.
        auto cell = owner.lock();
        OrvintIsometric::orvintError("AA00", "null action in ActiveAction at " +
                                                 (cell ? std::to_string(cell->gridr) + "," + std::to_string(cell->gridc) +
                                                             "," + std::to_string(cell->gridl)
                                                       : std::string("?,?,?")));
        // The flag stays set, so a missing callable is reported again at the next call.
        return;
    }
    platform::core::DynamicArray none;
    action.call(none);
}

ORVINT_REGISTER_CLASS(ActiveAction, "ActiveAction", platform::core::Object) {
    c.field("action", &ActiveAction::action).field("active", &ActiveAction::active).method("do_action", &ActiveAction::do_action);
    isometric_fields::weakField(c, "owner", &ActiveAction::owner);
    c.staticMethod("playerEnteringSector", &ActiveAction::playerEnteringSector)
        .staticMethod("playerLeavingSector", &ActiveAction::playerLeavingSector);
}
