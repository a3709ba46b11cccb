/*
 * Answers two events sent to the player's actor by changing lantern state that lives outside this
 * script. The on/off flag belongs to IsoLightProbe, so it outlasts this instance, while the two
 * counters start at zero with each new one. The light itself is reached through the static Player
 * state.
 */
#include "scripts/enginetest/IsoLampSwitch.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/character/Player.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/map/Sector.h"
#include "isometric/actor/VActor.h"
#include "isometric/light/VLight.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/enginetest/IsoLightProbe.h"

namespace scripts::enginetest {

IsoLampSwitch::IsoLampSwitch(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {}

void IsoLampSwitch::init() { TRACE("IsoLampSwitch: ready"); }

void IsoLampSwitch::_customEvent_lamp() {
    auto& on = IsoLightProbe::state().lanternOn;
    on = !on;
    ++switches;
    auto va = Player::state().vactor;
    // Without a light the flag still flips, and the probe uses it when it next makes the lantern.
    // Off means power 0 with the light kept, so a later press can raise it again.
    if (va && va->light) {
        va->light->power = on ? IsoLightProbe::LANTERN_POWER : 0;
        // The walls of the sector light themselves anew with the lantern's new power.
        va->updateLight();
    }
    TRACE("IsoLampSwitch: lamp " + std::string(on ? "on" : "off") + " (switch " + std::to_string(switches) + ")");
}

void IsoLampSwitch::_customEvent_tick() {
    if (++ticks % 10 == 0) TRACE("IsoLampSwitch: tick " + std::to_string(ticks));
}

}  // namespace scripts::enginetest

using scripts::enginetest::IsoLampSwitch;

ORVINT_REGISTER_CLASS(IsoLampSwitch, "scripts.enginetest.IsoLampSwitch", com::quorbel::behavior::ActorScript) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<IsoLampSwitch>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("ticks", &IsoLampSwitch::ticks)
        .field("switches", &IsoLampSwitch::switches)
        .method("_customEvent_lamp", &IsoLampSwitch::_customEvent_lamp)
        .method("_customEvent_tick", &IsoLampSwitch::_customEvent_tick);
}
