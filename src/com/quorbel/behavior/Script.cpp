#include "com/quorbel/behavior/Script.h"

#include "com/quorbel/models/Region.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

namespace com::quorbel::behavior {

Script::State& Script::state() {
    static State s;
    return s;
}

void Script::resetStatics() { state() = State{}; }

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::Script;

ORVINT_STATIC_STATE(Script, "Script");

ORVINT_REGISTER_CLASS(Script, "com.quorbel.behavior.Script", platform::core::Object) {
    auto& s = Script::state();
    c.staticField("lastCreatedActor", &s.lastCreatedActor)
        .staticField("lastCreatedRegion", &s.lastCreatedRegion)
        .staticField("lastCreatedTerrainRegion", &s.lastCreatedTerrainRegion)
        .staticField("mpx", &s.mpx)
        .staticField("mpy", &s.mpy)
        .staticField("mrx", &s.mrx)
        .staticField("mry", &s.mry)
        .staticMethod("resetStatics", &Script::resetStatics);
}
