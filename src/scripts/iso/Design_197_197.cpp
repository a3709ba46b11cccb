/*
 * Lights the top face of a prop that another behaviour has already made isometric. All work
 * happens in the Initialize event: the image names decide which lights are used, the actor is
 * entered in the lighting pass if it is not there yet, and then images, light level and shadow
 * multiplier are set. The event must therefore come after the actor's isometric set-up, since
 * nothing here tries again later.
 */
#include "scripts/iso/Design_197_197.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

Design_197_197::Design_197_197(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Use Ambient", "UseAmbient"},
        {"Use Shadow", "UseShadow"},
        {"Ambient", "Ambient"},
        {"Shadow", "Shadow"},
        {"Default Ambient", "DefaultAmbient"},
        {"Shadow Strength", "ShadowStrength"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_197_197::init() {}

void Design_197_197::forwardMessage(const std::string&) {}

void Design_197_197::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // The flags are worked out afresh from the image names, so values stored in them earlier are
    // overwritten. With Ambient empty and Shadow named, UseAmbient becomes false and UseShadow
    // true: the actor is still lit, with the shadow image alone.
    UseAmbient = !Ambient.empty();
    UseShadow = !Shadow.empty();
    if (!UseAmbient && !UseShadow) return;
    // The light-image table exists only once the actor is isometric: a set-up attached after this
    // one, or none, leaves nothing to fill.
    if (!OrvintEngine::isIsometric(actor)) {
        TRACE("Design_197_197: " + actor->toString() + " is not isometric yet; no light images set");
        return;
    }
    // A second registration would list the actor twice in the lighting pass.
    if (!actor->illuminable) OrvintEngine::registerIlluminableK(actor);
    // Plane 2 is the top face. The last number picks the slot on that face: 5 takes the ambient
    // image and 4 the shadow, so swapping them would swap the two pictures.
    if (UseAmbient) OrvintEngine::setLightImage(actor, Ambient, 2, 5);
    if (UseShadow) OrvintEngine::setLightImage(actor, Shadow, 2, 4);
    // Level and multiplier belong to the actor, not to one image, so both are set even when a
    // single image was given.
    OrvintEngine::setActorLightLevel(actor, DefaultAmbient);
    OrvintEngine::setShadowMultiplier(actor, ShadowStrength);
}

}  // namespace scripts

using scripts::Design_197_197;

ORVINT_REGISTER_CLASS(Design_197_197, "scripts.Design_197_197", com::quorbel::behavior::ActorScript) {
    using L = Design_197_197;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<L>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("UseAmbient", &L::UseAmbient)
        .field("UseShadow", &L::UseShadow)
        .field("Ambient", &L::Ambient)
        .field("Shadow", &L::Shadow)
        .field("DefaultAmbient", &L::DefaultAmbient)
        .field("ShadowStrength", &L::ShadowStrength)
        .method("_customEvent_Initialize", &L::_customEvent_Initialize);
}
