/*
 * Turns an actor into a free-standing isometric object when the Initialize event arrives. The
 * event calls setUp, which keeps the actor simulated, makes it isometric from the image file,
 * hands the placement values to the shared steps in isoprop and finally reports it ready. Without
 * an actor nothing happens and nothing is reported.
 */
#include "scripts/iso/Design_199_199.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/iso/IsoPropSteps.h"

namespace scripts {

Design_199_199::Design_199_199(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"X Offset", "XOffset"},
        {"Y Offset", "YOffset"},
        {"Draw Stack Offset", "DrawStackOffset"},
        {"Z Gravity", "ZGravity"},
        {"X Origin", "XOrigin"},
        {"Y Origin", "YOrigin"},
        {"Max Z Bound", "MaxZBound"},
        {"Image File", "ImageFile"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_199_199::init() {}

void Design_199_199::forwardMessage(const std::string&) {}

void Design_199_199::_customEvent_Initialize() { setUp(); }

void Design_199_199::setUp() {
    auto actor = getActor();
    if (!actor) return;
    actor->makeAlwaysSimulate(true);
    OrvintEngine::makeActorIsometric2(actor, 0, ImageFile);
    // The values go by position: x and y offset, draw stack offset, x and y origin, then the z
    // bound. A new value in the middle would shift those after it.
    isoprop::place(actor, {XOffset, YOffset, DrawStackOffset, XOrigin, YOrigin, MaxZBound});
    isoprop::ready(actor);
}

}  // namespace scripts

using scripts::Design_199_199;

ORVINT_REGISTER_CLASS(Design_199_199, "scripts.Design_199_199", com::quorbel::behavior::ActorScript) {
    using P = Design_199_199;
    // The actor is the second argument; the first is ignored. The size is checked before the read,
    // so a call with fewer than two arguments converts an empty value instead of reading past the
    // end.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("XOffset", &P::XOffset)
        .field("YOffset", &P::YOffset)
        .field("DrawStackOffset", &P::DrawStackOffset)
        .field("ZGravity", &P::ZGravity)
        .field("XOrigin", &P::XOrigin)
        .field("YOrigin", &P::YOrigin)
        .field("MaxZBound", &P::MaxZBound)
        .field("ImageFile", &P::ImageFile)
        .method("_customEvent_Initialize", &P::_customEvent_Initialize);
}
