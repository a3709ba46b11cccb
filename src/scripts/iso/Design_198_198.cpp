/*
 * Lights the two upright faces of a prop that is already isometric, with up to four images. The
 * Initialize event derives one flag per image from its name, leaves if none is named, and
 * otherwise enters the actor in the lighting pass before filling the image slots. Light level and
 * shadow multiplier follow once for the whole actor. The isometric set-up has to run before this
 * event, because an actor that is not isometric at that moment is left unlit.
 */
#include "scripts/iso/Design_198_198.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

Design_198_198::Design_198_198(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Use Left", "UseLeft"},
        {"Use Right", "UseRight"},
        {"Use Left Shadow", "UseLeftShadow"},
        {"Use Right Shadow", "UseRightShadow"},
        {"Left Shadow", "LeftShadow"},
        {"Left Ambient", "LeftAmbient"},
        {"Right Shadow", "RightShadow"},
        {"Right Ambient", "RightAmbient"},
        {"Default Ambient", "DefaultAmbient"},
        {"Shadow Strength", "ShadowStrength"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_198_198::init() {}

void Design_198_198::forwardMessage(const std::string&) {}

void Design_198_198::_customEvent_Initialize() {
    auto actor = getActor();
    if (!actor) return;
    // Each flag follows its own image name and replaces whatever was stored in it, so the four
    // images are independent. With just LeftAmbient and RightShadow named, UseLeft and
    // UseRightShadow are true and the other two false, and the slots filled below are 0/5 and 1/4.
    UseLeft = !LeftAmbient.empty();
    UseLeftShadow = !LeftShadow.empty();
    UseRight = !RightAmbient.empty();
    UseRightShadow = !RightShadow.empty();
    // Without an image the actor stays out of the lighting pass, and its light level and
    // multiplier are left untouched.
    if (!UseLeft && !UseLeftShadow && !UseRight && !UseRightShadow) return;
    // The light-image table exists only once the actor is isometric: a set-up attached after this
    // one, or none, leaves nothing to fill.
    if (!OrvintEngine::isIsometric(actor)) {
        TRACE("Design_198_198: " + actor->toString() + " is not isometric yet; no light images set");
        return;
    }
    // A second registration would list the actor twice in the lighting pass.
    if (!actor->illuminable) OrvintEngine::registerIlluminableK(actor);
    // The first number is the face, 0 for left and 1 for right; the second is the slot, 5 for
    // ambient and 4 for shadow. A slot whose image is not named is skipped rather than filled with
    // an empty name.
    if (UseLeft) OrvintEngine::setLightImage(actor, LeftAmbient, 0, 5);
    if (UseLeftShadow) OrvintEngine::setLightImage(actor, LeftShadow, 0, 4);
    if (UseRight) OrvintEngine::setLightImage(actor, RightAmbient, 1, 5);
    if (UseRightShadow) OrvintEngine::setLightImage(actor, RightShadow, 1, 4);
    OrvintEngine::setActorLightLevel(actor, DefaultAmbient);
    OrvintEngine::setShadowMultiplier(actor, ShadowStrength);
}

}  // namespace scripts

using scripts::Design_198_198;

ORVINT_REGISTER_CLASS(Design_198_198, "scripts.Design_198_198", com::quorbel::behavior::ActorScript) {
    using L = Design_198_198;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<L>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("UseLeft", &L::UseLeft)
        .field("UseRight", &L::UseRight)
        .field("UseLeftShadow", &L::UseLeftShadow)
        .field("UseRightShadow", &L::UseRightShadow)
        .field("LeftShadow", &L::LeftShadow)
        .field("LeftAmbient", &L::LeftAmbient)
        .field("RightShadow", &L::RightShadow)
        .field("RightAmbient", &L::RightAmbient)
        .field("DefaultAmbient", &L::DefaultAmbient)
        .field("ShadowStrength", &L::ShadowStrength)
        .method("_customEvent_Initialize", &L::_customEvent_Initialize);
}
