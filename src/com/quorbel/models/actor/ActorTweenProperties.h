// The four tween slots of an actor: its top-left position, angle, opacity and scale. The actor
// owns them (`Actor::tweenProps`) and sets each slot's on-update callback to its own operation;
// pausing the actor pauses all four, and destroying or recycling it cancels them.
#pragma once

#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/Object.h"

#include <memory>

namespace com::quorbel::models::actor {

class ActorTweenProperties : public platform::core::Object {
public:
    // Four idle tweens without callbacks.
    ActorTweenProperties();

    std::shared_ptr<utils::motion::TweenFloat2> xy;           // value1 x, value2 y, scene pixels
    std::shared_ptr<utils::motion::TweenFloat> angle;         // degrees
    std::shared_ptr<utils::motion::TweenFloat> alpha;         // 0 transparent .. 1 opaque
    std::shared_ptr<utils::motion::TweenFloat2> realScaleXY;  // value1 realScaleX, value2 realScaleY

    // All four, running or not; a paused tween keeps its place and time in the scheduler.
    void pause();
    void unpause();
    // The running ones leave the scheduler, their values as reached; idle ones are left alone.
    void cancel();
};

using ActorTweenPropertiesPtr = std::shared_ptr<ActorTweenProperties>;

}  // namespace com::quorbel::models::actor
