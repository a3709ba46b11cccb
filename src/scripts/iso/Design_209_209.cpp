/*
 * Turns an actor into an isometric wall piece as soon as init runs, without waiting for an
 * Initialize event. One setUp does it all: it picks the image source, adds the optional second
 * image, places the piece, marks it as a light blocker if asked, and reports it ready last. The
 * steps after the image choice work on an actor that is already isometric, so that choice has to
 * stay first.
 */
#include "scripts/iso/Design_209_209.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/iso/IsoPropSteps.h"

namespace scripts {

using com::quorbel::models::actor::ActorType;

Design_209_209::Design_209_209(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"X Offset", "XOffset"},
        {"Y Offset", "YOffset"},
        {"Image Actor", "ImageActor"},
        {"Draw Stack Offset", "DrawStackOffset"},
        {"Z Gravity", "ZGravity"},
        {"X Origin", "XOrigin"},
        {"Y Origin", "YOrigin"},
        {"Max Z Bound", "MaxZBound"},
        {"Image File", "ImageFile"},
        {"Use Image File", "UseImageFile"},
        {"Animation Bit", "AnimationBit"},
        {"Full Bit", "_FullBit"},
        {"Secondary Image", "_SecondaryImage"},
        {"Light Blocker", "_LightBlocker"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_209_209::init() {
    setUp();
}

void Design_209_209::forwardMessage(const std::string&) {}

// UseImageFile wins over AnimationBit: with both set, the raw image is used and the actor is not
// kept simulated here. With neither set, the image actor is used with its last argument false, the
// still form of the same call.
void Design_209_209::setUp() {
    auto actor = getActor();
    if (!actor) return;
    // The image actor's road alone may keep the piece simulated: a raw image ignores it.
    if (UseImageFile) {
        OrvintEngine::makeActorIsometric2(actor, 1, ImageFile);
    } else if (AnimationBit) {
        actor->makeAlwaysSimulate(true);
        OrvintEngine::makeActorIsometric(actor, 1, ImageActor.getObjectAs<ActorType>(), true);
    } else {
        OrvintEngine::makeActorIsometric(actor, 1, ImageActor.getObjectAs<ActorType>(), false);
    }
    // The second image is optional; an empty value is skipped so that no null type is handed on.
    if (Script::hasValue(_SecondaryImage)) OrvintEngine::setImageActor2(actor, _SecondaryImage.getObjectAs<ActorType>());
    isoprop::place(actor, {XOffset, YOffset, DrawStackOffset, XOrigin, YOrigin, MaxZBound});
    // Blocking is switched on and never off here, so a false flag leaves the actor's present state
    // alone, also when setUp runs again.
    if (_LightBlocker) OrvintEngine::setLightBlocker(actor, true);
    // Ready comes last, so whoever reacts to it finds the image, the placement and the light
    // blocking already set.
    isoprop::ready(actor);
}

}  // namespace scripts

using scripts::Design_209_209;

// Fields alone are registered, with no event method, because the set-up is started by init.
ORVINT_REGISTER_CLASS(Design_209_209, "scripts.Design_209_209", com::quorbel::behavior::ActorScript) {
    using P = Design_209_209;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("XOffset", &P::XOffset)
        .field("YOffset", &P::YOffset)
        .field("ImageActor", &P::ImageActor)
        .field("DrawStackOffset", &P::DrawStackOffset)
        .field("ZGravity", &P::ZGravity)
        .field("XOrigin", &P::XOrigin)
        .field("YOrigin", &P::YOrigin)
        .field("MaxZBound", &P::MaxZBound)
        .field("ImageFile", &P::ImageFile)
        .field("UseImageFile", &P::UseImageFile)
        .field("AnimationBit", &P::AnimationBit)
        .field("_FullBit", &P::_FullBit)
        .field("_SecondaryImage", &P::_SecondaryImage)
        .field("_LightBlocker", &P::_LightBlocker);
}
