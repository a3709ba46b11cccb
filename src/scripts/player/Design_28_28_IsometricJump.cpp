/*
 * Hooks a key listener to jump(), which tests the floor, plays a sound, sets the z velocity and
 * then changes the image actor's animation. The sound and the animation are optional, while the
 * floor test decides whether anything happens. jumpAnimationFor() only maps names and touches no
 * state.
 */
#include "scripts/player/Design_28_28_IsometricJump.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_28_28_IsometricJump::Design_28_28_IsometricJump(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                       com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Jump Power"] = "_JumpPower";
}

void Design_28_28_IsometricJump::init() {
    // Held weakly so that the listener does not keep the behaviour alive.
    std::weak_ptr<Design_28_28_IsometricJump> weak =
        std::static_pointer_cast<Design_28_28_IsometricJump>(shared_from_this());
    addKeyStateListener("action1", Dynamic::function([weak](DynamicArray& args) {
                            auto me = weak.lock();
                            // The first argument tells a press from a release; a release, or a
                            // call without arguments, is ignored.
                            if (!me || args.empty() || !args[0].asBoolean()) return Dynamic();
                            auto wrapper = me->getWrapper();
                            // Tested at the moment of the press, so a disabled behaviour ignores
                            // the key without its listener being removed.
                            if (wrapper && wrapper->enabled) me->jump();
                            return Dynamic();
                        }));
}

void Design_28_28_IsometricJump::forwardMessage(const std::string&) {}

// "walk-7" and "idle-7" both give "jump-7"; "idle-2" or "jump-7" gives an empty string.
std::string Design_28_28_IsometricJump::jumpAnimationFor(const std::string& current) {
    static const char* const DIAGONALS[] = {"1", "3", "7", "9"};
    for (const char* d : DIAGONALS) {
        if (current == std::string("walk-") + d || current == std::string("idle-") + d) return std::string("jump-") + d;
    }
    return {};
}

void Design_28_28_IsometricJump::jump() {
    auto actor = getActor();
    // Keeps a second press in the air from starting another jump.
    if (!actor || !OrvintEngine::isOnFloor(actor)) return;
    // Without game data there is no sound to look up; the jump goes on.
    if (com::quorbel::Data::exists()) Script::playSound(Script::getSound(JUMP_SOUND));
    // Axis 2 is z.
    OrvintEngine::setActorVelocity(2, actor, _JumpPower);
    // Without an image actor the jump goes on with no animation.
    if (auto image = OrvintEngine::getImageActor(actor)) {
        const std::string next = jumpAnimationFor(image->getAnimation());
        // An empty name means there is no matching jump, and the current animation is kept.
        if (!next.empty()) image->setAnimation(next);
    }
}

}  // namespace scripts

using scripts::Design_28_28_IsometricJump;

ORVINT_REGISTER_CLASS(Design_28_28_IsometricJump, "scripts.Design_28_28_IsometricJump",
                      com::quorbel::behavior::ActorScript) {
    using J = Design_28_28_IsometricJump;
    // The actor is the second argument; the first is ignored.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<J>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_JumpPower", &J::_JumpPower);
}
