/*
 * Turns an actor into an isometric floor piece once the Initialize event arrives; init itself does
 * nothing. The event hands over to setUp, which keeps the actor simulated, makes it isometric from
 * the image file, places it and then reports it ready. The registration at the end makes the
 * fields and the event reachable by name, so the values can be filled in before the event reads
 * them.
 */
#include "scripts/iso/Design_195_195.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "scripts/iso/IsoPropSteps.h"

namespace scripts {

Design_195_195::Design_195_195(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"X Offset", "XOffset"},
        {"Y Offset", "YOffset"},
        {"X Origin", "XOrigin"},
        {"Y Origin", "YOrigin"},
        {"Image File", "ImageFile"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_195_195::init() {}

void Design_195_195::forwardMessage(const std::string&) {}

void Design_195_195::_customEvent_Initialize() { setUp(); }

void Design_195_195::setUp() {
    auto actor = getActor();
    if (!actor) return;
    actor->makeAlwaysSimulate(true);
    OrvintEngine::makeActorIsometric2(actor, 2, ImageFile);
    // The list goes by position. The two empty places belong to the draw stack offset and the z
    // bound, for which this piece has no fields; without the first one, XOrigin would land in the
    // draw stack place.
    isoprop::place(actor, {XOffset, YOffset, std::nullopt, XOrigin, YOrigin, std::nullopt});
    isoprop::ready(actor);
}

}  // namespace scripts

using scripts::Design_195_195;

ORVINT_REGISTER_CLASS(Design_195_195, "scripts.Design_195_195", com::quorbel::behavior::ActorScript) {
    using P = Design_195_195;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("XOffset", &P::XOffset)
        .field("YOffset", &P::YOffset)
        .field("XOrigin", &P::XOrigin)
        .field("YOrigin", &P::YOrigin)
        .field("ImageFile", &P::ImageFile)
        .method("_customEvent_Initialize", &P::_customEvent_Initialize);
}
