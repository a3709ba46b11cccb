/*
 * Sets up a floor actor's lighting in a single pass when "Initialize" arrives; construction only
 * fills the display-name map, and init does nothing. The pass registers the actor with the
 * lighting engine first, adds overlays on one of its two paths, and ends with the light level and
 * the shadow multiplier. The registration at the bottom exposes the fields and the event by name.
 */
#include "scripts/player/Design_66_66_FloorLighting.h"

#include "scripts/player/LightSlots.h"

#include "platform/core/ClassBuilder.h"

namespace scripts {

using namespace lightslots;

Design_66_66_FloorLighting::Design_66_66_FloorLighting(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                       com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Apart from "actor", the right-hand names must match the field names registered below, so
    // rename both together.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Ambient", "Ambient"},
        {"Shadow", "Shadow"},
        {"Use Ambient", "UseAmbient"},
        {"Use Shadow", "UseShadow"},
        {"Default Ambient", "DefaultAmbient"},
        {"Shadow Strength", "ShadowStrength"},
        {"32 Light Level Static", "_32LightLevelStatic"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_66_66_FloorLighting::init() {}

void Design_66_66_FloorLighting::forwardMessage(const std::string&) {}

void Design_66_66_FloorLighting::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // The static path fills no slots, so Ambient, Shadow and their two switches have no effect on
    // it.
    if (_32LightLevelStatic) {
        OrvintEngine::registerIlluminable32(actor);
    } else {
        OrvintEngine::registerIlluminableK(actor);
        if (UseAmbient) fill(actor, Ambient, FACE_TOP, SLOT_IMAGE);
        if (UseShadow) fill(actor, Shadow, FACE_TOP, SLOT_SHADOW);
    }
    OrvintEngine::setActorLightLevel(actor, DefaultAmbient);
    OrvintEngine::setShadowMultiplier(actor, ShadowStrength);
}

}  // namespace scripts

using scripts::Design_66_66_FloorLighting;

ORVINT_REGISTER_CLASS(Design_66_66_FloorLighting, "scripts.Design_66_66_FloorLighting",
                      com::quorbel::behavior::ActorScript) {
    using F = Design_66_66_FloorLighting;
    // The actor is the second argument; the first is ignored, and a shorter list converts an empty
    // Dynamic instead.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<F>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("Ambient", &F::Ambient)
        .field("Shadow", &F::Shadow)
        .field("UseAmbient", &F::UseAmbient)
        .field("UseShadow", &F::UseShadow)
        .field("DefaultAmbient", &F::DefaultAmbient)
        .field("ShadowStrength", &F::ShadowStrength)
        .field("_32LightLevelStatic", &F::_32LightLevelStatic)
        .method("_customEvent_Initialize", &F::_customEvent_Initialize);
}
