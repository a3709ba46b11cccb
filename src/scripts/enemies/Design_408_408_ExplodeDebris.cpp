/*
 * Answers the explode event with a trace line and nothing else, while its two attributes stay
 * reachable by name.
 */
#include "scripts/enemies/Design_408_408_ExplodeDebris.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

Design_408_408_ExplodeDebris::Design_408_408_ExplodeDebris(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                           com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    // The right-hand names must match the fields registered below.
    nameMap["Debris Type"] = "_DebrisType";
    nameMap["Explosion Sound"] = "_ExplosionSound";
}

// No listener or timer is set up, so the class acts only when its event is called.
void Design_408_408_ExplodeDebris::init() {}

void Design_408_408_ExplodeDebris::forwardMessage(const std::string&) {}

void Design_408_408_ExplodeDebris::_customEvent_explode() { TRACE("Explode Debris disabled"); }

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_408_408_ExplodeDebris, "scripts.Design_408_408_ExplodeDebris",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_408_408_ExplodeDebris;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // The method name is the same string the projectile behaviour shouts as it bursts; renaming
    // one without the other would cut that link.
    c.field("_DebrisType", &S::_DebrisType)
        .field("_ExplosionSound", &S::_ExplosionSound)
        .method("_customEvent_explode", &S::_customEvent_explode);
}
