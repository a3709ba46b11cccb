/*
 * Turns collisions of its actor into a deadly damage message to the HUD. init registers a
 * collision listener that passes the collision record to contact, which lets it through a row of
 * tests: behaviour enabled, both actors present, the other one in the victim group, close enough,
 * and on a floor. No state is kept between contacts, so each collision that passes sends the
 * damage again.
 */
#include "scripts/enemies/Design_417_417_SpikefloorBehavior.h"
#include "scripts/enemies/DataPieces.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StripPoint.h"
#include "platform/core/ClassBuilder.h"


namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_417_417_SpikefloorBehavior::Design_417_417_SpikefloorBehavior(std::int32_t unused,
                                                                     const com::quorbel::ActorPtr& actor,
                                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_417_417_SpikefloorBehavior::init() {
    if (auto actor = getActor()) addWhenUpdatedListener(actor, datapieces::vactorStepper(actor));
    std::weak_ptr<Design_417_417_SpikefloorBehavior> weak =
        std::static_pointer_cast<Design_417_417_SpikefloorBehavior>(shared_from_this());
    // The listener holds the behaviour weakly, so a collision reported after it is gone does
    // nothing.
    addCollisionListener(getActor(), Dynamic::function([weak](DynamicArray& args) {
                             if (auto me = weak.lock()) me->contact(args.empty() ? Dynamic() : args[0]);
                             return Dynamic();
                         }));
}

void Design_417_417_SpikefloorBehavior::forwardMessage(const std::string&) {}

// The distance test is a negated less-than: exactly 8 pixels is out of reach, and so is a distance
// that is no number.
void Design_417_417_SpikefloorBehavior::contact(const Dynamic& value) {
    auto wrapper = getWrapper();
    if (!wrapper || !wrapper->enabled) return;
    auto record = value.getObjectAs<com::quorbel::models::actor::Collision>();
    auto self = record ? record->thisActor.lock() : nullptr;
    // The record refers to its actors weakly, so either may be gone by the time it is read.
    auto other = record ? record->otherActor.lock() : nullptr;
    if (!self || !other) return;
    const auto victims = Script::getActorGroup(VICTIM_GROUP);
    // Groups are compared by identity. The test for a missing group comes first, since a null one
    // would otherwise match an actor that has no group.
    if (!victims || other->getGroup() != victims) return;
    // Between grid points' strip points: a VActor's actor stands where its sprite is drawn, and
    // there the reach stretched along the screen's y and shrank across it.
    if (!(strip_point::between(*self, *other) < REACH)) return;
    if (!OrvintEngine::isOnFloor(other)) return;
    Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer", Dynamic::array(DynamicArray{Dynamic(KILL)}));
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_417_417_SpikefloorBehavior, "scripts.Design_417_417_SpikefloorBehavior",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_417_417_SpikefloorBehavior;
    // Takes the actor from the second argument, or from an empty Dynamic when there are fewer than
    // two.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
}
