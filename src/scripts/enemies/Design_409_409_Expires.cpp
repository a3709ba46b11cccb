/*
 * Turns a lifetime in seconds into one timer at init and looks at the enabled flag only when that
 * timer fires.
 */
#include "scripts/enemies/Design_409_409_Expires.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_409_409_Expires::Design_409_409_Expires(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                               com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Expire Time"] = "_ExpireTime";
}

void Design_409_409_Expires::init() {
    // Held weakly, so a pending timer does not keep the script alive.
    std::weak_ptr<Design_409_409_Expires> weak = std::static_pointer_cast<Design_409_409_Expires>(shared_from_this());
    // Whole milliseconds, saturated: a NaN or huge lifetime never reaches the timer as such.
    const double delay = static_cast<double>(platform::core::truncTo<std::int32_t>(1000 * _ExpireTime));
    // The default of 1.0 gives 1000, and 0.0015 is cut to 1. The lifetime is read once, so
    // changing it later does not move the timer.
    runLater(delay, Dynamic::function([weak](DynamicArray&) {
                 if (auto me = weak.lock()) me->expire();
                 return Dynamic();
             }),
             getActor());
}

void Design_409_409_Expires::forwardMessage(const std::string&) {}

void Design_409_409_Expires::expire() {
    auto w = getWrapper();
    // Nothing here sets the timer again: a behaviour disabled at this moment does not expire its
    // actor even if it is enabled afterwards.
    if (!w || !w->enabled) return;
    if (auto actor = getActor()) Script::recycleActor(actor);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_409_409_Expires, "scripts.Design_409_409_Expires",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_409_409_Expires;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // A lifetime set through this name has to be in place before init runs.
    c.field("_ExpireTime", &S::_ExpireTime);
}
