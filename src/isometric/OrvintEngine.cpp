#include "isometric/OrvintEngine.h"

#include "isometric/core/ByNameCall.h"
#include "isometric/core/IsoFields.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Process.h"

double OrvintEngine::rammb() { return double(platform::core::Process::memoryFigure() / 1024 / 1024); }

void OrvintEngine::nearObjectSwitch() {
    // TEMPORARY: the player's reach (Player.nearObject) is read by name until the characters
    // work adds it.
    const platform::core::ClassInfo* info = platform::core::ClassRegistry::find("Player");
    if (!info || !info->hasStatic("nearObject")) {
        isometric_fields::notBuiltYet("Player.nearObject");
        return;
    }
    if (auto near = info->getStatic("nearObject").getObjectAs<VObject>()) near->useSwitch();
}

ORVINT_REGISTER_STATICS(OrvintEngine, "OrvintEngine") {
    c.staticMethod("rammb", &OrvintEngine::rammb).staticMethod("nearObjectSwitch", &OrvintEngine::nearObjectSwitch);
}
