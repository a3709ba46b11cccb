/*
 * Brings a scene actor into the isometric engine in three timed steps. init creates the engine's
 * counterpart at once and may flag it as the player, a first timer keeps the actor simulated, and
 * a second one announces that it is ready. The steps share only the actor, which the timers hold
 * weakly, so an actor that disappears early ends the chain quietly.
 */
#include "scripts/iso/Design_11_11_IsometricActor.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_11_11_IsometricActor::Design_11_11_IsometricActor(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                         com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    // Maps the display names to the field names. Apart from "actor", each target must match a name
    // registered at the end of the file, so rename both together. The table is static and built
    // once, then copied into each instance's nameMap.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"vactor Type", "_vactorType"},
        {"Flag Player", "_FlagPlayer"},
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
        {"Light Blocker", "_LightBlocker"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_11_11_IsometricActor::init() {
    auto actor = getActor();
    if (!actor) return;
    // The position is read once, here; moving the actor before init changes where its VActor
    // starts.
    const double x = actor->getX();
    const double y = actor->getY();
    // Without a loaded map the facade makes no VActor and traces why; the steps below go on.
    OrvintEngine::makeVActor2(actor, x, y, _vactorType);
    if (_FlagPlayer) {
        // orvintData shows whether the call above attached a VActor, so this test must stay after
        // it. Without one the actor is not flagged, only traced.
        if (actor->orvintData) {
            OrvintEngine::flagPlayer(actor);
        } else {
            TRACE("Isometric Actor: " + actor->toString() + " has no VActor; not flagged as the player");
        }
    }
    std::weak_ptr<com::quorbel::models::Actor> weak = actor;
    runLater(
        10,
        Dynamic::function([weak](DynamicArray&) {
            auto a = weak.lock();
            if (!a) return Dynamic();
            a->makeAlwaysSimulate();
            // Started from inside the first timer, so "Ready" comes about 20 ms after init and
            // only after the actor is set to be always simulated. If the actor is gone at the
            // first step, this one is never scheduled.
            Script::runLater(
                10,
                Dynamic::function([weak](DynamicArray&) {
                    if (auto b = weak.lock()) b->shout("_customEvent_Ready", Dynamic());
                    return Dynamic();
                }),
                a);
            return Dynamic();
        }),
        actor);
}

// Messages forwarded to this behaviour are dropped.
void Design_11_11_IsometricActor::forwardMessage(const std::string&) {}

}  // namespace scripts

using scripts::Design_11_11_IsometricActor;

ORVINT_REGISTER_CLASS(Design_11_11_IsometricActor, "scripts.Design_11_11_IsometricActor",
                      com::quorbel::behavior::ActorScript) {
    using A = Design_11_11_IsometricActor;
    c.factory([](platform::core::DynamicArray& args) {
        // The actor is read from the second argument. The engine is passed as null, and the
        // attributes keep the header's defaults until they are set by name.
        return std::make_shared<A>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_vactorType", &A::_vactorType)
        .field("_FlagPlayer", &A::_FlagPlayer)
        .field("XOffset", &A::XOffset)
        .field("YOffset", &A::YOffset)
        .field("ImageActor", &A::ImageActor)
        .field("DrawStackOffset", &A::DrawStackOffset)
        .field("ZGravity", &A::ZGravity)
        .field("XOrigin", &A::XOrigin)
        .field("YOrigin", &A::YOrigin)
        .field("MaxZBound", &A::MaxZBound)
        .field("ImageFile", &A::ImageFile)
        .field("UseImageFile", &A::UseImageFile)
        .field("AnimationBit", &A::AnimationBit)
        .field("_LightBlocker", &A::_LightBlocker);
}
