// A function run after a delay, once or repeatedly, by the engine's logic step. Bound to an actor
// it ends when the actor is no longer alive and waits while the actor is paused; unbound it waits
// while the engine is paused.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace com::quorbel::behavior {

class TimedTask : public platform::core::Object {
public:
    // For engine code and tests: a C++ function wrapped as the callable.
    using Fn = std::function<void(TimedTask&)>;

    // `toExecute` is called with the task as its one argument.
    TimedTask(platform::core::Dynamic toExecute, std::int32_t interval, bool repeats, ActorPtr actor = nullptr);
    TimedTask(Fn fn, std::int32_t interval, bool repeats, ActorPtr actor = nullptr);
    TimedTask(std::nullptr_t, std::int32_t interval, bool repeats, ActorPtr actor = nullptr)
        : TimedTask(platform::core::Dynamic(), interval, repeats, std::move(actor)) {}

    // Advances the task by `elapsed` ms and calls it when due (at most once per update).
    void update(std::int32_t elapsed);

    ActorPtr getActor() const { return actor.lock(); }
    void setActor(const ActorPtr& a);

    platform::core::Dynamic toExecute;
    std::int32_t interval;
    bool repeats;
    // Held weakly: the task must not keep a removed actor alive; a gone actor counts as dead.
    std::weak_ptr<models::Actor> actor;
    bool hasActor;
    std::int32_t timer;
    bool done = false;
    double actorCreateTime = 0;
    // The engine's walk marks the tasks it has stepped in the current step.
    bool stepped = false;

private:
    Fn native;  // called in place of toExecute when set
    platform::core::DynamicArray callArgs;  // toExecute's argument list, kept between calls
};

}  // namespace com::quorbel::behavior
