/*
 * Ties an actor's killed event to a scene change. init() registers a listener on the behaviour's
 * actor; when the event fires, the listener locks its weak pointer and calls killed(), which
 * writes its trace line before it asks for the new scene. Without an actor init() registers
 * nothing, and a hook that is already destroyed is skipped.
 */
#include "scripts/enginetest/CharDeathHook.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

namespace scripts::enginetest {

using platform::core::Dynamic;
using platform::core::DynamicArray;

CharDeathHook::CharDeathHook(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {}

void CharDeathHook::init() {
    const auto actor = getActor();
    if (!actor) return;
    // The listener holds the hook weakly: the actor's lists keep the function, the hook keeps them.
    const std::weak_ptr<CharDeathHook> weak = std::static_pointer_cast<CharDeathHook>(shared_from_this());
    addWhenKilledListener(actor, Dynamic::function([weak](DynamicArray&) {
                              if (auto me = weak.lock()) me->killed();
                              return Dynamic();
                          }));
}

void CharDeathHook::killed() {
    // A null or empty epitaph leaves just "KillPlayer"; a text such as "Rest" gives "KillPlayer:
    // Rest".
    TRACE("KillPlayer" + (_Epitaph.isNull() || _Epitaph.toString().empty() ? std::string() : ": " + _Epitaph.toString()));
    com::quorbel::behavior::Script::switchScene(FALLEN_SCENE);
}

}  // namespace scripts::enginetest

using scripts::enginetest::CharDeathHook;

ORVINT_REGISTER_CLASS(CharDeathHook, "scripts.enginetest.CharDeathHook", com::quorbel::behavior::ActorScript) {
    // A list without a second argument is not read past its end: a null Dynamic is converted
    // instead.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<CharDeathHook>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("_Epitaph", &CharDeathHook::_Epitaph);
}
