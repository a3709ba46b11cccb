#include "com/quorbel/behavior/TimedTask.h"

#include "com/quorbel/utils/Utils.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <limits>

namespace com::quorbel::behavior {

// Timers are script-writable and keep falling while an interval shorter than the step repeats:
// they saturate rather than overflow.
using utils::Utils;

TimedTask::TimedTask(platform::core::Dynamic toExecute, std::int32_t interval, bool repeats, ActorPtr actor)
    : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), actor(actor),
      hasActor(actor != nullptr), timer(interval) {}

TimedTask::TimedTask(Fn fn, std::int32_t interval, bool repeats, ActorPtr actor)
    : TimedTask(platform::core::Dynamic(), interval, repeats, std::move(actor)) {
    native = std::move(fn);
}

void TimedTask::setActor(const ActorPtr& a) {
    actor = a;
    hasActor = a != nullptr;
}

void TimedTask::update(std::int32_t elapsed) {
    if (hasActor) {
        const ActorPtr a = actor.lock();
        if (!a || !a->isAlive()) {
            done = true;
            return;
        }
        if (a->isPaused()) return;
    } else if (Engine::state().paused) {
        return;
    }
    timer = Utils::saturate(static_cast<std::int64_t>(timer) - elapsed);
    if (timer > 0) return;
    // Keeps the task alive through a callback that removes it from the engine's list.
    const auto self = std::static_pointer_cast<TimedTask>(weak_from_this().lock());
    // The task counts as called even when the callback raises: a one-shot task that fails is
    // not called again in every later step.
    auto finish = [this] {
        done = !repeats;
        if (repeats) timer = Utils::saturate(static_cast<std::int64_t>(timer) + interval);
    };
    if (native || toExecute.isFunction()) {
        try {
            if (native) {
                native(*this);
            } else {
                // The argument list is built once; the task is let go of after the call, so it
                // does not hold itself.
                callArgs.resize(1);
                callArgs[0] = platform::core::Dynamic(self);
                toExecute.call(callArgs);
                callArgs.clear();
            }
        } catch (...) {
            callArgs.clear();
            finish();
            throw;
        }
    }
    finish();
}

ORVINT_REGISTER_CLASS(TimedTask, "com.quorbel.behavior.TimedTask", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        const auto at = [&](std::size_t i) { return i < args.size() ? args[i] : platform::core::Dynamic(); };
        return std::make_shared<TimedTask>(at(0), platform::core::fromDynamic<std::int32_t>(at(1)),
                                           platform::core::fromDynamic<bool>(at(2)),
                                           platform::core::fromDynamic<ActorPtr>(at(3)));
    });
    c.field("toExecute", &TimedTask::toExecute)
        .field("interval", &TimedTask::interval)
        .field("repeats", &TimedTask::repeats)
        .property("actor", &TimedTask::getActor, &TimedTask::setActor)
        .field("timer", &TimedTask::timer)
        .field("done", &TimedTask::done)
        .field("actorCreateTime", &TimedTask::actorCreateTime)
        .method("update", &TimedTask::update);
}

}  // namespace com::quorbel::behavior
