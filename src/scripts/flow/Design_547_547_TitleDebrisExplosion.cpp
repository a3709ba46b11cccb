/*
 * Waits for a delay taken from the actor's x, then trades the actor for a spray of recycled
 * particles. The timer set in init does not run the burst itself: it shouts the explode event at
 * the actor, and the handler registered under that name makes the debris and recycles the piece.
 * The particle type is looked up once in the constructor, while the particle count is read only
 * when the burst runs, so a count set by then is the one used.
 */
#include "scripts/flow/Design_547_547_TitleDebrisExplosion.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/flow/FlowListeners.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using flow::bound;
using flow::drawingContext;
using flow::pressedArg;
using TitleDebris = Design_547_547_TitleDebrisExplosion;

TitleDebris::Design_547_547_TitleDebrisExplosion(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                          com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine), _Particle(Script::getActorType(PARTICLE_TYPE)) {
    // The values are the field names registered at the end of the file, except "actor", which this
    // class does not register itself.
    nameMap["Actor"] = "actor";
    nameMap["Particle"] = "_Particle";
    nameMap["Expiry Time"] = "_ExpiryTime";
    nameMap["Particle Count"] = "_ParticleCount";
}

// An x of 1 gives 0 ms, 100 gives 1000 ms and 199 gives 2000 ms.
double TitleDebris::delayFor(double x) { return (x - 1) / 99 * 1000; }

void TitleDebris::init() {
    auto actor = getActor();
    if (!actor) return;
    // The callback holds the actor weakly: it does not prolong the actor's life, and does nothing
    // if the actor is gone when the timer fires.
    std::weak_ptr<com::quorbel::models::Actor> weak = actor;
    runLater(delayFor(actor->getX()), Dynamic::function([weak](DynamicArray&) {
                 if (auto a = weak.lock()) a->shout("_customEvent_explode", Dynamic());
                 return Dynamic();
             }),
             actor);
}

void TitleDebris::forwardMessage(const std::string&) {}

void TitleDebris::_customEvent_explode() {
    auto actor = getActor();
    if (!actor) return;
    // The count is a double field, so it is brought to a whole number first: 12.9 gives 12, while
    // NaN, infinity and negative values give no particles.
    const double count = std::isfinite(_ParticleCount) ? std::trunc(_ParticleCount) : 0;
    const auto n = count > 0 ? platform::core::truncTo<std::int32_t>(count) : 0;
    if (!_Particle) {
        // The burst has nothing to spray; the piece still leaves.
        TRACE(actor->toString() + ": the debris burst has no particle type; no debris made.");
    } else {
        for (std::int32_t i = 0; i < n; ++i) {
            const double px = actor->getXCenter() + Script::randomInt(-6, 6);
            const double py = actor->getYCenter() + Script::randomInt(-9, 9);
            // The new actor is only reachable as the last created one, so it must be fetched
            // before anything else is created.
            Script::createRecycledActor(_Particle, px, py, Script::FRONT);
            auto debris = Script::getLastCreatedActor();
            const double angle = Script::randomInt(0, 359);
            const double speed = Script::randomFloatBetween(0.25, 0.38);
            if (debris) debris->setVelocity(angle, speed);
        }
    }
    // This comes last because the loop reads the actor's centre for each particle; it also runs
    // when no debris was made.
    Script::recycleActor(actor);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_547_547_TitleDebrisExplosion, "scripts.Design_547_547_TitleDebrisExplosion",
                      com::quorbel::behavior::ActorScript) {
    using B = scripts::Design_547_547_TitleDebrisExplosion;
    // The actor is the second argument, in the constructor's order; a shorter list is read as an
    // empty value.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<B>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Particle", &B::_Particle)
        .field("_ExpiryTime", &B::_ExpiryTime)
        .field("_ParticleCount", &B::_ParticleCount)
        .method("_customEvent_explode", &B::_customEvent_explode);
}
