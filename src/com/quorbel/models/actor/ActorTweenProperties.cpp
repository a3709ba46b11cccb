/*
 * Creates an actor's tween slots and applies pause, unpause and cancel to them as a group. Pausing
 * only sets a flag on each tween, while cancelling goes through TweenManager.
 */
#include "com/quorbel/models/actor/ActorTweenProperties.h"

#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models::actor {

using utils::motion::TweenFloat;
using utils::motion::TweenFloat2;
using utils::motion::TweenManager;

// Every slot starts filled, but the pointers are public and registered as writable fields, so the
// methods below still test each for null.
ActorTweenProperties::ActorTweenProperties()
    : xy(std::make_shared<TweenFloat2>()),
      angle(std::make_shared<TweenFloat>()),
      alpha(std::make_shared<TweenFloat>()),
      realScaleXY(std::make_shared<TweenFloat2>()) {}

namespace {
// The flag is set whether or not the tween is active.
void setPaused(ActorTweenProperties& p, bool paused) {
    if (p.xy) p.xy->paused = paused;
    if (p.angle) p.angle->paused = paused;
    if (p.alpha) p.alpha->paused = paused;
    if (p.realScaleXY) p.realScaleXY->paused = paused;
}
}  // namespace

void ActorTweenProperties::pause() { setPaused(*this, true); }

void ActorTweenProperties::unpause() { setPaused(*this, false); }

void ActorTweenProperties::cancel() {
    // Only an active tween is handed to the scheduler; an idle one has nothing to withdraw.
    if (xy && xy->active) TweenManager::cancel(xy);
    if (angle && angle->active) TweenManager::cancel(angle);
    if (alpha && alpha->active) TweenManager::cancel(alpha);
    if (realScaleXY && realScaleXY->active) TweenManager::cancel(realScaleXY);
}

}  // namespace com::quorbel::models::actor

using com::quorbel::models::actor::ActorTweenProperties;

// Registers the slots themselves, so a script can replace a tween object as well as use it.
ORVINT_REGISTER_CLASS(ActorTweenProperties, "com.quorbel.models.actor.ActorTweenProperties", platform::core::Object) {
    c.constructor<>()
        .field("xy", &ActorTweenProperties::xy)
        .field("angle", &ActorTweenProperties::angle)
        .field("alpha", &ActorTweenProperties::alpha)
        .field("realScaleXY", &ActorTweenProperties::realScaleXY)
        .method("pause", &ActorTweenProperties::pause)
        .method("unpause", &ActorTweenProperties::unpause)
        .method("cancel", &ActorTweenProperties::cancel);
}
