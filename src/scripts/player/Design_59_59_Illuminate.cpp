/*
 * Makes an actor a light source, or takes its light away, when its initialize event is called. A
 * named game attribute can veto the whole step; otherwise the mode picks the kind of registration,
 * and the shared light settings are written last. The settings are plain fields read at that
 * moment, so a later change to a field or to the flag shows only when the event runs again.
 */
#include "scripts/player/Design_59_59_Illuminate.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

Design_59_59_Illuminate::Design_59_59_Illuminate(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},     {"Mode", "Mode"},       {"Specularity", "Specularity"}, {"Flood Angle", "FloodAngle"},
        {"Dx", "Dx"},           {"Dy", "Dy"},           {"Dz", "Dz"},                   {"xOffset", "xOffset"},
        {"yOffset", "yOffset"}, {"zOffset", "zOffset"}, {"Radius", "Radius"},           {"Power", "Power"},
        {"Flag Name", "_FlagName"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_59_59_Illuminate::init() {}

void Design_59_59_Illuminate::forwardMessage(const std::string&) {}

void Design_59_59_Illuminate::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // With an empty flag name the light depends on no attribute and the mode is applied directly.
    if (!_FlagName.empty()) {
        // The flag's text form: a whole number prints without a fraction, so 1.0 counts as 1; a
        // boolean, another number or a missing attribute is a world flag nobody set up.
        const Dynamic flag = Script::getGameAttribute(_FlagName);
        const std::string text = flag.isNull() ? std::string() : flag.toString();
        // Off means leaving before anything is touched: nothing is registered, but a light the
        // actor already has is not removed either.
        if (text == "0") return;
        // Only the exact text "1" goes on. A flag of 2 gives "2" and a missing one gives an empty
        // text, so both report the error and leave the actor as it was.
        if (text != "1") {
            OrvintEngine::userError("Illuminate", "General flag uninitialized");
            return;
        }
    }
    // Mode 0 and mode 1 each register a different kind of light, and any other value, such as 2,
    // removes it.
    if (Mode == 0) {
        OrvintEngine::registerLightF(actor);
    } else if (Mode == 1) {
        OrvintEngine::registerLightD(actor);
        // The direction is written for mode 1 alone; in the other modes Dx, Dy and Dz are ignored.
        OrvintEngine::setActorLightDirX(actor, Dx);
        OrvintEngine::setActorLightDirY(actor, Dy);
        OrvintEngine::setActorLightDirZ(actor, Dz);
    } else {
        OrvintEngine::removeLight(actor);
    }
    // Written in every mode, after the registration: the directional one sets its own cone of 30.
    OrvintEngine::setActorLightSpecularity(actor, Specularity);
    // Moving this above the mode choice would let the registration in mode 1 replace FloodAngle
    // with its own 30.
    OrvintEngine::setActorLightDirA(actor, FloodAngle);
    OrvintEngine::setGridLightOffsetX(actor, xOffset);
    OrvintEngine::setGridLightOffsetY(actor, yOffset);
    OrvintEngine::setGridLightOffsetZ(actor, zOffset);
    OrvintEngine::setActorLightReach(actor, Radius);
    OrvintEngine::setActorLightPower(actor, Power);
}

}  // namespace scripts

using scripts::Design_59_59_Illuminate;

ORVINT_REGISTER_CLASS(Design_59_59_Illuminate, "scripts.Design_59_59_Illuminate", com::quorbel::behavior::ActorScript) {
    using I = Design_59_59_Illuminate;
    // Takes the actor from args[1], or an empty Dynamic if fewer than two arguments come; the
    // engine is always null here.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<I>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // Registered under the same strings as the constructor's name table uses, so that a display
    // name such as "Flood Angle" leads to FloodAngle.
    c.field("Mode", &I::Mode)
        .field("Specularity", &I::Specularity)
        .field("FloodAngle", &I::FloodAngle)
        .field("Dx", &I::Dx)
        .field("Dy", &I::Dy)
        .field("Dz", &I::Dz)
        .field("xOffset", &I::xOffset)
        .field("yOffset", &I::yOffset)
        .field("zOffset", &I::zOffset)
        .field("Radius", &I::Radius)
        .field("Power", &I::Power)
        .field("_FlagName", &I::_FlagName)
        .method("_customEvent_Initialize", &I::_customEvent_Initialize);
}
