#include "scripts/hud/Design_666_666_PlayerInventoryManager.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/character/Player.h"
#include "platform/core/ClassBuilder.h"

namespace scripts {

Design_666_666_PlayerInventoryManager::Design_666_666_PlayerInventoryManager(std::int32_t unused,
                                                                             const com::quorbel::ActorPtr& actor,
                                                                             com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    nameMap["Actor"] = "actor";
}

void Design_666_666_PlayerInventoryManager::_customEvent_Ready() {
    // Anything but a list leaves the inventory as it is: the game writes the list before a room
    // with the player starts, so only a damaged save lacks it.
    const auto saved = com::quorbel::behavior::Script::getGameAttribute("Saved Inventory List");
    if (saved.isArray()) Player::setInventoryFromList(saved);
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_666_666_PlayerInventoryManager, "scripts.Design_666_666_PlayerInventoryManager",
                      com::quorbel::behavior::ActorScript) {
    using P = scripts::Design_666_666_PlayerInventoryManager;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<P>(
            0, platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    c.property("actor", [](P& p) { return platform::core::Dynamic(p.getActor()); }, nullptr);
    c.method("_customEvent_Ready", &P::_customEvent_Ready);
}
