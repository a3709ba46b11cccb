/*
 * Passes the actor and the asset name held in `Asset` to the isometric engine when the doLoad
 * event is run, and does nothing at start-up or on other messages.
 */
#include "scripts/flow/Design_204_204_LoadMeta.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_204_204_LoadMeta::Design_204_204_LoadMeta(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                                 com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
    nameMap["Asset"] = "Asset";
}

void Design_204_204_LoadMeta::init() {}

void Design_204_204_LoadMeta::forwardMessage(const std::string&) {}

// `Asset` is read at the moment of the event, so it has to be filled in before.
void Design_204_204_LoadMeta::_customEvent_doLoad() { OrvintEngine::setDataFromMeta(getActor(), Asset, "Initialize"); }

}  // namespace scripts

using scripts::Design_204_204_LoadMeta;

ORVINT_REGISTER_CLASS(Design_204_204_LoadMeta, "scripts.Design_204_204_LoadMeta",
                      com::quorbel::behavior::ActorScript) {
    using M = Design_204_204_LoadMeta;
    // Takes the actor from the second argument; with fewer arguments an empty Dynamic is converted
    // in its place.
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<M>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.field("Asset", &M::Asset).method("_customEvent_doLoad", &M::_customEvent_doLoad);
}
