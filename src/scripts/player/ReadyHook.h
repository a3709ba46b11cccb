// The start-up of the Ready hooks: the actor keeps updating off screen, and in the first timed-task
// pass after start-up every behaviour of the actor hears "Ready", once from each hook.
#pragma once

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/Dynamic.h"

#include <memory>

namespace scripts::readyhook {

inline void start(const com::quorbel::ActorPtr& actor) {
    if (!actor) return;
    actor->makeAlwaysSimulate();
    std::weak_ptr<com::quorbel::models::Actor> weak = actor;
    com::quorbel::behavior::Script::runLater(
        10,
        platform::core::Dynamic::function([weak](platform::core::DynamicArray&) {
            // An actor gone before the task came due says nothing.
            auto a = weak.lock();
            if (a && a->isAlive()) a->shout("_customEvent_Ready", platform::core::Dynamic());
            return platform::core::Dynamic();
        }),
        actor);
}

}  // namespace scripts::readyhook
