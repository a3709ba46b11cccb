// A function run after a delay, once or repeatedly, by the engine's logic step. Bound to an actor
// it stops with the actor and waits while the actor is paused; unbound it waits while the engine
// is paused.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"

#include <functional>
#include <memory>

namespace com::quorbel::behavior {

class TimedTask : public platform::core::Object {
public:
    using Fn = std::function<void(TimedTask&)>;
    TimedTask(Fn fn, std::int32_t interval, bool repeats, ActorPtr actor = nullptr)
        : fn(std::move(fn)), interval(interval), repeats(repeats), actor(actor), hasActor(actor != nullptr),
          timer(interval) {}

    void update(std::int32_t elapsed) {
        if (hasActor) {
            ActorPtr a = actor.lock();
            if (!a || a->dead || a->recycled || a->destroyed) {
                done = true;
                return;
            }
            if (a->paused) return;
        } else if (Engine::state().paused) {
            return;
        }
        timer -= elapsed;
        if (timer < 1) {
            if (fn) fn(*this);
            if (repeats) {
                timer += interval;
            } else {
                done = true;
            }
        }
    }

    Fn fn;
    std::int32_t interval;
    bool repeats;
    std::weak_ptr<models::Actor> actor;
    bool hasActor;
    double timer;
    bool done = false;
};

}  // namespace com::quorbel::behavior
