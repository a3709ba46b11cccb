#include "isometric/ActiveAction.h"

#include "isometric/IsoFields.h"
#include "isometric/VActor.h"
#include "platform/core/ClassBuilder.h"

// No map carries active actions until the characters work builds them, so there is nobody to hear.
void ActiveAction::playerEnteringSector(const std::shared_ptr<VActor>&) {}
void ActiveAction::playerLeavingSector(const std::shared_ptr<VActor>&) {}

ORVINT_REGISTER_CLASS(ActiveAction, "ActiveAction", platform::core::Object) {
    c.staticMethod("playerEnteringSector", &ActiveAction::playerEnteringSector)
        .staticMethod("playerLeavingSector", &ActiveAction::playerLeavingSector);
}
